/*
 * Checks QuestionBankApi in two ways. Plain JSON calls go through the endpoint table: rows() lists
 * the calls with the expected request and outcome, and requests() runs them one by one. The upload
 * of a bank file has its own data-driven test, because its multipart body is examined part by
 * part. Both use the same fixture and its server, so importBank clears the recorded requests
 * before it sends.
 */
#include "api/question_bank_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const QuestionBankModel &b)
{
    // The count appears only when the bank carries a question list, so "bank:3" (no list) differs
    // from "bank:3:0 questions" (an empty one).
    QString text = u"bank:"_s + QString::number(b.id);
    if (b.questions)
        text += u":%1 questions"_s.arg(b.questions->size());
    return text;
}
QString describe(const PracticeResultModel &p)
{
    return u"result:%1/%2"_s.arg(p.correct).arg(p.total);
}
} // namespace bm

namespace {

void rows()
{
    // These rows give {} as the request body, since a GET sends none. The answer must be a bare
    // array: the object with items below is refused, unlike a paged list.
    const auto all = call([] { return QuestionBankApi().getAllBanks(); });
    endpointRow("all", all, "GET", "/api/question-banks/all", {}, R"([{"id":1},{"id":2,"status":"READY"}])",
                "[bank:1,bank:2]");
    endpointRow("all as a paged object", all, "GET", "/api/question-banks/all", {}, R"({"items":[{"id":1}]})",
                "ParseError");
    endpointRow("all with a text element", all, "GET", "/api/question-banks/all", {}, R"(["x"])", "ParseError");
    endpointRow("all as null", all, "GET", "/api/question-banks/all", {}, "null", "none");

    endpointRow("bank of a course", call([] { return QuestionBankApi().getBankForCourse(7); }), "GET",
                "/api/question-banks/course/7", {}, R"({"id":3})", "bank:3");
    endpointRow("regenerate", call([] { return QuestionBankApi().regenerate(7); }), "POST",
                "/api/question-banks/course/7/regenerate", {}, R"({"id":3,"status":"GENERATING"})", "bank:3");
    endpointRow("questions", call([] { return QuestionBankApi().getQuestions(3); }), "GET",
                "/api/question-banks/3/questions", {}, R"({"id":3,"questions":[{"id":1},{"id":2}]})",
                "bank:3:2 questions");
    // The question has a stem but no id; one such entry fails the whole bank rather than being
    // dropped from the list.
    endpointRow("questions with a bad question", call([] { return QuestionBankApi().getQuestions(3); }), "GET",
                "/api/question-banks/3/questions", {}, R"({"id":3,"questions":[{"stem":"s"}]})", "ParseError");

    // The caller passes only the array of answers; the API wraps it in an object under "items".
    endpointRow("submit", call([] {
                    return QuestionBankApi().submit(
                        3, QJsonArray{QJsonObject{{u"questionId"_s, 1}, {u"userAnswer"_s, u"A"_s}}});
                }),
                "POST", "/api/question-banks/3/submit", R"({"items":[{"questionId":1,"userAnswer":"A"}]})",
                R"({"total":1,"correct":1,"masteredCount":1})", "result:1/1");
    // An empty answer list still sends "items":[] instead of leaving the key out. The total in the
    // reply is the text "1", which isn't accepted as a number.
    endpointRow("submit answered with bad counts", call([] { return QuestionBankApi().submit(3, {}); }), "POST",
                "/api/question-banks/3/submit", R"({"items":[]})", R"({"total":"1"})", "ParseError");
    endpointRow("to the wrong-answer book", call([] { return QuestionBankApi().addToWrongBook(3, 11, u"B"_s); }),
                "POST", "/api/question-banks/3/questions/11/wrong-book", R"({"userAnswer":"B"})", "", "none");
    // A null answer goes out as an empty string, so the userAnswer key is present in both cases.
    endpointRow("to the wrong-answer book unanswered", call([] { return QuestionBankApi().addToWrongBook(3, 11, {}); }),
                "POST", "/api/question-banks/3/questions/11/wrong-book", R"({"userAnswer":""})", "", "none");
    endpointRow("delete", call([] { return QuestionBankApi().deleteBank(3); }), "DELETE", "/api/question-banks/3", {},
                "", "none");
}

} // namespace

class TestQuestionBankApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

    // The file goes as the part "file" under its own name; the bank's name
    // follows trimmed, and only when something is left of it.
    void importBank_data()
    {
        // name is what the caller passes, sentName what the server should receive after trimming.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sentName"); // empty: no part
        QTest::newRow("name") << u"线性代数"_s << QByteArray("线性代数");
        QTest::newRow("trimmed") << u"  期末题库 \n"_s << QByteArray("期末题库");
        // Spaces alone trim to nothing, so this row expects the same single-part form as the empty
        // name.
        QTest::newRow("only spaces") << u"   "_s << QByteArray();
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void importBank()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, sentName);
        // The server is shared with the other tests; clearing it keeps an earlier request from
        // being taken for this one.
        m_fixture.server().clearRequests();
        // The literal has 13 bytes plus the terminator, so sizeof raw is 14 and one is taken off.
        // The length must be passed explicitly: without it QByteArray would stop at the NUL after
        // four bytes.
        static const char raw[] = "PK\x03\x04\x00\xff binary";
        const QByteArray bytes(raw, sizeof raw - 1); // binary, with a NUL inside
        // The reply must be in place before the call below, which waits for it.
        m_fixture.server().replyEnvelope("POST", u"/api/question-banks/import"_s, QJsonObject{{u"id"_s, 9}});
        const auto response = bm::test::waitFor(QuestionBankApi().importBank(u"期末 题库.docx"_s, bytes, name));
        QCOMPARE(describe(response), u"bank:9"_s);

        const FakeRequest request = m_fixture.server().last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/question-banks/import"));
        const QList<RawFormPart> parts = rawFormParts(request);
        // This check also guards the indexing below: QCOMPARE leaves the test on a mismatch, so
        // parts[0], and parts[1] when a name is expected, exist from here on.
        QCOMPARE(parts.size(), sentName.isEmpty() ? 1 : 2);
        QVERIFY(parts[0].headers.contains(R"(name="file")"));
        QVERIFY(parts[0].headers.contains(R"(filename="期末 题库.docx")"));
        // The generic type is expected even though the file name ends in .docx.
        QVERIFY(parts[0].headers.contains("Content-Type: application/octet-stream"));
        QCOMPARE(parts[0].data, bytes);
        if (!sentName.isEmpty()) {
            QVERIFY(parts[1].headers.contains(R"(name="name")"));
            // With a filename the part would be a second file; the bank's name has to be an
            // ordinary form field.
            QVERIFY(!parts[1].headers.contains("filename"));
            QCOMPARE(parts[1].data, sentName);
        }
    }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestQuestionBankApi)
#include "tst_question_bank_api.moc"
