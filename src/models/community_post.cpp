/*
 * Turns feed JSON into posts and derives the texts a card shows. The page, the single post and the
 * QML map all end in the two-argument fromJson, which takes text from nearly any JSON kind but
 * insists on numbers for counts. The time label is fixed at that moment, whereas title, excerpt
 * and the count texts are worked out from the fields on each call and so follow changes made in
 * place.
 */
#include "models/community_post.h"

#include "utils/clock.h"
#include "utils/count_text.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// The text form of any value: a text as it is, an integral number without
// a fraction, true/false, "null" for null.
QString textForm(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Below 9.0e15, just under 2^53, a double holds each whole number exactly, so 42.0 can
        // safely go through qint64 and come out as "42". Other numbers keep up to 17 significant
        // digits.
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(jsonValueText(v));
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

std::optional<QString> optTextForm(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return textForm(v);
}

// A count: a number truncated to an integer; absent or null gives 0,
// anything else fails the parse.
int countOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return 0;
    // A number sent as text, "5" for instance, fails here too; it is not converted.
    if (!v.isDouble())
        throw ParseError(QStringLiteral("post: %1 is not a number").arg(key).toStdString());
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d))
        return 0;
    // Clamped before the cast because converting a double outside int's range is undefined:
    // 3000000000 becomes 2147483647.
    return int(std::clamp(d, -2147483648.0, 2147483647.0));
}

} // namespace

QString CommunityPost::initial() const
{
    if (nickname.isEmpty())
        return u"?"_s;
    // One character: a surrogate pair stays whole.
    const int n = nickname.at(0).isHighSurrogate() && nickname.size() > 1 ? 2 : 1;
    return nickname.left(n);
}

QString CommunityPost::title() const
{
    // Trimming first keeps leading blank lines from giving an empty title. For "A\nB\nC" the title
    // is "A" and the excerpt "B\nC".
    const QString text = content.trimmed();
    const qsizetype nl = text.indexOf(u'\n');
    return nl < 0 ? text : text.left(nl).trimmed();
}

QString CommunityPost::excerpt() const
{
    // Trimmed the same way as in title(), so both split at the same line break.
    const QString text = content.trimmed();
    const qsizetype nl = text.indexOf(u'\n');
    if (nl < 0 || nl == text.size() - 1)
        return {};
    return text.mid(nl + 1).trimmed();
}

QString CommunityPost::likesText() const
{
    return formatCount(likesCount);
}

QString CommunityPost::commentsText() const
{
    return formatCount(commentsCount);
}

bool CommunityPost::isLong() const
{
    // The length is counted in UTF-16 units, so an emoji may count as two. Three line breaks make
    // four lines and are enough on their own.
    return content.trimmed().size() > 88 || content.count(u'\n') + 1 > 3;
}

QStringList CommunityPost::splitPaths(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(u',')) {
        const QString path = piece.trimmed();
        if (!path.isEmpty())
            out << path;
    }
    return out;
}

CommunityPost CommunityPost::fromJson(const QJsonValue &json, const QDateTime &now)
{
    if (!json.isObject())
        throw ParseError("post: not an object");
    const QJsonObject o = json.toObject();
    CommunityPost p;
    p.id = textForm(o.value(u"id"_s));
    // textForm gives "" for a missing key; this makes a missing id read the same as a null one, so
    // id is "null" in both cases.
    if (o.value(u"id"_s).isUndefined())
        p.id = u"null"_s;
    p.userId = optTextForm(o, u"userId"_s).value_or(QString());
    p.nickname = optTextForm(o, u"nickname"_s).value_or(u"匿名用户"_s);
    p.avatarUrl = optTextForm(o, u"avatarUrl"_s);
    p.timeLabel = formatTime(optTextForm(o, u"createdAt"_s).value_or(QString()), now);
    p.content = optTextForm(o, u"content"_s).value_or(QString());
    p.tag = optTextForm(o, u"tag"_s).value_or(u"其他"_s);
    p.imageUrls = splitPaths(optTextForm(o, u"imageUrls"_s).value_or(QString()));
    // The server may list several videos but only the first is kept: "a.mp4, b.mp4" gives "a.mp4".
    // value(0) gives "" when the list is empty.
    p.videoUrl = splitPaths(optTextForm(o, u"videoUrls"_s).value_or(QString())).value(0);
    p.videoCoverUrl = optTextForm(o, u"videoCoverUrl"_s).value_or(QString());
    p.likesCount = countOf(o, u"likesCount"_s);
    p.commentsCount = countOf(o, u"commentsCount"_s);
    // Compared with a JSON true, so a missing key, 1 or "true" all read as false.
    p.isLiked = o.value(u"isLiked"_s) == QJsonValue(true);
    p.isBookmarked = o.value(u"isBookmarked"_s) == QJsonValue(true);
    return p;
}

CommunityPost CommunityPost::fromJson(const QJsonValue &json)
{
    return fromJson(json, Clock::instance().now());
}

QList<CommunityPost> CommunityPost::pageFromJson(const QJsonValue &data)
{
    const QJsonValue items = data.toObject().value(u"items"_s);
    // toObject() gives an empty object for another kind, so the lookup above is harmless before
    // this check.
    if (!data.isObject() || !items.isArray())
        throw ParseError("post page: no list");
    // Taken once, so all posts of the page measure their age from the same moment.
    const QDateTime now = Clock::instance().now();
    QList<CommunityPost> out;
    const QJsonArray array = items.toArray();
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(fromJson(v, now));
    return out;
}

std::optional<CommunityPost> CommunityPost::fromVariantMap(const QVariantMap &map)
{
    // fromJson reports a bad map by throwing; the error is turned into none here, so a caller in
    // the QML path has no exception to handle.
    try {
        return fromJson(QJsonObject::fromVariantMap(map));
    } catch (const ParseError &) {
        return std::nullopt;
    }
}

QString CommunityPost::formatTime(const QString &text, const QDateTime &now)
{
    if (text.isEmpty())
        return u"刚刚"_s;
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        return u"刚刚"_s;
    // Whole units are cut off, not rounded: 5400 seconds read as one hour. A time in the future
    // gives a negative value and falls under the first case, "刚刚".
    const qint64 seconds = at.msecsTo(now) / 1000;
    if (seconds < 60)
        return u"刚刚"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u"分钟前"_s;
    if (seconds < 86400)
        return QString::number(seconds / 3600) + u"小时前"_s;
    // The limit is 30 days, 2592000 seconds; from there on the date is shown instead.
    if (seconds < 86400 * 30)
        return QString::number(seconds / 86400) + u"天前"_s;
    // The day as written: local without a zone, UTC with one.
    const QDate day = at.timeSpec() == Qt::LocalTime ? at.date() : at.toUTC().date();
    return QString::number(day.month()) + u"月"_s + QString::number(day.day()) + u"日"_s;
}

QString CommunityPost::formatCount(qint64 n)
{
    return shortCountText(n);
}

} // namespace bm

#include "moc_community_post.cpp"
