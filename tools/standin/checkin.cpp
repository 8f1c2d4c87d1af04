// The check-in area: the month calendar (streak, total, the days checked
// and made up, and the make-up cards left of the month's three), today's
// check-in (answered "already" the second time; it opens the day's free AI
// quota) and the make-up of a past unchecked day of this month. The demo
// student checked in on every day studied (demo_data.cpp), so the streak
// ends yesterday, with two made-up days this month.

#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// This limit applies to each calendar month separately. Cards are not stored as a balance:
// cardsLeft works out the rest from the made-up dates.
constexpr int kCardsPerMonth = 3;

Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

// Counts the made-up dates that fall in the given month, so a new month starts with all three
// cards without any reset. With two made-up days in the month the result is 1; the clamp keeps it
// from going below 0.
int cardsLeft(const Account &a, int year, int month)
{
    int used = 0;
    for (const QDate &d : a.checkIn.madeUp)
        used += d.year() == year && d.month() == month;
    return std::max(0, kCardsPerMonth - used);
}

Reply calendar(Call &call)
{
    Account &a = call.me();
    const QDate today = call.store.today();
    QDate first(today.year(), today.month(), 1);
    if (const auto month = call.query(QStringLiteral("month"))) {
        // Adding "-01" turns "2025-02" into the full date 2025-02-01, so one parse checks both the
        // shape and the month number, and the loop below can start from the result.
        first = QDate::fromString(*month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            throw badRequest(QStringLiteral("月份格式不正确"));
    }
    QList<int> checked;
    QList<int> madeUp;
    // Steps a day at a time until the month number changes, so the month's length and the step
    // from December to January need no special case.
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        if (a.checkIn.checked.contains(d))
            checked << d.day();
        if (a.checkIn.madeUp.contains(d))
            madeUp << d.day();
    }
    QJsonArray checkedJson;
    for (const int d : checked)
        checkedJson.append(d);
    QJsonArray madeUpJson;
    for (const int d : madeUp)
        madeUpJson.append(d);
    // The streak is worked out from today and the total covers all checked dates, whichever month
    // is asked for. The date lists, the number of days and the cards left belong to the requested
    // month.
    return Reply::ok(QJsonObject{{QStringLiteral("month"), first.toString(QStringLiteral("yyyy-MM"))},
                                 {QStringLiteral("daysInMonth"), first.daysInMonth()},
                                 {QStringLiteral("currentStreak"), checkInStreak(a, today)},
                                 {QStringLiteral("totalCheckIns"), int(a.checkIn.checked.size())},
                                 {QStringLiteral("checkedDates"), checkedJson},
                                 {QStringLiteral("makeupDates"), madeUpJson},
                                 {QStringLiteral("makeupQuotaLeft"), cardsLeft(a, first.year(), first.month())}});
}

Reply checkIn(Call &call)
{
    Account &a = call.me();
    const QDate today = call.store.today();
    // Must be read before the insert below; afterwards the answer would be true on the first
    // check-in too.
    const bool already = a.checkIn.checked.contains(today);
    a.checkIn.checked.insert(today);
    a.quota.checkedInToday = true;
    return Reply::ok(QJsonObject{{QStringLiteral("alreadyCheckedIn"), already},
                                 {QStringLiteral("streakDays"), checkInStreak(a, today)},
                                 {QStringLiteral("checkInDate"), today.toString(Qt::ISODate)}});
}

Reply makeup(Call &call)
{
    Account &a = call.me();
    const QDate today = call.store.today();
    const QDate day = QDate::fromString(reqText(call.body(), QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw badRequest(QStringLiteral("日期格式不正确"));
    // Today itself is ruled out, as it belongs to the normal check-in. On the 1st of a month no
    // date can pass.
    if (day >= today || day.year() != today.year() || day.month() != today.month())
        throw Refusal{Reply::refuse(400, QStringLiteral("只能补签本月今天之前的日期"))};
    if (a.checkIn.checked.contains(day))
        throw Refusal{Reply::refuse(400, QStringLiteral("这一天已经打过卡了"))};
    if (cardsLeft(a, day.year(), day.month()) <= 0)
        throw Refusal{Reply::refuse(400, QStringLiteral("本月补签卡已用完"))};
    // The day goes into both sets: "checked" makes it count for the calendar and the total, and
    // "madeUp" is what uses up a card. The reply counts the cards after this, so a first make-up
    // in the month reports 2 left.
    a.checkIn.checked.insert(day);
    a.checkIn.madeUp.insert(day);
    return Reply::ok(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                 {QStringLiteral("makeupQuotaLeft"), cardsLeft(a, day.year(), day.month())}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/check-in/calendar"), Access::SignedIn, calendar);
    router.add("POST", QStringLiteral("/check-in"), Access::SignedIn, checkIn);
    router.add("POST", QStringLiteral("/check-in/makeup"), Access::SignedIn, makeup);
}

const Area area("checkin", setup);

} // namespace

} // namespace bm::standin
