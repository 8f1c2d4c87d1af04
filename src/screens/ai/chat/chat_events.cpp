/*
 * Opens the assistant's server-sent event stream with the stored token and turns accepted events
 * into changes of the message list, the run state and the timeline. onSseEvent filters first,
 * dropping repeats, pings, unparsable payloads and events of another session or of a run that no
 * longer counts; what passes goes to handle. The state lives in ChatCore and is shared with
 * ChatRuns, which owns the watchdog logic and applies run snapshots. Coroutines here check again
 * after a wait that this object and the chat still exist, because both can go away meanwhile.
 */
#include "screens/ai/chat/chat_events.h"

#include "api/agent_api.h"
#include "api/api_client.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_delivery.h"
#include "screens/ai/chat/chat_runs.h"
#include "screens/ai/chat/chat_tools.h"
#include "screens/ai/chat/chat_workspace.h"
#include "services/sse_client_io.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/storage_util.h"

#include <QUrl>

namespace bm {

namespace {
const QString kUnavailable = QStringLiteral("阿澄暂时不可用");
}

ChatEvents::ChatEvents(ChatCore &core, ChatRuns &runs, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_runs(runs)
{
}

// Closing here cuts the subscription while the members that onSseEvent uses still exist.
ChatEvents::~ChatEvents()
{
    close();
}

// The core can be disposed while this object still lives, so coroutines test both. The guard comes
// first in those tests, because gone() itself reads a member.
bool ChatEvents::gone() const
{
    return m_core.disposed;
}

QString ChatEvents::streamUrlFor(const QString &token)
{
    return ApiClient::apiBaseUrl() + AgentApi::streamUrl(token);
}

QCoro::Task<void> ChatEvents::connectStream()
{
    // A second call while a client exists does nothing; after close() the stream can be opened
    // again.
    if (m_client || gone())
        co_return;
    auto alive = guard(this);
    const std::optional<QString> token = co_await StorageUtil::getToken();
    // m_client is tested again because another call may have opened the stream while the token was
    // being read. Without a token nothing is opened, and a later call can try again.
    if (!alive || gone() || m_client || !token || token->isEmpty())
        co_return;
    m_streamToken = *token;
    m_client = new SseClient(this);
    // The client keeps this callback, so it holds a weak pointer and answers with no URL once this
    // object is gone.
    m_client->setUrlRefresher([self = QPointer<ChatEvents>(this)]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->freshStreamUrl();
    });
    // Subscribed before the connection is opened, so that the first events are not missed.
    m_subscription = QObject::connect(m_client, &SseClient::event, this, &ChatEvents::onSseEvent);
    m_client->connect(streamUrlFor(*token));
}

QCoro::Task<std::optional<QString>> ChatEvents::freshStreamUrl()
{
    auto alive = guard(this);
    std::optional<QString> token = co_await StorageUtil::getToken();
    if (!alive || gone())
        co_return std::nullopt;
    // If the stored token differs from the one in the URL, it has been renewed elsewhere and is
    // used as it is. If it is the same, a refresh is tried and the store is read again.
    if (token && *token == m_streamToken) {
        // Still the refused token: the HTTP client's refresh runs first.
        if (const std::optional<QString> owner = StorageUtil::authenticatedUserId()) {
            try {
                co_await ApiClient::_tryRefreshToken(*owner, QUrl(streamUrlFor(QString())));
            } catch (...) {
                // No answer: the next refusal tries again.
            }
            if (!alive || gone())
                co_return std::nullopt;
            token = co_await StorageUtil::getToken();
            if (!alive || gone())
                co_return std::nullopt;
        }
    }
    if (!token || token->isEmpty())
        co_return std::nullopt;
    // Remembered before the URL is handed out, so that the next refusal is compared with the token
    // really in use.
    m_streamToken = *token;
    co_return streamUrlFor(*token);
}

void ChatEvents::close()
{
    // Disconnecting first keeps events raised during closing away from handle. deleteLater lets
    // close() run from inside one of the client's own signals, and the null pointer lets
    // connectStream start afresh.
    if (m_subscription)
        QObject::disconnect(m_subscription);
    m_subscription = {};
    if (m_client) {
        m_client->close();
        m_client->deleteLater();
        m_client = nullptr;
    }
}

void ChatEvents::onSseEvent(const SseEvent &event)
{
    if (gone())
        return;
    const QString &name = event.event;
    if (name == u"connected") {
        // A new connection starts with an empty memory of ids. This comes before the id check, so
        // "connected" itself is not subject to it.
        m_seen.clear();
        return;
    }
    // An id counts as seen even when a later check drops the event. Events without an id, or with
    // one that is not a number, skip the duplicate check.
    if (event.id) {
        bool numeric = false;
        const qint64 id = event.id->toLongLong(&numeric, 10);
        if (numeric && !m_seen.insert(id))
            return;
    }
    if (name == u"ping")
        return;
    const std::optional<AgentEventPayload> payload = AgentEventPayload::parse(event.data);
    if (!payload)
        return;
    if (payload->sessionId != m_core.sessionId)
        return;
    // With run 7 active, an event of run 8 is dropped, even its "agent.run_started". Events of
    // finished or instant runs are dropped too, so stragglers cannot reopen them. An event that
    // names no run passes.
    const std::optional<qint64> runId = payload->runId;
    if (runId
        && (m_core.finishedRunIds.contains(*runId) || m_core.instantRunIds.contains(*runId)
            || (m_core.activeRunId && *m_core.activeRunId != *runId)))
        return;
    // Bound before handling, because "agent.done" below starts the delivery of the run's code.
    if (runId && m_core.workspace)
        m_core.workspace->bindRunWorkspace(*runId);
    handle(name, *payload, payload->messageIdFor(name));
}

void ChatEvents::handle(const QString &name, const AgentEventPayload &p, std::optional<qint64> messageId)
{
    ChatCore &c = m_core;
    MessageListModel &list = *c.messages;
    RunTimelineNotifier &timeline = c.timeline();
    const std::optional<qint64> runId = p.runId;

    if (name == u"agent.token") {
        // The embedded chat does not show text as it streams; its reply arrives whole with
        // "agent.done" or a reload.
        if (c.embedded || p.delta.isEmpty() || !messageId)
            return;
        const int row = list.ensureAgentMessage(*messageId);
        list.appendContent(row, p.delta);
        list.setStreaming(row, true);
        list.setRunId(row, runId);
        // Restarted with each accepted piece of text, so the watchdog measures the silence since
        // the last one.
        m_runs.armWatchdog();
        c.scrollToBottom();
    } else if (name == u"agent.card") {
        if (!messageId || !p.card)
            return;
        const int row = list.ensureAgentMessage(*messageId);
        list.setCard(row, *p.card);
        list.setRunId(row, runId);
        if (agent_card::type(p.card) == u"today_tasks")
            c.fetchTodayTasks();
        c.scrollToBottom();
    } else if (name == u"agent.team_started" || name == u"agent.team_stage" || name == u"agent.team_completed"
               || name == u"agent.team_failed") {
        if (!messageId || !p.card)
            return;
        timeline.applyTeamCard(*p.card, runId);
        const int row = list.ensureAgentMessage(*messageId);
        list.setCard(row, *p.card);
        list.setRunId(row, runId);
        m_runs.armWatchdog();
        c.scrollToBottom();
    } else if (name == u"agent.done") {
        // The wait ends here, but activeRunId stays set until a final snapshot clears it, and
        // sendMessage refuses while it is set.
        c.watchdog->stop();
        c.waitingReply = false;
        const int row = messageId ? list.rowOf(*messageId) : -1;
        if (row >= 0) {
            list.setStreaming(row, false);
            list.setRunId(row, runId);
            // The full text replaces what the pieces built up, which mends gaps; an empty one
            // leaves the streamed text alone.
            if (p.content && !p.content->isEmpty())
                list.setContent(row, *p.content);
            if (list.at(row).content.isEmpty() && !list.at(row).card)
                list.setContent(row, QStringLiteral("已处理。"));
        } else if (p.content && !p.content->isEmpty() && messageId) {
            // No piece made a row, as in the embedded chat, so the reply is added whole. Without
            // text or an id nothing is added.
            ChatMessage reply;
            reply.id = messageId;
            reply.role = QStringLiteral("agent");
            reply.content = *p.content;
            reply.runId = runId;
            list.append(reply);
        }
        c.publish();
        c.invalidateQuota();
        // Detached because this handler cannot wait. A final snapshot calls finalizeRun for the
        // reply as well.
        if (c.delivery)
            ChatCore::detach(c.delivery->finalizeRun(messageId, runId));
        c.scrollToBottom();
    } else if (name == u"agent.error") {
        c.watchdog->stop();
        c.invalidateQuota();
        c.waitingReply = false;
        c.publish();
        const QString message = p.message && !p.message->isEmpty() ? *p.message : kUnavailable;
        // An error that names no run is laid to the active one.
        const std::optional<qint64> failedRun = runId ? runId : c.activeRunId;
        if (failedRun)
            timeline.fail(message, failedRun);
        c.toast(message, true);
        ChatCore::detach(settleAfterError(failedRun));
    } else if (name == u"agent.run_started" || name == u"agent.run_resumed") {
        // From here on the filter in onSseEvent drops events of other runs.
        if (runId)
            c.activeRunId = runId;
        c.runStatus = name == u"agent.run_started" ? QStringLiteral("QUEUED") : QStringLiteral("RUNNING");
        c.waitingReply = true;
        c.failedRun.reset();
        c.publish();
        timeline.beginRun(runId);
        c.invalidateQuota();
        m_runs.armWatchdog();
    } else if (name == u"agent.tool_started") {
        // Also adopts the run, which covers a start event that was not received.
        if (runId)
            c.activeRunId = runId;
        c.runStatus = QStringLiteral("RUNNING");
        c.publish();
        timeline.toolStarted(runId, p.tool);
        m_runs.armWatchdog();
    } else if (name == u"agent.tool_finished") {
        timeline.toolFinished(p.ok, runId, p.tool);
    } else if (name == u"agent.confirmation_required" || name == u"agent.run_paused") {
        // With the watchdog stopped, a long wait for the user's decision sets off no reload from
        // here.
        c.watchdog->stop();
        if (runId)
            c.activeRunId = runId;
        c.runStatus = QStringLiteral("PAUSED");
        c.waitingReply = false;
        if (name == u"agent.confirmation_required" && p.agentMessageId && p.card) {
            const int row = list.ensureAgentMessage(*p.agentMessageId);
            list.setRunId(row, runId);
            list.setCard(row, *p.card);
        }
        c.publish();
        if (name == u"agent.confirmation_required")
            timeline.confirmationRequired(p.cardActionId(), runId, p.cardTool().value_or(p.tool));
        else
            timeline.pause(runId);
    } else if (name == u"agent.action_confirmed" || name == u"agent.action_rejected") {
        const bool confirmed = name == u"agent.action_confirmed";
        // A confirmed action lets the run go on, so a reply is awaited again; a rejected one ends
        // the wait.
        c.waitingReply = confirmed;
        if (p.confirmationId)
            m_runs.updateConfirmationCard(*p.confirmationId,
                                          confirmed ? QStringLiteral("CONFIRMED") : QStringLiteral("REJECTED"));
        c.publish();
        timeline.confirmationResolved(p.confirmationId, confirmed);
        if (confirmed)
            c.fetchTodayTasks();
        if (c.activeRunId)
            m_runs.armWatchdog();
    } else if (name == u"agent.run_completed" || name == u"agent.run_cancelled" || name == u"agent.run_failed") {
        // The payload itself is the run's record. One that cannot be read as a run is dropped and
        // changes nothing.
        std::optional<AgentRun> run;
        try {
            run = AgentRun::fromJson(p.object);
        } catch (const std::exception &) {
            return; // not a run
        }
        std::optional<QString> failMessage;
        if (name == u"agent.run_failed")
            failMessage = p.message;
        ChatCore::detach(m_runs.applyRunSnapshot(*run, failMessage));
    } else if (name == u"agent.tool.request") {
        // A local tool may take long without any event, so the watchdog is stopped first.
        c.watchdog->stop();
        if (m_tools)
            m_tools->handleLocalToolRequest(p.object);
    }
    if (name == u"agent.speech" && p.text && !p.text->trimmed().isEmpty() && m_speechHandler)
        m_speechHandler(*p.text);
}

// After an error the run's own record says how it stands. When it cannot
// be read, the run is let go so that the next send is not refused.
QCoro::Task<void> ChatEvents::settleAfterError(std::optional<qint64> runId)
{
    if (!runId || gone())
        co_return;
    auto alive = guard(this);
    // Taken before the request: if generation is 3 now and a new send makes it 4, the late answer
    // is ignored.
    const std::optional<qint64> sessionId = m_core.sessionId;
    const quint64 generation = m_core.generation;
    auto current = [&] { return alive && !gone() && m_core.sessionId == sessionId && m_core.generation == generation; };
    try {
        auto answer = co_await m_core.api().run(*runId);
        if (!current())
            co_return;
        // An answer without data or for another run falls through to the release below, like a
        // failed request.
        if (answer.data && answer.data->id == *runId) {
            co_await m_runs.applyRunSnapshot(*answer.data);
            co_return;
        }
    } catch (...) {
        if (!current())
            co_return;
    }
    // Skipped if something else has already settled or replaced the run. FAILED also makes
    // applyRunSnapshot ignore an unfinished snapshot that comes late.
    if (m_core.activeRunId == runId) {
        m_core.activeRunId.reset();
        m_core.runStatus = QStringLiteral("FAILED");
        m_core.waitingReply = false;
        m_core.publish();
    }
}

} // namespace bm

#include "moc_chat_events.cpp"
