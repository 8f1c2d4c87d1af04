/*
 * Checks the check-in calendar, the daily check-in and making up a missed day. rows fills the
 * table that requests_data has given its columns, and requests runs once per row through the
 * fixture. The describe overloads turn parsed answers into compact text that the last argument of
 * a row spells out.
 */
#include "api/check_in_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
// Days that are also in makeupDates get a star: checked days 1, 2, 4 with 2 made up give [1,2*,4].
// The joined list holds no percent sign, so the arg call after it cannot mistake part of it for a
// place marker.
QString describe(const CheckInCalendar &c)
{
    QStringList days;
    for (const int d : c.checkedDates)
        days << QString::number(d) + (c.makeupDates.contains(d) ? u"*"_s : QString());
    return u"calendar:%1/%2/[%3]/%4"_s.arg(c.currentStreak)
        .arg(c.totalCheckIns)
        .arg(days.join(u','))
        .arg(c.makeupQuotaLeft);
}
QString describe(const CheckInResult &r)
{
    return u"checkin:%1/%2"_s.arg(r.alreadyCheckedIn ? u"already"_s : u"new"_s).arg(r.streakDays);
}
} // namespace bm

namespace {

void rows()
{
    endpointRow(
        "calendar without a month", call([] { return CheckInApi().getCalendar(); }), "GET", "/api/check-in/calendar",
        {}, R"({"currentStreak":5,"totalCheckIns":40,"checkedDates":[1,2,4],"makeupDates":[2],"makeupQuotaLeft":2})",
        "calendar:5/40/[1,2*,4]/2");
    // The answer has none of the keys the calendar reads, so the missing numbers become 0 and the
    // missing lists empty, without a ParseError.
    endpointRow("calendar of a month", call([] { return CheckInApi().getCalendar(u"2026-03"_s); }), "GET",
                "/api/check-in/calendar?month=2026-03", {}, R"({"days":[]})", "calendar:0/0/[]/0");
    // Missing days are tolerated, but a day sent as text is not converted.
    endpointRow("calendar with a day that is no number", call([] { return CheckInApi().getCalendar(); }), "GET",
                "/api/check-in/calendar", {}, R"({"checkedDates":["1"]})", "ParseError");
    endpointRow("calendar as a list", call([] { return CheckInApi().getCalendar(); }), "GET", "/api/check-in/calendar",
                {}, "[]", "ParseError");
    // Without alreadyCheckedIn the check-in counts as new.
    endpointRow("check in", call([] { return CheckInApi().checkIn(); }), "POST", "/api/check-in", {},
                R"({"streakDays":3})", "checkin:new/3");
    endpointRow("check in again", call([] { return CheckInApi().checkIn(); }), "POST", "/api/check-in", {},
                R"({"alreadyCheckedIn":true,"streakDays":4})", "checkin:already/4");
    endpointRow("make up", call([] { return CheckInApi().makeup(u"2026-03-01"_s); }), "POST", "/api/check-in/makeup",
                R"({"date":"2026-03-01"})", R"({"ok":true})", R"({"ok":true})");
    // The answer to makeup is passed on as it came, but it has to be an object.
    endpointRow("make up answered with text", call([] { return CheckInApi().makeup(u"2026-03-01"_s); }), "POST",
                "/api/check-in/makeup", R"({"date":"2026-03-01"})", R"("done")", "ParseError");
}

} // namespace

class TestCheckInApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        // Qt Test needs the columns before the first row is added.
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestCheckInApi)
#include "tst_check_in_api.moc"
