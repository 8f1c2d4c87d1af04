#pragma once

// The compose page's input (the "post" map a route hands over for an edit)
// and the result maps it pops with.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace bm {

// A comma-separated list of server paths: each piece trimmed, empty pieces
// dropped, order kept; absent or null gives an empty list. A JSON list is
// read entry by entry (its text form would not split into paths).
QStringList parsePostUrls(const QJsonValue &value);

// What an edit starts from. Built from the route's value, which is either
// nothing (a new post) or a string-keyed map of the post.
struct PostComposeInput {
    bool isEdit = false;
    // The map's "id" as decimal text; none when absent or not a number.
    std::optional<qint64> editId;
    QString content;                      // "" when absent
    QString tag = QStringLiteral("其他"); // the map's non-empty "tag", else "其他"
    QStringList imageUrls;                // from a list only; empty entries dropped
    std::optional<QString> videoUrl;      // none when absent or empty
    std::optional<QString> videoCoverUrl; // none when absent or empty

    static PostComposeInput fromRouteValue(const QVariant &post);
};

// {"action": "created", "post": the new post's map}.
QVariantMap postCreatedResult(const QJsonObject &post);

// {"action": "updated", "content", "tag", "imageUrls", "videoUrl",
// "videoCoverUrl"} from the server's answer to an edit: the sent text and
// tag stand in for absent ones; "videoUrl" is the first of "videoUrls" and
// "videoUrl"/"videoCoverUrl" are null when absent.
QVariantMap postUpdatedResult(const QJsonObject &answer, const QString &sentContent, const QString &tag);

} // namespace bm
