#include "api/wrong_question_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const WrongQuestionModel &w)
{
    return u"wrong:"_s + QString::number(w.id);
}
} // namespace bm

namespace {

const QByteArray kWrong = R"({"id":4,"questionContent":"q","errorType":"CONCEPT","masteryLevel":1,"reviewCount":0})";

void rows()
{
    auto row = [](const char *name, EndpointCall c, const char *method, const QByteArray &target,
                  const QByteArray &body, const QByteArray &reply, const char *parsed) {
        QTest::newRow(name) << c << QByteArray(method) << target << body << reply << QString::fromUtf8(parsed);
    };
    const QByteArray page = R"({"items":[)" + kWrong + "]}";
    row("book", call([] { return WrongQuestionApi().getWrongQuestions(); }), "GET",
        "/api/wrong-questions?page=1&size=20", {}, page, "[wrong:4]");
    row("book of a course", call([] { return WrongQuestionApi().getWrongQuestions(7); }), "GET",
        "/api/wrong-questions?courseId=7&page=1&size=20", {}, page, "[wrong:4]");
    row("book, 100", call([] { return WrongQuestionApi().getWrongQuestions(std::nullopt, 100); }), "GET",
        "/api/wrong-questions?page=1&size=100", {}, page, "[wrong:4]");
    row("book with a bad entry", call([] { return WrongQuestionApi().getWrongQuestions(); }), "GET",
        "/api/wrong-questions?page=1&size=20", {}, R"({"items":[{"id":4,"courseId":"7"}]})", "ParseError");
    row("book as a bare list", call([] { return WrongQuestionApi().getWrongQuestions(); }), "GET",
        "/api/wrong-questions?page=1&size=20", {}, "[" + kWrong + "]", "ParseError");

    row("add by hand", call([] {
            return WrongQuestionApi().create(OrderedJsonWriter()
                                                 .add(u"questionContent"_s, u"1+1"_s)
                                                 .add(u"userAnswer"_s, u"3"_s)
                                                 .add(u"correctAnswer"_s, u"2"_s)
                                                 .add(u"analysis"_s, QString())
                                                 .add(u"errorType"_s, u"CONCEPT"_s));
        }),
        "POST", "/api/wrong-questions",
        R"({"questionContent":"1+1","userAnswer":"3","correctAnswer":"2","analysis":"","errorType":"CONCEPT"})",
        kWrong, "wrong:4");
    row("review", call([] { return WrongQuestionApi().review(4); }), "PUT", "/api/wrong-questions/4/review", {}, "",
        "none");
    row("delete", call([] { return WrongQuestionApi().remove(4); }), "DELETE", "/api/wrong-questions/4", {}, "",
        "none");
}

} // namespace

class TestWrongQuestionApi : public QObject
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

QTEST_GUILESS_MAIN(TestWrongQuestionApi)
#include "tst_wrong_question_api.moc"
