/*
 * Gives the chat's parts their shared state and their access to services. Each service comes from
 * the object handed in for it or, failing that, from a process-wide one, so callers need not know
 * which is in use. Calls that need a container quietly do nothing, or return none, when there is
 * none.
 */
#include "screens/ai/chat/chat_core.h"

#include "providers/app_providers.h"
#include "providers/run_timeline_provider.h"
#include "services/workbench_approvals.h"
#include "utils/clock.h"

namespace bm {

ChatCore::ChatCore(QObject *parent)
    : QObject(parent)
    , messages(new MessageListModel(this))
    , watchdog(Clock::instance().createTimer(this))
{
    watchdog->setSingleShot(true);
}

ChatCore::~ChatCore() = default;

ProviderContainer *ChatCore::container() const
{
    // The QPointer turns null when a given container is destroyed, and the process-wide one takes
    // over again.
    return m_container ? m_container.data() : ProviderContainer::instance();
}

void ChatCore::setContainer(ProviderContainer *container)
{
    m_container = container;
}

AgentApi &ChatCore::api()
{
    if (m_api)
        return *m_api;
    if (ProviderContainer *c = container())
        return c->agentApiProvider().read();
    // A reference must be returned in every case, so without an injected API or a container one
    // static instance serves.
    static AgentApi fallback;
    return fallback;
}

std::optional<QuotaModel> ChatCore::currentQuota() const
{
    if (ProviderContainer *c = container())
        return c->quotaProvider()->current();
    return std::nullopt;
}

void ChatCore::invalidateQuota()
{
    if (ProviderContainer *c = container())
        c->quotaProvider()->invalidate();
}

void ChatCore::fetchTodayTasks()
{
    if (ProviderContainer *c = container())
        detach(c->todayTasksProvider().read()->fetchTodayTasks());
}

RunTimelineNotifier &ChatCore::timeline()
{
    return runTimelineProvider();
}

RunTimelineHistoryNotifier &ChatCore::timelineHistory()
{
    return runTimelineHistoryProvider();
}

void ChatCore::dismissApprovals(qint64 runId)
{
    WorkbenchApprovals::instance().dismissRun(runId);
}

ApprovalPresenter *ChatCore::approvalPresenter() const
{
    if (m_presenter)
        return m_presenter;
    return ApprovalPresenter::windowPresenter();
}

void ChatCore::toast(const QString &message, bool isError)
{
    if (m_prompter)
        m_prompter->toast(message, isError);
}

// Only changes the fields; the screen learns of it when the caller publishes.
void ChatCore::clearRunState()
{
    waitingReply = false;
    activeRunId.reset();
    runStatus.reset();
    failedRun.reset();
}

void ChatCore::detach(QCoro::Task<void> task)
{
    // The task is a parameter, not a capture: parameters are kept in the coroutine's frame, while
    // captures would vanish with this temporary lambda at its first suspension.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            // Each step reports its own failures.
        }
    }(std::move(task));
}

} // namespace bm

#include "moc_chat_core.cpp"
