/*
 * Checks starting and ending a focus session and listing study records, each as a row of request,
 * answer and expected result. rows() is called once the columns exist, and the fixture then plays
 * each row. Sessions are compared by sessionId and records by id, through the describe()
 * overloads.
 */
#include "api/focus_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const FocusSessionModel &f)
{
    return u"focus:"_s + f.sessionId;
}
QString describe(const StudyRecordModel &r)
{
    return u"record:"_s + QString::number(r.id);
}
} // namespace bm

namespace {

void rows()
{
    // Whole numbers must go out as 3 and 25, without a fraction, and the keys in the order they
    // were added.
    endpointRow(
        "start", call([] {
            return FocusApi().startFocus(
                OrderedJsonWriter().add(u"courseId"_s, 3).add(u"durationMinutes"_s, 25).add(u"focusMode"_s, true));
        }),
        "POST", "/api/focus/start", R"({"courseId":3,"durationMinutes":25,"focusMode":true})",
        R"({"sessionId":"s-1","focusMode":true})", "focus:s-1");
    // A session id has to be text: the number 1 is refused, not converted. The call takes a plain
    // QJsonObject as well as an ordered writer.
    endpointRow("start answered with a numeric session id", call([] {
                    return FocusApi().startFocus(QJsonObject{{u"courseId"_s, 3}});
                }),
                "POST", "/api/focus/start", R"({"courseId":3})", R"({"sessionId":1})", "ParseError");
    endpointRow("end", call([] {
                    return FocusApi().endFocus(OrderedJsonWriter()
                                                   .add(u"sessionId"_s, u"s-1"_s)
                                                   .add(u"durationMinutes"_s, 25)
                                                   .add(u"contentSummary"_s, u"专注学习"_s));
                }),
                "POST", "/api/focus/end", R"({"sessionId":"s-1","durationMinutes":25,"contentSummary":"专注学习"})",
                R"({"sessionId":"s-1","durationMinutes":25})", "focus:s-1");

    // Shared by the three record rows. The same date as start and end asks for a single day, and
    // both parameters are still sent.
    const auto today = call([] { return FocusApi().getRecords(u"2026-03-01"_s, u"2026-03-01"_s); });
    const QByteArray target = "/api/focus/records?startDate=2026-03-01&endDate=2026-03-01";
    endpointRow("records", today, "GET", target, {},
                R"([{"id":1,"startTime":"2026-03-01T09:00:00"},{"id":2,"startTime":"2026-03-01T10:00:00"}])",
                "[record:1,record:2]");
    // The records must be a bare list; an object with items, as paged answers have it, is refused.
    endpointRow("records as an object", today, "GET", target, {}, R"({"items":[]})", "ParseError");
    // The record has no startTime, and one such record fails the call.
    endpointRow("records with a bad record", today, "GET", target, {}, R"([{"id":1}])", "ParseError");
}

} // namespace

class TestFocusApi : public QObject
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

QTEST_GUILESS_MAIN(TestFocusApi)
#include "tst_focus_api.moc"
