/*
 * Answers the assistant's requests to read or list workspace content, from the incoming payload to
 * the posted result. handleLocalToolRequest filters the payload, picks the run's workspace root
 * and starts one of two detached coroutines: answer asks the user and then reads, while
 * refuseWithoutWorkspace declines when there is no root. Both report progress on the shared
 * timeline and post refusals through rejectLocalTool. The chat may be disposed or this object
 * destroyed during a wait, so both coroutines test alive and then gone() after each co_await
 * before they touch shared state.
 */
#include "screens/ai/chat/chat_tools.h"

#include "api/agent_api.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_runs.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/workspace_read_tools.h"
#include "services/workbench_approvals.h"
#include "utils/guard.h"

#include <QDir>
#include <QFileInfo>

namespace bm {

namespace {
// Serves both as the timeline's note and as the error message posted to the server, so a change of
// wording shows in both places.
const QString kNoWorkspace = QStringLiteral("还没有选择工作区");

// The folder a run's tools read: the root, or the folder of a root that
// names a file.
QString folderRead(const QString &root)
{
    // A root of /work/a.txt gives /work, and /work/sub/../docs gives /work/docs. A path that does
    // not exist counts as a folder here, since isFile() is false for it.
    const QString trimmed = root.trimmed();
    const QFileInfo info(trimmed);
    return localpath::native(QDir::cleanPath(info.isFile() ? info.absolutePath() : info.absoluteFilePath()));
}
} // namespace

ChatTools::ChatTools(ChatCore &core, ChatRuns &runs, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_runs(runs)
{
}

bool ChatTools::gone() const
{
    return m_core.disposed;
}

bool ChatTools::remember(const QString &key)
{
    // The set answers the lookup and the list keeps the order of arrival; both hold the same keys.
    if (m_handled.contains(key))
        return false;
    m_handled.insert(key);
    m_order.append(key);
    // With the limit of 200, the 201st new key drops the oldest one. Memory stays bounded, and a
    // dropped key would count as new again.
    if (m_order.size() > kHandledLimit)
        m_handled.remove(m_order.takeFirst());
    return true;
}

void ChatTools::handleLocalToolRequest(const QJsonObject &payload)
{
    if (gone())
        return;
    const std::optional<LocalToolRequest> request = LocalToolRequest::read(payload);
    // Returning before remember() means that a malformed payload or a request of a finished run
    // takes no slot among the handled keys.
    if (!request || m_core.finishedRunIds.contains(request->runId))
        return;
    if (!remember(request->key()))
        return;
    QString root;
    // The root bound to the run wins over the pending one, so a run keeps its folder when a later
    // send selects another. The pending root serves a request that arrives before its run is
    // bound.
    if (const auto bound = m_core.runWorkspaceRoots.constFind(request->runId); bound != m_core.runWorkspaceRoots.cend())
        root = *bound;
    else if (m_core.pendingWorkspaceRoot)
        root = *m_core.pendingWorkspaceRoot;
    if (root.isEmpty())
        ChatCore::detach(refuseWithoutWorkspace(*request));
    else
        ChatCore::detach(answer(*request, root));
}

QCoro::Task<void> ChatTools::answer(LocalToolRequest request, QString root)
{
    ChatCore &c = m_core;
    const bool listing = request.isListing();
    // A QCoro task runs at once up to its first suspension, so this state is published before
    // handleLocalToolRequest returns.
    c.activeRunId = request.runId;
    c.runStatus = QStringLiteral("PAUSED");
    c.waitingReply = false;
    c.publish();
    // What the user approves is what the tool will read: the path as the
    // tool normalises it (never blank lines or spaces that hide the name),
    // inside the named folder. A path the tool refuses anyway is refused
    // here without asking.
    const QString shown = WorkspaceReadTools::normalizePath(request.target);
    const bool known = listing || request.tool == QLatin1String("fs.read");
    const std::optional<QString> problem =
        known ? WorkspaceReadTools::pathProblem(request.target, !listing) : std::nullopt;
    RunTimelineNotifier &timeline = c.timeline();
    // A refused path appears as "." on the timeline instead of the text that was requested.
    timeline.toolRequest(listing ? QStringLiteral("查看目录") : QStringLiteral("读取文件"), request.toolCallId,
                         problem ? QStringLiteral(".") : shown, request.runId);
    // Taken before the first wait. Later tests read alive first, since gone() goes through this
    // object's members and must not run once the object is destroyed.
    auto alive = guard(this);
    if (problem) {
        const QString code = QStringLiteral("invalid_path");
        const QString message = *problem;
        co_await rejectLocalTool(request.runId, request.toolCallId, code, message);
        if (!alive || gone())
            co_return;
        c.timeline().approvalResolved(request.toolCallId, QStringLiteral("rejected"),
                                      QStringLiteral("路径不合法，未读取任何文件"));
        co_return;
    }

    ApprovalRequest ask;
    ask.title = listing ? QStringLiteral("允许阿澄查看这个目录？") : QStringLiteral("允许阿澄读取这个文件？");
    ask.target = shown;
    ask.confirmLabel = listing ? QStringLiteral("允许查看") : QStringLiteral("允许读取");
    ask.kind = ApprovalKind::read;
    // This generic label remains when neither the run nor the pending workspace has a name.
    QString name = QStringLiteral("工作区");
    if (const auto bound = c.runWorkspaceNames.constFind(request.runId); bound != c.runWorkspaceNames.cend())
        name = *bound;
    else if (c.pendingWorkspaceName)
        name = *c.pendingWorkspaceName;
    // The workspace's name and the folder being read.
    ask.scope = name + QStringLiteral("（") + folderRead(root) + QStringLiteral("）");
    ask.detail = QStringLiteral("只读取内容，不会修改或删除；仅限当前工作区。");
    // 60'000 ms are the 60 seconds named in the timeout message further down; change both
    // together.
    ask.timeoutMs = 60'000;
    ask.runId = request.runId;

    const ApprovalDecision decision = co_await WorkbenchApprovals::instance().request(c.approvalPresenter(), ask);
    if (!alive || gone())
        co_return;
    const QString decisionName = approvalDecisionName(decision);
    // A cancelled approval closes the timeline entry and posts nothing to the server, unlike a
    // refusal or a timeout.
    if (decision == ApprovalDecision::cancelled) {
        c.timeline().approvalResolved(request.toolCallId, decisionName);
        co_return;
    }
    if (decision == ApprovalDecision::approved) {
        c.timeline().approvalResolved(request.toolCallId, decisionName, QStringLiteral("正在读取工作区…"));
        const WorkspaceReadResult result = co_await WorkspaceReadTools::execute(root, request.tool, request.arguments);
        if (!alive || gone())
            co_return;
        AgentApi::ToolResult body;
        body.runId = request.runId;
        body.toolCallId = request.toolCallId;
        body.ok = result.isOk();
        // A result without data leaves body.data at its default; the error code and message are
        // copied in either case.
        if (const std::optional<QJsonObject> data = result.data())
            body.data = QJsonValue(*data);
        body.errorCode = result.errorCode();
        body.errorMessage = result.errorMessage();
        // The outcome is kept in a flag so that the one liveness test after the try block covers
        // success and failure alike.
        bool posted = false;
        try {
            co_await c.api().submitToolResult(body);
            posted = true;
        } catch (...) {
            posted = false;
        }
        if (!alive || gone())
            co_return;
        if (posted) {
            // Only a delivered result puts the chat back to waiting for a reply and arms the
            // watchdog; after a failed post the user gets a toast instead.
            c.waitingReply = true;
            c.publish();
            c.timeline().toolFinished(result.isOk(), request.runId, request.tool);
            m_runs.armWatchdog();
        } else {
            c.timeline().note();
            c.toast(QStringLiteral("读取结果回传失败，阿澄可能超时"), true);
        }
        co_return;
    }
    // Refused by the user or by the countdown.
    // Named values only: GCC 12 mishandles temporaries made by a conditional
    // inside the operand of co_await.
    const bool timedOut = decision == ApprovalDecision::timeout;
    // A decision without a rejection code is posted with an empty code.
    const QString code = approvalRejectionCode(decision).value_or(QString());
    QString message = QStringLiteral("用户拒绝读取");
    if (timedOut)
        message = QStringLiteral("用户未在 60 秒内确认");
    co_await rejectLocalTool(request.runId, request.toolCallId, code, message);
    if (!alive || gone())
        co_return;
    QString progress = QStringLiteral("已拒绝读取，阿澄会改用其他方式");
    if (timedOut)
        progress = QStringLiteral("已超时，未读取任何文件");
    c.timeline().approvalResolved(request.toolCallId, decisionName, progress);
}

QCoro::Task<void> ChatTools::refuseWithoutWorkspace(LocalToolRequest request)
{
    m_core.timeline().toolRequest(QStringLiteral("读取本地文件"), request.toolCallId, QStringLiteral("."),
                                  request.runId, kNoWorkspace);
    auto alive = guard(this);
    const QString code = QStringLiteral("workspace_unavailable");
    co_await rejectLocalTool(request.runId, request.toolCallId, code, kNoWorkspace);
    if (!alive || gone())
        co_return;
    m_core.timeline().approvalResolved(request.toolCallId, QStringLiteral("rejected"),
                                       QStringLiteral("还没有选择工作区，阿澄会改用其他方式"));
}

QCoro::Task<void> ChatTools::rejectLocalTool(qint64 runId, QString toolCallId, QString code, QString message)
{
    AgentApi::ToolResult body;
    body.runId = runId;
    body.toolCallId = toolCallId;
    body.ok = false;
    body.errorCode = code;
    body.errorMessage = message;
    // Swallowing every exception lets the callers go on to close their timeline entry whether or
    // not the post arrived. Nothing of this object is used after the wait, which is why there is
    // no guard here.
    try {
        co_await m_core.api().submitToolResult(body);
    } catch (...) {
        // A refusal that does not arrive lets the run time out on the server.
    }
}

} // namespace bm

#include "moc_chat_tools.cpp"
