/*
 * Reads the partner screens' JSON into records: the partner list, conversations, requests,
 * recommendations, search results, the answer to an add, and profiles. Each fromJson wraps its
 * value in a JsonReader and picks a reading per key: optString for optional texts, anyText where a
 * number or flag may stand in for a text, and truncated for lenient numbers. Only the list item
 * and the request demand an id. The name helpers work on the finished records and fall back to one
 * shared placeholder.
 */
#include "models/partner_records.h"

#include "models/record_fields.h"
#include "utils/json_reader.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

const QString kUnnamed = u"未命名"_s;

// Any present value as text: a text as it is, a number or flag as written.
std::optional<QString> anyText(const JsonReader &r, const QString &key)
{
    if (!r.has(key))
        return std::nullopt;
    const QJsonValue v = r.object().value(key);
    if (v.isString())
        return v.toString();
    // Reached by values that are not texts, so a uid sent as the number 42 is kept as "42".
    return QString::fromUtf8(jsonValueText(v));
}

// A number truncated to an integer, or none when it is not a finite number
// of a size an id can have.
std::optional<qint64> truncated(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The limit lies just below 2^53, where doubles still hold whole numbers exactly, and it keeps
    // the cast below defined. 7.9 gives 7 and -7.9 gives -7.
    if (!std::isfinite(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return qint64(std::trunc(d));
}

} // namespace

PartnerListItem PartnerListItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerListItem");
    PartnerListItem item;
    // A number taken as an integer.
    const double id = r.reqDouble(u"partnerId"_s);
    // This has to precede the cast, which is undefined for a double outside qint64. A fraction is
    // no error: 12.9 passes and becomes 12.
    if (!std::isfinite(id) || std::abs(id) > 9.0e15)
        r.fail(u"partnerId"_s, "an integer");
    item.partnerId = qint64(std::trunc(id));
    item.displayName = r.optString(u"displayName"_s);
    item.remark = r.optString(u"remark"_s);
    item.nickname = r.optString(u"nickname"_s);
    item.avatarUrl = r.optString(u"avatarUrl"_s);
    item.groupName = r.optString(u"groupName"_s);
    item.isPinned = trueOnlyWhenTrue(r, u"isPinned"_s);
    return item;
}

QString PartnerConversation::shownName() const
{
    // The order decides: displayName wins over remark, and remark over nickname. The test is
    // whether a value is set, not whether its text is empty.
    if (displayName)
        return *displayName;
    if (remark)
        return *remark;
    return nicknameOrUnnamed();
}

QString PartnerConversation::nicknameOrUnnamed() const
{
    return nickname.value_or(kUnnamed);
}

PartnerConversation PartnerConversation::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerConversation");
    PartnerConversation c;
    const QJsonValue id = r.object().value(u"partnerId"_s);
    // Unlike in PartnerListItem, the id may be a text and may be missing. " 42 " gives 42; "abc"
    // or null leaves partnerId unset, and the conversation is still returned.
    if (id.isString()) {
        bool ok = false;
        const qint64 parsed = id.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            c.partnerId = parsed;
    } else {
        c.partnerId = truncated(id);
    }
    c.nickname = r.optString(u"nickname"_s);
    c.displayName = anyText(r, u"displayName"_s);
    c.remark = anyText(r, u"remark"_s);
    c.avatarUrl = r.optString(u"avatarUrl"_s);
    c.uid = r.optString(u"uid"_s);
    c.lastMessage = r.optString(u"lastMessage"_s);
    c.isSender = trueOnlyWhenTrue(r, u"isSender"_s);
    c.lastMessageTime = r.optString(u"lastMessageTime"_s);
    // A count that is missing, not a number or out of range becomes 0; the text "3" also gives 0,
    // since texts are not parsed here.
    c.unreadCount = truncated(r.object().value(u"unreadCount"_s)).value_or(0);
    c.isPinned = trueOnlyWhenTrue(r, u"isPinned"_s);
    return c;
}

QString PartnerRequest::nicknameOrUnnamed() const
{
    return nickname.value_or(kUnnamed);
}

PartnerRequest PartnerRequest::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerRequest");
    PartnerRequest q;
    // The id is the one required key of a request; uid and createdAt fall back to empty texts.
    q.id = r.reqInt(u"id"_s);
    q.nickname = r.optString(u"nickname"_s);
    q.avatarUrl = r.optString(u"avatarUrl"_s);
    q.uid = anyText(r, u"uid"_s).value_or(QString());
    q.createdAt = anyText(r, u"createdAt"_s).value_or(QString());
    return q;
}

PartnerRecommendation PartnerRecommendation::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerRecommendation");
    PartnerRecommendation p;
    p.uid = anyText(r, u"uid"_s);
    // A missing nickname shows as "?" here, not as the placeholder used by nicknameOrUnnamed.
    p.nickname = anyText(r, u"nickname"_s).value_or(u"?"_s);
    p.avatarUrl = anyText(r, u"avatarUrl"_s);
    p.reasons = textFormList(r, u"reasons"_s);
    p.isPartner = trueOnlyWhenTrue(r, u"isPartner"_s);
    return p;
}

PartnerSearchResult PartnerSearchResult::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerSearchResult");
    PartnerSearchResult p;
    // A missing uid becomes an empty text, whereas PartnerRecommendation keeps it unset; code
    // handling both must test each in its own way.
    p.uid = anyText(r, u"uid"_s).value_or(QString());
    p.nickname = r.optString(u"nickname"_s);
    p.avatarUrl = r.optString(u"avatarUrl"_s);
    return p;
}

PartnerAddResult PartnerAddResult::fromJson(const QJsonValue &json)
{
    // An answer that is not an object, null included, gives the default result before a reader is
    // built.
    if (!json.isObject())
        return {};
    const JsonReader r(json, "PartnerAddResult");
    return PartnerAddResult{trueOnlyWhenTrue(r, u"autoAccepted"_s)};
}

PartnerProfile PartnerProfile::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerProfile");
    PartnerProfile p;
    // No key is required and none gets a default, so a missing value stays unset and the fallback
    // is left to the user of the profile.
    p.nickname = r.optString(u"nickname"_s);
    p.avatarUrl = r.optString(u"avatarUrl"_s);
    p.uid = r.optString(u"uid"_s);
    p.remark = r.optString(u"remark"_s);
    p.studyGoal = r.optString(u"studyGoal"_s);
    p.friendSince = r.optString(u"friendSince"_s);
    p.chatBackground = r.optString(u"chatBackground"_s);
    return p;
}

} // namespace bm
