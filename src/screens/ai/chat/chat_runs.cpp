/*
 * Carries a request from the composer to its outcome: sendMessage posts it, the watchdog asks
 * about a silent run, and cancelling, retrying and deciding a confirmation feed back into the same
 * paths. Run records from the stream, the watchdog and the user's actions meet in
 * applyRunSnapshot, which updates the messages, the run state and the timeline. The state is
 * ChatCore's; sending, waitingReply and activeRunId together keep a second request out. Methods
 * that wait on the server or the user compare the session and the generation afterwards, since a
 * new send raises the generation and makes older answers stale.
 */
#include "screens/ai/chat/chat_runs.h"

#include "platform/haptics.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_delivery.h"
#include "screens/ai/chat/chat_sessions.h"
#include "screens/ai/chat/chat_workspace.h"
#include "utils/clock.h"
#include "utils/guard.h"

#include <QUuid>

#include <stdexcept>

namespace bm {

const QString ChatRuns::kCheckInFirst = QStringLiteral("先完成每日打卡，解锁今日额度");
const QString ChatRuns::kQuotaUsedUp = QStringLiteral("今日阿澄额度已用完，可升级套餐或明天再来");

namespace {

// Works on the stored status text, not on a run record; a missing status counts as not final.
bool isFinalStatus(const std::optional<QString> &status)
{
    return status && (*status == u"COMPLETED" || *status == u"FAILED" || *status == u"CANCELLED");
}

} // namespace

ChatRuns::ChatRuns(ChatCore &core, ChatSessions &sessions, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_sessions(sessions)
{
    // The values recorded by armWatchdog are passed by value, so arming it again while
    // watchdogFired is waiting does not change what that call compares with.
    QObject::connect(m_core.watchdog, &Timer::timeout, this,
                     [this] { ChatCore::detach(watchdogFired(m_watchSession, m_watchRun, m_watchGeneration)); });
}

bool ChatRuns::gone() const
{
    return m_core.disposed;
}

// sendMessage makes a fresh id per call, so a retry counts as a new message.
QString ChatRuns::newClientMessageId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Goes through the composer and thus through the same checks as typed text. If sendMessage
// declines, the preset stays in the composer.
QCoro::Task<void> ChatRuns::sendPreset(QString text)
{
    m_core.composerText = text;
    m_core.publishComposer();
    co_await sendMessage(true);
}

QCoro::Task<void> ChatRuns::sendMessage(bool studyPreset)
{
    ChatCore &c = m_core;
    const QString text = c.composerText.trimmed();
    // An attachment alone is enough to send.
    if (gone() || (text.isEmpty() && !c.attachment))
        co_return;
    // activeRunId is tested besides waitingReply because a paused run no longer waits for a reply
    // but still holds the chat.
    if (c.sending || c.waitingReply || c.uploading || c.switchingSession || c.activeRunId)
        co_return;
    // A preview phrase opens the workbench's preview; nothing is sent.
    if (c.delivery && c.delivery->takePreviewCommand())
        co_return;

    // A quota that is not known yet does not block. With 0 remaining an administrator still sends;
    // others are told to check in first, or, if they have today, that the quota is used up.
    if (const std::optional<QuotaModel> quota = c.currentQuota()) {
        if (!quota->admin && quota->remaining <= 0) {
            c.toast(quota->checkedInToday ? kQuotaUsedUp : kCheckInFirst, false);
            co_return;
        }
    }
    Haptics::instance().lightImpact();
    // The workspace that is open now is the request's, whatever opens later.
    if (c.workspace) {
        c.workspace->bindPendingWorkspace();
    } else {
        // Clears what an earlier request may have left, so that this one is not tied to its
        // workspace.
        c.pendingWorkspaceRoot.reset();
        c.pendingWorkspaceName.reset();
    }

    auto alive = guard(this);
    // The composer has not been emptied yet, so when no session can be made the text and
    // attachment are still there.
    if (!c.sessionId) {
        co_await m_sessions.createSession();
        if (!alive || gone())
            co_return;
        if (!c.sessionId) {
            c.pendingWorkspaceRoot.reset();
            c.pendingWorkspaceName.reset();
            co_return;
        }
    }
    // Kept as copies: the composer is emptied before the request, and a failed send puts these
    // back.
    const qint64 sessionId = *c.sessionId;
    const std::optional<AgentAttachment> attachment = c.attachment;
    const std::optional<QString> attachmentPath = c.attachmentPath;
    m_sessions.setStudyUsage(studyPreset || (attachment && text.isEmpty()));

    // An attachment without text still needs words for the bubble and the prompt, and its kind
    // picks them: a photo asks for homework correction, a document for slides.
    QString display = text;
    if (display.isEmpty())
        display =
            attachment->isPhoto() ? QStringLiteral("帮我批改这份作业") : QStringLiteral("根据这份文档帮我做个PPT");
    // Without a workspace the prompt is the displayed text. With one, planSend may word it
    // differently, while the bubble still shows what the user wrote.
    ChatWorkspace::SendPlan plan;
    plan.prompt = display;
    // The open file as its editor holds it at this moment.
    if (c.workspaceContext && c.delivery && c.delivery->host().editorText)
        if (const std::optional<QString> text = c.delivery->host().editorText(c.workspaceContext->path))
            c.workspaceContext->content = *text;
    if (c.workspace)
        plan = c.workspace->planSend(display);
    const QString prompt = plan.prompt;

    // The bubble needs an id before the server has given one. At clock 5000 it is -5000, and a
    // failed send removes the bubble by it.
    const qint64 optimisticId = -Clock::instance().nowMs();
    // Raised once per send, which makes answers still under way for an earlier one stale.
    const quint64 generation = ++c.generation;

    ChatMessage mine;
    mine.id = optimisticId;
    mine.role = QStringLiteral("user");
    mine.content = display;
    if (attachment) {
        mine.card = agent_card::attachmentCard(*attachment);
        if (attachment->isPhoto())
            mine.localImagePath = attachmentPath;
    }
    // The bubble appears and the composer empties before the request goes out. Both flags are set
    // in the same step, so a second tap is refused at the top.
    c.messages->append(mine);
    c.composerText.clear();
    c.attachment.reset();
    c.attachmentPath.reset();
    c.sending = true;
    c.waitingReply = true;
    c.publish();
    c.publishComposer();
    c.scrollToBottom();

    std::optional<AgentSendReceipt> receipt;
    std::exception_ptr failure;
    bool refused = false;
    // Every argument is a named value: GCC 12 mishandles a conditional
    // expression that makes a temporary inside the operand of co_await.
    const QString clientMsgId = newClientMessageId();
    std::optional<QJsonObject> attachmentJson;
    if (attachment)
        attachmentJson = attachment->json;
    const bool embedded = c.embedded;
    const std::optional<QString> knowledgeMode = plan.knowledgeMode;
    const bool localTools = plan.localTools;
    try {
        auto answer = co_await c.api().sendMessage(sessionId, prompt, clientMsgId, attachmentJson, knowledgeMode,
                                                   localTools, embedded);
        // Data may be missing even in a successful answer; the code below then treats the send as
        // failed.
        receipt = answer.data;
    } catch (const ApiError &error) {
        refused = error.isRefused();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive || gone())
        co_return;
    // The chat has moved on during the request. Only the pending workspace and the sending flag
    // are released; the messages and waitingReply now belong to what is on screen.
    if (c.sessionId != sessionId || c.generation != generation) {
        c.pendingWorkspaceRoot.reset();
        c.pendingWorkspaceName.reset();
        c.sending = false;
        c.publish();
        co_return;
    }
    if (receipt) {
        const std::optional<qint64> runId = receipt->runId;
        const bool active = receipt->isActive();
        if (c.workspace)
            c.workspace->bindAfterSend(runId, receipt->agentMessageId, plan.editTarget);
        if (active) {
            c.activeRunId = runId;
            c.runStatus = QStringLiteral("RUNNING");
            c.waitingReply = true;
        } else if (runId) {
            // The run was over by the time the receipt came. Listing its id makes ChatEvents drop
            // its further events, and if a start event arrived before the receipt, the active run
            // it set is taken back.
            c.instantRunIds.insert(*runId);
            if (c.activeRunId == runId) {
                c.activeRunId.reset();
                c.runStatus.reset();
            }
        }
        c.publish();
        if (active)
            c.timeline().beginRun(runId);
        else if (runId && c.timeline().state().runId == runId)
            c.timeline().reset();
        c.invalidateQuota();
        // Armed after activeRunId is settled, because the watchdog records it. Without an active
        // run it reloads the messages instead of asking about a run.
        armWatchdog();
    } else {
        c.waitingReply = false;
        c.messages->removeId(optimisticId);
        // The request goes back into the composer only if that is still empty, so that anything
        // typed or attached during the wait is not overwritten.
        if (c.composerText.trimmed().isEmpty() && !c.attachment) {
            c.composerText = text;
            c.attachment = attachment;
            c.attachmentPath = attachmentPath;
            c.publishComposer();
        }
        c.publish();
        c.timeline().reset();
        c.invalidateQuota();
        // A refusal or an answer without data shows the fallback; a
        // transport failure says what went wrong.
        const QString fallback = QStringLiteral("发送失败，请重试");
        c.toast(failure && !refused ? AgentApi::errorMessage(failure, fallback) : fallback, true);
    }
    // The pending workspace served this one request; left set, it could be taken for the next
    // one's.
    c.pendingWorkspaceRoot.reset();
    c.pendingWorkspaceName.reset();
    c.sending = false;
    c.publish();
}

// Restarts the timer and records what it watches. A change of session or generation before it
// fires makes watchdogFired do nothing.
void ChatRuns::armWatchdog()
{
    if (gone())
        return;
    m_core.watchdog->stop();
    m_watchSession = m_core.sessionId;
    m_watchRun = m_core.activeRunId;
    m_watchGeneration = m_core.generation;
    m_core.watchdog->start(ChatCore::kWatchdogMs);
}

QCoro::Task<void> ChatRuns::watchdogFired(std::optional<qint64> sessionId, std::optional<qint64> runId,
                                          quint64 generation)
{
    ChatCore &c = m_core;
    auto alive = guard(this);
    auto current = [&] {
        return alive && !gone() && sessionId && c.sessionId == sessionId && c.generation == generation;
    };
    // Nothing is awaited any more, or the timer was armed for another session or send.
    if (!(c.waitingReply || c.activeRunId) || !current())
        co_return;
    if (runId) {
        bool failed = false;
        try {
            auto answer = co_await c.api().run(*runId);
            if (current() && answer.data)
                co_await applyRunSnapshot(*answer.data);
        } catch (const ApiError &error) {
            // A refusal is an answer: only a failed request reloads.
            failed = !error.isRefused();
        } catch (...) {
            failed = true;
        }
        // An answer ends the check here, even a refusal or one without data. A request that failed
        // in transport, or a timer armed without a run, goes on to reload the messages.
        if (!failed || !alive || gone())
            co_return;
    }
    try {
        co_await m_sessions.reloadMessages();
        if (!alive || gone())
            co_return;
        // With a run still active the chat stays locked; without one the reload has brought what
        // there is, so the wait ends.
        if (!c.activeRunId) {
            c.waitingReply = false;
            c.publish();
        }
        c.invalidateQuota();
    } catch (...) {
        if (alive && !gone())
            c.toast(QStringLiteral("回复可能延迟，请稍后刷新会话"), false);
    }
}

// The one place where a run's record becomes chat state. With run 7 active, a snapshot of run 8 is
// ignored; with none active it is taken.
QCoro::Task<void> ChatRuns::applyRunSnapshot(AgentRun run, std::optional<QString> failMessage)
{
    ChatCore &c = m_core;
    if (gone() || (c.activeRunId && *c.activeRunId != run.id))
        co_return;
    if (c.workspace)
        c.workspace->bindRunWorkspace(run.id);
    const bool final = run.isTerminal();
    // Answers can overtake one another: a RUNNING record that was read early but arrives after
    // COMPLETED would otherwise reopen the run.
    if (!final && isFinalStatus(c.runStatus))
        co_return;

    c.runStatus = run.status;
    // A final status frees the chat for the next request. The id then goes into finishedRunIds, by
    // which ChatEvents drops late events of the run.
    c.activeRunId = final ? std::nullopt : std::optional<qint64>(run.id);
    if (final)
        c.finishedRunIds.insert(run.id);
    c.waitingReply = run.isRunning();
    // Kept for FAILED alone; retryFailedRun works from it and does nothing without it.
    c.failedRun = run.status == u"FAILED" ? std::optional<AgentRun>(run) : std::nullopt;
    if (run.agentMessageId) {
        const int row = c.messages->ensureAgentMessage(*run.agentMessageId);
        c.messages->setRunId(row, run.id);
        if (final) {
            c.messages->setStreaming(row, false);
            const ChatMessage &m = c.messages->at(row);
            // A final reply with neither text nor card would be an empty bubble. The run's own
            // preview comes first, then a sentence for its status; for a failure the server's
            // message wins over the stock one.
            if (m.content.isEmpty() && !m.card) {
                QString text;
                if (run.resultPreview && !run.resultPreview->isEmpty())
                    text = *run.resultPreview;
                else if (run.status == u"COMPLETED")
                    text = QStringLiteral("已处理。");
                else if (run.status == u"CANCELLED")
                    text = QStringLiteral("已停止这次处理。");
                else if (failMessage && !failMessage->trimmed().isEmpty())
                    text = *failMessage; // the server's own words
                else
                    text = QStringLiteral("这次没有完成，可以重试。");
                c.messages->setContent(row, text);
                // This text was chosen here, so it is also kept by run id, apart from the message
                // list.
                c.runOutcomeTexts.insert(run.id, text);
            }
        }
        if (run.pendingConfirmation)
            c.messages->setCard(row, agent_card::confirmationCard(*run.pendingConfirmation));
    }
    c.publish();

    RunTimelineNotifier &timeline = c.timeline();
    // The record is synced before the outcome is set, and the history below takes the timeline
    // once both are in.
    timeline.syncSnapshot(run);
    if (final) {
        if (run.status == u"COMPLETED") {
            timeline.complete(run.id);
        } else if (run.status == u"CANCELLED") {
            timeline.cancel(run.id);
        } else {
            // The failure message comes first, then a non-empty error code, then this stock
            // sentence.
            QString reason = QStringLiteral("这次没有完成，可以重试");
            if (failMessage)
                reason = *failMessage;
            else if (run.errorCode && !run.errorCode->isEmpty())
                reason = *run.errorCode;
            timeline.fail(reason, run.id);
        }
        c.timelineHistory().record(timeline.state());
        c.dismissApprovals(run.id);
        c.watchdog->stop();
        c.invalidateQuota();
        auto alive = guard(this);
        try {
            co_await m_sessions.reloadMessages();
        } catch (...) {
            // The snapshot already shows the outcome.
        }
        if (!alive || gone())
            co_return;
        if (c.delivery) {
            // Done after the reload, so the delivery works on the reloaded messages, or, if the
            // reload failed, on those the snapshot left.
            const std::optional<qint64> replyId = run.agentMessageId;
            const std::optional<qint64> finishedRun = run.id;
            co_await c.delivery->finalizeRun(replyId, finishedRun);
        }
    } else if (run.isRunning() || run.isPaused()) {
        // An unfinished run stays watched, so a later silence leads to another look at its record.
        armWatchdog();
    }
}

QCoro::Task<void> ChatRuns::cancelActiveRun()
{
    ChatCore &c = m_core;
    if (gone() || !c.activeRunId || !c.prompter())
        co_return;
    auto alive = guard(this);
    // Taken before the question is shown: the user may leave it open while the run ends or the
    // session changes.
    const qint64 runId = *c.activeRunId;
    const std::optional<qint64> sessionId = c.sessionId;
    const quint64 generation = c.generation;
    auto current = [&] { return alive && !gone() && c.sessionId == sessionId && c.generation == generation; };
    const std::optional<bool> answer = co_await c.prompter()->ask(
        QStringLiteral("停止这次处理？"), QStringLiteral("尚未确认的操作会一并取消，已确认操作不会撤回。"),
        QStringLiteral("继续处理"), QStringLiteral("停止"), true);
    // Closing the question without an answer gives no value and counts as going on.
    if (answer != true || !current())
        co_return;
    try {
        try {
            co_await c.api().cancelRun(runId);
        } catch (const ApiError &error) {
            // Errors other than a refusal go to the outer handler, which shows the general
            // message.
            if (!error.isRefused())
                throw;
            // The server would not stop it: the run goes on.
            if (current())
                c.toast(error.serverMessage(), true);
            co_return;
        }
        if (!current())
            co_return;
        std::optional<qint64> replyId;
        const auto &list = c.messages->messages();
        // Searched from the end, so the newest reply of this run is the one that gets the
        // cancelled text.
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            if (it->runId == runId && it->role == u"agent") {
                replyId = it->id;
                break;
            }
        }
        // A record made here stands for the server's, so cancelling takes the same final path as
        // an event, with its clean-up, reload and delivery.
        AgentRun local;
        local.id = runId;
        local.status = QStringLiteral("CANCELLED");
        local.agentMessageId = replyId;
        co_await applyRunSnapshot(local);
    } catch (const std::exception &error) {
        if (alive && !gone())
            c.toast(AgentApi::errorMessage(error, QStringLiteral("停止失败，请重试")), true);
    }
}

QCoro::Task<void> ChatRuns::retryFailedRun()
{
    ChatCore &c = m_core;
    if (gone() || !c.failedRun || c.waitingReply || c.sending)
        co_return;
    const AgentRun run = *c.failedRun;
    const QString notFound = QStringLiteral("没有找到原请求，请重新发送");
    const int replyRow = run.agentMessageId ? c.messages->rowOf(*run.agentMessageId) : -1;
    // Covers both a reply that is not in the list (-1) and one in row 0, which has no request
    // before it.
    if (replyRow <= 0) {
        c.toast(notFound, true);
        co_return;
    }
    int requestRow = -1;
    // Takes the nearest user message with text above the reply: with the reply in row 5, an agent
    // card in row 4 and the user's text in row 3, it is row 3.
    for (int row = replyRow - 1; row >= 0; --row) {
        const ChatMessage &m = c.messages->at(row);
        if (m.isUser() && !m.content.trimmed().isEmpty()) {
            requestRow = row;
            break;
        }
    }
    if (requestRow < 0) {
        c.toast(notFound, true);
        co_return;
    }
    // Copied, because sending changes the list.
    const ChatMessage request = c.messages->at(requestRow);
    // Cleared before sending, so a second tap finds nothing to retry.
    c.failedRun.reset();
    if (const std::optional<AgentAttachment> again = agent_card::attachmentOf(request.card)) {
        c.attachment = again;
        c.attachmentPath = request.localImagePath;
    }
    c.composerText = request.content.trimmed();
    c.publish();
    c.publishComposer();
    // The ordinary send applies its own checks; if it declines, the request stays in the composer.
    co_await sendMessage();
}

QCoro::Task<void> ChatRuns::decideConfirmation(qint64 actionId, bool approve)
{
    ChatCore &c = m_core;
    // A second tap on the same action is ignored until the first decision is released.
    if (gone() || c.decidingActionIds.contains(actionId))
        co_return;
    auto alive = guard(this);
    const std::optional<qint64> sessionId = c.sessionId;
    const quint64 generation = c.generation;
    auto there = [&] { return alive && !gone(); };
    auto current = [&] { return there() && c.sessionId == sessionId && c.generation == generation; };
    // Called on the ways out below, so that the action's buttons do not stay locked. It touches
    // the core only while that still exists.
    auto release = [&] {
        if (there()) {
            c.decidingActionIds.remove(actionId);
            c.publish();
        }
    };
    c.decidingActionIds.insert(actionId);
    c.publish();

    std::optional<AgentDecision> decision;
    try {
        // Two plain awaits: GCC 12 frees the result of a conditional between
        // two co_await expressions too early.
        if (approve) {
            auto answer = co_await c.api().confirmAction(actionId);
            decision = answer.data;
        } else {
            auto answer = co_await c.api().rejectAction(actionId);
            decision = answer.data;
        }
    } catch (...) {
        // Released before the error goes on to the caller, which has to handle it.
        release();
        throw;
    }
    // The decision was made on the server, but the chat now shows something else, so only the lock
    // is undone.
    if (!current()) {
        release();
        co_return;
    }
    if (!decision) {
        release();
        throw ParseError("the decision has no answer");
    }
    // The server's status wins; the user's choice is used when the answer has none.
    updateConfirmationCard(
        actionId, decision->status.value_or(approve ? QStringLiteral("CONFIRMED") : QStringLiteral("REJECTED")));
    c.waitingReply = approve;
    c.publish();

    // The decision may name its run; otherwise the active one is asked for.
    const std::optional<qint64> runId = decision->runId ? decision->runId : c.activeRunId;
    if (runId) {
        // The error is held back so that the watchdog is armed first: the decision went through,
        // and the run still needs watching although its record could not be read.
        std::exception_ptr failure;
        try {
            auto snapshot = co_await c.api().run(*runId);
            if (current() && snapshot.data)
                co_await applyRunSnapshot(*snapshot.data);
        } catch (...) {
            failure = std::current_exception();
        }
        if (current() && (c.waitingReply || c.activeRunId))
            armWatchdog();
        if (failure) {
            release();
            std::rethrow_exception(failure);
        }
    }
    release();
}

void ChatRuns::updateConfirmationCard(qint64 actionId, const QString &status)
{
    m_core.messages->setConfirmationStatus(actionId, status);
}

} // namespace bm

#include "moc_chat_runs.cpp"
