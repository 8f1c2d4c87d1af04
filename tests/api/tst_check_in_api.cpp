#include "api/check_in_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    endpointRow("calendar without a month", call([] { return CheckInApi().getCalendar(); }), "GET",
                "/api/check-in/calendar", {}, R"({"days":[1,2]})", R"({"days":[1,2]})");
    endpointRow("calendar of a month", call([] { return CheckInApi().getCalendar(u"2026-03"_s); }), "GET",
                "/api/check-in/calendar?month=2026-03", {}, R"({"days":[]})", R"({"days":[]})");
    endpointRow("calendar as a list", call([] { return CheckInApi().getCalendar(); }), "GET", "/api/check-in/calendar",
                {}, "[]", "ParseError");
    endpointRow("check in", call([] { return CheckInApi().checkIn(); }), "POST", "/api/check-in", {}, R"({"streak":3})",
                R"({"streak":3})");
    endpointRow("make up", call([] { return CheckInApi().makeup(u"2026-03-01"_s); }), "POST", "/api/check-in/makeup",
                R"({"date":"2026-03-01"})", R"({"ok":true})", R"({"ok":true})");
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
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestCheckInApi)
#include "tst_check_in_api.moc"
