/*
 * Reads profiles, a user's posts and follow rows from JSON through JsonReader. A profile's counts
 * stay texts, and followerNumber turns one into a number when applyFollow has to move it. Ids and
 * post counts go through truncatedInt, which answers none for a number it cannot use and leaves
 * the choice of another key or a default to the caller. Flags that are missing or not boolean read
 * as false.
 */
#include "models/community_records.h"

#include "utils/json_reader.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// A count as the server sends it: a number's decimal text, a text as it is.
QString countText(const JsonReader &r, const QString &key)
{
    if (!r.has(key))
        return u"0"_s;
    const QJsonValue v = r.object().value(key);
    if (v.isString())
        return v.toString();
    // Written through qint64 so that a whole number gets plain digits; QString::number on a double
    // would turn 1234567 into "1.23457e+06".
    if (JsonReader::isInteger(v))
        return QString::number(qint64(v.toDouble()));
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? u"true"_s : u"false"_s;
    r.fail(key, "a number or a text");
}

// A number taken as an integer (fractions cut off); none when absent.
std::optional<qint64> truncatedInt(const JsonReader &r, const QString &key)
{
    const std::optional<double> v = r.optDouble(key);
    // A number too large to convert exactly is treated like a missing one. Within the range 12.9
    // gives 12 and -3.7 gives -3.
    if (!v || !std::isfinite(*v) || std::abs(*v) > 9.0e15)
        return std::nullopt;
    return qint64(std::trunc(*v));
}

bool isTrue(const JsonReader &r, const QString &key)
{
    const QJsonValue v = r.object().value(key);
    return v.isBool() && v.toBool();
}

} // namespace

qint64 CommunityProfile::followerNumber() const
{
    bool ok = false;
    // Tried as an integer first, which keeps large values exact. Only then is the text read as a
    // double, so "12.7" gives 12 and "1e3" gives 1000; a text that is no number gives 0.
    const qint64 n = followerCount.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = followerCount.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) && std::abs(d) < 9.0e15 ? qint64(std::trunc(d)) : 0;
}

void CommunityProfile::applyFollow(bool nowFollowing)
{
    // The old `following` is not consulted, so call this once for each actual change: "41" becomes
    // "42" on a follow, and a second call with true would make it "43".
    const qint64 count = followerNumber() + (nowFollowing ? 1 : -1);
    following = nowFollowing;
    followerCount = QString::number(count);
}

CommunityProfile CommunityProfile::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CommunityProfile");
    CommunityProfile p;
    p.nickname = r.stringOr(u"nickname"_s, u"用户"_s);
    p.avatarUrl = r.stringOr(u"avatarUrl"_s, QString());
    p.studyGoal = r.stringOr(u"studyGoal"_s, QString());
    p.isSelf = isTrue(r, u"isSelf"_s);
    p.following = isTrue(r, u"following"_s);
    p.postCount = countText(r, u"postCount"_s);
    p.followingCount = countText(r, u"followingCount"_s);
    p.followerCount = countText(r, u"followerCount"_s);
    return p;
}

QString CommunityUserPost::shownTime(const QString &createdAt)
{
    // Sixteen characters reach up to the minutes: "2024-05-06T07:08:09" becomes "2024-05-06
    // 07:08". A shorter text is returned untouched, and no time zone is applied.
    if (createdAt.size() < 16)
        return createdAt;
    QString head = createdAt.left(16);
    const qsizetype t = head.indexOf(u'T');
    if (t >= 0)
        head[t] = u' ';
    return head;
}

CommunityUserPost CommunityUserPost::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CommunityUserPost");
    CommunityUserPost p;
    p.id = truncatedInt(r, u"id"_s).value_or(0);
    p.content = r.stringOr(u"content"_s, QString());
    p.tag = r.stringOr(u"tag"_s, QString());
    // The count may come under either of two keys. The second is read only when the first gives no
    // number, so a likeCount of 0 wins over any likesCount.
    std::optional<qint64> likes = truncatedInt(r, u"likeCount"_s);
    if (!likes)
        likes = truncatedInt(r, u"likesCount"_s);
    std::optional<qint64> comments = truncatedInt(r, u"commentCount"_s);
    if (!comments)
        comments = truncatedInt(r, u"commentsCount"_s);
    p.likeCount = likes.value_or(0);
    p.commentCount = comments.value_or(0);
    p.createdAt = r.stringOr(u"createdAt"_s, QString());
    return p;
}

FollowRow FollowRow::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "FollowRow");
    FollowRow row;
    const std::optional<qint64> id = truncatedInt(r, u"userId"_s);
    // Kept beside the id because a missing one also ends up as 0.
    row.hasUserId = id.has_value();
    row.userId = id.value_or(0);
    const QJsonValue nick = r.object().value(u"nickname"_s);
    // An empty text still counts as a nickname, and a number is turned into text. Missing and null
    // leave hasNickname unset, while other kinds fail the row.
    if (nick.isString()) {
        row.nickname = nick.toString();
        row.hasNickname = true;
    } else if (nick.isDouble()) {
        row.nickname =
            JsonReader::isInteger(nick) ? QString::number(qint64(nick.toDouble())) : QString::number(nick.toDouble());
        row.hasNickname = true;
    } else if (!nick.isUndefined() && !nick.isNull()) {
        r.fail(u"nickname"_s, "a text");
    }
    row.avatarUrl = r.stringOr(u"avatarUrl"_s, QString());
    row.isSelf = isTrue(r, u"isSelf"_s);
    row.following = isTrue(r, u"following"_s);
    return row;
}

FollowState FollowState::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "FollowState");
    // An answer without the key means not following; it does not fail.
    return FollowState{isTrue(r, u"following"_s)};
}

} // namespace bm

#include "moc_community_records.cpp"
