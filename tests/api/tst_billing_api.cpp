#include "api/billing_api.h"
#include "endpoint_harness.h"

using namespace bm;
using namespace bm::test;

namespace bm {
QString summary(const PaymentOrderModel &o)
{
    return QStringLiteral("#%1 %2 %3 paid=%4").arg(o.orderId).arg(o.planLabel).arg(o.amountCents).arg(o.paid());
}
QString summary(const QList<PaymentOrderModel> &orders)
{
    QStringList out;
    for (const PaymentOrderModel &o : orders)
        out << summary(o);
    return out.join(QLatin1Char(','));
}
} // namespace bm

using Call = EndpointCall<BillingApi>;
Q_DECLARE_METATYPE(Call)

class TestBillingApi : public QObject
{
    Q_OBJECT
private:
    EndpointHarness m_env;

private Q_SLOTS:
    void billing_data()
    {
        addEndpointColumns<BillingApi>();
        const QByteArray order = R"({"orderId":3,"plan":"PRO","amountCents":8000,"quota":4000,"status":"PENDING"})";
        QTest::newRow("myOrders") << call(&BillingApi::myOrders) << QByteArray("GET") << "/api/billing/orders"
                                  << QString() << QByteArray() << QByteArray("[" + order + ","
                                             R"({"orderId":2,"plan":"FLAGSHIP","planLabel":"旗舰版",)"
                                             R"("amountCents":15000,"quota":10000,"status":"PAID"}])")
                                  << "#3 PRO 8000 paid=0,#2 旗舰版 15000 paid=1";
        QTest::newRow("myOrders: data a map") << call(&BillingApi::myOrders) << QByteArray("GET")
                                              << "/api/billing/orders" << QString() << QByteArray() << order
                                              << "error";
        QTest::newRow("myOrders: an order without quota")
            << call(&BillingApi::myOrders) << QByteArray("GET") << "/api/billing/orders" << QString() << QByteArray()
            << QByteArray(R"([{"orderId":3,"plan":"PRO","amountCents":8000,"status":"PAID"}])") << "error";
        QTest::newRow("createOrder") << call(&BillingApi::createOrder, QStringLiteral("PRO")) << QByteArray("POST")
                                     << "/api/billing/orders" << QString() << QByteArray(R"({"plan":"PRO"})") << order
                                     << "#3 PRO 8000 paid=0";
        QTest::newRow("createOrder: data a list")
            << call(&BillingApi::createOrder, QStringLiteral("FLAGSHIP")) << QByteArray("POST") << "/api/billing/orders"
            << QString() << QByteArray(R"({"plan":"FLAGSHIP"})") << QByteArray("[]") << "error";
    }
    void billing()
    {
        runEndpointRow<BillingApi>(m_env);
    }
};

QTEST_GUILESS_MAIN(TestBillingApi)
#include "tst_billing_api.moc"
