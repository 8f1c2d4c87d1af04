// The workbench's quota and model dialogs: the model routing dialog over
// the catalogue and its save, the usage dialog's figures and answers, and
// the credit top-up dialog's order, poll and payment check.

#include "providers/app_providers.h"
#include "screens/ai/workbench/model_picker.h"
#include "screens/ai/workbench/usage_dialog.h"
#include "support/fake_clock.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "widgets/quota_upgrade_dialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace bm;

namespace {

// Drives the dialogs' state objects directly, with no widget on screen. Tests that reach the
// network build a ScreenWorld, register canned replies on its fake API, then run the dialog's
// tasks and compare its accessors, its emitted signals and the requests that were recorded. The
// text and figure tests are pure and take a fixed date instead. Timed behaviour moves only when a
// test advances the world's fake clock, while replies still pass through the event loop, so their
// effects are waited for. The world is declared before the dialog, so the dialog is destroyed
// first.
QuotaModel usage(bool admin, bool checkedIn, qint64 allowance, qint64 used, qint64 carry, qint64 base, qint64 paid = 0)
{
    QuotaModel q;
    q.admin = admin;
    q.checkedInToday = checkedIn;
    q.allowance = allowance;
    q.used = used;
    q.carry = carry;
    q.baseQuota = base;
    q.paidBalance = paid;
    return q;
}

// Builds one order as the billing endpoint would return it. Plan and amount are the same for every
// order: 8000 cents, which the dialog shows as ¥80. Tests vary the id and status, because those
// decide whether a listed order is the one being waited for and whether it has been paid.
QJsonObject order(qint64 id, const QString &status, qint64 quota = 4000)
{
    return QJsonObject{{"orderId", id},       {"plan", "PRO"},  {"planLabel", "专业版"},
                       {"amountCents", 8000}, {"quota", quota}, {"status", status}};
}

// A body that is not a JSON object comes back as an empty object, so a malformed request fails the
// comparison in the test instead of stopping it.
QJsonObject bodyOf(const test::FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot it is named after. That test then runs once per row and reads its columns
// with QFETCH, whose names and types must match the addColumn calls.
class TestWorkbenchDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- model routing ----

    void emptyCatalogueShowsBothNoticesAndSavesNothing()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/models"), QJsonArray{});
        WbModelDialogState dialog;
        QSignalSpy toasts(&dialog, &WbModelDialogState::toastRequested);
        test::waitFor(dialog.openTask());
        QVERIFY(dialog.shown());
        QVERIFY(dialog.loadFailed());
        QVERIFY(dialog.upstreamMissing());
        QCOMPARE(dialog.models().size(), 1);
        QCOMPARE(dialog.models().first().key, QStringLiteral("auto"));
        QVERIFY(dialog.models().first().available);
        QCOMPARE(dialog.selected(), QStringLiteral("auto"));
        // The selection is still the one the dialog opened with, so saving just closes it: no PUT
        // is sent and no toast claims that something was stored.
        test::waitFor(dialog.saveTask());
        QVERIFY(!dialog.shown());
        QVERIFY(world.paths("PUT").isEmpty());
        QCOMPARE(toasts.size(), 0);
    }

    void aCatalogueWithAnAutoRowIsNotFailed()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        // "auto" is sent second but expected first in models(), so the dialog moves it to the
        // front. It also keeps the server's own row, with its unavailable flag and reason, instead
        // of replacing it with the built-in available one.
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/models"),
                                  QJsonArray{QJsonObject{{"key", "m1"}},
                                             QJsonObject{{"key", "auto"}, {"available", false}, {"reason", "维护中"}}});
        WbModelDialogState dialog;
        test::waitFor(dialog.openTask());
        QVERIFY(!dialog.loadFailed());
        QVERIFY(!dialog.upstreamMissing());
        QVERIFY(!dialog.models().first().available);
        QCOMPARE(dialog.models().first().reasonText(), QStringLiteral("维护中"));
        // An unavailable row cannot be chosen.
        dialog.select(QStringLiteral("auto"));
        dialog.dismiss();
        QVERIFY(!dialog.shown());
    }

    // Covers two kinds of refusal: an HTTP 200 whose envelope carries a failing code, and a
    // failing HTTP status with no usable envelope. An empty error column marks the row where the
    // save succeeds.
    void savingAnotherKey_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("envelope");
        QTest::addColumn<QString>("error");
        QTest::newRow("stored") << 200 << QJsonObject{{"code", 200}, {"message", "ok"}} << "";
        QTest::newRow("refused with a message")
            << 200 << QJsonObject{{"code", 400}, {"message", "没有这个模型"}} << "没有这个模型";
        // With an empty message the dialog falls back to its own text, which also tells the user
        // that the choice was rolled back.
        QTest::newRow("refused without a message")
            << 200 << QJsonObject{{"code", 500}, {"message", ""}} << "保存失败，已回退";
        // The body holds nothing to show, so the text is built from the HTTP status, here 502.
        QTest::newRow("server error") << 502 << QJsonObject{} << "服务暂时不可用（502）";
    }
    void savingAnotherKey()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, envelope);
        QFETCH(QString, error);
        test::ScreenWorld world(QStringLiteral("/acheng"));
        // replyJson is used so that the envelope's code and the HTTP status can be set separately
        // for each row.
        world.api().replyJson("PUT", QStringLiteral("/api/agent/model-preference"), envelope, status);
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/models"), QJsonArray{});
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/model"), QJsonObject{});
        ProviderContainer *c = ProviderContainer::instance();
        // Both providers are loaded before the save. Otherwise the GET expected at the end could
        // be a first load and would prove nothing about the save having made the held value stale.
        test::waitFor(c->agentModelsProvider()->future());
        test::waitFor(c->agentModelProvider()->future());
        // Later counts are compared with this one, so the test does not depend on how many
        // requests the first load took.
        const int modelsBefore = world.paths("GET").count(QStringLiteral("/api/agent/models"));

        WbModelDialogState dialog;
        QSignalSpy toasts(&dialog, &WbModelDialogState::toastRequested);
        QList<AgentModelRow> rows{AgentModelRow::fromJson(QJsonObject{{"key", "auto"}}),
                                  AgentModelRow::fromJson(QJsonObject{{"key", "m1"}, {"name", "模型一"}})};
        // present() opens the dialog on given rows with a given save function, skipping the
        // catalogue load that openTask() does. The real save function is passed here, so the PUT
        // goes through the fake API.
        dialog.present(rows, QStringLiteral("auto"), false, &wbSaveModelPreference);
        dialog.select(QStringLiteral("m1"));
        QCOMPARE(dialog.selected(), QStringLiteral("m1"));
        // The task is kept instead of awaited at once, because saving() is true only while the
        // request is pending.
        auto saving = dialog.saveTask();
        QVERIFY(dialog.saving());
        // The task can only be moved, so waiting for it takes it over; it must not be used after
        // this.
        test::waitFor(std::move(saving));
        const QList<test::FakeRequest> puts = world.api().requestsTo(QStringLiteral("/api/agent/model-preference"));
        QCOMPARE(puts.size(), 1);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma inside them would split the macro's argument.
        QCOMPARE(bodyOf(puts.first()), (QJsonObject{{"key", "m1"}}));
        if (error.isEmpty()) {
            QVERIFY(!dialog.shown());
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts.first().first().toString(), QStringLiteral("模型偏好已保存"));
            // Both holders load again at their next read.
            c->agentModelsProvider()->current();
            // The read above only starts the reload, so the count is polled until exactly one more
            // request has arrived.
            QTRY_COMPARE(world.paths("GET").count(QStringLiteral("/api/agent/models")), modelsBefore + 1);
        } else {
            // On failure the dialog stays open with the error in place, and the selection returns
            // from "m1" to "auto", the last stored key.
            QVERIFY(dialog.shown());
            QVERIFY(!dialog.saving());
            QCOMPARE(dialog.errorText(), error);
            QCOMPARE(dialog.selected(), QStringLiteral("auto"));
            QCOMPARE(toasts.size(), 0);
        }
    }

    void aSaveAnsweredAfterTheDialogClosedIsDropped()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        WbModelDialogState dialog;
        QSignalSpy toasts(&dialog, &WbModelDialogState::toastRequested);
        // The save is a coroutine that sleeps 500 ms on the fake clock, which keeps it pending for
        // as long as the test wants. It captures nothing, so its frame does not depend on the
        // lambda object staying alive.
        dialog.present({AgentModelRow::fromJson(QJsonObject{{"key", "auto"}}),
                        AgentModelRow::fromJson(QJsonObject{{"key", "m1"}})},
                       QStringLiteral("auto"), false, [](QString) -> QCoro::Task<std::optional<QString>> {
                           co_await Clock::instance().sleep(500);
                           co_return std::nullopt;
                       });
        dialog.select(QStringLiteral("m1"));
        auto saving = dialog.saveTask();
        dialog.dismiss(); // the header's close button stays active
        // 600 is past the 500 ms sleep, so the save finishes now, after the dismissal. It ends
        // without an error, the outcome that raises a toast when the dialog is still open.
        world.clock.advance(600);
        test::waitFor(std::move(saving));
        QVERIFY(!dialog.shown());
        QCOMPARE(toasts.size(), 0);
    }

    // ---- usage ----

    void groupedNumbers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1,000";
        QTest::newRow("12500") << qint64(12500) << "12,500";
        QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
        QTest::newRow("-1234") << qint64(-1234) << "-1,234";
        QTest::newRow("-999") << qint64(-999) << "-999";
    }
    void groupedNumbers()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(wbGroupedNumber(value), text);
    }

    // The text names the day after the given one, whatever the time of day. The rows cross a month
    // end, a year end and 28 February in a leap year, where adding one to the day number alone
    // would go wrong or skip the 29th.
    void refreshDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("4 March") << QDateTime(QDate(2026, 3, 4), QTime(9, 0)) << "将于 3月5日 刷新";
        QTest::newRow("month's last day") << QDateTime(QDate(2026, 4, 30), QTime(23, 59)) << "将于 5月1日 刷新";
        QTest::newRow("year's last day") << QDateTime(QDate(2026, 12, 31), QTime(0, 1)) << "将于 1月1日 刷新";
        QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 28), QTime(12, 0)) << "将于 2月29日 刷新";
    }
    void refreshDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(wbQuotaRefreshText(now), text);
    }

    // Each row gives a quota and what the dialog should show for it. The bar has 28 segments in
    // full, and the side text turns to the danger style when nothing can be used right now, either
    // because it is spent or because it is still locked.
    void usageView_data()
    {
        QTest::addColumn<QuotaModel>("quota");
        QTest::addColumn<QString>("usedLine");
        QTest::addColumn<QString>("side");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("checkIn");
        // Before check-in the total is what checking in would unlock, not the allowance of 0. A
        // base quota of 0 is read as 100, so 100 plus the carried 12 gives 112.
        QTest::newRow("not checked in, carry 12")
            << usage(false, false, 0, 0, 12, 0) << "已用 0 / 112（已使用 0%）"
            << "待解锁 112" << true << 0 << "今日未打卡 · 打卡可解锁 112 次（含结转 12）" << true;
        QTest::newRow("all used") << usage(false, true, 100, 100, 0, 50) << "已用 100 / 100（已使用 100%）"
                                  << "剩余 0" << true << 28 << "每日打卡 +50，未用完自动累加（已结转 0）" << false;
        // Overuse is capped in the derived figures: 130 of 100 shows 100%, 0 left and 28 segments,
        // while the raw 130 stays visible in the line. The base of 0 again appears as +100.
        QTest::newRow("over the allowance")
            << usage(false, true, 100, 130, 0, 0) << "已用 130 / 100（已使用 100%）"
            << "剩余 0" << true << 28 << "每日打卡 +100，未用完自动累加（已结转 0）" << false;
        // A total of 0 must not be divided by. It gives 0% and an empty bar, yet still counts as
        // danger because nothing is left.
        QTest::newRow("allowance 0") << usage(false, true, 0, 0, 0, 50) << "已用 0 / 0（已使用 0%）"
                                     << "剩余 0" << true << 0 << "每日打卡 +50，未用完自动累加（已结转 0）" << false;
        // 375 of 1,500 is 25%, which fills 7 of the 28 segments and leaves 1,125.
        QTest::newRow("some left") << usage(false, true, 1500, 375, 1200, 300) << "已用 375 / 1,500（已使用 25%）"
                                   << "剩余 1,125" << false << 7 << "每日打卡 +300，未用完自动累加（已结转 1,200）"
                                   << false;
    }
    void usageView()
    {
        QFETCH(QuotaModel, quota);
        const WbUsageView v = WbUsageView::of(quota, QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        QFETCH(QString, usedLine);
        QFETCH(QString, side);
        QFETCH(bool, danger);
        QFETCH(int, filled);
        QFETCH(QString, note);
        QFETCH(bool, checkIn);
        // No row is an admin or has a negative allowance, so every one must be limited and offer
        // the upgrade; these two need no column.
        QVERIFY(!v.unlimited);
        QCOMPARE(v.usedLine, usedLine);
        QCOMPARE(v.sideText, side);
        QCOMPARE(v.sideDanger, danger);
        QCOMPARE(v.filledSegments, filled);
        QCOMPARE(v.note, note);
        QCOMPARE(v.showCheckIn, checkIn);
        QVERIFY(v.showUpgrade);
    }

    // Unlimited use comes from either the admin flag or a negative allowance. The paid balance is
    // judged separately, so an unlimited account can still show one, as the -1 row does with
    // 12,500.
    void unlimitedAndPaid_data()
    {
        QTest::addColumn<QuotaModel>("quota");
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("hasPaid");
        QTest::newRow("admin") << usage(true, false, 0, 1234, 0, 0) << true << "暂无付费额度" << false;
        QTest::newRow("negative allowance") << usage(false, true, -1, 5, 0, 0, 12500) << true << "12,500" << true;
        QTest::newRow("paid 12500") << usage(false, true, 10, 0, 0, 0, 12500) << false << "12,500" << true;
        QTest::newRow("paid 0") << usage(false, true, 10, 0, 0, 0, 0) << false << "暂无付费额度" << false;
    }
    void unlimitedAndPaid()
    {
        QFETCH(QuotaModel, quota);
        QFETCH(bool, unlimited);
        QFETCH(QString, paid);
        QFETCH(bool, hasPaid);
        const WbUsageView v = WbUsageView::of(quota, QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        QCOMPARE(v.unlimited, unlimited);
        QCOMPARE(v.paidText, paid);
        QCOMPARE(v.hasPaid, hasPaid);
        QCOMPARE(v.refreshText, QStringLiteral("将于 3月5日 刷新"));
        // An unlimited account has no total to measure against, so it shows only today's count,
        // such as 1,234 for the admin row, and neither button.
        if (unlimited) {
            QCOMPARE(v.usedToday, wbGroupedNumber(quota.used));
            QVERIFY(!v.showCheckIn);
            QVERIFY(!v.showUpgrade);
        } else {
            QVERIFY(v.showUpgrade);
        }
    }

    void usageDialogRefetchesAndAnswers()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/quota"),
                                  QJsonObject{{"admin", false},
                                              {"checkedInToday", false},
                                              {"allowance", 0},
                                              {"used", 0},
                                              {"remaining", 0},
                                              {"paidBalance", 0},
                                              {"carry", 0},
                                              {"baseQuota", 0}});
        WbUsageDialogState dialog;
        QSignalSpy upgrade(&dialog, &WbUsageDialogState::upgradeRequested);
        test::waitFor(dialog.openTask());
        QVERIFY(dialog.shown());
        QVERIFY(dialog.hasValue());
        // Opening may take one request or more, so the number is recorded and the later checks are
        // relative to it.
        const int fetched = int(world.paths("GET").count(QStringLiteral("/api/quota")));
        QVERIFY(fetched >= 1);
        QVERIFY(dialog.view().showCheckIn);
        // An answer closes the dialog first and then leaves the purchase to whoever listens for
        // the signal; upgradeFinished() brings the result back.
        dialog.answer(QStringLiteral("upgrade"));
        QVERIFY(!dialog.shown());
        QCOMPARE(upgrade.size(), 1);
        // Credits bought: the quota is fetched once more.
        dialog.upgradeFinished(true);
        QTRY_COMPARE(int(world.paths("GET").count(QStringLiteral("/api/quota"))), fetched + 1);
        dialog.upgradeFinished(false);
        // Nothing is expected to happen here, so there is no condition to wait for. Settling gives
        // an unwanted request the chance to show up before the count is checked.
        test::ScreenWorld::settle();
        QCOMPARE(int(world.paths("GET").count(QStringLiteral("/api/quota"))), fetched + 1);

        test::waitFor(dialog.openTask());
        dialog.answer(QStringLiteral("checkin"));
        QCOMPARE(world.router.location(), QStringLiteral("/check-in"));
    }

    void usageDialogOpensWithoutAQuota()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        // A failed quota request must not keep the dialog from opening; it opens with no value and
        // can still be closed.
        world.api().replyStatus("GET", QStringLiteral("/api/quota"), 500);
        WbUsageDialogState dialog;
        test::waitFor(dialog.openTask());
        QVERIFY(dialog.shown());
        QVERIFY(!dialog.hasValue());
        dialog.answer(QString());
        QVERIFY(!dialog.shown());
    }

    // ---- top-up ----

    void cancelSendsNothingAndFlagshipChangesTheAction()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        QuotaUpgradeState dialog;
        QSignalSpy finished(&dialog, &QuotaUpgradeState::finished);
        dialog.open();
        // Plan 0 is selected on opening and costs ¥80; plan 1 costs ¥150. Only the change of plan
        // gives haptic feedback, hence the single event below.
        QCOMPARE(dialog.actionText(), QStringLiteral("创建订单 ¥80"));
        dialog.selectPlan(1);
        QCOMPARE(dialog.actionText(), QStringLiteral("创建订单 ¥150"));
        QCOMPARE(world.haptics.events, (QStringList{QStringLiteral("selection")}));
        dialog.cancel();
        QVERIFY(!dialog.shown());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        // The network is checked after settling, so a request started late by the cancel would
        // also be caught.
        test::ScreenWorld::settle();
        QVERIFY(world.api().requests().isEmpty());
    }

    void theOrderIsForThePlanSelectedWhenSent()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        // The responder is stored instead of answered, which holds the order request open. That
        // gives the test time to look at the busy state and change the plan before the reply.
        std::optional<test::FakeResponder> held;
        world.api().on("POST", QStringLiteral("/api/billing/orders"),
                       [&](const test::FakeRequest &, test::FakeResponder r) { held = std::move(r); });
        QuotaUpgradeState dialog;
        dialog.open();
        // With no order yet, the main action creates one. The same button later becomes the
        // payment confirmation.
        dialog.act();
        QTRY_VERIFY(held.has_value());
        QVERIFY(dialog.busy());
        QVERIFY(!dialog.actionEnabled());
        // Picked while the order is on its way: the row and the price follow,
        // the order does not.
        dialog.selectPlan(1);
        QCOMPARE(dialog.selectedPlan(), 1);
        QCOMPARE(dialog.actionText(), QStringLiteral("创建订单 ¥150"));
        QCOMPARE(bodyOf(world.api().requestsTo(QStringLiteral("/api/billing/orders")).first()),
                 (QJsonObject{{"plan", "PRO"}}));
        // From here the figures come from the order, not from the selected plan: 8000 cents gives
        // ¥80 in the amount and the steps, although the ¥150 plan is highlighted.
        held->sendEnvelope(order(31, QStringLiteral("PENDING")));
        QTRY_VERIFY(dialog.hasOrder());
        QCOMPARE(dialog.actionText(), QStringLiteral("我已完成支付"));
        QCOMPARE(dialog.amountText(), QStringLiteral("应付 ¥80"));
        QCOMPARE(dialog.orderText(), QStringLiteral("订单 #31 · 专业版 · 4000 次"));
        QCOMPARE(
            dialog.steps(),
            (QStringList{QStringLiteral("1 打开支付宝扫一扫左侧收款码"), QStringLiteral("2 支付 ¥80，备注订单号 31"),
                         QStringLiteral("3 管理员核对到账后额度自动入账（本月有效）")}));
        // Once the order exists the plan is fixed.
        dialog.selectPlan(0);
        QCOMPARE(dialog.selectedPlan(), 1);
        QVERIFY(dialog.polling());
        // Closing has to stop the poll too, or the timer would go on asking about an order nobody
        // is watching.
        dialog.cancel();
        QVERIFY(!dialog.polling());
    }

    // A refusal shows the server's message. For a server error only the start of the text is
    // fixed, which is why the test compares a prefix.
    void orderCreationFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("envelope");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 200 << QJsonObject{{"code", 400}, {"message", "套餐已下架"}} << "套餐已下架";
        QTest::newRow("server error") << 500 << QJsonObject{} << "下单失败：";
    }
    void orderCreationFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, envelope);
        QFETCH(QString, message);
        test::ScreenWorld world(QStringLiteral("/acheng"));
        world.api().replyJson("POST", QStringLiteral("/api/billing/orders"), envelope, status);
        QuotaUpgradeState dialog;
        dialog.open();
        test::waitFor(dialog.createOrder());
        QVERIFY(!dialog.hasOrder());
        // After a failure the dialog must be ready for another try: not busy, action enabled, and
        // no poll running because there is no order to look for.
        QVERIFY(!dialog.busy());
        QVERIFY(dialog.message().startsWith(message));
        QVERIFY(dialog.actionEnabled());
        QVERIFY(!dialog.polling());
    }

    void thePollClosesTheDialogOnceTheOrderIsPaid()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        world.api().replyEnvelope("POST", QStringLiteral("/api/billing/orders"), order(41, QStringLiteral("PENDING")));
        world.api().replyEnvelope("GET", QStringLiteral("/api/quota"), QJsonObject{});
        // The handler below captures this list by reference, so assigning a new one changes what
        // later requests receive. Order 40 is already paid and serves as a decoy: only the entry
        // with id 41 may close the dialog.
        QJsonArray orders{order(40, QStringLiteral("PAID")), order(41, QStringLiteral("PENDING"))};
        world.api().on("GET", QStringLiteral("/api/billing/orders"),
                       [&](const test::FakeRequest &, test::FakeResponder r) { r.sendEnvelope(orders); });
        QuotaUpgradeState dialog;
        QSignalSpy finished(&dialog, &QuotaUpgradeState::finished);
        QSignalSpy toasts(&dialog, &QuotaUpgradeState::toastRequested);
        dialog.open();
        test::waitFor(dialog.createOrder());
        // Unpaid: the manual check shows the hint.
        test::waitFor(dialog.confirmPaid());
        QCOMPARE(dialog.message(), QStringLiteral("还没确认到账：管理员核对收款后会自动到账，也可稍后再点一次"));
        // A list without the order leaves the panel as it is.
        orders = QJsonArray{order(40, QStringLiteral("PAID"))};
        // The poll runs every 5 seconds. The manual check made the first list request, so this
        // tick makes the second.
        world.clock.advance(5000);
        QTRY_COMPARE(world.paths("GET").count(QStringLiteral("/api/billing/orders")), 2);
        test::ScreenWorld::settle();
        QVERIFY(dialog.shown());
        QCOMPARE(dialog.orderText(), QStringLiteral("订单 #41 · 专业版 · 4000 次"));
        // Paid: the next tick closes the dialog with the credits announced.
        orders = QJsonArray{order(41, QStringLiteral("PAID"), 4000)};
        // Each pass advances one poll interval and then allows up to 200 ms of real time for the
        // reply to arrive and close the dialog. Both limits bound the loop, so a dialog that never
        // closes fails at the check after it instead of hanging.
        for (int i = 0; i < 10 && world.paths("GET").count(QStringLiteral("/api/billing/orders")) < 12; ++i) {
            world.clock.advance(5000);
            if (QTest::qWaitFor([&] { return !dialog.shown(); }, 200))
                break;
        }
        QTRY_VERIFY(!dialog.shown());
        // Reported once, with true, which is what tells the opener that credits were bought; a
        // cancel reports false.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("4000 次额度已到账（本月有效）"));
        QVERIFY(!dialog.polling());
        // The quota was invalidated: its next read fetches it.
        ProviderContainer::instance()->quotaProvider()->current();
        QTRY_VERIFY(world.paths("GET").contains(QStringLiteral("/api/quota")));
    }
};

// Supplies main(), which sets up the Qt application and runs the slots. The .moc include after it
// is needed because a Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestWorkbenchDialogs)
#include "tst_workbench_dialogs.moc"
