/*
 * Checks how the mastery summary is read; the request is the same in each row, and only the answer
 * varies. describe() packs the counts and the points into one line for the comparison.
 */
#include "api/mastery_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
// A tick marks a mastered point and "!" one due for review; a point can have both.
QString describe(const MasterySummary &s)
{
    QStringList points;
    for (const MasteryPoint &p : s.points)
        points << p.title + (p.mastered ? u"✓"_s : QString()) + (p.due ? u"!"_s : QString());
    return u"mastery:%1/%2:%3:"_s.arg(s.mastered).arg(s.total).arg(s.dueReview) + points.join(u',');
}
} // namespace bm

namespace {

void rows()
{
    auto row = [](const char *name, const QByteArray &reply, const char *parsed) {
        endpointRow(name, call([] { return MasteryApi().summary(); }), "GET", "/api/statistics/mastery", reply, parsed);
    };
    // The text "true" does not count as true, so 导数 gets only the "!" of its real boolean.
    row("summary",
        R"({"total":2,"mastered":1,"dueReview":1,"learning":0,"points":[)"
        R"({"title":"极限","mastered":true},{"title":"导数","due":true,"mastered":"true"}]})",
        "mastery:1/2:1:极限✓,导数!");
    // Missing counts are 0 and missing points an empty list, while no data at all gives "none" in
    // the next row.
    row("summary defaults", "{}", "mastery:0/0:0:");
    row("summary without data", "", "none");
    // Unlike a mistyped mastered, a mistyped accuracy is an error.
    row("summary with a bad point", R"({"points":[{"accuracy":"80%"}]})", "ParseError");
    row("summary as a list", "[]", "ParseError");
}

} // namespace

class TestMasteryApi : public QObject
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

QTEST_GUILESS_MAIN(TestMasteryApi)
#include "tst_mastery_api.moc"
