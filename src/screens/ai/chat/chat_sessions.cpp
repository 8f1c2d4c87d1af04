/*
 * Moves the chat between sessions on a state object, m_core, that each method here reads or
 * changes. Loading sorts the list, then opens a session or creates one; opening fetches the
 * history, installs it as the message list and restores the newest run. Each request suspends the
 * coroutine, so the code after it checks that the object still lives and the core is not disposed.
 * Where the open session matters, sessionId and a generation counter captured before the request
 * must still match, or the answer is dropped. switchingSession keeps opening and creating from
 * overlapping.
 */
#include "screens/ai/chat/chat_sessions.h"

#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_delivery.h"
#include "screens/ai/chat/chat_runs.h"
#include "screens/ai/chat/chat_workspace.h"
#include "screens/ai/chat/prompt_workspace.h"
#include "services/usage_tracker.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/guard.h"

#include <algorithm>

namespace bm {

ChatSessions::ChatSessions(ChatCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
{
}

// After a co_await, test the guard before this: it reads m_core through the object, which may have
// been destroyed meanwhile.
bool ChatSessions::gone() const
{
    return m_core.disposed;
}

// Returns a copy, so the result stays usable when a later load replaces the list. A session
// without an id matches nothing.
std::optional<AgentSession> ChatSessions::sessionWithId(qint64 id) const
{
    for (const AgentSession &s : std::as_const(m_core.sessions)) {
        if (s.id == id)
            return s;
    }
    return std::nullopt;
}

// First in list order: after loadSessions() the highest sortId(), after createSession() the new
// session, which is put in front. Empty when the list holds nothing but companion sessions.
std::optional<qint64> ChatSessions::firstVisibleSessionId() const
{
    for (const AgentSession &s : std::as_const(m_core.sessions)) {
        if (!s.isCompanion())
            return s.sortId();
    }
    return std::nullopt;
}

void ChatSessions::resetTimeline()
{
    m_core.timeline().reset();
    m_core.timelineHistory().clear();
}

// A failed request counts as an empty list, and without a non-companion session a new one is
// created, even if a companion session is open.
QCoro::Task<void> ChatSessions::loadSessions(bool selectLatest)
{
    auto alive = guard(this);
    QList<AgentSession> list;
    try {
        auto answer = co_await m_core.api().sessions(m_core.embedded);
        list = answer.data.value_or(QList<AgentSession>());
    } catch (...) {
        list.clear();
    }
    if (!alive || gone())
        co_return;
    // Descending by sortId(); being stable, the sort keeps the server's order among equal keys.
    std::stable_sort(list.begin(), list.end(),
                     [](const AgentSession &a, const AgentSession &b) { return a.sortId() > b.sortId(); });
    m_core.sessions = list;
    m_core.publishSessions();

    const std::optional<qint64> firstVisible = firstVisibleSessionId();
    if (firstVisible) {
        // An open session that is still listed stays open unless selectLatest is set. With 9 and 7
        // listed and 7 open, a plain load keeps 7, while selectLatest moves to 9.
        const bool openIsListed = m_core.sessionId && sessionWithId(*m_core.sessionId);
        if (selectLatest || !openIsListed)
            co_await selectSession(*firstVisible);
    } else {
        co_await createSession();
    }
}

QCoro::Task<void> ChatSessions::selectSession(qint64 id)
{
    if (m_core.switchingSession || gone())
        co_return;
    // Opening the session already shown does nothing, but one with no messages is fetched again.
    if (m_core.sessionId == id && !m_core.messages->isEmpty())
        co_return;
    auto alive = guard(this);
    // Raised before the request, so answers still under way for the earlier session no longer
    // match and are dropped.
    const quint64 generation = ++m_core.generation;
    const std::optional<qint64> previous = m_core.sessionId;
    setStudyUsage(false);
    m_core.switchingSession = true;
    m_core.sessionId = id;
    m_core.clearRunState();
    m_core.watchdog->stop();
    m_core.publish();
    resetTimeline();

    try {
        auto answer = co_await m_core.api().messages(id);
        if (alive && !gone() && m_core.sessionId == id && m_core.generation == generation) {
            installMessages(answer.data.value_or(QList<ChatMessage>()));
            m_core.scrollToBottom();
            co_await restoreLatestRun(id);
        }
    } catch (const std::exception &error) {
        if (alive && !gone()) {
            m_core.toast(AgentApi::errorMessage(error, QStringLiteral("会话加载失败")), true);
            // The list still shows the previous session: it stays the one
            // that sends go to.
            if (m_core.sessionId == id && m_core.generation == generation) {
                m_core.sessionId = previous;
                // Raised again, not set back: going from 5 to 6 and failing gives 7, so neither
                // answers requested under 5 nor under 6 are taken.
                ++m_core.generation;
                m_core.publish();
            }
        }
    }
    // Reached after success and failure alike; until then selectSession() and createSession()
    // return at once. The run's restore above is awaited, so it falls inside the switch.
    if (alive && !gone()) {
        m_core.switchingSession = false;
        m_core.publish();
    }
}

QCoro::Task<void> ChatSessions::restoreLatestRun(qint64 sessionId)
{
    if (gone() || m_core.sessionId != sessionId)
        co_return;
    auto alive = guard(this);
    const quint64 generation = m_core.generation;
    std::optional<qint64> runId;
    // Walks from the newest message back to the first with a run: run ids 4, 7, none give 7.
    const auto &list = m_core.messages->messages();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->runId) {
            runId = it->runId;
            break;
        }
    }
    if (!runId)
        co_return;
    try {
        auto answer = co_await m_core.api().run(*runId);
        if (!alive || gone() || m_core.sessionId != sessionId || m_core.generation != generation)
            co_return;
        if (answer.data && m_runs)
            co_await m_runs->applyRunSnapshot(*answer.data);
    } catch (...) {
        // The messages stay shown without run state.
    }
}

QCoro::Task<void> ChatSessions::createSession()
{
    if (m_core.switchingSession || gone())
        co_return;
    auto alive = guard(this);
    setStudyUsage(false);
    m_core.switchingSession = true;
    m_core.publish();
    try {
        // The new session is taken whatever the envelope's code.
        auto answer = co_await whateverCode(m_core.api().createSession(m_core.embedded));
        if (alive && !gone() && answer.data) {
            const AgentSession created = *answer.data;
            // Thrown before the generation, the list or the open session change, so the previous
            // session stays open.
            if (!created.id)
                throw ParseError("the new session has no id");
            const qint64 id = *created.id;
            ++m_core.generation;
            // The new session goes first and any listed entry with its id is left out: 5 added to
            // 3, 2 gives 5, 3, 2, and 3 returned again gives 3, 2.
            QList<AgentSession> sessions{created};
            for (const AgentSession &s : std::as_const(m_core.sessions)) {
                if (s.id != id)
                    sessions.append(s);
            }
            m_core.sessions = sessions;
            m_core.sessionId = id;
            m_core.messages->clear();
            m_core.clearRunState();
            m_core.publish();
            m_core.publishSessions();
            resetTimeline();
        }
    } catch (const std::exception &error) {
        if (alive && !gone())
            m_core.toast(AgentApi::errorMessage(error, QStringLiteral("新建会话失败")), true);
    }
    if (alive && !gone()) {
        m_core.switchingSession = false;
        m_core.publish();
    }
}

QCoro::Task<void> ChatSessions::deleteSession(qint64 id)
{
    const std::optional<AgentSession> listed = sessionWithId(id);
    if (gone() || (listed && listed->isCompanion()) || !m_core.prompter())
        co_return;
    auto alive = guard(this);
    const std::optional<bool> answer =
        co_await m_core.prompter()->ask(QStringLiteral("删除这段对话？"), QStringLiteral("聊天记录会一并清除。"),
                                        QStringLiteral("取消"), QStringLiteral("删除"), true);
    // A dialog closed without an answer gives an empty optional, which also differs from true, so
    // only an explicit yes deletes.
    if (answer != true || !alive || gone())
        co_return;
    try {
        co_await m_core.api().deleteSession(id);
    } catch (const std::exception &error) {
        if (alive && !gone())
            m_core.toast(AgentApi::errorMessage(error, QStringLiteral("删除失败")), true);
        co_return;
    }
    if (!alive || gone())
        co_return;
    // The local list changes only once the server has deleted the session; a failure leaves it as
    // it was.
    m_core.sessions.removeIf([id](const AgentSession &s) { return s.id == id; });
    const bool wasOpen = m_core.sessionId == id;
    if (wasOpen) {
        ++m_core.generation;
        m_core.sessionId.reset();
        m_core.messages->clear();
    }
    m_core.publish();
    m_core.publishSessions();
    if (!wasOpen)
        co_return;
    if (const auto next = firstVisibleSessionId())
        co_await selectSession(*next);
    else
        co_await createSession();
}

QCoro::Task<void> ChatSessions::fetchGreeting()
{
    if (m_core.tabMode || m_core.embedded || gone())
        co_return;
    auto alive = guard(this);
    try {
        auto answer = co_await m_core.api().companionGreeting();
        if (!alive || gone() || !answer.data || !answer.data->hasMessage || !answer.data->sessionId)
            co_return;
        const qint64 id = *answer.data->sessionId;
        // selectSession() does the loading, so its rules on a switch in progress apply here too.
        if (m_core.sessionId != id)
            co_await selectSession(id);
    } catch (...) {
        // The greeting is optional.
    }
}

QCoro::Task<void> ChatSessions::reloadMessages()
{
    if (!m_core.sessionId || gone())
        co_return;
    auto alive = guard(this);
    const qint64 sessionId = *m_core.sessionId;
    // Captured but not raised: a reload stays in the same session and only gives way to a switch
    // made meanwhile.
    const quint64 generation = m_core.generation;
    auto answer = co_await m_core.api().messages(sessionId);
    if (!alive || gone() || m_core.sessionId != sessionId || m_core.generation != generation)
        co_return;
    installMessages(answer.data.value_or(QList<ChatMessage>()));
    m_core.scrollToBottom();
}

void ChatSessions::installMessages(QList<ChatMessage> list)
{
    // Carried from a user message to the replies after it, until the next user message overwrites
    // both. If a user message names an allowed root A, a following reply with id 12 and run 5
    // files A under message 12 and run 5.
    std::optional<QString> root;
    std::optional<QString> name;
    for (ChatMessage &m : list) {
        // A finished run's reply that the history keeps empty says what
        // the run's end said.
        if (!m.isUser() && m.content.isEmpty() && !m.card && !m.streaming && m.runId)
            m.content = m_core.runOutcomeTexts.value(*m.runId);
        if (m.isUser()) {
            root = workspaceRootFromPrompt(m.content);
            // A root named in a message is only a hint: it counts only
            // inside one of the account's workspace folders.
            if (root && !(m_core.workspace && m_core.workspace->isAllowedRoot(*root)))
                root.reset();
            name = workspaceNameFromPrompt(m.content);
            // Must come after both reads above, since it overwrites the text they parse.
            m.content = stripAttachedWorkspaceContext(m.content);
            continue;
        }
        if (!root)
            continue;
        if (m.id) {
            m_core.messageWorkspaceRoots.insert(*m.id, *root);
            if (name)
                m_core.messageWorkspaceNames.insert(*m.id, *name);
        }
        if (m.runId) {
            m_core.runWorkspaceRoots.insert(*m.runId, *root);
            if (name)
                m_core.runWorkspaceNames.insert(*m.runId, *name);
        }
    }
    m_core.messages->replaceAll(std::move(list));
    m_core.publish();
    // Started after the new list is in place and not awaited, so installing returns without
    // waiting for it.
    if (m_core.delivery)
        ChatCore::detach(m_core.delivery->finalizeLatestWorkspaceDelivery());
}

void ChatSessions::setStudyUsage(bool studyAction)
{
    if (gone())
        return;
    const QString own = m_core.tabMode ? QStringLiteral("/acheng") : QStringLiteral("/ai-chat");
    AppRouter *router = AppRouter::instance();
    // Reports only while the router is on this chat's own path, so another page's usage route is
    // not overwritten.
    if (!router || router->usagePath() != own)
        return;
    UsageTracker::instance().setRoute(studyAction ? QStringLiteral("/study-action") : own);
}

} // namespace bm

#include "moc_chat_sessions.cpp"
