/*
 * Carries out what the cards under a chat message ask for, mostly by passing the work to the
 * chat's other parts. Grading an exam and starting a review run talk to the server here, while
 * presets and confirmations go on to ChatRuns and the plan list to the router. Both server calls
 * suspend, so after each await they check that this object still lives and the chat is not
 * disposed before touching shared state. Their failures end as toasts and are not thrown to the
 * card.
 */
#include "screens/ai/chat/chat_card_actions.h"

#include "api/agent_api.h"
#include "models/agent_card_records.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_runs.h"
#include "screens/ai/chat/chat_sessions.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/guard.h"

#include <QJsonArray>

namespace bm {

ChatCardActions::ChatCardActions(ChatCore &core, ChatSessions &sessions, ChatRuns &runs, QObject *parent)
    : AgentCardActions(parent)
    , m_core(core)
    , m_sessions(sessions)
    , m_runs(runs)
{
    // The set of decisions in flight changes with the chat's state.
    connect(&m_core, &ChatCore::stateChanged, this, &AgentCardActions::decisionsChanged);
}

// Reads m_core through this object, so code that resumes after an await must test its guard before
// calling it.
bool ChatCardActions::gone() const
{
    return m_core.disposed;
}

QCoro::Task<void> ChatCardActions::submitExam(qint64 examId, QList<int> answers)
{
    if (gone())
        co_return;
    auto alive = guard(this);
    ChatCore &c = m_core;
    m_sessions.setStudyUsage(true);
    const std::optional<qint64> sessionId = c.sessionId;
    const quint64 generation = c.generation;
    // An answer counts only for the chat it was asked from: same session and same generation. If
    // the request left at generation 3 and the counter now stands at 4, the result is dropped
    // silently, even with the same session open. The guard comes first because the other tests
    // need a living object.
    auto current = [&] { return alive && !gone() && c.sessionId == sessionId && c.generation == generation; };

    QJsonArray body;
    for (int a : answers)
        body.append(a);
    std::optional<ExamGrading> grading;
    try {
        auto answer = co_await c.api().submitExam(examId, body);
        if (!current())
            co_return;
        if (!answer.data) {
            c.toast(answer.message, true);
            co_return;
        }
        grading = ExamGrading::fromJson(*answer.data);
    } catch (const ApiError &error) {
        // A refusal shows the server's own words; other API errors go through errorMessage with a
        // general text.
        if (current())
            c.toast(error.isRefused() ? error.serverMessage()
                                      : AgentApi::errorMessage(error, QStringLiteral("判分失败，请重试")),
                    true);
        co_return;
    } catch (const std::exception &error) {
        if (current())
            c.toast(AgentApi::errorMessage(error, QStringLiteral("判分失败，请重试")), true);
        co_return;
    }
    c.toast(grading->toastText(), false);
    // Without an open session the grading is still sent and its result shown; there is just no
    // history to reload.
    if (!sessionId)
        co_return;
    try {
        auto reloaded = co_await c.api().messages(*sessionId);
        if (!current())
            co_return;
        if (reloaded.data)
            m_sessions.installMessages(std::move(*reloaded.data));
    } catch (const std::exception &error) {
        if (current())
            c.toast(AgentApi::errorMessage(error, QStringLiteral("判分失败，请重试")), true);
    }
}

QCoro::Task<void> ChatCardActions::startReview()
{
    ChatCore &c = m_core;
    if (gone() || !c.sessionId)
        co_return;
    auto alive = guard(this);
    auto there = [&] { return alive && !gone(); };
    m_sessions.setStudyUsage(true);
    // Set before the request so that the screen shows the wait at once. Success leaves it set and
    // arms the watchdog; failure takes it back below.
    c.waitingReply = true;
    c.publish();
    const qint64 sessionId = *c.sessionId;
    QString failure;
    try {
        co_await c.api().startReview(sessionId);
        if (!there())
            co_return;
        m_runs.armWatchdog();
        c.scrollToBottom();
        co_return;
    } catch (const ApiError &error) {
        failure = error.isRefused() ? error.serverMessage()
                                    : AgentApi::errorMessage(error, QStringLiteral("没有可复盘的内容"));
    } catch (const std::exception &error) {
        failure = AgentApi::errorMessage(error, QStringLiteral("没有可复盘的内容"));
    }
    // Reached only after a failure, since the successful path has already returned.
    if (!there())
        co_return;
    c.waitingReply = false;
    c.publish();
    c.toast(failure, true);
}

void ChatCardActions::sendPreset(const QString &text)
{
    ChatCore::detach(m_runs.sendPreset(text));
}

void ChatCardActions::openPlans()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/plans"));
}

bool ChatCardActions::canDecide(qint64 actionId) const
{
    // A confirmation whose decision is in flight cannot be decided a second time.
    return !gone() && !m_core.decidingActionIds.contains(actionId);
}

QCoro::Task<void> ChatCardActions::decide(qint64 actionId, bool approve)
{
    co_await m_runs.decideConfirmation(actionId, approve);
}

} // namespace bm

#include "moc_chat_card_actions.cpp"
