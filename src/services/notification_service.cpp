/*
 * Completes each notification call at once without showing anything; the focus and reminder calls
 * first pass their name to hookObserver through hook(). ReminderScheduler::sync awaits the
 * reminder hooks one after another on the shared instance, cancelling before it schedules. The
 * push service's calls just complete.
 */
#include "services/notification_service.h"

namespace bm {

NotificationService &NotificationService::instance()
{
    static NotificationService service;
    return service;
}

QCoro::Task<void> NotificationService::init()
{
    // Qt reads the system's time-zone data on demand, so there is nothing
    // to load before the first schedule.
    m_initialized = true;
    co_return;
}

QCoro::Task<bool> NotificationService::requestPermission()
{
    co_return true;
}

QCoro::Task<void> NotificationService::showFocusTimerNotification(bool paused, QString countdown)
{
    // With paused true and a countdown of "24:59" the observer gets
    // "showFocusTimerNotification:1:24:59", so the countdown is everything after the second colon.
    return hook(QStringLiteral("showFocusTimerNotification:%1:%2").arg(paused ? 1 : 0).arg(countdown));
}

QCoro::Task<void> NotificationService::cancelFocusTimerNotification()
{
    return hook(QStringLiteral("cancelFocusTimerNotification"));
}

// The name is taken by value because the coroutine needs its own copy. An exception from the
// observer is held in the task and rethrown to whoever awaits it.
QCoro::Task<void> NotificationService::hook(QString name)
{
    if (hookObserver)
        hookObserver(name);
    co_return;
}

QCoro::Task<void> NotificationService::cancelTaskReminders()
{
    return hook(QStringLiteral("cancelTaskReminders"));
}

QCoro::Task<void> NotificationService::cancelDailySummary()
{
    return hook(QStringLiteral("cancelDailySummary"));
}

QCoro::Task<void> NotificationService::scheduleTaskReminders()
{
    return hook(QStringLiteral("scheduleTaskReminders"));
}

QCoro::Task<void> NotificationService::scheduleDailySummary()
{
    return hook(QStringLiteral("scheduleDailySummary"));
}

PushNotificationService &PushNotificationService::instance()
{
    static PushNotificationService service;
    return service;
}

QCoro::Task<void> PushNotificationService::init()
{
    co_return;
}

QCoro::Task<void> PushNotificationService::registerToken()
{
    co_return;
}

QCoro::Task<void> ReminderScheduler::sync(bool dailySummary, bool loggedIn, bool taskReminder)
{
    NotificationService &service = NotificationService::instance();
    // Both cancels precede the login test so that they also run when signed out. If one throws,
    // the later hooks are not called.
    co_await service.cancelTaskReminders();
    co_await service.cancelDailySummary();
    if (!loggedIn)
        co_return;
    if (taskReminder)
        co_await service.scheduleTaskReminders();
    if (dailySummary)
        co_await service.scheduleDailySummary();
}

} // namespace bm
