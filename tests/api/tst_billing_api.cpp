/*
 * Checks listing and creating payment orders, with one table row per request and answer.
 * billing_data adds the columns and rows, and billing runs once for each row through the shared
 * fixture. Parsed orders are compared as the short text that describe builds, so a row can state
 * its outcome in one string.
 */
#include "api/billing_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;

namespace bm {
// The bool goes through the integer form of arg, so paid prints as 0 or 1, not as false or true.
QString describe(const PaymentOrderModel &o)
{
    return QStringLiteral("#%1 %2 %3 paid=%4").arg(o.orderId).arg(o.planLabel).arg(o.amountCents).arg(o.paid());
}
} // namespace bm

class TestBillingApi : public QObject
{
    Q_OBJECT
private:
    SignedInEndpointFixture m_env;

private Q_SLOTS:
    void billing_data()
    {
        addEndpointColumns();
        // This order has no planLabel, so its label falls back to the plan code: "#3 PRO 8000
        // paid=0". PENDING counts as unpaid.
        const QByteArray order = R"({"orderId":3,"plan":"PRO","amountCents":8000,"quota":4000,"status":"PENDING"})";
        QTest::newRow("myOrders") << call([=] { return BillingApi().myOrders(); }) << QByteArray("GET")
                                  << QByteArray("/api/billing/orders") << QByteArray()
                                  << QByteArray("[" + order
                                                + ","
                                                  R"({"orderId":2,"plan":"FLAGSHIP","planLabel":"旗舰版",)"
                                                  R"("amountCents":15000,"quota":10000,"status":"PAID"}])")
                                  << "[#3 PRO 8000 paid=0,#2 旗舰版 15000 paid=1]";
        QTest::newRow("myOrders: data a map")
            << call([=] { return BillingApi().myOrders(); }) << QByteArray("GET") << QByteArray("/api/billing/orders")
            << QByteArray() << order << "ParseError";
        // One incomplete order fails the whole list. Quota is required even though describe does
        // not print it, so only this row notices if it becomes optional.
        QTest::newRow("myOrders: an order without quota")
            << call([=] { return BillingApi().myOrders(); }) << QByteArray("GET") << QByteArray("/api/billing/orders")
            << QByteArray() << QByteArray(R"([{"orderId":3,"plan":"PRO","amountCents":8000,"status":"PAID"}])")
            << "ParseError";
        QTest::newRow("createOrder") << call([=] { return BillingApi().createOrder(QStringLiteral("PRO")); })
                                     << QByteArray("POST") << QByteArray("/api/billing/orders")
                                     << QByteArray(R"({"plan":"PRO"})") << order << "#3 PRO 8000 paid=0";
        // A list is refused even when empty; creating an order must answer with a single object.
        QTest::newRow("createOrder: data a list")
            << call([=] { return BillingApi().createOrder(QStringLiteral("FLAGSHIP")); }) << QByteArray("POST")
            << QByteArray("/api/billing/orders") << QByteArray(R"({"plan":"FLAGSHIP"})") << QByteArray("[]")
            << "ParseError";
    }
    void billing() { m_env.runRow(); }
};

QTEST_GUILESS_MAIN(TestBillingApi)
#include "tst_billing_api.moc"
