/*
 * Reads the check-in calendar and the answer to a check-in. Scalars fall back to 0 or false when
 * missing, and both day lists go through dayNumbers, which fails the parse on a bad element
 * instead of skipping it.
 */
#include "models/check_in_records.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace bm {

namespace {

QList<int> dayNumbers(const JsonReader &r, const QString &key)
{
    QList<int> days;
    const std::optional<QJsonArray> list = r.optArray(key);
    // A missing list is no error and gives no days.
    if (!list)
        return days;
    for (const QJsonValue &v : *list) {
        // One element that is not an integer, such as "5" or 5.5, gives up the whole calendar, so
        // no day is silently lost.
        if (!JsonReader::isInteger(v))
            r.fail(key, "a list of day numbers");
        days.append(v.toInt());
    }
    return days;
}

} // namespace

CheckInCalendar CheckInCalendar::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CheckInCalendar");
    CheckInCalendar c;
    c.currentStreak = r.intOr(QStringLiteral("currentStreak"), 0);
    c.totalCheckIns = r.intOr(QStringLiteral("totalCheckIns"), 0);
    c.checkedDates = dayNumbers(r, QStringLiteral("checkedDates"));
    c.makeupDates = dayNumbers(r, QStringLiteral("makeupDates"));
    c.makeupQuotaLeft = r.intOr(QStringLiteral("makeupQuotaLeft"), 0);
    return c;
}

CheckInResult CheckInResult::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CheckInResult");
    CheckInResult c;
    c.alreadyCheckedIn = r.boolOr(QStringLiteral("alreadyCheckedIn"), false);
    c.streakDays = r.intOr(QStringLiteral("streakDays"), 0);
    return c;
}

} // namespace bm
