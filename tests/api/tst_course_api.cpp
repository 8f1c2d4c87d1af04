/*
 * Checks the course calls: listing, reading and changing courses, their materials, chapter
 * practice and videos. requests_data builds the table through the row helper, and the fixture
 * plays one row for each run of requests. Course answers are parsed and compared as "id:name",
 * while the rest are compared as JSON text. A separate test, videoIdIsPercentEncoded, skips the
 * table and looks at the raw target that the server received.
 */
#include "api/course_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;

namespace bm {
QString describe(const CourseModel &c)
{
    return QStringLiteral("%1:%2").arg(c.id).arg(c.name);
}
} // namespace bm

namespace {
// Serves both as the argument of the create and update calls and as the source of the expected
// body, so the two cannot drift apart. The rows therefore check that the body is passed on
// unchanged, not how a course is written as JSON.
CourseModel sampleCourse()
{
    CourseModel c;
    c.name = QStringLiteral("高等数学");
    c.teacher = QStringLiteral("王老师");
    c.credit = 4;
    c.color = QStringLiteral("#4F46E5");
    c.schedules = QList<ScheduleModel>{
        {1, QStringLiteral("08:00"), QStringLiteral("09:40"), QStringLiteral("A101"), std::nullopt}};
    return c;
}
} // namespace

class TestCourseApi : public QObject
{
    Q_OBJECT
private:
    // Qt Test runs all rows and tests on one object, so this fixture lives through the whole run.
    SignedInEndpointFixture m_env;

    static void row(const char *name, const EndpointCall &call, const char *verb, const char *path,
                    const QString &query, const QByteArray &body, const QByteArray &data, const QString &result)
    {
        // The inner brackets matter: path is a plain char pointer, and adding '?' to it directly
        // would move the pointer instead of joining text. With them, "/api/courses" and
        // "page=1&size=20" give "/api/courses?page=1&size=20". The query is used as given, so it
        // must already be encoded.
        const QByteArray target = query.isEmpty() ? QByteArray(path) : path + ('?' + query.toUtf8());
        QTest::newRow(name) << call << QByteArray(verb) << target << body << data << result;
    }

private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        // A null string is empty, so row leaves out the question mark.
        const QString none;
        const QString error = QStringLiteral("ParseError");
        const QByteArray noBody;
        const QByteArray course = R"({"id":5,"name":"高等数学","credit":4})";
        // The first toJson gives the value that JsonBody takes in the calls below, the second its
        // bytes.
        const QByteArray courseBody = sampleCourse().toJson().toJson();

        // The call takes no page argument and returns just the two items; the total of 45 does not
        // lead to further requests. The items carry no credit, so that key is optional.
        row("getCourses asks for the first 20", call([=] { return CourseApi().getCourses(); }), "GET", "/api/courses",
            "page=1&size=20", noBody, R"({"items":[{"id":1,"name":"英语"},{"id":2,"name":"物理"}],"total":45})",
            "[1:英语,2:物理]");
        row("getCourses: data a list", call([=] { return CourseApi().getCourses(); }), "GET", "/api/courses",
            "page=1&size=20", noBody, R"([{"id":1,"name":"英语"}])", error);
        row("getCourses: items missing", call([=] { return CourseApi().getCourses(); }), "GET", "/api/courses",
            "page=1&size=20", noBody, R"({"total":0})", error);
        // An id sent as text is not converted, and one bad course fails the whole list.
        row("getCourses: a bad course", call([=] { return CourseApi().getCourses(); }), "GET", "/api/courses",
            "page=1&size=20", noBody, R"({"items":[{"id":"1","name":"英语"}]})", error);
        // Null is an empty outcome, while an object without items, two rows up, is an error.
        row("getCourses: data null", call([=] { return CourseApi().getCourses(); }), "GET", "/api/courses",
            "page=1&size=20", noBody, "null", "none");
        row("getCourse", call([=] { return CourseApi().getCourse(qint64(5)); }), "GET", "/api/courses/5", none, noBody,
            course, "5:高等数学");
        row("getCourse: name missing", call([=] { return CourseApi().getCourse(qint64(5)); }), "GET", "/api/courses/5",
            none, noBody, R"({"id":5})", error);
        row("createCourse", call([=] { return CourseApi().createCourse(JsonBody(sampleCourse().toJson())); }), "POST",
            "/api/courses", none, courseBody, course, "5:高等数学");
        row("updateCourse",
            call([=] { return CourseApi().updateCourse(qint64(5), JsonBody(sampleCourse().toJson())); }), "PUT",
            "/api/courses/5", none, courseBody, course, "5:高等数学");
        row("updateCourse: data a list",
            call([=] { return CourseApi().updateCourse(qint64(5), JsonBody(sampleCourse().toJson())); }), "PUT",
            "/api/courses/5", none, courseBody, "[]", error);
        // The data is returned untouched, so even plain text passes where the other calls expect
        // an object.
        row("deleteCourse takes any data", call([=] { return CourseApi().deleteCourse(qint64(5)); }), "DELETE",
            "/api/courses/5", none, noBody, R"("deleted")", R"("deleted")");
        row("getMaterialsStatus", call([=] { return CourseApi().getMaterialsStatus(qint64(5)); }), "GET",
            "/api/courses/5/materials", none, noBody, R"({"status":"READY"})", R"({"status":"READY"})");
        row("getMaterialsStatus: data a list", call([=] { return CourseApi().getMaterialsStatus(qint64(5)); }), "GET",
            "/api/courses/5/materials", none, noBody, "[]", error);
        row("generateMaterials", call([=] { return CourseApi().generateMaterials(qint64(5)); }), "POST",
            "/api/courses/5/materials", none, noBody, R"({"status":"GENERATING"})", R"({"status":"GENERATING"})");
        row("getMaterialContent", call([=] { return CourseApi().getMaterialContent(qint64(5)); }), "GET",
            "/api/courses/5/materials/content", none, noBody, R"({"chapters":[]})", R"({"chapters":[]})");
        row("getChapterPractice", call([=] { return CourseApi().getChapterPractice(qint64(5)); }), "GET",
            "/api/courses/5/chapter-practice", none, noBody, "{}", "{}");
        row("generateChapterPractice", call([=] { return CourseApi().generateChapterPractice(qint64(5)); }), "POST",
            "/api/courses/5/chapter-practice/generate", none, noBody, "{}", "{}");
        row("getChapterQuestions", call([=] { return CourseApi().getChapterQuestions(qint64(5), qint64(2)); }), "GET",
            "/api/courses/5/chapter-practice/2/questions", none, noBody, R"({"questions":[]})", R"({"questions":[]})");
        // The list is wrapped under "answers". QJsonObject keeps its keys sorted, so "answer"
        // comes before "index" in the expected body although index is inserted first.
        row("submitChapterPractice", call([=] {
                return CourseApi().submitChapterPractice(
                    qint64(5), qint64(2),
                    QJsonArray{
                        QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("answer"), QStringLiteral("B")}}});
            }),
            "POST", "/api/courses/5/chapter-practice/2/submit", none, R"({"answers":[{"answer":"B","index":0}]})",
            R"({"correct":1})", R"({"correct":1})");
        row("getCourseVideos", call([=] { return CourseApi().getCourseVideos(qint64(5)); }), "GET",
            "/api/courses/5/videos", none, noBody, R"({"videos":[]})", R"({"videos":[]})");
        row("getVideoPages", call([=] { return CourseApi().getVideoPages(qint64(5), QStringLiteral("BV1xK4y1")); }),
            "GET", "/api/courses/5/videos/BV1xK4y1/pages", none, noBody, R"({"pages":[]})", R"({"pages":[]})");
        // Unescaped, the slash would add a path segment and the question mark would start a query,
        // so the request would miss the pages path. They must go out as %2F and %3F.
        row("getVideoPages: the id stays one segment",
            call([=] { return CourseApi().getVideoPages(qint64(5), QStringLiteral("a/b?c")); }), "GET",
            "/api/courses/5/videos/a%2Fb%3Fc/pages", none, noBody, "{}", "{}");
    }
    void requests() { m_env.runRow(); }

    // Adds '#' to the characters checked in the table. Left bare, it would start a fragment, and
    // "/pages" would never be sent.
    void videoIdIsPercentEncoded()
    {
        // The answer has to be set before the call is made, and the call has to finish before the
        // server's last request is read.
        m_env.answerWith("{}");
        bm::test::waitFor(CourseApi().getVideoPages(5, QStringLiteral("a/b?c#d")));
        QCOMPARE(m_env.server().last().target, QByteArray("/api/courses/5/videos/a%2Fb%3Fc%23d/pages"));
    }
};

QTEST_GUILESS_MAIN(TestCourseApi)
#include "tst_course_api.moc"
