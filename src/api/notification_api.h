#pragma once

#include "api/api_client.h"
#include "models/notification_model.h"

#include <QList>

namespace bm {

// The notification centre and the unread counts.
class NotificationApi
{
public:
    explicit NotificationApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // The first page of 20; one malformed notification fails the whole list.
    QCoro::Task<ApiResponse<QList<NotificationModel>>> getNotifications();
    // `scope` "all" or "community".
    QCoro::Task<ApiResponse<qint64>> getUnreadCount(QString scope = QStringLiteral("all"));
    QCoro::Task<ApiResponse<QJsonValue>> markAsRead(qint64 notificationId);
    // The number of notifications marked.
    QCoro::Task<ApiResponse<qint64>> markAllAsRead();

private:
    ApiClient *m_client;
};

} // namespace bm
