/*
 * Loads the notifications, turns them into cards, marks them read and drives the daily reminder of
 * one page. The constructor queues the first load; reload() and a successful mark go through
 * loadNotifications() as well, where a ticket lets only the newest answer in. Marking changes
 * nothing locally: the list is fetched again and the unread count is invalidated. The reminder
 * half keeps a switch and a time, and schedules nothing when the service has no scheduler.
 * Coroutines that touch members after a wait check a guard first.
 */
#include "screens/notification/notification_screen_state.h"

#include "api/request_owner.h"
#include "providers/app_providers.h"
#include "screens/notification/notification_style.h"
#include "services/notification_service.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "utils/value_watch.h"

#include <QDebug>
#include <QTime>

using namespace Qt::StringLiterals;

namespace bm {

NotificationScreenState::NotificationScreenState(QObject *parent)
    : QObject(parent)
{
    // The methods below emit changed() and never notificationsChanged(), so the list's own signal
    // depends on this call.
    announceChanges(this, &NotificationScreenState::changed, &NotificationScreenState::notifications,
                    &NotificationScreenState::notificationsChanged);
    // Both start once the page exists, side by side.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs from the event loop after the constructor has returned; with `this` as the
            // context object, Qt drops the call if the page dies first.
            loadNotifications();
            if (reminderAvailable())
                loadReminderSettings();
        },
        Qt::QueuedConnection);
}

NotificationScreenState::~NotificationScreenState() = default;

// The cards are built anew on each read and do not follow later changes of the models. A missing
// content becomes an empty text.
QVariantList NotificationScreenState::notifications() const
{
    QVariantList out;
    out.reserve(m_notifications.size());
    for (const NotificationModel &n : m_notifications) {
        const NotificationStyle style = notificationStyle(n.notificationType);
        NotificationCard card;
        card.id = n.id;
        card.title = n.title;
        card.content = n.content.value_or(QString());
        card.timeText = notificationTimeText(n.createdAt);
        card.icon = style.icon;
        card.color = style.color;
        card.unread = !n.isRead;
        out.append(QVariant::fromValue(card));
    }
    return out;
}

bool NotificationScreenState::hasUnread() const
{
    return std::any_of(m_notifications.cbegin(), m_notifications.cend(),
                       [](const NotificationModel &n) { return !n.isRead; });
}

// The property is CONSTANT, so bindings do not read it again: the answer must not change while the
// page lives.
bool NotificationScreenState::reminderAvailable() const
{
    return NotificationService::instance().dailyReminderScheduler() != nullptr;
}

QString NotificationScreenState::reminderTimeText() const
{
    return QTime(m_reminderHour, m_reminderMinute).toString(u"HH:mm"_s);
}

void NotificationScreenState::reload()
{
    loadNotifications();
}

// Two quick reloads take tickets 1 and 2. The answer to 1 finds m_loadTicket at 2 and leaves
// without clearing m_loading, because load 2 still runs.
QCoro::Task<void> NotificationScreenState::loadNotifications()
{
    const quint64 ticket = ++m_loadTicket;
    if (!m_loading) {
        m_loading = true;
        Q_EMIT changed();
    }
    auto alive = guard(this);
    try {
        // The owner scope ends with the lambda, before the coroutine suspends, so code running
        // during the wait is not inside it.
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.getNotifications();
        }();
        const ApiResponse<QList<NotificationModel>> answer = co_await std::move(request);
        if (!alive || ticket != m_loadTicket)
            co_return;
        // An answer without data, like a failure, keeps the old list and still ends the loading
        // state.
        if (answer.data)
            m_notifications = *answer.data;
    } catch (const std::exception &e) {
        if (!alive || ticket != m_loadTicket)
            co_return;
        qDebug() << "Notifications: the list could not be loaded:" << e.what();
    }
    m_loading = false;
    Q_EMIT changed();
}

void NotificationScreenState::open(int index)
{
    if (index < 0 || index >= m_notifications.size())
        return;
    const NotificationModel n = m_notifications.at(index);
    // The mark is not waited for, and it reaches the server even when the
    // tap leaves the page.
    if (!n.isRead)
        markAsRead(n.id);
    if (notificationStyle(n.notificationType).community) {
        if (AppRouter *router = AppRouter::instance())
            router->go(u"/community"_s);
    }
}

// Made without a RequestOwnerScope, unlike the list and mark-all requests, so this page is not set
// as its owner. On failure nothing is reloaded and the card stays unread.
QCoro::Task<void> NotificationScreenState::markAsRead(qint64 id)
{
    auto alive = guard(this);
    try {
        auto request = m_api.markAsRead(id);
        co_await std::move(request);
    } catch (const std::exception &e) {
        qDebug() << "Notifications: marking one read failed:" << e.what();
        co_return;
    }
    if (alive)
        afterMark();
}

void NotificationScreenState::markAllAsRead()
{
    runMarkAll();
}

QCoro::Task<void> NotificationScreenState::runMarkAll()
{
    auto alive = guard(this);
    try {
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.markAllAsRead();
        }();
        co_await std::move(request);
    } catch (const std::exception &e) {
        qDebug() << "Notifications: marking all read failed:" << e.what();
        co_return;
    }
    if (alive)
        afterMark();
}

void NotificationScreenState::afterMark()
{
    loadNotifications();
    if (ProviderContainer *c = ProviderContainer::instance())
        c->unreadNotificationCountProvider()->invalidate();
}

QCoro::Task<void> NotificationScreenState::loadReminderSettings()
{
    DailyReminderScheduler *scheduler = NotificationService::instance().dailyReminderScheduler();
    if (!scheduler)
        co_return;
    auto alive = guard(this);
    const bool granted = co_await scheduler->requestPermission();
    if (!alive)
        co_return;
    if (m_reminderEnabled != granted) {
        m_reminderEnabled = granted;
        Q_EMIT reminderChanged();
    }
}

void NotificationScreenState::setReminderEnabled(bool on)
{
    toggleReminder(on);
}

// The switch moves at once and goes back if the permission is refused. The time is read after that
// wait, so one picked meanwhile is the one scheduled.
QCoro::Task<void> NotificationScreenState::toggleReminder(bool on)
{
    DailyReminderScheduler *scheduler = NotificationService::instance().dailyReminderScheduler();
    if (!scheduler)
        co_return;
    if (m_reminderEnabled != on) {
        m_reminderEnabled = on;
        Q_EMIT reminderChanged();
    }
    // Nothing of this object is used after the cancel, so this branch needs no guard.
    if (!on) {
        co_await scheduler->cancelDailyReminder();
        co_return;
    }
    auto alive = guard(this);
    const bool granted = co_await scheduler->requestPermission();
    if (!alive)
        co_return;
    if (granted) {
        co_await scheduler->scheduleDailyReminder(m_reminderHour, m_reminderMinute);
    } else {
        m_reminderEnabled = false;
        Q_EMIT reminderChanged();
    }
}

void NotificationScreenState::pickReminderTime(int hour, int minute)
{
    // Hour 24 or minute 60 is refused here and the stored time stays.
    if (!QTime::isValid(hour, minute, 0))
        return;
    if (hour == m_reminderHour && minute == m_reminderMinute)
        return;
    m_reminderHour = hour;
    m_reminderMinute = minute;
    Q_EMIT reminderChanged();
    // While the reminder is off the time is only stored; toggleReminder() hands it on later.
    if (m_reminderEnabled)
        reschedule();
}

QCoro::Task<void> NotificationScreenState::reschedule()
{
    if (DailyReminderScheduler *scheduler = NotificationService::instance().dailyReminderScheduler())
        co_await scheduler->scheduleDailyReminder(m_reminderHour, m_reminderMinute);
}

void NotificationScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

} // namespace bm

#include "moc_notification_screen_state.cpp"
