// The desktop's tools of the stand-in's assistant: POST
// "/agent/runs/{id}/tool-results" keeps a result with its run, which then
// continues. A request posted with "localTools" gets a run that asks the
// desktop for "fs.list" of the workspace, then "fs.read" of the first file
// listed, and replies with what it received; one with "knowledgeMode"
// "CODE" gets a page and a stylesheet in fenced blocks naming their files,
// or, when the request carries an edit instruction, one block for the
// named file.

#include "agent_world.h"
#include "router.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace bm::standin {

namespace {

// Builds the scripts of runs that work with the desktop's files, and takes in the results the
// desktop posts. A script is a list of closures played in order: one that answers true lets the
// run go on, one that answers false leaves it waiting. askDesktop pauses the run under a fresh
// call id; toolResult matches the posted id, appends the result to run.toolResults and resumes,
// and later steps read it there. Text that depends on a result is therefore composed when its step
// runs, not when the script is built. Both scripts end with finish.
ScriptStep publishStep(const QByteArray &name)
{
    return [name](AgentWorld &w, AgentRunRecord &run) {
        w.publish(run.accountId, name, w.runFields(run));
        return true;
    };
}

// Cuts by UTF-16 units, so a text of 20 comes out as 8, 8 and 4, and an empty text gives an empty
// list. The size has to be above zero, or the loop would not move forward.
QStringList pieces(const QString &text, int size = 8)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); i += size)
        out << text.mid(i, size);
    return out;
}

// Streams `text()` (decided when the step runs) into the reply.
ScriptStep say(std::function<QString(const AgentRunRecord &)> text)
{
    return [text](AgentWorld &w, AgentRunRecord &run) {
        const QString whole = text(run);
        for (const QString &piece : pieces(whole)) {
            // The reply grows before the event goes out, so the stored message already holds the
            // piece a listener is told about. Without a reply message the events are still
            // published.
            if (AgentMessage *m = w.replyOf(run))
                m->content += piece;
            QJsonObject data = w.runFields(run);
            data.insert(QStringLiteral("delta"), piece);
            w.publish(run.accountId, "agent.token", data);
        }
        return true;
    };
}

ScriptStep finish()
{
    return [](AgentWorld &w, AgentRunRecord &run) {
        const AgentMessage *m = w.replyOf(run);
        const QString content = m ? m->content : QString();
        // Status and preview are set before the two events are built, so whatever these take from
        // the record is already final.
        run.status = QStringLiteral("COMPLETED");
        run.resultPreview = content.left(60);
        QJsonObject done = w.runFields(run);
        done.insert(QStringLiteral("content"), content);
        w.publish(run.accountId, "agent.done", done);
        w.publish(run.accountId, "agent.run_completed", w.runEvent(run));
        return true;
    };
}

// The data of the newest result, or an empty object.
QJsonObject lastData(const AgentRunRecord &run)
{
    if (run.toolResults.isEmpty())
        return {};
    return run.toolResults.last().value(QStringLiteral("data")).toObject();
}

// The first file of the newest listing, "README.md" when none.
QString firstListedFile(const AgentRunRecord &run)
{
    const QJsonArray entries = lastData(run).value(QStringLiteral("entries")).toArray();
    for (const QJsonValue &e : entries) {
        const QJsonObject entry = e.toObject();
        if (entry.value(QStringLiteral("type")).toString() == u"file")
            return entry.value(QStringLiteral("name")).toString();
    }
    return QStringLiteral("README.md");
}

// Asks the desktop for a tool and waits for its result.
ScriptStep askDesktop(const QString &tool, std::function<QString(const AgentRunRecord &)> path)
{
    return [tool, path](AgentWorld &w, AgentRunRecord &run) {
        // The number is one above the results received so far: run 7 asks first with call-7-1 and,
        // once that is answered, with call-7-2. A late answer to an earlier call therefore does
        // not match in toolResult.
        run.waitingToolCall = QStringLiteral("call-%1-%2").arg(run.id).arg(run.toolResults.size() + 1);
        run.status = QStringLiteral("PAUSED");
        QJsonObject data = w.runFields(run);
        data.insert(QStringLiteral("toolCallId"), run.waitingToolCall);
        data.insert(QStringLiteral("tool"), tool);
        data.insert(QStringLiteral("arguments"), QJsonObject{{QStringLiteral("path"), path(run)}});
        w.publish(run.accountId, "agent.tool.request", data);
        // False stops the script here; the next step must not run before toolResult has stored the
        // answer.
        return false;
    };
}

// Gives an empty string for success. A missing ok counts as a failure, because toBool falls back
// to false.
QString outcomeOf(const QJsonObject &result)
{
    if (result.value(QStringLiteral("ok")).toBool())
        return {};
    return QStringLiteral("（%1：%2）")
        .arg(result.value(QStringLiteral("errorCode")).toString(),
             result.value(QStringLiteral("errorMessage")).toString());
}

// A file's size as people read it.
QString sizeText(qint64 bytes)
{
    // 1023 stays 1023 B and 1536 becomes 1.5 KB. There is no larger unit, so a megabyte reads
    // 1024.0 KB.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
}

// What a read file is, by its name.
QString kindOf(const QString &name)
{
    const QString lower = name.toLower();
    if (lower.endsWith(u".html") || lower.endsWith(u".htm"))
        return QStringLiteral("网页");
    if (lower.endsWith(u".css"))
        return QStringLiteral("样式表");
    if (lower.endsWith(u".js") || lower.endsWith(u".ts"))
        return QStringLiteral("脚本");
    if (lower.endsWith(u".py"))
        return QStringLiteral("Python 脚本");
    if (lower.endsWith(u".md"))
        return QStringLiteral("说明文档");
    if (lower.endsWith(u".json"))
        return QStringLiteral("配置文件");
    return QStringLiteral("文本文件");
}

// The answer to "what is in the workspace": the listing as a list, then
// what the first file holds, its first lines quoted as plain text (never
// as a named code block, so nothing is written back), and an offer to go
// on. No code is delivered.
QList<ScriptStep> localToolsScript()
{
    QList<ScriptStep> steps;
    steps << publishStep("agent.run_started");
    // The answer to this call becomes toolResults[0] and the answer to the read further down
    // toolResults[1]. The reporting steps rely on these positions, so another request put before
    // either one would shift them.
    steps << askDesktop(QStringLiteral("fs.list"), [](const AgentRunRecord &) { return QStringLiteral("."); });
    steps << say([](const AgentRunRecord &run) {
        const QJsonObject result = run.toolResults.value(0);
        if (!result.value(QStringLiteral("ok")).toBool())
            return QStringLiteral("没能查看工作区") + outcomeOf(result) + QStringLiteral("。\n\n");
        const QJsonObject data = lastData(run);
        const QJsonArray entries = data.value(QStringLiteral("entries")).toArray();
        if (entries.isEmpty())
            return QStringLiteral("工作区目前是空的，还没有任何文件。\n\n");
        int folders = 0;
        QString lines;
        for (const QJsonValue &e : entries) {
            const QJsonObject entry = e.toObject();
            const QString name = entry.value(QStringLiteral("name")).toString();
            if (entry.value(QStringLiteral("type")).toString() == u"dir") {
                ++folders;
                lines += QStringLiteral("- 📁 `%1/`\n").arg(name);
            } else {
                const QJsonValue size = entry.value(QStringLiteral("size"));
                lines += size.isDouble() ? QStringLiteral("- `%1`（%2）\n").arg(name, sizeText(size.toInteger()))
                                         : QStringLiteral("- `%1`\n").arg(name);
            }
        }
        // Without a total, the number of listed entries is used. For a cut listing the difference
        // is reported: a total of 120 with 100 entries gives 20 not listed.
        const qint64 total = data.value(QStringLiteral("total")).toInteger(entries.size());
        QString head = QStringLiteral("## 工作区概览\n\n根目录下共有 %1 项（%2 个文件夹、%3 个文件）：\n\n")
                           .arg(total)
                           .arg(folders)
                           .arg(entries.size() - folders);
        if (data.value(QStringLiteral("truncated")).toBool())
            lines += QStringLiteral("- ……其余 %1 项未列出\n").arg(total - entries.size());
        return head + lines + QStringLiteral("\n");
    });
    steps << [](AgentWorld &, AgentRunRecord &run) {
        // Only a listing with a file in it is followed by a read.
        const bool listed = run.toolResults.value(0).value(QStringLiteral("ok")).toBool();
        bool hasFile = false;
        for (const QJsonValue &e : lastData(run).value(QStringLiteral("entries")).toArray())
            hasFile = hasFile || e.toObject().value(QStringLiteral("type")).toString() == u"file";
        // The two steps at the front of the script have to be the read and its report at this
        // point, so a step added between this check and finish means adjusting the removals.
        // finish stays and still closes the run.
        if (!listed || !hasFile) {
            run.script.removeFirst(); // no read
            run.script.removeFirst(); // nothing read to report
        }
        return true;
    };
    steps << askDesktop(QStringLiteral("fs.read"), [](const AgentRunRecord &run) { return firstListedFile(run); });
    steps << say([](const AgentRunRecord &run) {
        const QJsonObject result = run.toolResults.value(1);
        if (!result.value(QStringLiteral("ok")).toBool())
            return QStringLiteral("没能读取文件") + outcomeOf(result) + QStringLiteral("。");
        const QJsonObject data = lastData(run);
        const QString path = data.value(QStringLiteral("path")).toString();
        const QString content = data.value(QStringLiteral("content")).toString();
        const QStringList lines = content.split(u'\n');
        // A trailing newline makes split add an empty last element, which is not counted: two
        // lines that each end in a newline split into three parts and are reported as 2.
        QString answer = QStringLiteral("## `%1`\n\n这是一个%2，共 %3 行、%4 个字符")
                             .arg(path, kindOf(path))
                             .arg(content.endsWith(u'\n') ? lines.size() - 1 : lines.size())
                             .arg(content.size());
        // Finds an HTML title or a level-one Markdown heading, whichever comes first.
        // MultilineOption lets the heading match at the start of any line, not just at the start
        // of the content.
        static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>|^#\\s+(.+)$"),
                                              QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = title.match(content);
        if (m.hasMatch()) {
            const QString t = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).trimmed();
            if (!t.isEmpty())
                answer += QStringLiteral("，标题是「%1」").arg(t);
        }
        answer += data.value(QStringLiteral("truncated")).toBool() ? QStringLiteral("（只读了前一部分）。")
                                                                   : QStringLiteral("。");
        // Content with a fence of its own is not quoted, since that fence could end the quoting
        // block early and spill the rest into the answer.
        if (!content.trimmed().isEmpty() && !content.contains(QStringLiteral("```"))) {
            answer += QStringLiteral("开头几行：\n\n```text\n") + lines.mid(0, 8).join(u'\n').trimmed()
                + QStringLiteral("\n```\n");
        }
        answer += QStringLiteral("\n需要我解释哪一部分，或者在这个基础上修改吗？");
        return answer;
    });
    steps << finish();
    return steps;
}

// The page links style.css, so codeScript has to deliver the stylesheet under exactly that name.
// Neither text ends with a newline; the reply adds one before the closing fence.
const QString kPage = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n  <meta charset=\"utf-8\">\n"
                                     "  <title>学习打卡</title>\n  <link rel=\"stylesheet\" href=\"style.css\">\n"
                                     "</head>\n<body>\n  <h1>今日学习打卡</h1>\n  <button id=\"done\">打卡</button>\n"
                                     "</body>\n</html>");
const QString kStyle = QStringLiteral("body { font-family: sans-serif; margin: 40px; }\n"
                                      "h1 { color: #2f6fed; }\n"
                                      "button { padding: 8px 20px; border-radius: 8px; }");

// The file named by an edit instruction ("修改目标：当前打开文件 `name`").
std::optional<QString> editTargetOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("修改目标：当前打开文件 `([^`]+)`"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QString languageOf(const QString &name)
{
    // The part after the last dot decides: index.htm gives html, while app.ts keeps ts. A name
    // without a dot comes back whole in lower case.
    const QString ext = name.section(u'.', -1).toLower();
    if (ext == u"htm")
        return QStringLiteral("html");
    if (ext == u"js")
        return QStringLiteral("javascript");
    if (ext == u"py")
        return QStringLiteral("python");
    return ext;
}

QList<ScriptStep> codeScript(const QString &text)
{
    QList<ScriptStep> steps;
    steps << publishStep("agent.run_started");
    QString reply;
    if (const std::optional<QString> target = editTargetOf(text)) {
        const QString body = target->endsWith(QStringLiteral(".css")) ? kStyle : kPage;
        // The opening fence carries the language and then the file name, for example css
        // style.css. One arg call fills all the markers, so percent signs in the name or the body
        // are left alone.
        reply = QStringLiteral("已按要求改好 %1：\n\n```%2 %1\n%3\n```\n").arg(*target, languageOf(*target), body);
    } else {
        reply = QStringLiteral("做好了一个打卡页面，包含两个文件：\n\n```html index.html\n") + kPage
            + QStringLiteral("\n```\n\n```css style.css\n") + kStyle + QStringLiteral("\n```\n");
    }
    steps << say([reply](const AgentRunRecord &) { return reply; });
    steps << finish();
    return steps;
}

AgentWorld &world(Call &call)
{
    return AgentWorld::of(call.store);
}

Reply toolResult(Call &call)
{
    AgentRunRecord *run = world(call).run(call.idParam(QStringLiteral("id")), call.me());
    if (!run)
        throw Refusal{Reply::error(404, QStringLiteral("运行不存在"))};
    const QJsonObject body = call.body();
    const QString callId = reqText(body, QStringLiteral("toolCallId"));
    // A result with ok false is accepted too, and the script then reports its error. A value that
    // is not a boolean is turned away, since toBool would quietly read it as a failure.
    if (!body.value(QStringLiteral("ok")).isBool())
        throw Refusal{Reply::error(400, QStringLiteral("缺少 ok"))};
    if (run->isFinal())
        return Reply::refuse(409, QStringLiteral("这次处理已经结束"));
    // Both have to hold: the run is paused, and on this very call. A run paused on a confirmation
    // has no matching call id and is refused.
    if (!run->waiting || callId != run->waitingToolCall)
        return Reply::refuse(409, QStringLiteral("没有在等待这个工具结果"));
    // The result is stored first because the next steps read it. Clearing the id makes a second
    // post of the same call fail the check above. The resumed event goes out before resume, so it
    // precedes the events of the steps that follow.
    run->toolResults.append(body);
    run->waitingToolCall.clear();
    world(call).publish(run->accountId, "agent.run_resumed", world(call).runFields(*run));
    world(call).resume(*run);
    return Reply::ok(QJsonObject{{QStringLiteral("runId"), run->id}, {QStringLiteral("accepted"), true}});
}

void setup(Router &router)
{
    router.add("POST", QStringLiteral("/agent/runs/{id}/tool-results"), Access::SignedIn, toolResult);
}

const Area area("agent-tools", setup);

} // namespace

std::optional<QList<ScriptStep>> workspaceScriptFor(const QString &text, bool localTools, const QString &knowledgeMode)
{
    // localTools wins when both are given. The request text matters for CODE alone, where it may
    // name the file to edit.
    if (localTools)
        return localToolsScript();
    if (knowledgeMode == u"CODE")
        return codeScript(text);
    return std::nullopt;
}

} // namespace bm::standin
