// The task area: today's tasks, the task list, adding a task, setting its
// status, and each task's study pack with its quiz. The pack is written
// from a small bank of questions; a forced fetch writes the next edition
// with other questions. Grading applies the pack's pass rule (the pass score
// and at least one hard question right); a pass marks the task done and
// adds its minutes to today's study time.

#include "tasks.h"

#include "router.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace bm::standin {

// Optional fields are left out when they hold nothing: an invalid date, an empty description, and
// zero minutes or a zero curriculumAtomId give no key at all rather than null. A client therefore
// has to test for the key. The same object is used by today, list, create and setStatus, so a
// change here alters all four replies.
QJsonObject taskJson(const Account &a, const Task &t)
{
    QJsonObject o{{QStringLiteral("id"), t.id},
                  {QStringLiteral("title"), t.title},
                  {QStringLiteral("status"), t.status},
                  {QStringLiteral("priority"), t.priority},
                  {QStringLiteral("taskType"), t.taskType}};
    if (t.plannedDate.isValid())
        o.insert(QStringLiteral("plannedDate"), t.plannedDate.toString(Qt::ISODate));
    if (!t.description.isEmpty())
        o.insert(QStringLiteral("description"), t.description);
    if (t.estimatedMinutes > 0)
        o.insert(QStringLiteral("estimatedMinutes"), t.estimatedMinutes);
    if (t.curriculumAtomId > 0)
        o.insert(QStringLiteral("curriculumAtomId"), t.curriculumAtomId);
    // The task holds only courseId; the name and color are looked up in the account on each call.
    // An id that matches no course simply leaves "course" out.
    for (const Course &c : a.courses) {
        if (c.id == t.courseId) {
            QJsonObject course{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}};
            if (c.color.isString())
                course.insert(QStringLiteral("color"), c.color);
            o.insert(QStringLiteral("course"), course);
        }
    }
    return o;
}

namespace {

// A percentage from 0 to 100. grade tests against it and packJson sends it along, so the client
// shows the same limit that is applied.
constexpr int kPassScore = 60;

// Only builds the refusal; the caller has to throw it. A call without throw would let the request
// carry on.
Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

// Searches only the signed-in account's tasks, so an id belonging to another account gets the same
// 404 as an unknown one. The result refers to the element inside the account's list: setStatus and
// grade change the stored task through it. Don't add or remove tasks while holding it, since that
// can move the elements.
Task &taskOf(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Task &t : call.me().tasks) {
        if (t.id == id)
            return t;
    }
    throw Refusal{Reply::refuse(404, QStringLiteral("任务不存在"))};
}

Reply today(Call &call)
{
    const Account &a = call.me();
    const QDate day = call.store.today();
    QJsonArray out;
    for (const Task &t : a.tasks) {
        // An undated task has an invalid date and never equals today, so it does not show up here.
        if (t.plannedDate == day)
            out.append(taskJson(a, t));
    }
    return Reply::ok(out);
}

// Dated tasks by day, then the undated ones; the order of adding within.
Reply list(Call &call)
{
    // Without the parameters the first page of 20 tasks is answered.
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    // Pages count from 1. The check comes before the offset is computed, so the offset can't be
    // negative, and the upper limit on size bounds the reply.
    if (page < 1 || size < 1 || size > 200)
        throw badRequest(QStringLiteral("分页参数不正确"));
    const Account &a = call.me();
    // Pointers are sorted instead of the tasks, which leaves the account's own order as it is and
    // copies no task. They stay valid because nothing changes a.tasks before the reply is built.
    QList<const Task *> ordered;
    for (const Task &t : a.tasks)
        ordered << &t;
    // The sort must be stable: tasks of the same day, and all undated ones, compare as equal and
    // keep the order in which they were added. A plain sort could shuffle them and make a task
    // appear on two pages or on none.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Task *x, const Task *y) {
        // When just one of the two has a date, that one goes first. Without this test the undated
        // tasks would come before the dated ones, because an invalid QDate compares as smaller.
        if (x->plannedDate.isValid() != y->plannedDate.isValid())
            return x->plannedDate.isValid();
        return x->plannedDate < y->plannedDate;
    });
    QJsonArray items;
    // With 45 tasks and size 20, page 3 starts at index 40 and the loop stops at 45, giving five
    // items. A page past the end starts beyond the list, so it answers an empty "items" with the
    // true total instead of an error.
    const qint64 from = (page - 1) * size;
    for (qint64 i = from; i < std::min<qint64>(from + size, ordered.size()); ++i)
        items.append(taskJson(a, *ordered.at(i)));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), ordered.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// Builds the task in a local variable and adds it to the account only after the last check, so a
// refused request leaves nothing behind. Fields not set here, such as the status and the course,
// keep the defaults of Task.
Reply create(Call &call)
{
    const QJsonObject body = call.body();
    Task t;
    // Trimming comes before both length tests, so a title of spaces counts as empty and
    // surrounding spaces don't use up the 100 characters.
    t.title = reqText(body, QStringLiteral("title")).trimmed();
    if (t.title.isEmpty())
        throw Refusal{Reply::refuse(400, QStringLiteral("任务标题不能为空"))};
    if (t.title.size() > 100)
        throw Refusal{Reply::refuse(400, QStringLiteral("任务标题不能超过 100 个字"))};
    t.priority = optText(body, QStringLiteral("priority")).value_or(QStringLiteral("MEDIUM"));
    static const QStringList priorities = {QStringLiteral("HIGH"), QStringLiteral("MEDIUM"), QStringLiteral("LOW")};
    if (!priorities.contains(t.priority))
        throw badRequest(QStringLiteral("优先级不正确"));
    // Without a date the task stays undated: list puts it last and taskJson omits the key. A text
    // that is not an ISO date is refused, not silently treated as undated.
    if (const std::optional<QString> day = optText(body, QStringLiteral("plannedDate"))) {
        t.plannedDate = QDate::fromString(*day, Qt::ISODate);
        if (!t.plannedDate.isValid())
            throw badRequest(QStringLiteral("日期格式不正确"));
    }
    const QJsonValue minutes = body.value(QStringLiteral("estimatedMinutes"));
    // Absent and null both mean "no estimate" and keep the default.
    if (!minutes.isUndefined() && !minutes.isNull()) {
        // The range is tested on the double, before toInt, so a number too large for an int is
        // refused here. Both 0 and 1440, a full day, are accepted.
        if (!isJsonInteger(minutes) || minutes.toDouble() < 0 || minutes.toDouble() > 24 * 60)
            throw badRequest(QStringLiteral("预计时长不正确"));
        t.estimatedMinutes = minutes.toInt();
    }
    t.taskType = optText(body, QStringLiteral("taskType")).value_or(QStringLiteral("STUDY"));
    // The id is drawn after the last check, so a refused request uses none up.
    t.id = call.store.nextId();
    Account &a = call.me();
    // The list gets a copy. The reply is made from the local task, which has the same content at
    // this point.
    a.tasks.append(t);
    return Reply::ok(taskJson(a, t), QStringLiteral("任务已创建"));
}

// The status is checked before the task is looked up, so an unknown status answers 400 even when
// the task id is unknown too. Any of the three may follow any other. Only the status changes here;
// study minutes are credited in grade.
Reply setStatus(Call &call)
{
    const QString status = reqText(call.body(), QStringLiteral("status"));
    static const QStringList known = {QStringLiteral("TODO"), QStringLiteral("IN_PROGRESS"), QStringLiteral("DONE")};
    if (!known.contains(status))
        throw badRequest(QStringLiteral("状态不正确"));
    Task &t = taskOf(call);
    t.status = status;
    return Reply::ok(taskJson(call.me(), t));
}

// ---- study packs -----------------------------------------------------------

QuizQuestion question(const QString &stem, QStringList options, int answer, const QString &why, bool hard = false)
{
    return QuizQuestion{stem, std::move(options), answer, why, hard};
}

// quizFor picks from this list by position, so adding, removing or moving an entry changes both
// editions. The answer is the zero-based position of the right option, so reordering options means
// changing that number too. The hard questions sit at positions 2 and 5, one for each set of
// picks.
QList<QuizQuestion> questionBank(const QString &title)
{
    return {
        question(QStringLiteral("学习「%1」时，第一步最应该做什么？").arg(title),
                 {QStringLiteral("先通读要点，弄清概念之间的关系"), QStringLiteral("直接做最难的题"),
                  QStringLiteral("只看答案"), QStringLiteral("跳过基础部分")},
                 0, QStringLiteral("先有整体框架，后面的练习才有依托。")),
        question(QStringLiteral("遇到不会的题，下面哪种做法最有效？"),
                 {QStringLiteral("马上看答案抄下来"), QStringLiteral("回到对应知识点再独立尝试"),
                  QStringLiteral("放弃这道题"), QStringLiteral("反复读题目")},
                 1, QStringLiteral("回到知识点再做，才能把卡住的地方补上。")),
        question(QStringLiteral("哪一项最能说明你真正掌握了「%1」？").arg(title),
                 {QStringLiteral("能看懂例题"), QStringLiteral("合上书能讲清楚，并做对新题"),
                  QStringLiteral("笔记记得很全"), QStringLiteral("听过一遍课")},
                 1, QStringLiteral("能独立讲清并迁移到新题，才算掌握。"), true),
        question(QStringLiteral("复习的最佳时机是？"),
                 {QStringLiteral("考试前一晚"), QStringLiteral("学完后的第二天和一周后"), QStringLiteral("从不复习"),
                  QStringLiteral("想起来再说")},
                 1, QStringLiteral("间隔复习能明显减缓遗忘。")),
        question(QStringLiteral("做错的题应该怎么处理？"),
                 {QStringLiteral("划掉不看"), QStringLiteral("记入错题本并写明错因"), QStringLiteral("只记答案"),
                  QStringLiteral("把题目抄一遍")},
                 1, QStringLiteral("写明错因，下次才不会在同一处出错。")),
        question(QStringLiteral("「%1」中最容易出错的通常是？").arg(title),
                 {QStringLiteral("概念的适用条件"), QStringLiteral("题目的字体"), QStringLiteral("教材的页码"),
                  QStringLiteral("作者的名字")},
                 0, QStringLiteral("条件没看清，方法就会用错。"), true),
        question(QStringLiteral("把大任务拆小的主要好处是？"),
                 {QStringLiteral("看起来任务更多"), QStringLiteral("每一步都有明确、可检验的目标"),
                  QStringLiteral("方便拖延"), QStringLiteral("没有好处")},
                 1, QStringLiteral("小目标更容易开始，也更容易检验。")),
        question(QStringLiteral("哪种笔记方式更利于回忆？"),
                 {QStringLiteral("整段照抄课本"), QStringLiteral("用自己的话写要点和例子"),
                  QStringLiteral("只画重点线"), QStringLiteral("不记笔记")},
                 1, QStringLiteral("用自己的话复述，记得更牢。")),
    };
}

// Edition 0, 2, 4, …: five questions; 1, 3, …: four others. One hard each.
QList<QuizQuestion> quizFor(const Task &t, int edition)
{
    const QList<QuizQuestion> bank = questionBank(t.title);
    // The even set gets its hard question from position 2, the odd set from position 5. Position 4
    // is in both sets. Keep a hard question in each: with none, grade drops the hard-question
    // condition.
    const QList<int> picks = edition % 2 == 0 ? QList<int>{0, 1, 2, 3, 4} : QList<int>{7, 6, 5, 4};
    QList<QuizQuestion> out;
    for (int i : picks)
        out << bank.at(i);
    return out;
}

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Builds the reply from the current task and the stored quiz. The teaching text is made anew on
// each call, while the question stems keep the title they were written with.
QJsonObject packJson(const Account &a, const Task &t, const StudyPackState &pack)
{
    QString course;
    for (const Course &c : a.courses) {
        if (c.id == t.courseId)
            course = c.name;
    }
    // Example: course "Math" and title "Limits" give "Math · Limits"; without a course the title
    // stands alone.
    const QString subject = course.isEmpty() ? t.title : course + QStringLiteral(" · ") + t.title;
    QJsonArray quiz;
    for (int i = 0; i < pack.quiz.size(); ++i) {
        const QuizQuestion &q = pack.quiz.at(i);
        // The right answer and the explanation are left out on purpose, since the client gets this
        // before answering; grade sends them afterwards. The index is also the position at which
        // grade expects the answer.
        quiz.append(QJsonObject{{QStringLiteral("index"), i},
                                {QStringLiteral("stem"), q.stem},
                                {QStringLiteral("options"), texts(q.options)},
                                {QStringLiteral("level"), q.hard ? QStringLiteral("hard") : QStringLiteral("basic")}});
    }
    const QJsonArray points{
        QJsonObject{{QStringLiteral("title"), QStringLiteral("先抓主干")},
                    {QStringLiteral("detail"),
                     QStringLiteral("把「%1」拆成三到四个关键概念，弄清它们之间的先后关系。").arg(t.title)},
                    {QStringLiteral("example"), QStringLiteral("用一张小图把概念连起来，标出谁依赖谁。")},
                    {QStringLiteral("pitfall"), QStringLiteral("只记结论、不看条件，换一道题就不会了。")},
                    {QStringLiteral("memory"), QStringLiteral("先框架，后细节。")}},
        QJsonObject{{QStringLiteral("title"), QStringLiteral("边学边检验")},
                    {QStringLiteral("detail"), QStringLiteral("每学完一个概念，合上书用一句话复述，再做一道小题。")},
                    {QStringLiteral("example"), QStringLiteral("学完定义，立刻举一个正例和一个反例。")},
                    {QStringLiteral("memory"), QStringLiteral("讲得出，才算会。")}},
        QJsonObject{{QStringLiteral("title"), QStringLiteral("错题当天处理")},
                    {QStringLiteral("detail"), QStringLiteral("做错的题写下错因，第二天和一周后各看一次。")}},
    };
    // The worked example names at least 20 minutes: a task without an estimate, stored as 0, shows
    // 20, and one of 45 shows 45.
    return QJsonObject{
        {QStringLiteral("taskId"), t.id},
        {QStringLiteral("taskStatus"), t.status},
        {QStringLiteral("summary"),
         QStringLiteral("这次学习围绕「%1」：先理清主干概念，再用例题检验，最后完成小测。").arg(subject)},
        {QStringLiteral("primer"), QStringLiteral("上次学到哪里？先花一分钟写下你还记得的要点。")},
        {QStringLiteral("points"), points},
        {QStringLiteral("worked"),
         QJsonObject{
             {QStringLiteral("stem"),
              QStringLiteral("如何在 %1 分钟内完成「%2」？").arg(std::max(t.estimatedMinutes, 20)).arg(t.title)},
             {QStringLiteral("steps"),
              texts({QStringLiteral("用五分钟通读要点，列出关键概念"), QStringLiteral("逐个概念看例题，合上书复述一遍"),
                     QStringLiteral("做两到三道练习，错的记入错题本")})},
             {QStringLiteral("answer"), QStringLiteral("先框架、再例题、后练习，每一步都能检验。")}}},
        {QStringLiteral("quiz"), quiz},
        {QStringLiteral("review"),
         texts({QStringLiteral("这部分的三个关键概念是什么？"), QStringLiteral("最容易出错的条件是哪一个？")})},
        {QStringLiteral("nextStep"), QStringLiteral("明天用十分钟回顾今天的错题。")},
        {QStringLiteral("passScore"), kPassScore},
    };
}

// The first fetch stores edition 0, and grade needs that stored quiz. Later fetches answer the
// same quiz unchanged until one sends force=true, so a reload does not swap the questions under
// the user.
Reply studyPack(Call &call)
{
    Task &t = taskOf(call);
    const QString force = call.query(QStringLiteral("force")).value_or(QStringLiteral("false"));
    Account &a = call.me();
    auto found = a.studyPacks.find(t.id);
    // On the very first fetch force makes no difference: there is nothing to replace, so edition 0
    // is written either way.
    if (found == a.studyPacks.end()) {
        found = a.studyPacks.insert(t.id, StudyPackState{0, quizFor(t, 0)});
    } else if (force == QLatin1String("true")) {
        // Forcing goes from edition 0 (five questions) to 1 (four) to 2 (the first five again).
        // Replacing the state drops the old quiz, so answers sent afterwards are graded against
        // the new one.
        const int edition = found->edition + 1;
        *found = StudyPackState{edition, quizFor(t, edition)};
    }
    return Reply::ok(packJson(a, t, *found));
}

// Checks run in this order: the task exists (404), a pack was fetched (409), the answers fit the
// quiz (400). Nothing is stored until every answer has been read, so a refused request changes
// neither the status nor the minutes.
Reply grade(Call &call)
{
    Task &t = taskOf(call);
    Account &a = call.me();
    const auto found = a.studyPacks.constFind(t.id);
    if (found == a.studyPacks.cend())
        throw Refusal{Reply::refuse(409, QStringLiteral("请先获取学习内容"))};
    const QList<QuizQuestion> quiz = found->quiz;
    const QJsonValue answers = call.body().value(QStringLiteral("answers"));
    // The equal count is what keeps given.at(i) in range in the loop below.
    if (!answers.isArray() || answers.toArray().size() != quiz.size())
        throw badRequest(QStringLiteral("答案数量与题目不一致"));

    int correct = 0;
    int hardCorrect = 0;
    int hardTotal = 0;
    QJsonArray results;
    const QJsonArray given = answers.toArray();
    for (int i = 0; i < quiz.size(); ++i) {
        const QuizQuestion &q = quiz.at(i);
        const QJsonValue choice = given.at(i);
        // Null stands for a question left open and counts as wrong. Any other value that is not an
        // integer refuses the whole request. An integer outside the options is accepted and is
        // just wrong.
        if (!choice.isNull() && !isJsonInteger(choice))
            throw badRequest(QStringLiteral("答案格式不正确"));
        const bool right = !choice.isNull() && choice.toInt() == q.answer;
        // The bools add as 0 or 1.
        correct += right;
        hardTotal += q.hard;
        hardCorrect += q.hard && right;
        results.append(
            QJsonObject{{QStringLiteral("index"), i},
                        {QStringLiteral("stem"), q.stem},
                        {QStringLiteral("options"), texts(q.options)},
                        {QStringLiteral("choice"), choice.isNull() ? QJsonValue() : QJsonValue(choice.toInt())},
                        {QStringLiteral("answer"), q.answer},
                        {QStringLiteral("correct"), right},
                        {QStringLiteral("why"), q.why}});
    }
    const int total = int(quiz.size());
    // Three of five right gives 60 and two of four gives 50. The test on total avoids dividing by
    // zero for an empty quiz, which scores 0.
    const int score = total > 0 ? int(std::lround(100.0 * correct / total)) : 0;
    // Both conditions must hold: four of five right scores 80, yet fails when the missed one is
    // the hard question. A quiz without hard questions is judged by the score alone.
    const bool passed = score >= kPassScore && (hardTotal == 0 || hardCorrect >= 1);
    // The minutes are added only when the pass turns an open task into a done one; passing again
    // while it is done credits nothing. A failed try leaves the status as it was.
    if (passed && !t.isDone()) {
        t.status = QStringLiteral("DONE");
        const QDate day = call.store.today();
        // The first credit of a day creates its entry, starting from 0. profileSummary in user.cpp
        // reads the same map for "todayMinutes".
        a.studyMinutes[day] += t.estimatedMinutes;
    }
    // taskStatus is read after the update above, so a pass already shows DONE. wrongAdded includes
    // the questions left open.
    return Reply::ok(QJsonObject{{QStringLiteral("passed"), passed},
                                 {QStringLiteral("score"), score},
                                 {QStringLiteral("correct"), correct},
                                 {QStringLiteral("total"), total},
                                 {QStringLiteral("hardCorrect"), hardCorrect},
                                 {QStringLiteral("hardTotal"), hardTotal},
                                 {QStringLiteral("wrongAdded"), total - correct},
                                 {QStringLiteral("passScore"), kPassScore},
                                 {QStringLiteral("taskStatus"), t.status},
                                 {QStringLiteral("results"), results}});
}

// Each handler here relies on a signed-in account through call.me(), hence Access::SignedIn on
// every route.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/tasks/today"), Access::SignedIn, today);
    router.add("GET", QStringLiteral("/tasks"), Access::SignedIn, list);
    router.add("POST", QStringLiteral("/tasks"), Access::SignedIn, create);
    router.add("PUT", QStringLiteral("/tasks/{id}/status"), Access::SignedIn, setStatus);
    router.add("GET", QStringLiteral("/tasks/{id}/study-pack"), Access::SignedIn, studyPack);
    router.add("POST", QStringLiteral("/tasks/{id}/study-quiz"), Access::SignedIn, grade);
}

// Nothing here calls setup directly; it is handed over through this object. The unnamed namespace
// lets every area file use the names setup and area without a clash.
const Area area("tasks", setup);

} // namespace

} // namespace bm::standin
