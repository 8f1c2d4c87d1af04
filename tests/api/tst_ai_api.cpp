/*
 * Checks AI calls through a table: each row holds an AIApi call, the verb, path and body it should
 * send, the data to answer with, and the text its outcome should read as. requests_data adds the
 * rows, and Qt Test then runs requests once per row, which hands the row to the fixture. A parsed
 * plan becomes text through describe, while failures and empty answers read "ParseError" and
 * "none".
 */
#include "api/ai_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;

namespace bm {
// An absent response prints as "-", so plan 8 gives "8|-", while a response holding the text {}
// gives "8|{}".
QString describe(const PlanGeneration &g)
{
    return QString::number(g.planId) + u'|' + g.rawResponse.value_or(QStringLiteral("-"));
}
} // namespace bm

class TestAIApi : public QObject
{
    Q_OBJECT
private:
    SignedInEndpointFixture m_env;

private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        // The same writer supplies both the call's argument and the expected bytes, so the row
        // fails if generatePlan adds, drops or changes a key.
        OrderedJsonWriter plan;
        plan.add(QStringLiteral("goal"), QStringLiteral("期末复习"))
            .add(QStringLiteral("startDate"), QStringLiteral("2025-01-01"))
            .add(QStringLiteral("endDate"), QStringLiteral("2025-01-14"))
            .add(QStringLiteral("dailyAvailableMinutes"), 90)
            .add(QStringLiteral("courseIds"), QJsonArray{1, 2});
        QTest::newRow("generatePlan sends the map as given")
            << call([=] { return AIApi().generatePlan(JsonBody(plan)); }) << QByteArray("POST")
            << QByteArray("/api/ai/generate-plan") << plan.toJson() << QByteArray(R"({"planId":8,"rawResponse":"{}"})")
            << "8|{}";
        QTest::newRow("generatePlan: rawResponse null")
            << call([=] { return AIApi().generatePlan(JsonBody(QJsonObject())); }) << QByteArray("POST")
            << QByteArray("/api/ai/generate-plan") << QByteArray("{}")
            << QByteArray(R"({"planId":8,"rawResponse":null})") << "8|-";
        // Only rawResponse may be empty; a plan without its id is a ParseError, not plan 0.
        QTest::newRow("generatePlan: planId missing")
            << call([=] { return AIApi().generatePlan(JsonBody(QJsonObject())); }) << QByteArray("POST")
            << QByteArray("/api/ai/generate-plan") << QByteArray("{}") << QByteArray(R"({"rawResponse":"x"})")
            << "ParseError";
        QTest::newRow("generatePlan: rawResponse not text")
            << call([=] { return AIApi().generatePlan(JsonBody(QJsonObject())); }) << QByteArray("POST")
            << QByteArray("/api/ai/generate-plan") << QByteArray("{}") << QByteArray(R"({"planId":8,"rawResponse":{}})")
            << "ParseError";
        QTest::newRow("generatePlan: data a list")
            << call([=] { return AIApi().generatePlan(JsonBody(QJsonObject())); }) << QByteArray("POST")
            << QByteArray("/api/ai/generate-plan") << QByteArray("{}") << QByteArray("[]") << "ParseError";
        // The expected body is a summary of the upload, not raw multipart bytes: field, file name,
        // type and size, where 8 is the length of JPEGDATA.
        QTest::newRow("recognizeImage") << call([=] {
            return AIApi().recognizeImage(QByteArray("JPEGDATA"), QStringLiteral("板书.jpg"));
        }) << QByteArray("POST") << QByteArray("/api/ai/recognize-image")
                                        << QByteArray("file|板书.jpg|image/jpeg|8")
                                        << QByteArray(R"({"text":"牛顿第二定律"})") << R"({"text":"牛顿第二定律"})";
        // The arguments run message, scenario, session id, but the body runs the other way, so
        // swapped arguments would show here.
        QTest::newRow("speaking keeps its key order")
            << call([=] {
                   return AIApi().speaking(QStringLiteral("Hello"), QStringLiteral("interview"), QStringLiteral("s-1"));
               })
            << QByteArray("POST") << QByteArray("/api/ai/speaking")
            << QByteArray(R"({"sessionId":"s-1","scenario":"interview","message":"Hello"})")
            << QByteArray(R"({"reply":"Hi"})") << R"({"reply":"Hi"})";
        // Null data is a valid empty outcome, "none", and not a ParseError.
        QTest::newRow("speaking: data null")
            << call([=] { return AIApi().speaking(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")); })
            << QByteArray("POST") << QByteArray("/api/ai/speaking")
            << QByteArray(R"({"sessionId":"c","scenario":"b","message":"a"})") << QByteArray("null") << "none";
    }
    void requests() { m_env.runRow(); }
};

QTEST_GUILESS_MAIN(TestAIApi)
#include "tst_ai_api.moc"
