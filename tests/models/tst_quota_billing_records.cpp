/*
 * Tests how quota and payment-order records are read from JSON and how billing plans present their
 * prices. Both JSON tables are run the same way: tryParse gives an optional, its has_value is
 * compared with the ok column, and the fields are compared only for accepted records. Numbers with
 * a fraction are cut here, not refused. The remaining tests check the built-in plan list, the
 * rounding of prices to whole yuan and the all-zero quota.
 */
#include "models/billing_models.h"
#include "models/quota_model.h"
#include "record_parse_case.h"

#include <QTest>

using namespace bm;
using bm::test::tryParse;

namespace {
using Numbers = QList<qint64>; // allowance, used, remaining, paidBalance, carry, baseQuota

// The order must match the comment on Numbers, because the rows give the six values by position.
Numbers numbersOf(const QuotaModel &q)
{
    return {q.allowance, q.used, q.remaining, q.paidBalance, q.carry, q.baseQuota};
}
} // namespace

class TestQuotaBillingRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quota_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("checkedInToday");
        QTest::addColumn<Numbers>("numbers");

        QTest::newRow("full") << QByteArray(R"({"admin":false,"checkedInToday":true,"allowance":20,"used":5,
            "remaining":15,"paidBalance":4000,"carry":3,"baseQuota":10})")
                              << true << false << true << Numbers{20, 5, 15, 4000, 3, 10};
        // Fractions are cut toward zero: 3.9 gives 3 here, and -1.5 gives -1 in the admin row.
        // remaining is read as sent, not worked out from allowance and used, which are both 0 in
        // this row.
        QTest::newRow("only remaining 3.9")
            << QByteArray(R"({"remaining":3.9})") << true << false << false << Numbers{0, 0, 3, 0, 0, 0};
        QTest::newRow("empty object") << QByteArray("{}") << true << false << false << Numbers{0, 0, 0, 0, 0, 0};
        // A null counts as missing and gives false or 0, while a value of the wrong type is
        // refused by the rows further down.
        QTest::newRow("nulls") << QByteArray(R"({"admin":null,"checkedInToday":null,"allowance":null})") << true
                               << false << false << Numbers{0, 0, 0, 0, 0, 0};
        QTest::newRow("admin, no limit") << QByteArray(R"({"admin":true,"allowance":-1.5,"used":12.0})") << true << true
                                         << false << Numbers{-1, 12, 0, 0, 0, 0};

        // Each row has to fill all the columns, but the values after ok are only fillers here:
        // quota() returns before it looks at them.
        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << false << false << Numbers{};
        };
        bad("admin as text", R"({"admin":"true"})");
        bad("checkedInToday as number", R"({"checkedInToday":1})");
        bad("remaining as text", R"({"remaining":"3"})");
        bad("baseQuota as list", R"({"baseQuota":[10]})");
        bad("not an object", "[]");
    }
    void quota()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto q = tryParse<QuotaModel>(json);
        QCOMPARE(q.has_value(), ok);
        // For refused JSON the optional is empty and must not be dereferenced below.
        if (!ok)
            return;
        QTEST(q->admin, "admin");
        QTEST(q->checkedInToday, "checkedInToday");
        QTEST(numbersOf(*q), "numbers");
    }

    void quotaEmptyIsAllZero()
    {
        const QuotaModel zero = QuotaModel::empty();
        QVERIFY(!zero.admin);
        QVERIFY(!zero.checkedInToday);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(numbersOf(zero), (Numbers{0, 0, 0, 0, 0, 0}));
        QCOMPARE(QuotaModel::fromJson(QJsonObject()), zero);
    }

    void paymentOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("orderId");
        QTest::addColumn<QString>("planLabel");
        QTest::addColumn<qint64>("amountCents");
        QTest::addColumn<qint64>("quota");
        QTest::addColumn<bool>("paid");

        // The qint64 casts are needed because Qt Test checks the type of a streamed value against
        // its column, and a bare int would not match. Plain string literals are fine, since Qt
        // Test turns them into QString.
        QTest::newRow("full") << QByteArray(R"({"orderId":41,"plan":"PRO","planLabel":"专业版","amountCents":8000,
            "quota":4000,"status":"PAID","provider":"MANUAL"})")
                              << true << qint64(41) << "专业版" << qint64(8000) << qint64(4000) << true;
        QTest::newRow("label falls back to plan")
            << QByteArray(R"({"orderId":41,"plan":"FLAGSHIP",
            "amountCents":15000,"quota":10000,"status":"PENDING"})")
            << true << qint64(41) << "FLAGSHIP" << qint64(15000) << qint64(10000) << false;
        // planLabel falls back to plan when it is null, just as when it is missing. The status
        // "paid" in lower case does not count as paid; only PAID does.
        QTest::newRow("null label falls back") << QByteArray(R"({"orderId":1,"plan":"PRO","planLabel":null,
            "amountCents":1,"quota":1,"status":"paid","provider":null})")
                                               << true << qint64(1) << "PRO" << qint64(1) << qint64(1) << false;
        // 41.9 becomes order 41 and 3999.99 becomes 3999, so nothing is rounded up.
        QTest::newRow("reals truncate") << QByteArray(R"({"orderId":41.9,"plan":"PRO","amountCents":8000.0,
            "quota":3999.99,"status":"PAID"})")
                                        << true << qint64(41) << "PRO" << qint64(8000) << qint64(3999) << true;

        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << qint64(0) << "" << qint64(0) << qint64(0) << false;
        };
        // Unlike a quota record, an order has no default for its amounts, plan or status: a
        // missing quota or a null amount is refused. planLabel and provider may be absent, but not
        // of another type.
        bad("quota missing", R"({"orderId":1,"plan":"PRO","amountCents":1,"status":"PAID"})");
        bad("plan missing", R"({"orderId":1,"amountCents":1,"quota":1,"status":"PAID"})");
        bad("status missing", R"({"orderId":1,"plan":"PRO","amountCents":1,"quota":1})");
        bad("orderId as text", R"({"orderId":"1","plan":"PRO","amountCents":1,"quota":1,"status":"PAID"})");
        bad("amount null", R"({"orderId":1,"plan":"PRO","amountCents":null,"quota":1,"status":"PAID"})");
        bad("label as number", R"({"orderId":1,"plan":"PRO","planLabel":2,"amountCents":1,"quota":1,"status":"PAID"})");
        bad("provider as number",
            R"({"orderId":1,"plan":"PRO","amountCents":1,"quota":1,"status":"PAID","provider":1})");
    }
    void paymentOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto o = tryParse<PaymentOrderModel>(json);
        QCOMPARE(o.has_value(), ok);
        if (!ok)
            return;
        QTEST(o->orderId, "orderId");
        QTEST(o->planLabel, "planLabel");
        QTEST(o->amountCents, "amountCents");
        QTEST(o->quota, "quota");
        QTEST(o->paid(), "paid");
    }

    void billingPlans()
    {
        const auto &plans = BillingPlan::plans();
        // Has to come before the indexing: a failed QCOMPARE leaves the function, so a shorter
        // list is never read past its end. The order of the plans is part of what is tested.
        QCOMPARE(plans.size(), 2);
        QCOMPARE(plans[0].plan, QStringLiteral("PRO"));
        QCOMPARE(plans[0].label, QStringLiteral("专业版"));
        QCOMPARE(plans[0].priceCents, qint64(8000));
        QCOMPARE(plans[0].quota, qint64(4000));
        // The description repeats the quota as text, so the two must be changed together. 4000 for
        // 400 conversations is 10 each, the same rate as 10000 for 1000 in the other plan.
        QCOMPARE(plans[0].description, QStringLiteral("本月 4000 额度 · 约 400 次对话"));
        QCOMPARE(plans[0].priceYuan(), QStringLiteral("¥80"));
        QCOMPARE(plans[1].plan, QStringLiteral("FLAGSHIP"));
        QCOMPARE(plans[1].label, QStringLiteral("旗舰版"));
        QCOMPARE(plans[1].priceCents, qint64(15000));
        QCOMPARE(plans[1].quota, qint64(10000));
        QCOMPARE(plans[1].description, QStringLiteral("本月 10000 额度 · 约 1000 次对话"));
        QCOMPARE(plans[1].priceYuan(), QStringLiteral("¥150"));
    }

    void priceYuanRounds_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("yuan");
        QTest::newRow("whole") << qint64(8000) << "¥80";
        // 8050 cents are 80.5 yuan and go up to 81, while 8049 stay at 80; the text has no
        // decimals.
        QTest::newRow("half rounds up") << qint64(8050) << "¥81";
        QTest::newRow("below half") << qint64(8049) << "¥80";
        QTest::newRow("zero") << qint64(0) << "¥0";
    }
    void priceYuanRounds()
    {
        QFETCH(qint64, cents);
        BillingPlan plan;
        // The price text must depend on priceCents alone, so the other fields are left at their
        // defaults.
        plan.priceCents = cents;
        QTEST(plan.priceYuan(), "yuan");
    }
};

QTEST_GUILESS_MAIN(TestQuotaBillingRecords)
#include "tst_quota_billing_records.moc"
