/*
 * Checks the three StatisticsApi calls and how strictly their answers are read. The overview fails
 * when a figure is missing, the trend tolerates bad fields but not bad elements, and the course
 * distribution accepts even odd elements as empty entries. rows() sets up the cases, the describe
 * overloads make the typed results comparable as text, and requests() runs them through the
 * fixture.
 */
#include "api/statistics_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const TrendDay &d)
{
    // Minutes that are absent print as "none", which keeps them apart from a day with 0 minutes.
    return d.date + u'=' + (d.studyMinutes ? QString::number(*d.studyMinutes) : QStringLiteral("none"));
}
QString describe(const StatisticsModel &s)
{
    return u"stats:%1:%2"_s.arg(s.todayStudyMinutes).arg(s.weeklyCompletionRate);
}
QString describe(const CourseMinutes &c)
{
    // An entry without a usable course id prints "none" but keeps its place in the list.
    return (c.courseId ? QString::number(*c.courseId) : u"none"_s) + u':' + QString::number(c.totalMinutes);
}
} // namespace bm

namespace {

void rows()
{
    const auto overview = call([] { return StatisticsApi().getOverview(); });
    endpointRow("overview", overview, "GET", "/api/statistics/overview",
                R"({"todayStudyMinutes":30,"weeklyStudyMinutes":200,"monthlyStudyMinutes":900,"todayCompletedTasks":1,)"
                R"("todayTotalTasks":3,"weeklyCompletionRate":0.5,"streakDays":2})",
                "stats:30:0.5");
    // The same reply as above without monthlyStudyMinutes. The text from describe doesn't show
    // that field, so only the error reveals that it is required.
    endpointRow("overview without monthly minutes", overview, "GET", "/api/statistics/overview",
                R"({"todayStudyMinutes":30,"weeklyStudyMinutes":200,"todayCompletedTasks":1,)"
                R"("todayTotalTasks":3,"weeklyCompletionRate":0.5,"streakDays":2})",
                "ParseError");

    const auto trend = call([] { return StatisticsApi().getTrend(); });
    // The call has no arguments, so type=week and days=7 are its defaults. A number as the date
    // gives an empty date and text as the minutes gives none, yet the day itself stays.
    endpointRow("trend", trend, "GET", "/api/statistics/trend?type=week&days=7",
                R"([{"date":"2026-03-01","studyMinutes":30},{},{"date":5,"studyMinutes":"30"}])",
                "[2026-03-01=30,=none,=none]");
    // An element that isn't an object fails the whole trend, even after a valid one.
    endpointRow("trend with a number", trend, "GET", "/api/statistics/trend?type=week&days=7", R"([{},3])",
                "ParseError");
    endpointRow("trend as an object", trend, "GET", "/api/statistics/trend?type=week&days=7", R"({"items":[]})",
                "ParseError");

    const auto distribution = call([] { return StatisticsApi().getCourseDistribution(); });
    const QByteArray target = "/api/statistics/course-distribution?days=7";
    // A pair is read as course id and minutes: [5,120] gives 5:120. A list with one value is too
    // short, so even its id 5 is dropped.
    endpointRow("distribution of pairs and odd shapes", distribution, "GET", target, R"([[5,120],[5],"x"])",
                "[5:120,none:0,none:0]");
    // Objects and pairs may be mixed. In [2,"9",true] the id 2 stays, the text "9" counts as 0
    // minutes and the third value is ignored; null and 7 become empty entries.
    endpointRow("distribution keeps objects and the first two values", distribution, "GET", target,
                R"([{"courseId":1,"courseName":"高数","totalMinutes":3},[2,"9",true],null,7])",
                "[1:3,2:0,none:0,none:0]");
    // Minutes keep their fraction (0.5) and fall back to 0 when missing or null. An id must be a
    // whole number: "3" and 4.5 both give none.
    endpointRow(
        "distribution minutes missing, null or fractional", distribution, "GET", target,
        R"([{"courseId":1},{"courseId":2,"totalMinutes":null},{"courseId":"3","totalMinutes":0.5},{"courseId":4.5}])",
        "[1:0,2:0,none:0.5,none:0]");
    // The tolerance ends at the outer level, where anything but a list, like this object, is an
    // error.
    endpointRow("distribution as an object", distribution, "GET", target, R"({"items":[]})", "ParseError");
    endpointRow("distribution as null", distribution, "GET", target, "null", "none");
}

} // namespace

class TestStatisticsApi : public QObject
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

QTEST_GUILESS_MAIN(TestStatisticsApi)
#include "tst_statistics_api.moc"
