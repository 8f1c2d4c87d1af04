#pragma once

#include "api/notification_api.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

class DailyReminderScheduler;

// One card of the notification centre, as QML draws it.
struct NotificationCard {
    Q_GADGET
    QML_VALUE_TYPE(notificationCard)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(QString timeText MEMBER timeText CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool unread MEMBER unread CONSTANT)

public:
    qint64 id = 0;
    QString title;
    QString content;
    QString timeText;
    QString icon;
    QColor color;
    bool unread = false;
    friend bool operator==(const NotificationCard &, const NotificationCard &) = default;
};

// "/notifications": the first 20 notifications, marking one or all of them
// read, the community's notifications leading to "/community", and the
// daily study reminder where the notification service can schedule one.
class NotificationScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // notificationCard values, in the order the server sent them.
    Q_PROPERTY(QVariantList notifications READ notifications NOTIFY notificationsChanged)
    // Whether one of the loaded notifications is unread ("全部已读" shows).
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY changed)
    // The reminder card shows only where the notification service can
    // schedule the reminder (nothing can on this desktop build).
    Q_PROPERTY(bool reminderAvailable READ reminderAvailable CONSTANT)
    Q_PROPERTY(bool reminderEnabled READ reminderEnabled NOTIFY reminderChanged)
    Q_PROPERTY(int reminderHour READ reminderHour NOTIFY reminderChanged)
    Q_PROPERTY(int reminderMinute READ reminderMinute NOTIFY reminderChanged)
    Q_PROPERTY(QString reminderTimeText READ reminderTimeText NOTIFY reminderChanged)

public:
    explicit NotificationScreenState(QObject *parent = nullptr);
    ~NotificationScreenState() override;

    bool loading() const { return m_loading; }
    QVariantList notifications() const;
    bool hasUnread() const;
    bool reminderAvailable() const;
    bool reminderEnabled() const { return m_reminderEnabled; }
    int reminderHour() const { return m_reminderHour; }
    int reminderMinute() const { return m_reminderMinute; }
    QString reminderTimeText() const;

    // Loads the list again (also the pull to refresh).
    Q_INVOKABLE void reload();
    // A tap on the card at `index`.
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void markAllAsRead();
    Q_INVOKABLE void setReminderEnabled(bool on);
    // The time picker's answer.
    Q_INVOKABLE void pickReminderTime(int hour, int minute);
    Q_INVOKABLE void goBack();

    QList<NotificationModel> models() const { return m_notifications; }

Q_SIGNALS:
    void changed();
    void notificationsChanged();
    void reminderChanged();

private:
    QCoro::Task<void> loadNotifications();
    QCoro::Task<void> markAsRead(qint64 id);
    QCoro::Task<void> runMarkAll();
    QCoro::Task<void> loadReminderSettings();
    QCoro::Task<void> toggleReminder(bool on);
    QCoro::Task<void> reschedule();
    void afterMark();

    NotificationApi m_api;
    DailyReminderScheduler *m_scheduler = nullptr;
    QList<NotificationModel> m_notifications;
    bool m_loading = true;
    bool m_reminderEnabled = false;
    int m_reminderHour = 8;
    int m_reminderMinute = 0;
    quint64 m_loadTicket = 0;
};

} // namespace bm
