/*
 * Checks WordApi from a data table: each row pairs a call with the method, path and body it has to
 * send, a server reply, and the text expected for the decoded result. The describe overloads
 * produce that text. requests_data sets up the columns before the rows that fill them, and Qt Test
 * then runs requests once per row on the same fixture.
 */
#include "api/word_api.h"
#include "endpoint_table.h"

namespace bm {
QString describe(const WordStage &s)
{
    return QStringLiteral("stage:%1").arg(s.learnedCount);
}
QString describe(const WordTodayTask &t)
{
    return QStringLiteral("today:%1+%2").arg(t.newCount).arg(t.reviewCount);
}
QString describe(const CetWordList &w)
{
    QStringList ids;
    // An entry that is not a map would add an empty id here and read "1,,3"; the expected
    // "words:1,3" below therefore shows that the bare 2 was dropped while decoding.
    for (const QVariant &word : w.words)
        ids << word.toMap().value(QStringLiteral("id")).toString();
    return QStringLiteral("words:") + ids.join(u',');
}
} // namespace bm

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    // Counts are read leniently: 2.9 is cut to 2, and an object without learnedCount gives 0.
    endpointRow("stages", call([] { return WordApi().stages(); }), "GET", "/api/words/stages", {},
                R"([{"level":"CET4","learnedCount":12},{"learnedCount":2.9},{}])", "[stage:12,stage:2,stage:0]");
    endpointRow("stages of texts", call([] { return WordApi().stages(); }), "GET", "/api/words/stages", {},
                R"(["CET4","CET6"])", "ParseError");
    // Leniency ends at the type: a count sent as text fails the whole call instead of becoming 3.
    endpointRow("stage with a text count", call([] { return WordApi().stages(); }), "GET", "/api/words/stages", {},
                R"([{"learnedCount":"3"}])", "ParseError");
    endpointRow("stages as an object", call([] { return WordApi().stages(); }), "GET", "/api/words/stages", {}, "{}",
                "ParseError");
    endpointRow("today", call([] { return WordApi().todayTask(u"CET4"_s); }), "GET", "/api/words/today?level=CET4", {},
                R"({"newWords":[],"newCount":10,"reviewCount":4.5})", "today:10+4");
    endpointRow("today without counts", call([] { return WordApi().todayTask(u"CET4"_s); }), "GET",
                "/api/words/today?level=CET4", {}, "{}", "today:0+0");
    endpointRow("progress", call([] { return WordApi().progress(u"CET6"_s); }), "GET", "/api/words/progress?level=CET6",
                {}, R"({"learned":3})", R"({"learned":3})");
    endpointRow("progress as a list", call([] { return WordApi().progress(u"CET6"_s); }), "GET",
                "/api/words/progress?level=CET6", {}, "[]", "ParseError");
    endpointRow("quiz pool", call([] { return WordApi().quizPool(u"CET4"_s); }), "GET",
                "/api/words/quiz-pool?level=CET4&limit=20", {}, "[]", "words:");
    // A null reply yields "none", whereas the empty list above still yields a word list, only with
    // no ids.
    endpointRow("quiz pool of another level", call([] { return WordApi().quizPool(u"CET6"_s); }), "GET",
                "/api/words/quiz-pool?level=CET6&limit=20", {}, "null", "none");
    endpointRow("custom words", call([] { return WordApi().customWords(u"CET4"_s, 15); }), "GET",
                "/api/words/custom?level=CET4&count=15", {}, R"([{"id":1},2,{"id":3}])", "words:1,3");
    endpointRow("custom words as an object", call([] { return WordApi().customWords(u"CET4"_s, 15); }), "GET",
                "/api/words/custom?level=CET4&count=15", {}, "{}", "ParseError");
    // The +, & and = inside the word must be percent-encoded; a bare & would end the value and
    // start a second parameter c.
    endpointRow("example", call([] { return WordApi().example(u"a+b&c=d"_s); }), "GET",
                "/api/words/example?word=a%2Bb%26c%3Dd", {}, R"({"sentence":"s"})", R"({"sentence":"s"})");
    // QJsonObject keeps its keys sorted, so the body has correct before wordId although wordId was
    // inserted first; the array keeps its order.
    endpointRow("answers", call([] {
                    return WordApi().submitAnswers(
                        QJsonArray{QJsonObject{{u"wordId"_s, 1}, {u"correct"_s, true}},
                                   QJsonObject{{u"wordId"_s, 2}, {u"correct"_s, false}, {u"typed"_s, u"aple"_s}}});
                }),
                "POST", "/api/words/answers",
                R"({"answers":[{"correct":true,"wordId":1},{"correct":false,"typed":"aple","wordId":2}]})",
                R"({"accuracy":50})", R"({"accuracy":50})");
}

} // namespace

class TestWordApi : public QObject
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

QTEST_GUILESS_MAIN(TestWordApi)
#include "tst_word_api.moc"
