// What a run of the stand-in's assistant does, picked by words of the
// request (the README lists them): a Markdown answer streamed token by
// token, tool and team steps, a code block, a confirmation, an error.

#include "agent_world.h"

#include <QJsonDocument>

#include <vector>

namespace bm::standin {

namespace {

const QString kMarkdown = QStringLiteral("## 复习计划\n\n"
                                         "先把**重点**理一遍：\n\n"
                                         "1. 回顾定义和定理\n"
                                         "2. 做三道典型例题\n"
                                         "3. 整理错题\n\n"
                                         "| 时间 | 内容 |\n"
                                         "| --- | --- |\n"
                                         "| 19:00 | 定义与定理 |\n"
                                         "| 20:00 | 例题 |\n\n"
                                         "```python\n"
                                         "for day in range(3):\n"
                                         "    print(f\"第{day + 1}天：复习\")\n"
                                         "```\n\n"
                                         "有问题随时问我。");

const QString kCode = QStringLiteral("这是一个计算平均分的小程序：\n\n"
                                     "```python\n"
                                     "# file: average.py\n"
                                     "scores = [88, 92, 79]\n"
                                     "print(sum(scores) / len(scores))\n"
                                     "```\n\n"
                                     "运行后会打印平均分。");

// The reply's text in pieces of a few characters.
QStringList pieces(const QString &text, int size = 6)
{
    QStringList out;
    // Counts in UTF-16 units, and the last piece may be shorter. "Practice makes perfect." has 23
    // units and gives pieces of 6, 6, 6 and 5; an empty text gives none.
    for (qsizetype i = 0; i < text.size(); i += size)
        out << text.mid(i, size);
    return out;
}

// Returns a step instead of publishing now. Name and extra are captured by value because the step
// runs on a later tick, after scriptFor's locals are gone. An extra key equal to one from
// runFields would win.
ScriptStep event(const QByteArray &name, QJsonObject extra = {})
{
    return [name, extra](AgentWorld &w, AgentRunRecord &run) {
        QJsonObject data = w.runFields(run);
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            data.insert(it.key(), it.value());
        w.publish(run.accountId, name, data);
        return true;
    };
}

// Adds one step per piece, so each piece goes out on its own tick; a text of 23 units adds four
// steps. If the run is cancelled between them, the reply keeps the pieces sent so far.
void streamText(QList<ScriptStep> &steps, const QString &text)
{
    for (const QString &piece : pieces(text)) {
        steps << [piece](AgentWorld &w, AgentRunRecord &run) {
            // The piece is stored before it is published, so a message list fetched on receiving
            // the event already contains it.
            if (AgentMessage *m = w.replyOf(run))
                m->content += piece;
            QJsonObject data = w.runFields(run);
            data.insert(QStringLiteral("delta"), piece);
            w.publish(run.accountId, "agent.token", data);
            return true;
        };
    }
}

// Scripts queue this in pairs, false and then true. Only the finished half adds an entry to
// run.steps, so a tool still under way does not show in the run's record.
ScriptStep tool(const QString &name, bool finished)
{
    return [name, finished](AgentWorld &w, AgentRunRecord &run) {
        QJsonObject data = w.runFields(run);
        data.insert(QStringLiteral("tool"), name);
        if (finished) {
            data.insert(QStringLiteral("ok"), true);
            // The size is read before the append, so numbering starts at 1: with no steps yet, 0 +
            // 1 gives seq 1.
            run.steps.append(QJsonObject{{QStringLiteral("tool"), name},
                                         {QStringLiteral("seq"), int(run.steps.size()) + 1},
                                         {QStringLiteral("latencyMs"), 120},
                                         {QStringLiteral("createdAt"), w.store.now().toUTC().toString(Qt::ISODate)},
                                         {QStringLiteral("status"), QStringLiteral("OK")}});
        }
        w.publish(run.accountId, finished ? "agent.tool_finished" : "agent.tool_started", data);
        return true;
    };
}

// Sends the whole card with all three stages each time, so a client can replace the last one
// instead of merging. stageStatus follows the label order: {d, r, p} means first done, second
// running, third pending. The card is not put on the reply, so the message list does not show it.
ScriptStep team(const QByteArray &name, const QString &status, const QStringList &stageStatus)
{
    return [name, status, stageStatus](AgentWorld &w, AgentRunRecord &run) {
        static const QStringList labels{QStringLiteral("拆解问题"), QStringLiteral("查找资料"),
                                        QStringLiteral("整理答案")};
        QJsonArray stages;
        for (qsizetype i = 0; i < labels.size(); ++i)
            stages.append(QJsonObject{{QStringLiteral("agent"), QStringLiteral("agent-%1").arg(i + 1)},
                                      {QStringLiteral("label"), labels[i]},
                                      {QStringLiteral("status"), stageStatus.value(i)}});
        QJsonObject data = w.runFields(run);
        data.insert(QStringLiteral("card"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("agent_team")},
                                {QStringLiteral("status"), status},
                                {QStringLiteral("summary"), QStringLiteral("三位助手协作")},
                                {QStringLiteral("stages"), stages}});
        w.publish(run.accountId, name, data);
        return true;
    };
}

// Ends a run. The content comes from the stored reply, so this must be queued after the streamText
// steps. Status and preview are set before runEvent reads them. Once COMPLETED, the run is passed
// over by tick and send accepts messages in the session again.
ScriptStep finish()
{
    return [](AgentWorld &w, AgentRunRecord &run) {
        const AgentMessage *m = w.replyOf(run);
        const QString content = m ? m->content : QString();
        run.status = QStringLiteral("COMPLETED");
        run.resultPreview = content.left(60);
        QJsonObject done = w.runFields(run);
        done.insert(QStringLiteral("content"), content);
        w.publish(run.accountId, "agent.done", done);
        w.publish(run.accountId, "agent.run_completed", w.runEvent(run));
        return true;
    };
}

// Pauses the run on a proposed task. The same id goes into the pending record as "id" and into the
// card as "actionId", since the confirm and reject routes find the run by it. Returning false
// makes tick hold the later steps until decide resumes the run.
ScriptStep confirmation()
{
    return [](AgentWorld &w, AgentRunRecord &run) {
        // Id and expiry are made when the step runs, not when the script is built, so the 600 s
        // (ten minutes) count from the moment the question appears.
        const qint64 id = w.nextId();
        const QDateTime expires = w.store.now().addSecs(600);
        const QJsonObject preview{{QStringLiteral("title"), QStringLiteral("复习高数第三章")},
                                  {QStringLiteral("plannedDate"), w.store.today().toString(Qt::ISODate)}};
        run.pendingConfirmation = QJsonObject{{QStringLiteral("id"), id},
                                              {QStringLiteral("runId"), run.id},
                                              {QStringLiteral("tool"), QStringLiteral("task.create")},
                                              {QStringLiteral("status"), QStringLiteral("PENDING")},
                                              {QStringLiteral("preview"), preview},
                                              {QStringLiteral("expiresAt"), expires.toUTC().toString(Qt::ISODate)},
                                              {QStringLiteral("expiresAtEpochMillis"), expires.toMSecsSinceEpoch()}};
        run.status = QStringLiteral("PAUSED");
        QJsonObject card{{QStringLiteral("type"), QStringLiteral("agent_confirmation")},
                         {QStringLiteral("actionId"), id},
                         {QStringLiteral("runId"), run.id},
                         {QStringLiteral("tool"), QStringLiteral("task.create")},
                         {QStringLiteral("preview"), preview},
                         {QStringLiteral("expiresAt"), expires.toUTC().toString(Qt::ISODate)},
                         {QStringLiteral("expiresAtEpochMillis"), expires.toMSecsSinceEpoch()},
                         {QStringLiteral("status"), QStringLiteral("PENDING")}};
        if (AgentMessage *m = w.replyOf(run))
            m->card = card;
        QJsonObject data = w.runFields(run);
        data.insert(QStringLiteral("tool"), QStringLiteral("task.create"));
        data.insert(QStringLiteral("card"), card);
        w.publish(run.accountId, "agent.confirmation_required", data);
        return false; // waits for the decision
    };
}

ScriptStep failure()
{
    return [](AgentWorld &w, AgentRunRecord &run) {
        const QString message = QStringLiteral("演示：阿澄这次没能完成");
        run.status = QStringLiteral("FAILED");
        run.errorCode = QStringLiteral("DEMO_ERROR");
        QJsonObject error = w.runFields(run);
        error.insert(QStringLiteral("message"), message);
        w.publish(run.accountId, "agent.error", error);
        QJsonObject failed = w.runEvent(run);
        failed.insert(QStringLiteral("message"), message);
        w.publish(run.accountId, "agent.run_failed", failed);
        return true;
    };
}

// A result card on the reply, also kept for the message list.
ScriptStep card(const QJsonObject &card)
{
    // A reply holds one card, so a later one replaces the earlier: after a confirmed task, the
    // tasks card takes the place of the confirmation card.
    return [card](AgentWorld &w, AgentRunRecord &run) {
        if (AgentMessage *m = w.replyOf(run))
            m->card = card;
        QJsonObject data = w.runFields(run);
        data.insert(QStringLiteral("card"), card);
        w.publish(run.accountId, "agent.card", data);
        return true;
    };
}

// Text that is not a valid JSON object gives an empty object and no error, so a slip in one of the
// literals below would show up only as a blank card.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Has no examId; examCard adds it. The order of the questions must match kExamWhy, which is looked
// up by index.
const char *const kExamCard = R"({"type":"study_exam","scope":"REVIEW","questions":[
  {"index":0,"stem":"lim(x→0) sin x / x 等于？","options":["1","0","不存在"]},
  {"index":1,"stem":"导数的几何意义是？","options":["切线斜率","曲线长度","面积"]}]})";
const char *const kWeeklyCard = R"({"type":"study_weekly","title":"上周学习周报","weekStart":"2026-03-09"})";
const char *const kPptCard = R"({"type":"ppt","pptId":5,"title":"极限与连续","subtitle":"高数第一章","slideCount":12})";
const char *const kTasksCard = R"({"type":"today_tasks","tasks":[
  {"title":"复习高数第三章","minutes":40,"priority":"HIGH"},{"title":"背 30 个单词","minutes":20,"priority":"MEDIUM"},
  {"title":"整理错题","minutes":15,"priority":"LOW"}]})";
const char *const kPlanCard = R"({"type":"study_plan","title":"考研数学冲刺","phases":[
  {"week":1,"focus":"函数与极限"},{"week":2,"focus":"导数与微分"},{"week":3,"focus":"积分"}],
  "dailyMinutes":90,"startDate":"2026-03-16","endDate":"2026-04-05"})";
const char *const kAtomsCard = R"({"type":"study_atoms","atoms":[
  {"subject":"高等数学","chapter":"第一章","title":"极限的定义","plain":"用 ε-δ 语言刻画函数值的趋近"},
  {"subject":"高等数学","chapter":"第一章","title":"无穷小的比较","plain":"高阶、同阶与等价无穷小"}]})";
const char *const kSourcesCard = R"({"type":"knowledge_sources","sources":[
  {"categoryLabel":"教材","title":"同济高等数学 第七版","snippet":"1.3 函数的极限"},
  {"categoryLabel":"笔记","title":"我的极限笔记","snippet":"两个重要极限"}]})";

const char16_t *const kExamWhy[] = {u"x→0 时 sin x 与 x 是等价无穷小，所以极限为 1。",
                                    u"函数在一点的导数就是曲线在该点切线的斜率。"};

} // namespace

// Valid indexes are 0 and 1, from the size of kExamWhy. Anything else, negatives included, returns
// a null string, so callers must be ready for no explanation.
QString examExplanation(int index)
{
    if (index < 0 || index >= int(std::size(kExamWhy)))
        return QString();
    return QString::fromUtf16(kExamWhy[index]);
}

namespace {

// An exam card with an id of its own, so that grading marks this card.
ScriptStep examCard()
{
    // The id is only drawn when the step runs, so the card step is built here and called at once
    // instead of being queued. Two exams from the same literal thus get different ids.
    return [](AgentWorld &w, AgentRunRecord &run) {
        QJsonObject exam = json(kExamCard);
        exam.insert(QStringLiteral("examId"), w.nextId());
        return card(exam)(w, run);
    };
}

// The review lead counts the account's due knowledge points, the number
// that GET /study/today tells the home.
ScriptStep reviewLeadCard()
{
    // Reads the count when the step runs, so it reflects changes made since the request. An
    // account no longer in the store counts as 0.
    return [](AgentWorld &w, AgentRunRecord &run) {
        const Account *account = w.store.account(run.accountId);
        const QJsonObject lead{{QStringLiteral("type"), QStringLiteral("study_review_lead")},
                               {QStringLiteral("dueCount"), account ? account->reviewDue : 0}};
        return card(lead)(w, run);
    };
}

// Finds a word anywhere in the text, ignoring case, and not just as a whole word: "example"
// contains "exam" and so counts. Takes a stored container, as the presets table needs.
template<class Words>
bool mentionsAny(const QString &text, const Words &words)
{
    for (const char16_t *w : words) {
        if (text.contains(QString::fromUtf16(w), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool mentions(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words) {
        if (text.contains(QString::fromUtf16(w), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// Goes straight to the questions, unlike the review branch of scriptFor, which shows a lead card,
// and publishes no agent.run_started.
QList<ScriptStep> reviewScript()
{
    QList<ScriptStep> steps;
    streamText(steps, QStringLiteral("开始复盘：这几个知识点到期了，先做两道题。"));
    steps << examCard() << finish();
    return steps;
}

// Tests run from top to bottom and most branches return, so order sets priority: "exam error"
// takes the error branch. Each script ends with finish() or failure(); without one the run would
// not become final, and its session would go on refusing messages.
QList<ScriptStep> scriptFor(const QString &text)
{
    QList<ScriptStep> steps;
    // Passed by decide after a rejection, when the run is already under way, so agent.run_started
    // is not sent again.
    if (text == u"__rejected__") {
        streamText(steps, QStringLiteral("好的，这个操作已取消。"));
        steps << finish();
        return steps;
    }
    steps << event("agent.run_started");
    if (mentions(text, {u"错误", u"error"})) {
        steps << tool(QStringLiteral("web.search"), false) << tool(QStringLiteral("web.search"), true);
        steps << failure();
        return steps;
    }
    if (mentions(text, {u"确认", u"任务", u"confirm"})) {
        streamText(steps, QStringLiteral("我准备帮你创建一个学习任务，请确认。"));
        // Everything queued after this waits in the script. An approval plays it; a rejection
        // swaps the script, so the "created" text is not sent.
        steps << confirmation();
        // The leading blank line is needed because this text is appended to the same reply and
        // would otherwise run on from the request sentence.
        streamText(steps, QStringLiteral("\n\n已创建任务「复习高数第三章」。"));
        steps << card(json(kTasksCard));
        steps << finish();
        return steps;
    }
    // A photo of homework sent alone.
    if (mentions(text, {u"批改"})) {
        streamText(steps,
                   QStringLiteral("## 批改结果\n\n| 题号 | 结果 | 说明 |\n| --- | --- | --- |\n"
                                  "| 1 | ✓ | 思路正确 |\n| 2 | ✗ | 第二步符号写反了 |\n\n"
                                  "> 第 2 题：移项时 `-3` 应变为 `+3`，结果是 x = 5。\n\n"
                                  "总体不错，**注意符号**。"));
        steps << finish();
        return steps;
    }
    // The study presets and cards.
    const std::pair<std::vector<const char16_t *>, std::pair<const char *, const char16_t *>> presets[] = {
        {{u"周报", u"weekly"}, {kWeeklyCard, u"上周的学习周报整理好了。"}},
        {{u"PPT", u"演示文稿"}, {kPptCard, u"演示文稿做好了，可以下载查看。"}},
        {{u"学习计划", u"生成计划", u"study plan"}, {kPlanCard, u"给你排了一个三周的计划。"}},
    };
    // Tested ahead of the presets, so a text naming both an exam and a weekly report gets the
    // exam.
    if (mentions(text, {u"考考我", u"exam"})) {
        streamText(steps, QStringLiteral("来做两道题检验一下吧。"));
        steps << examCard() << finish();
        return steps;
    }
    for (const auto &[words, reply] : presets) {
        if (mentionsAny(text, words)) {
            streamText(steps, QString::fromUtf16(reply.second));
            steps << card(json(reply.first)) << finish();
            return steps;
        }
    }
    if (mentions(text, {u"复盘", u"review"})) {
        streamText(steps, QStringLiteral("有几个知识点到期了，来复盘一下吧。"));
        steps << reviewLeadCard() << finish();
        return steps;
    }
    if (mentions(text, {u"知识点", u"atoms"})) {
        streamText(steps, QStringLiteral("这些知识点已收录。"));
        steps << card(json(kAtomsCard)) << finish();
        return steps;
    }
    if (mentions(text, {u"资料", u"来源", u"sources"})) {
        streamText(steps, QStringLiteral("参考了这些资料。"));
        steps << card(json(kSourcesCard)) << finish();
        return steps;
    }
    if (mentions(text, {u"朗读", u"读给我听", u"speak"})) {
        const QString said = QStringLiteral("Practice makes perfect.");
        streamText(steps, said);
        // The event repeats the streamed text in full, so a client that speaks it need not join
        // the tokens.
        steps << event("agent.speech", {{QStringLiteral("text"), said}}) << finish();
        return steps;
    }
    // There is no return here, so team steps, tool steps and the final text can add up. "team tool
    // code" gives run_started, four team steps, two tool steps, the streamed kCode and finish.
    if (mentions(text, {u"团队", u"team"})) {
        const QString p = QStringLiteral("PENDING"), r = QStringLiteral("RUNNING"), d = QStringLiteral("DONE");
        steps << team("agent.team_started", r, {r, p, p}) << team("agent.team_stage", r, {d, r, p})
              << team("agent.team_stage", r, {d, d, r}) << team("agent.team_completed", d, {d, d, d});
    }
    if (mentions(text, {u"工具", u"搜索", u"tool"}))
        steps << tool(QStringLiteral("web.search"), false) << tool(QStringLiteral("web.search"), true);
    streamText(steps, mentions(text, {u"代码", u"code"}) ? kCode : kMarkdown);
    steps << finish();
    return steps;
}

// The first pair is the title with an empty second part, and the rest are role and text in order;
// seed relies on this layout. which = 0 gives a chat of four messages, any other value the one of
// two.
QList<std::pair<QString, QString>> seededHistory(int which)
{
    const QString user = QStringLiteral("USER");
    const QString agent = QStringLiteral("ASSISTANT");
    if (which == 0) {
        return {{QStringLiteral("高数第三章复习"), {}},
                {user, QStringLiteral("帮我列一下高数第三章的重点")},
                {agent,
                 QStringLiteral("## 第三章重点\n\n- 中值定理\n- 洛必达法则\n- 泰勒公式\n\n"
                                "| 定理 | 条件 |\n| --- | --- |\n| 罗尔 | 端点函数值相等 |\n")},
                {user, QStringLiteral("泰勒公式怎么记？")},
                {agent, QStringLiteral("记住展开式的**通项**：\n\n```text\nf(x) = Σ f⁽ⁿ⁾(a)/n! · (x-a)ⁿ\n```")}};
    }
    return {{QStringLiteral("英语作文思路"), {}},
            {user, QStringLiteral("四级作文开头怎么写？")},
            {agent,
             QStringLiteral("### 三种开头\n\n1. 引用名言\n2. 提出问题\n3. 描述现象\n\n"
                            "> 开头两三句即可，不要太长。")}};
}

} // namespace bm::standin
