/*
 * Turns JSON answers about sign-ins, accounts, activity and token use into plain value records.
 * Each fromJson wraps its value in a JsonReader labelled with the record's name and fills a
 * default-constructed record key by key; the list readers hand their array to JsonReader::listOf.
 * Ordinary numbers pass through numberOr0 and stay doubles, while token counts pass through
 * tokensOr0 and become 64-bit integers.
 */
#include "models/personal_records.h"

#include "utils/json_reader.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

double numberOr0(const JsonReader &r, const QString &key)
{
    return r.doubleOr(key, 0.0);
}

// Token counts are integers; a fraction is rounded, and a value beyond
// 64 bits fails the answer.
qint64 tokensOr0(const JsonReader &r, const QString &key)
{
    const double value = r.doubleOr(key, 0.0);
    // The bound lies just below 2^63 (about 9.223e18), so llround must not be reached with a value
    // past it, nor with NaN or infinity, for which it has no defined result.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        r.fail(key, "a token count");
    // Halves round away from zero: 2.5 gives 3.
    return qint64(std::llround(value));
}

} // namespace

LoginRecord LoginRecord::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "LoginRecord");
    LoginRecord record;
    record.device = r.optString(u"device"_s);
    record.ip = r.stringOr(u"ip"_s, QString());
    record.loginAt = r.optString(u"loginAt"_s);
    return record;
}

QList<LoginRecord> LoginRecord::listFromJson(const QJsonArray &array)
{
    return JsonReader::listOf<LoginRecord>(array);
}

AdminOverview AdminOverview::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AdminOverview");
    AdminOverview o;
    o.totalUsers = numberOr0(r, u"totalUsers"_s);
    o.todayRegistered = numberOr0(r, u"todayRegistered"_s);
    o.weekRegistered = numberOr0(r, u"weekRegistered"_s);
    o.todayTokens = tokensOr0(r, u"todayTokens"_s);
    o.totalTokens = tokensOr0(r, u"totalTokens"_s);
    return o;
}

AdminUser AdminUser::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AdminUser");
    AdminUser u;
    u.id = r.reqInt(u"id"_s);
    u.nickname = r.optString(u"nickname"_s);
    u.phone = r.optString(u"phone"_s);
    // With no role sent the account counts as "USER", so isAdmin() is false for it.
    u.role = r.stringOr(u"role"_s, u"USER"_s);
    u.activeToday = r.boolOr(u"activeToday"_s, false);
    u.weekStudyMinutes = numberOr0(r, u"weekStudyMinutes"_s);
    u.totalTokens = tokensOr0(r, u"totalTokens"_s);
    return u;
}

QList<AdminUser> AdminUser::listFromJson(const QJsonArray &array)
{
    return JsonReader::listOf<AdminUser>(array);
}

AdminActivityDay AdminActivityDay::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AdminActivityDay");
    AdminActivityDay d;
    d.date = r.optString(u"date"_s);
    d.activeUsers = numberOr0(r, u"activeUsers"_s);
    d.totalStudyMinutes = numberOr0(r, u"totalStudyMinutes"_s);
    d.apiCalls = numberOr0(r, u"apiCalls"_s);
    d.tokens = tokensOr0(r, u"tokens"_s);
    return d;
}

QList<AdminActivityDay> AdminActivityDay::listFromJson(const QJsonArray &array)
{
    return JsonReader::listOf<AdminActivityDay>(array);
}

AdminUsageEntry AdminUsageEntry::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AdminUsageEntry");
    AdminUsageEntry e;
    e.nickname = r.optString(u"nickname"_s);
    e.phone = r.optString(u"phone"_s);
    e.tokens = tokensOr0(r, u"tokens"_s);
    return e;
}

QList<AdminUsageEntry> AdminUsageEntry::listFromJson(const QJsonArray &array)
{
    return JsonReader::listOf<AdminUsageEntry>(array);
}

PasswordResetCode PasswordResetCode::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PasswordResetCode");
    PasswordResetCode c;
    c.resetCode = r.reqString(u"resetCode"_s);
    // Taken from the raw object because the key may hold text or a number: 1700000000000 becomes
    // "1700000000000". Any other type leaves expiresAt empty.
    const QJsonValue expires = r.object().value(u"expiresAt"_s);
    if (expires.isString())
        c.expiresAt = expires.toString();
    else if (expires.isDouble())
        c.expiresAt = plainNumberText(expires.toDouble());
    return c;
}

QString plainNumberText(double value)
{
    // Without this, NaN and infinity would come out as "nan" and "inf".
    if (!std::isfinite(value))
        return u"0"_s;
    // Whole doubles below 1e15 are exact and fit a qint64, so 12.0 gives "12".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3"; whole values from
    // 1e15 up also end here and may take an exponent.
    return QString::number(value, 'g', 15);
}

} // namespace bm
