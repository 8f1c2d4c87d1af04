#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// One notification of the notification centre.
struct NotificationModel {
    qint64 id = 0;
    QString title;
    std::optional<QString> content;
    QString notificationType;
    bool isRead = false;
    std::optional<QString> createdAt; // ISO-8601 date-time

    static NotificationModel fromJson(const QJsonValue &json);
};

} // namespace bm
