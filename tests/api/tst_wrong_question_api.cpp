/*
 * Checks the requests and decoded replies of WrongQuestionApi, covering the paged list, adding,
 * reviewing and deleting. A single sample question serves both as the list entry and as the reply
 * to an add, so those rows expect the same id. The table is filled in requests_data and run row by
 * row by requests.
 */
#include "api/wrong_question_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
// Shows the id alone, so a passing row proves which question was decoded but says nothing about
// its other fields.
QString describe(const WrongQuestionModel &w)
{
    return u"wrong:"_s + QString::number(w.id);
}
} // namespace bm

namespace {

const QByteArray kWrong = R"({"id":4,"questionContent":"q","errorType":"CONCEPT","masteryLevel":1,"reviewCount":0})";

void rows()
{
    const QByteArray page = R"({"items":[)" + kWrong + "]}";
    endpointRow("book", call([] { return WrongQuestionApi().getWrongQuestions(); }), "GET",
                "/api/wrong-questions?page=1&size=20", {}, page, "[wrong:4]");
    endpointRow("book of a course", call([] { return WrongQuestionApi().getWrongQuestions(7); }), "GET",
                "/api/wrong-questions?courseId=7&page=1&size=20", {}, page, "[wrong:4]");
    // The course comes first in the parameter list, so std::nullopt is needed to reach the size;
    // it also keeps courseId out of the query.
    endpointRow("book, 100", call([] { return WrongQuestionApi().getWrongQuestions(std::nullopt, 100); }), "GET",
                "/api/wrong-questions?page=1&size=100", {}, page, "[wrong:4]");
    // An entry that fails to decode, here one with courseId as text, fails the whole page and is
    // not skipped.
    endpointRow("book with a bad entry", call([] { return WrongQuestionApi().getWrongQuestions(); }), "GET",
                "/api/wrong-questions?page=1&size=20", {}, R"({"items":[{"id":4,"courseId":"7"}]})", "ParseError");
    // The entry itself is valid here; the call fails because the list is not wrapped in an object
    // under "items".
    endpointRow("book as a bare list", call([] { return WrongQuestionApi().getWrongQuestions(); }), "GET",
                "/api/wrong-questions?page=1&size=20", {}, "[" + kWrong + "]", "ParseError");

    // The body must follow the order of the add calls, which a QJsonObject would sort, putting
    // analysis first. The null QString is still sent, as "".
    endpointRow("add by hand", call([] {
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
    endpointRow("review", call([] { return WrongQuestionApi().review(4); }), "PUT", "/api/wrong-questions/4/review", {},
                "", "none");
    endpointRow("delete", call([] { return WrongQuestionApi().remove(4); }), "DELETE", "/api/wrong-questions/4", {}, "",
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
