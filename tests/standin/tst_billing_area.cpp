// The stand-in's model routing and credit orders: the catalogue with its
// "auto" row, the preference, orders that turn paid after the set delay
// and add their credits once, and the switch without an upstream service.

#include "api/agent_api.h"
#include "api/billing_api.h"
#include "api/quota_api.h"
#include "standin.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

class TestBillingArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueAndPreference()
    {
        StandInEnv env;
        bm::test::signInStudent();
        AgentApi agent;
        const auto rows = bm::test::waitFor(agent.agentModels());
        QVERIFY(rows.data);
        // The "auto" row and one real model; "auto" comes first and is the default.
        QCOMPARE(rows.data->size(), 2);
        QCOMPARE(rows.data->first().value(QStringLiteral("key")).toString(), QStringLiteral("auto"));
        QCOMPARE(rows.data->first().value(QStringLiteral("default")).toBool(), true);
        const auto info = bm::test::waitFor(agent.agentModelInfo());
        QVERIFY(info.data && info.data->model);
        bm::test::waitFor(agent.saveAgentModelPreference(QStringLiteral("auto")));
        try {
            bm::test::waitFor(agent.saveAgentModelPreference(QStringLiteral("no-such-model")));
            // Reached only if the call did not throw, so that a silently accepted key fails the
            // test.
            QFAIL("an unknown model was stored");
        } catch (const ApiError &e) {
            QVERIFY(e.isRefused());
            // The service's own text must reach the caller unchanged.
            QCOMPARE(e.serverMessage(), QStringLiteral("没有这个模型"));
        }
    }

    void anOrderTurnsPaidAfterTheDelayAndCreditsOnce()
    {
        StandInEnv env;
        qint64 now = 1'800'000'000'000;
        // The clock reads `now` by reference, so adding to the variable moves the service's time
        // at once.
        env.store().setClock([&] { return now; });
        env.store().orderPaidAfterMs = 3000;
        bm::test::signInStudent();
        BillingApi billing;
        // Taken before the order, so that the last check does not depend on the seeded balance.
        const qint64 before = bm::test::waitFor(QuotaApi().fetch()).data->paidBalance;
        const auto created = bm::test::waitFor(billing.createOrder(QStringLiteral("FLAGSHIP")));
        QVERIFY(created.data);
        QCOMPARE(created.data->planLabel, QStringLiteral("旗舰版"));
        QCOMPARE(created.data->amountCents, qint64(15000));
        QCOMPARE(created.data->quota, qint64(10000));
        QVERIFY(!created.data->paid());
        now += 2000;
        auto orders = bm::test::waitFor(billing.myOrders());
        // 2000 ms have passed of the 3000 set above, so the order is still open.
        QVERIFY(!PaymentOrderModel::find(*orders.data, created.data->orderId)->paid());
        now += 1500;
        orders = bm::test::waitFor(billing.myOrders());
        // 2000 + 1500 = 3500 ms is past the delay, and the same order now reads as paid.
        QVERIFY(PaymentOrderModel::find(*orders.data, created.data->orderId)->paid());
        // One more listing after the order was paid: if each listing added the credits, the
        // balance would rise by more than 10000.
        bm::test::waitFor(billing.myOrders());
        QCOMPARE(bm::test::waitFor(QuotaApi().fetch()).data->paidBalance, before + 10000);
        try {
            bm::test::waitFor(billing.createOrder(QStringLiteral("FREE")));
            QFAIL("an unknown plan was ordered");
        } catch (const ApiError &e) {
            QVERIFY(e.isRefused());
        }
    }

    void withoutUpstreamTheCatalogueIsEmptyAndOrdersStayUnpaid()
    {
        StandInEnv env;
        qint64 now = 1'800'000'000'000;
        env.store().setClock([&] { return now; });
        env.store().noUpstream = true;
        bm::test::signInStudent();
        QVERIFY(bm::test::waitFor(AgentApi().agentModels()).data->isEmpty());
        BillingApi billing;
        const auto created = bm::test::waitFor(billing.createOrder(QStringLiteral("PRO")));
        // An hour goes by, 3,600,000 ms, and the order must still be unpaid.
        now += 3600'000;
        const auto orders = bm::test::waitFor(billing.myOrders());
        QVERIFY(!PaymentOrderModel::find(*orders.data, created.data->orderId)->paid());
    }

    void options()
    {
        QString error;
        auto parsed = standin::parseOptions({QStringLiteral("standin"), QStringLiteral("--order-paid-after"),
                                             QStringLiteral("2"), QStringLiteral("--no-upstream")},
                                            &error);
        QVERIFY2(parsed, qPrintable(error));
        // The option is given in seconds and stored in milliseconds: 2 becomes 2000.
        QCOMPARE(parsed->orderPaidAfterMs, qint64(2000));
        QVERIFY(parsed->noUpstream);
        // Parsing again without switches shows that the defaults apply and nothing stays from the
        // first call.
        parsed = standin::parseOptions({QStringLiteral("standin")}, &error);
        QCOMPARE(parsed->orderPaidAfterMs, standin::Store::kDefaultOrderPaidAfterMs);
        QVERIFY(!parsed->noUpstream);
        // A negative delay makes parsing fail as a whole.
        QVERIFY(!standin::parseOptions(
            {QStringLiteral("standin"), QStringLiteral("--order-paid-after"), QStringLiteral("-1")}, &error));
    }
};

QTEST_MAIN(TestBillingArea)
#include "tst_billing_area.moc"
