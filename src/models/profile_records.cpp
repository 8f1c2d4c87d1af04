/*
 * Reads the profile page's summary and check-in month from JSON and builds the display lines from
 * the stored numbers. The summary falls back field by field, while the month goes through
 * JsonReader first and then filters its day list. Numbers of both records pass through one
 * truncating helper; the social counts take a separate path that keeps them as text.
 */
#include "models/profile_records.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// A JSON number truncated towards zero; `fallback` for anything else.
// Figures beyond the integer range stop at its ends.
qint64 truncated(const QJsonValue &value, qint64 fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = std::trunc(value.toDouble());
    // NaN has to leave before the clamp, which would hand it on to an undefined integer
    // conversion.
    if (std::isnan(d))
        return fallback;
    // Just below 2^63 (about 9.22e18), so the clamped double always fits in qint64, infinities
    // included.
    constexpr double top = 9.0e18;
    return qint64(std::clamp(d, -top, top));
}

// The server's value as text: numbers as written ("0" when absent).
QString countText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers below 9.0e15 are exact in a double, so 12.0 gives "12". Fractions and
        // larger figures use the general format: 12.5 gives "12.5" and 1e16 gives "1e+16".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return u"0"_s;
}

} // namespace

double ProfileSummary::growth() const
{
    // Only zero needs a guard against the division; the clamp handles the rest, so 450 of 300
    // gives 1.0 rather than 1.5.
    if (expToNext == 0)
        return 0;
    return std::clamp(double(expInLevel) / double(expToNext), 0.0, 1.0);
}

QString ProfileSummary::expLine() const
{
    return u"经验 "_s + QString::number(expInLevel) + u"/"_s + QString::number(expToNext);
}

QString ProfileSummary::studyLine() const
{
    QString minutes = QString::number(todayMinutes);
    if (dailyGoalMinutes > 0)
        minutes += u"/"_s + QString::number(dailyGoalMinutes);
    return u"今日学习 "_s + minutes + u" 分钟 · 已加入 "_s + QString::number(joinDays) + u" 天"_s;
}

ProfileSummary ProfileSummary::fromJson(const QJsonValue &json)
{
    ProfileSummary s;
    if (!json.isObject())
        return s;
    const QJsonObject o = json.toObject();
    const QJsonValue phone = o.value(u"phoneMasked"_s);
    s.phoneMasked = phone.isString() ? phone.toString() : QString();
    s.expInLevel = truncated(o.value(u"expInLevel"_s), 0);
    s.expToNext = truncated(o.value(u"expToNext"_s), 300);
    s.todayMinutes = truncated(o.value(u"todayMinutes"_s), 0);
    s.dailyGoalMinutes = truncated(o.value(u"dailyGoalMinutes"_s), 0);
    s.joinDays = truncated(o.value(u"joinDays"_s), 0);
    s.partnerText = countText(o.value(u"partnerCount"_s));
    s.followingText = countText(o.value(u"followingCount"_s));
    s.followerText = countText(o.value(u"followerCount"_s));
    s.achievementText = countText(o.value(u"achievementCount"_s));
    return s;
}

CheckInMonth CheckInMonth::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CheckInMonth");
    const QJsonObject &o = r.object();
    CheckInMonth m;
    // A month has at most 31 days; a larger figure would only draw squares.
    m.daysInMonth = std::clamp<qint64>(truncated(o.value(u"daysInMonth"_s), 0), 0, 31);
    const QJsonArray days = o.value(u"checkedDates"_s).toArray();
    for (const QJsonValue &day : days) {
        if (!day.isDouble())
            continue;
        const qint64 n = truncated(day, 0);
        // The range is tested while the number is still 64 bits wide, because the narrowing to int
        // below could change its value.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            continue;
        m.checkedDays.append(int(n));
    }
    // std::unique removes only neighbouring duplicates, so the sort must come first: 5, 3, 5
    // becomes 3, 5, 5 and then 3, 5.
    std::sort(m.checkedDays.begin(), m.checkedDays.end());
    m.checkedDays.erase(std::unique(m.checkedDays.begin(), m.checkedDays.end()), m.checkedDays.end());
    return m;
}

} // namespace bm

#include "moc_profile_records.cpp"
