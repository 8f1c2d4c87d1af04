#include "api/ai_api.h"
#include "endpoint_harness.h"

using namespace bm;
using namespace bm::test;

using Call = EndpointCall<AIApi>;
Q_DECLARE_METATYPE(Call)

class TestAIApi : public QObject
{
    Q_OBJECT
private:
    EndpointHarness m_env;

private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns<AIApi>();
        OrderedJsonWriter plan;
        plan.add(QStringLiteral("goal"), QStringLiteral("期末复习"))
            .add(QStringLiteral("startDate"), QStringLiteral("2025-01-01"))
            .add(QStringLiteral("endDate"), QStringLiteral("2025-01-14"))
            .add(QStringLiteral("dailyAvailableMinutes"), 90)
            .add(QStringLiteral("courseIds"), QJsonArray{1, 2});
        QTest::newRow("generatePlan sends the map as given")
            << call(&AIApi::generatePlan, JsonBody(plan)) << QByteArray("POST") << "/api/ai/generate-plan"
            << QString() << plan.toJson() << QByteArray(R"({"days":[]})") << R"({"days":[]})";
        QTest::newRow("generatePlan: data a list")
            << call(&AIApi::generatePlan, JsonBody(QJsonObject())) << QByteArray("POST") << "/api/ai/generate-plan"
            << QString() << QByteArray("{}") << QByteArray("[]") << "error";
        QTest::newRow("recognizeImage")
            << call(&AIApi::recognizeImage, QByteArray("JPEGDATA"), QStringLiteral("板书.jpg")) << QByteArray("POST")
            << "/api/ai/recognize-image" << QString() << QByteArray("file|板书.jpg|image/jpeg|8")
            << QByteArray(R"({"text":"牛顿第二定律"})") << R"({"text":"牛顿第二定律"})";
        QTest::newRow("speaking keeps its key order")
            << call(&AIApi::speaking, QStringLiteral("Hello"), QStringLiteral("interview"), QStringLiteral("s-1"))
            << QByteArray("POST") << "/api/ai/speaking" << QString()
            << QByteArray(R"({"sessionId":"s-1","scenario":"interview","message":"Hello"})")
            << QByteArray(R"({"reply":"Hi"})") << R"({"reply":"Hi"})";
        QTest::newRow("speaking: data null")
            << call(&AIApi::speaking, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"))
            << QByteArray("POST") << "/api/ai/speaking" << QString()
            << QByteArray(R"({"sessionId":"c","scenario":"b","message":"a"})") << QByteArray("null") << "none";
    }
    void requests()
    {
        runEndpointRow<AIApi>(m_env);
    }
};

QTEST_GUILESS_MAIN(TestAIApi)
#include "tst_ai_api.moc"
