#include "api/study_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    const auto main = call([] { return StudyApi().mainChapters(u"CET4"_s); });
    endpointRow("main chapters", main, "GET", "/api/study/main-chapters?level=CET4", R"([{"category":"听力"},1])",
                R"([{"category":"听力"},1])");
    endpointRow("main chapters as an object", main, "GET", "/api/study/main-chapters?level=CET4", "{}", "ParseError");
    endpointRow("sub-chapters", call([] { return StudyApi().subChapters(u"CET6"_s, u"阅读 & 写作"_s); }), "GET",
                "/api/study/sub-chapters?level=CET6&category=%E9%98%85%E8%AF%BB%20%26%20%E5%86%99%E4%BD%9C", "[]",
                "[]");
    endpointRow("lesson", call([] { return StudyApi().lesson(12); }), "GET", "/api/study/lesson/12", R"({"id":12})",
                R"({"id":12})");
    endpointRow("lesson as a list", call([] { return StudyApi().lesson(12); }), "GET", "/api/study/lesson/12", "[]",
                "ParseError");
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
