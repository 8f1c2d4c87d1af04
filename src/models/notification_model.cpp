/*
 * Reads one notification: id, title, type and read flag are required, while content and time may
 * be missing.
 */
#include "models/notification_model.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

NotificationModel NotificationModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "NotificationModel");
    NotificationModel n;
    n.id = r.reqInt(u"id"_s);
    n.title = r.reqString(u"title"_s);
    n.content = r.optString(u"content"_s);
    n.notificationType = r.reqString(u"notificationType"_s);
    n.isRead = r.reqBool(u"isRead"_s);
    n.createdAt = r.optString(u"createdAt"_s);

    // Both results are dropped; these calls can matter only through the reader's own checks.
    r.optString(u"referenceType"_s);
    r.optInt(u"referenceId"_s);
    return n;
}

} // namespace bm
