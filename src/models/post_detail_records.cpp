/*
 * Turns community answers into comment trees, post details and like states, throwing ParseError on
 * a wrong shape. Comments are read recursively: fromJson passes a comment's replies to
 * listFromJson, which calls fromJson for each, and one `now` is handed down so that a whole
 * thread's time labels are measured from the same moment. PostDetail holds a post twice, as the
 * raw map and as the view parsed from it; applyEdit changes the map first and then rebuilds the
 * view.
 */
#include "models/post_detail_records.h"

#include "utils/clock.h"
#include "utils/json_reader.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// The text form of a value: a text as it is, an integral number without a
// fraction, true/false; none for absent or null.
std::optional<QString> textOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // The limit is a little under 2^53, so the whole numbers converted here are exact: 12.0
        // gives "12".
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        // Seventeen significant digits are enough to tell any two doubles apart.
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(jsonValueText(v));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

// A count: a number truncated to an integer; absent or null gives the
// fallback, anything else fails the parse.
std::optional<int> optCount(const QJsonObject &o, const QString &key, const char *record)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Numeric text is refused as well: "5" throws, and the message names the record and key.
    if (!v.isDouble())
        throw ParseError(QStringLiteral("%1: %2 is not a number").arg(QLatin1String(record), key).toStdString());
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d))
        return 0;
    // Converting a double outside int's range is undefined, so it is clamped first: 3000000000
    // gives 2147483647.
    return int(std::clamp(d, -2147483648.0, 2147483647.0));
}

} // namespace

// ---- CommunityComment -------------------------------------------------------

QString CommunityComment::initial() const
{
    if (nickname.isEmpty())
        return u"?"_s;
    // A character outside the basic plane, such as most emoji, takes two UTF-16 units; taking only
    // the first would leave half a character.
    const int n = nickname.at(0).isHighSurrogate() && nickname.size() > 1 ? 2 : 1;
    return nickname.left(n);
}

QString CommunityComment::likeText() const
{
    // Zero and negative counts show the label instead of a number.
    return likesCount < 1 ? u"赞"_s : QString::number(likesCount);
}

QVariantList CommunityComment::replyValues() const
{
    QVariantList out;
    out.reserve(replies.size());
    for (const CommunityComment &reply : replies)
        out.append(QVariant::fromValue(reply));
    return out;
}

CommunityComment CommunityComment::fromJson(const QJsonValue &json, const QDateTime &now)
{
    if (!json.isObject())
        throw ParseError("comment: not an object");
    const QJsonObject o = json.toObject();
    CommunityComment c;
    // A comment without an id gets the text "null", not an empty one; the number 12 and the text
    // "12" give the same id.
    c.id = textOf(o, u"id"_s).value_or(u"null"_s);
    c.nickname = textOf(o, u"nickname"_s).value_or(u"匿名用户"_s);
    c.avatarUrl = textOf(o, u"avatarUrl"_s);
    c.timeLabel = CommunityPost::formatTime(textOf(o, u"createdAt"_s).value_or(QString()), now);
    c.content = textOf(o, u"content"_s).value_or(QString());
    c.userId = textOf(o, u"userId"_s).value_or(QString());
    c.likesCount = optCount(o, u"likesCount"_s, "comment").value_or(0);
    // Only the boolean true matches; 1 and "true" count as not liked.
    c.isLiked = o.value(u"isLiked"_s) == QJsonValue(true);
    c.replyCount = optCount(o, u"replyCount"_s, "comment").value_or(0);
    const QJsonValue replies = o.value(u"replies"_s);
    // Replies may hold replies of their own, read to any depth. An error in one of them is not
    // caught here, so it fails the whole list.
    if (replies.isArray())
        c.replies = listFromJson(replies, now);
    else if (!replies.isUndefined() && !replies.isNull())
        throw ParseError("comment: replies is not a list");
    return c;
}

CommunityComment CommunityComment::fromJson(const QJsonValue &json)
{
    return fromJson(json, Clock::instance().now());
}

QList<CommunityComment> CommunityComment::listFromJson(const QJsonValue &data, const QDateTime &now)
{
    if (!data.isArray())
        throw ParseError("comments: not a list");
    const QJsonArray array = data.toArray();
    QList<CommunityComment> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(fromJson(v, now));
    return out;
}

QList<CommunityComment> CommunityComment::threadFromJson(const QJsonValue &data)
{
    // A page of top-level comments; a plain list is taken as well.
    const QJsonValue list = data.isObject() ? data.toObject().value(u"items"_s) : data;
    // A page object without "items" gives an undefined value, which listFromJson rejects; an empty
    // list is accepted.
    return listFromJson(list, Clock::instance().now());
}

QList<CommunityComment> CommunityComment::repliesFromJson(const QJsonValue &data)
{
    return listFromJson(data, Clock::instance().now());
}

// ---- PostDetail ---------------------------------------------------------------

QString PostDetail::createdAt() const
{
    // Read from the raw map, so this is the time as sent, not a formatted label.
    return textOf(map, u"createdAt"_s).value_or(QString());
}

// Accepts a number or decimal text: 42, 42.9 and " 42 " all give 42, whereas the text "42.9" gives
// none. Numbers of 9.0e15 or more in size give none too, as doubles near that size stop being
// exact for whole numbers.
std::optional<qint64> PostDetail::authorNumber() const
{
    const QJsonValue v = map.value(u"userId"_s);
    if (v.isDouble()) {
        const double d = std::trunc(v.toDouble());
        if (std::isfinite(d) && std::abs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

PostDetail PostDetail::fromJson(const QJsonValue &json)
{
    PostDetail p;
    p.view = CommunityPost::fromJson(json); // fails on a non-object or a bad count
    // The whole object is kept, so applyEdit can replace five keys and leave the others as the
    // server sent them.
    p.map = json.toObject();
    return p;
}

// Expects a map with the keys postUpdatedResult writes; a key missing from it overwrites the
// post's value with null, or with an empty text for "imageUrls".
void PostDetail::applyEdit(const QVariantMap &result)
{
    map.insert(u"content"_s, QJsonValue::fromVariant(result.value(u"content"_s)));
    map.insert(u"tag"_s, QJsonValue::fromVariant(result.value(u"tag"_s)));
    const QVariant images = result.value(u"imageUrls"_s);
    QString joined;
    if (images.typeId() == QMetaType::QStringList || images.typeId() == QMetaType::QVariantList)
        joined = images.toStringList().join(u',');
    // Lists go back to comma-separated text: "a.png" and "b.png" become "a.png,b.png".
    map.insert(u"imageUrls"_s, joined);
    // The result's single "videoUrl" is stored under the plural key of the post's map.
    map.insert(u"videoUrls"_s, QJsonValue::fromVariant(result.value(u"videoUrl"_s)));
    map.insert(u"videoCoverUrl"_s, QJsonValue::fromVariant(result.value(u"videoCoverUrl"_s)));
    // The map keeps the server's counts, which were read and are numbers.
    view = CommunityPost::fromJson(map);
}

// ---- CommentLikeState -----------------------------------------------------------

CommentLikeState CommentLikeState::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        throw ParseError("comment like: not an object");
    const QJsonObject o = json.toObject();
    CommentLikeState s;
    s.liked = o.value(u"liked"_s) == QJsonValue(true);
    // Left optional so that a caller can tell an answer without a count from a count of 0.
    s.likesCount = optCount(o, u"likesCount"_s, "comment like");
    return s;
}

} // namespace bm

#include "moc_post_detail_records.cpp"
