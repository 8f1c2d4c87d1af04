#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>

namespace bm {

// Schedules the daily study reminder at a time of day. Nothing on this
// desktop build can; a platform (or a test) that can installs one in the
// notification service.
class DailyReminderScheduler
{
public:
    virtual ~DailyReminderScheduler() = default;
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<void> scheduleDailyReminder(int hour, int minute) = 0;
    virtual QCoro::Task<void> cancelDailyReminder() = 0;
};

// Local notifications. The desktop build shows none: every call completes
// at once without effect, but the calling points stay where the app needs
// them. One per process, created on first use.
class NotificationService
{
public:
    static NotificationService &instance();

    // The first call prepares scheduling and sets initialized(); later
    // calls do nothing.
    QCoro::Task<void> init();
    bool initialized() const { return m_initialized; }
    // True at once; nothing is asked on the desktop.
    QCoro::Task<bool> requestPermission();
    // Shows or refreshes the running focus session's notification: the
    // countdown ("mm:ss") and whether the session is paused.
    QCoro::Task<void> showFocusTimerNotification(bool paused, QString countdown);
    // Withdraws it.
    QCoro::Task<void> cancelFocusTimerNotification();

    // The reminder hooks that ReminderScheduler::sync calls.
    QCoro::Task<void> cancelTaskReminders();
    QCoro::Task<void> cancelDailySummary();
    QCoro::Task<void> scheduleTaskReminders();
    QCoro::Task<void> scheduleDailySummary();

    // The daily study reminder's scheduler; none here, so the notification
    // centre offers no reminder.
    DailyReminderScheduler *dailyReminderScheduler() const { return m_dailyReminder; }
    void setDailyReminderScheduler(DailyReminderScheduler *scheduler) { m_dailyReminder = scheduler; }

    // Told the name of every hook as it is called (the focus hooks with
    // their arguments after ":"); a hook fails
    // when this throws. For tests.
    std::function<void(const QString &hook)> hookObserver;

private:
    NotificationService() = default;
    QCoro::Task<void> hook(QString name);

    bool m_initialized = false;
    DailyReminderScheduler *m_dailyReminder = nullptr;
};

// Push messages: inert on the desktop. One per process, created on first use.
class PushNotificationService
{
public:
    static PushNotificationService &instance();
    // The boot's initialisation step.
    QCoro::Task<void> init();
    // Called after a session was accepted.
    QCoro::Task<void> registerToken();

private:
    PushNotificationService() = default;
};

// Brings the scheduled reminders in line with the settings.
class ReminderScheduler
{
public:
    ReminderScheduler() = delete;
    // Two unconditional hook calls, then, only when signed in, one when
    // the task reminder is on and one when the daily summary is on.
    static QCoro::Task<void> sync(bool dailySummary, bool loggedIn, bool taskReminder);
};

} // namespace bm
