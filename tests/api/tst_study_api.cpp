/*
 * Checks StudyApi: the chapter lists, a single lesson and marking a lesson complete. rows() lists
 * the calls with the request they should send and the result as text from the describe overloads,
 * and requests() runs them on the shared fixture. The lists are read leniently, whereas a lesson
 * of the wrong shape is an error.
 */
#include "api/study_api.h"
#include "endpoint_table.h"

namespace bm {
QString describe(const CetMainChapter &c)
{
    return QStringLiteral("%1:%2/%3%4").arg(c.key).arg(c.doneCount).arg(c.itemCount).arg(c.unitLabel);
}
QString describe(const CetSubChapter &s)
{
    // lessonId() is asked only when the sub-chapter is openable; otherwise "-" takes its place.
    // Title and done mark go into one arg call, so a "%4" inside a title isn't replaced by the
    // mark.
    return QStringLiteral("%1#%2:%3%4")
        .arg(s.openable() ? QString::number(s.lessonId()) : QStringLiteral("-"))
        .arg(s.sortOrder)
        .arg(s.title, s.done ? QStringLiteral("!") : QString());
}
QString describe(const CetLesson &l)
{
    return QStringLiteral("lesson:%1|%2|%3").arg(l.title, l.category).arg(l.done);
}
} // namespace bm

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    const auto main = call([] { return StudyApi().mainChapters(u"CET4"_s); });
    // The stray number 1 is skipped without failing the list. The reply has no unit, so the 讲 in
    // the expected text is supplied on the client side.
    endpointRow("main chapters", main, "GET", "/api/study/main-chapters?level=CET4",
                R"([{"key":"GRAMMAR","itemCount":5,"doneCount":2},1])", "[GRAMMAR:2/5讲]");
    // An object instead of a list gives an empty list here, not a ParseError.
    endpointRow("main chapters as an object", main, "GET", "/api/study/main-chapters?level=CET4", "{}", "[]");
    // The category must be percent-encoded: a bare "&" would end the parameter, so it goes as %26
    // and the spaces as %20. The second entry has neither id nor sortOrder and reads as "-#0".
    endpointRow("sub-chapters", call([] { return StudyApi().subChapters(u"CET6"_s, u"阅读 & 写作"_s); }), "GET",
                "/api/study/sub-chapters?level=CET6&category=%E9%98%85%E8%AF%BB%20%26%20%E5%86%99%E4%BD%9C",
                R"([{"id":3,"sortOrder":1,"title":"t","done":true},{"title":"u"}])", "[3#1:t!,-#0:u]");
    // The reply leaves out done, which then reads as false and prints 0.
    endpointRow("lesson", call([] { return StudyApi().lesson(12); }), "GET", "/api/study/lesson/12",
                R"({"id":12,"title":"倒装","category":"GRAMMAR"})", "lesson:倒装|GRAMMAR|0");
    endpointRow("lesson as a list", call([] { return StudyApi().lesson(12); }), "GET", "/api/study/lesson/12", "[]",
                "ParseError");
    // The answer is handed on as plain JSON, and null data as no result.
    endpointRow("complete lesson", call([] { return StudyApi().completeLesson(12); }), "POST",
                "/api/study/lesson/12/complete", R"({"done":true})", R"({"done":true})");
    endpointRow("complete lesson without data", call([] { return StudyApi().completeLesson(12); }), "POST",
                "/api/study/lesson/12/complete", "null", "none");
}

} // namespace

class TestStudyApi : public QObject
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

QTEST_GUILESS_MAIN(TestStudyApi)
#include "tst_study_api.moc"
