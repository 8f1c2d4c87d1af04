/*
 * Lists notifications, counts the unread ones and marks them as read. Both counts go through
 * conv::integer, so an answer that is not an integer is an error rather than 0.
 */
#include "api/notification_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<NotificationModel>>> NotificationApi::getNotifications()
{
    return m_client->get(u"/notifications"_s, paged(1, 20), {}, &conv::itemsListOf<NotificationModel>);
}

QCoro::Task<ApiResponse<qint64>> NotificationApi::getUnreadCount(QString scope)
{
    return m_client->get(u"/notifications/unread-count"_s, Query().add(u"scope"_s, scope), {}, &conv::integer);
}

QCoro::Task<ApiResponse<QJsonValue>> NotificationApi::markAsRead(qint64 notificationId)
{
    return m_client->put(u"/notifications"_s + pathSegment(notificationId) + u"/read"_s);
}

QCoro::Task<ApiResponse<qint64>> NotificationApi::markAllAsRead()
{
    // The two empty arguments are there only to reach the converter.
    return m_client->put(u"/notifications/read-all"_s, {}, {}, &conv::integer);
}

} // namespace bm
