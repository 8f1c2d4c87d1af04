// The administrator's dashboard: number formatting and rank colours; the
// refusal page for anyone whose stored role is not "ADMIN" (no request);
// the four tabs loaded at once, each keeping its data when a reload fails;
// user cards (no buttons on administrators); soft delete; the reset dialog
// and the one-time code dialog driven through their object names; sign-out
// and the way back home.

#include "api/transfer_count.h"
#include "screens/admin/admin_dashboard_state.h"
#include "support/quick_items.h"
#include "support/screen_window.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Paths of the four loads. The stubs, the held answers and the request counts are all keyed by
// them, so they must match what the state asks for.
const QString kOverview = QStringLiteral("/api/admin/overview");
const QString kUsers = QStringLiteral("/api/admin/users");
const QString kActivity = QStringLiteral("/api/admin/activity");
const QString kUsage = QStringLiteral("/api/admin/api-usage");

// 128 is shown as it is, while 45678 and 1234567 pass 10000 and come out as 4.6万 and 123.5万 in
// tabs().
QJsonObject overviewJson()
{
    return QJsonObject{{"totalUsers", 128},
                       {"todayRegistered", 3},
                       {"weekRegistered", 17},
                       {"todayTokens", 45678},
                       {"totalTokens", 1234567}};
}

// Three kinds of user: an administrator, a full record without a role whose nickname holds markup,
// and a bare id that makes the card fall back to its default texts. The order matters, since the
// tests address users by position: userCard1 has id 2 and userCard2 has id 3.
QJsonArray usersJson()
{
    return QJsonArray{
        QJsonObject{{"id", 1},
                    {"nickname", "澄屿管理员"},
                    {"phone", "15926374859"},
                    {"role", "ADMIN"},
                    {"activeToday", true},
                    {"weekStudyMinutes", 20},
                    {"totalTokens", 900}},
        QJsonObject{{"id", 2},
                    {"nickname", "<i>小明</i>"},
                    {"phone", "13800138000"},
                    {"activeToday", false},
                    {"weekStudyMinutes", 130},
                    {"totalTokens", 12500}},
        QJsonObject{{"id", 3}},
    };
}

// The second day has no date and a single count; its card must still appear, with an empty date.
QJsonArray activityJson()
{
    return QJsonArray{QJsonObject{{"date", "2026-03-05"},
                                  {"activeUsers", 12},
                                  {"totalStudyMinutes", 340},
                                  {"apiCalls", 96},
                                  {"tokens", 23456}},
                      QJsonObject{{"activeUsers", 2}}};
}

// Tokens fall by 9000 a step, from 50000 to 41000, 32000 and 23000, so the list arrives already
// ranked.
QJsonArray usageJson()
{
    QJsonArray out;
    for (int i = 0; i < 5; ++i)
        out.append(QJsonObject{{"nickname", QStringLiteral("用户%1").arg(i)},
                               {"phone", "139****0001"},
                               {"tokens", 50000 - i * 9000}});
    // The fifth entry, built above with 14000 tokens, gives way to one without nickname or phone,
    // which becomes the 未知 card with 12 tokens.
    out[4] = QJsonObject{{"tokens", 12}};
    return out;
}

// Called before the Page is built, so that its first loads already find their answers.
void serveAll(ScreenWorld &world)
{
    world.api().replyEnvelope("GET", kOverview, overviewJson());
    world.api().replyEnvelope("GET", kUsers, usersJson());
    world.api().replyEnvelope("GET", kActivity, activityJson());
    world.api().replyEnvelope("GET", kUsage, usageJson());
}

// Waits until the write is done, as a page built earlier could still read the role left by another
// test.
void setRole(const QString &role)
{
    bm::test::waitFor(PreferenceStore::shared().setString(QStringLiteral("user_role"), role));
}

// The dashboard in a window of its own, with lookups by object name. item() finds only what is
// visible, so a null result can also mean hidden; anyItem() takes hidden items too. popup()
// searches the QObject tree, because a Qt Quick popup is not itself an item.
struct Page : ScreenWindow {
    Page()
        : ScreenWindow("AdminDashboardScreen { anchors.fill: parent }", QSize(1200, 900))
    {
    }
    QQuickItem *item(const QString &name) { return ScreenWindow::item(name, Visibility::VisibleOnly); }
    QQuickItem *anyItem(const QString &name) { return ScreenWindow::item(name); }
    AdminDashboardState *state() { return stateOf<AdminDashboardState>(); }
    QObject *popup(const char *name) { return root->findChild<QObject *>(QString::fromLatin1(name)); }
    // Changes tab as a user would and returns once the view is at rest. Without the waits the next
    // click could aim at a card that is still sliding.
    void showTab(int index)
    {
        QVERIFY(clickItem(window, item(QStringLiteral("adminTab%1").arg(index))));
        QQuickItem *pages = item(QStringLiteral("adminPages"));
        QTRY_COMPARE(pages->property("currentIndex").toInt(), index);
        // Let the swipe settle.
        QTRY_VERIFY(!pages->property("contentItem").value<QQuickItem *>()->property("moving").toBool());
    }
    // Destroys the screen while the ScreenWorld still lives, then waits until no transfer is in
    // flight. The tests call it before they check the warnings, so that messages from the teardown
    // count too. The lookups must not be used after it, as root is null.
    void close()
    {
        root.reset();
        ScreenWorld::settle();
        QTRY_COMPARE(transfersInFlight(), 0);
        ScreenWorld::settle();
    }
};

QString textOf(QQuickItem *root, const char *name)
{
    QQuickItem *item = findItem(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

} // namespace

// Each page test builds its own ScreenWorld and stores its own role. The usual order is world,
// role, answers, page, then the wait for the loads, the actions, close() and last the check that
// QML gave no warnings. Role and answers have to precede the page, which starts its loads by
// itself.
class TestAdminDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on both sides of each step: plain below 1000, k from 1000 and 万 from 10000,
    // with one decimal. 9999 gives 10.0k, not 1.0万, so the unit follows the raw value and not the
    // rounded one.
    void formatNumber_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1.0k";
        QTest::newRow("9999") << qint64(9999) << "10.0k";
        QTest::newRow("10000") << qint64(10000) << "1.0万";
        QTest::newRow("123456") << qint64(123456) << "12.3万";
        // Negative numbers are not shortened: -5000 keeps its digits.
        QTest::newRow("negative") << qint64(-5000) << "-5000";
        // Half up in whole numbers, as the feed rounds its counts.
        QTest::newRow("1050") << qint64(1050) << "1.1k";
        // As a double, 1.15 lies just below the tie and would print as 1.1. In whole numbers (1150
        // + 50) / 100 is 12 tenths, which gives 1.2k.
        QTest::newRow("1150") << qint64(1150) << "1.2k";
        QTest::newRow("11500") << qint64(11500) << "1.2万";
        QTest::newRow("1049") << qint64(1049) << "1.0k";
        // Rounding carries into a new digit: 99950 is 9.995万, and (99950 + 500) / 1000 makes 100
        // tenths.
        QTest::newRow("99950") << qint64(99950) << "10.0万";
        // Far beyond a 32-bit int, so the value has to stay a qint64 all the way. It also shows
        // that 万 is the largest unit: the digits in front of it just grow.
        QTest::newRow("huge") << qint64(9'000'000'000'000) << "900000000.0万";
    }
    void formatNumber()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(formatAdminNumber(value), text);
    }

    // Ranks count from 1. The first three have colours of their own; 4 and 11 share one grey, so
    // the colour does not start over after ten.
    void rankColor_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<QColor>("color");
        QTest::newRow("1") << 1 << QColor(0xFFFFC107);
        QTest::newRow("2") << 2 << QColor(0xFFBDBDBD);
        QTest::newRow("3") << 3 << QColor(0xFFA1887F);
        QTest::newRow("4") << 4 << QColor(0xFFE0E0E0);
        QTest::newRow("11") << 11 << QColor(0xFFE0E0E0);
    }
    void rankColor()
    {
        QFETCH(int, rank);
        QFETCH(QColor, color);
        QCOMPARE(adminRankColor(rank), color);
    }

    // Not an administrator on this device: the refusal page, no request.
    void refusal_data()
    {
        // The lower-case row pins a match that heeds case, and the empty text covers a device with
        // no role stored.
        QTest::addColumn<QString>("role");
        QTest::newRow("student") << "USER";
        QTest::newRow("no role") << "";
        QTest::newRow("lower case") << "admin";
    }
    void refusal()
    {
        QFETCH(QString, role);
        ScreenWorld world(QStringLiteral("/admin"));
        setRole(role);
        // The answers are ready although none may be asked for, so a load that slipped out would
        // be an ordinary request and show in the count below.
        serveAll(world);
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(p.item("refusalPage"));
        QVERIFY(!p.item("dashboard"));
        // A request that must not happen cannot be waited for. Pending work runs first, or the two
        // zero counts could pass too early.
        ScreenWorld::settle();
        QCOMPARE(transfersInFlight(), 0);
        QCOMPARE(world.api().requests().size(), 0);
        QVERIFY(clickItem(p.window, p.item("refusalHomeButton")));
        QCOMPARE(world.router.location(), QStringLiteral("/home"));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // The four loads leave together and land in any order; each tab shows
    // its own data.
    void tabs()
    {
        ScreenWorld world(QStringLiteral("/admin"));
        setRole(QStringLiteral("ADMIN"));
        // Collects the responders instead of answering, so the test decides when each load ends.
        // The stubs capture it by reference, so it is declared before the page and outlives it.
        QHash<QString, FakeResponder> held;
        for (const QString &path : {kOverview, kUsers, kActivity, kUsage})
            world.api().on("GET", path,
                           [&held](const FakeRequest &r, FakeResponder answer) { held.insert(r.path, answer); });
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // All four requests are open before one is answered, which proves that none waits for
        // another.
        QTRY_COMPARE(held.size(), 4);
        QCOMPARE(world.api().requestsTo(kActivity).first().query.queryItemValue("days"), QStringLiteral("7"));
        QCOMPARE(world.api().requestsTo(kUsage).first().query.queryItemValue("days"), QStringLiteral("7"));
        QVERIFY(p.state()->loadingOverview() && p.state()->loadingUsers());
        // The users answer first.
        held[kUsers].sendEnvelope(usersJson());
        QTRY_VERIFY(!p.state()->loadingUsers());
        // Each load has its own flag: the users are in while the overview is still held back.
        QVERIFY(p.state()->loadingOverview());
        held[kUsage].sendEnvelope(usageJson());
        held[kOverview].sendEnvelope(overviewJson());
        held[kActivity].sendEnvelope(activityJson());
        QTRY_VERIFY(!p.state()->loadingActivity() && !p.state()->loadingOverview());

        // Overview: two cards a row, the fifth across the width.
        QTRY_VERIFY(p.item("statCard4"));
        QCOMPARE(textOf(p.item("statCard0"), "statValue"), QStringLiteral("128"));
        QCOMPARE(textOf(p.item("statCard3"), "statValue"), QStringLiteral("4.6万"));
        QCOMPARE(textOf(p.item("statCard3"), "statLabel"), QStringLiteral("今日Token"));
        QCOMPARE(textOf(p.item("statCard4"), "statValue"), QStringLiteral("123.5万"));
        // The flow lays its cards out on the next frame.
        QTRY_VERIFY(p.item("statCard2")->y() > p.item("statCard0")->y());
        QCOMPARE(p.item("statCard0")->y(), p.item("statCard1")->y());
        QCOMPARE(p.item("statCard2")->y(), p.item("statCard3")->y());
        QVERIFY(p.item("statCard4")->y() > p.item("statCard2")->y());
        // Two cards and the 12 px gap between them fill a row, and the fifth card is as wide as
        // that whole row.
        QCOMPARE(p.item("statCard4")->width(), p.item("statCard0")->width() * 2 + 12);

        // Users: no buttons on the administrator; a user without a role has both.
        p.showTab(1);
        QTRY_VERIFY(p.item("userCard2"));
        QQuickItem *adminCard = p.item("userCard0");
        // Only visible items are searched, so the buttons may exist on this card as long as they
        // are hidden.
        QVERIFY(!findItem(adminCard, "reset-password-button", Visibility::VisibleOnly));
        QVERIFY(!findItem(adminCard, "delete-user-button", Visibility::VisibleOnly));
        QVERIFY(findItem(adminCard, "adminBadge", Visibility::VisibleOnly));
        QQuickItem *plain = p.item("userCard2");
        QVERIFY(findItem(plain, "reset-password-button", Visibility::VisibleOnly));
        QVERIFY(findItem(plain, "delete-user-button", Visibility::VisibleOnly));
        // The card's buttons name themselves under the pointer.
        QCOMPARE(hoverTip(p.window, findItem(plain, "reset-password-button")), QStringLiteral("重置密码"));
        QCOMPARE(hoverTip(p.window, findItem(plain, "delete-user-button")), QStringLiteral("删除用户"));
        // User 3 has only an id: without a nickname the card says 未设置, and without activeToday the
        // user counts as not active.
        QCOMPARE(textOf(plain, "userNickname"), QStringLiteral("未设置"));
        QCOMPARE(textOf(plain, "activityChip"), QStringLiteral("今日未活跃"));
        QCOMPARE(textOf(adminCard, "activityChip"), QStringLiteral("今日活跃"));
        QCOMPARE(textOf(p.item("userCard1"), "userNickname"), QStringLiteral("<i>小明</i>"));
        // The text property compares equal whatever the format is, so the check above cannot tell
        // whether the tags are drawn as typed. Plain text guarantees it; with rich text the name
        // would appear in italics without its tags.
        QCOMPARE(findItem(p.item("userCard1"), "userNickname")->property("textFormat").toInt(), int(Qt::PlainText));

        // Activity.
        p.showTab(2);
        QTRY_VERIFY(p.item("activityCard1"));
        QCOMPARE(textOf(p.item("activityCard0"), "activityDate"), QStringLiteral("2026-03-05"));
        QCOMPARE(textOf(p.item("activityCard1"), "activityDate"), QString());
        // Minutes and tokens are checked on the state's rows, which already hold display text: 340
        // is 340min and 23456 is 2.3万.
        const QVariantList days = p.state()->activity();
        const auto first = days.first().value<AdminActivityRow>();
        QCOMPARE(first.studyMinutes, QStringLiteral("340min"));
        QCOMPARE(first.tokens, QStringLiteral("2.3万"));

        // The ranking: 1 in amber, 4 in light grey; a nameless entry "未知".
        p.showTab(3);
        QTRY_VERIFY(p.item("rankCard4"));
        QCOMPARE(textOf(p.item("rankCard0"), "rankNumber"), QStringLiteral("1"));
        QCOMPARE(findItem(p.item("rankCard0"), "rankNumber")->property("color").value<QColor>(), QColor(0xFFFFC107));
        QCOMPARE(findItem(p.item("rankCard3"), "rankNumber")->property("color").value<QColor>(), QColor(0xFFE0E0E0));
        QCOMPARE(textOf(p.item("rankCard4"), "rankNickname"), QStringLiteral("未知"));
        // Below 1000 there is no unit and no decimal.
        QCOMPARE(textOf(p.item("rankCard4"), "rankTokens"), QStringLiteral("12"));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // A failed first load shows the tab's text; a failed reload keeps the
    // earlier data.
    void failures()
    {
        ScreenWorld world(QStringLiteral("/admin"));
        setRole(QStringLiteral("ADMIN"));
        // Three different failures: an HTTP error status, an envelope with a refusing code, and an
        // accepted envelope whose tokens field is a text where a number belongs. Each must end its
        // load and leave that tab without data, while the fourth load succeeds.
        world.api().replyStatus("GET", kOverview, 503);
        world.api().replyEnvelope("GET", kUsers, QJsonValue(), 403, QStringLiteral("无权执行此操作"));
        world.api().replyEnvelope("GET", kActivity, QJsonArray{QJsonObject{{"tokens", "many"}}});
        world.api().replyEnvelope("GET", kUsage, usageJson());
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(!p.state()->loadingOverview() && !p.state()->loadingUsers() && !p.state()->loadingActivity());
        QTRY_COMPARE(textOf(p.item("overviewTab"), "tabEmpty"), QStringLiteral("加载失败"));
        QVERIFY(findItem(p.item("overviewTab"), "tabEmpty", Visibility::VisibleOnly));
        QVERIFY(!p.state()->hasUsers());
        QVERIFY(p.state()->activity().isEmpty());

        // The first load must be over before its stub is replaced, or the 500 could answer it and
        // there would be no earlier data to keep.
        QTRY_VERIFY(!p.state()->loadingApiUsage());
        world.api().replyStatus("GET", kUsage, 500);
        p.state()->reloadApiUsage();
        // The second request has to be seen before the in-flight count is read. That count could
        // otherwise be zero because the reload had not left yet, and the five entries would prove
        // nothing.
        QTRY_COMPARE(world.api().countTo(kUsage), 2);
        QTRY_COMPARE(transfersInFlight(), 0);
        QCOMPARE(p.state()->apiUsage().size(), 5);
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // Soft delete: the dialog's text; confirmed, the request, the toast and
    // the list again; a refusal shows the server's message; cancel sends
    // nothing.
    void deleteUser_data()
    {
        QTest::addColumn<int>("answer"); // 0: cancel; else the envelope's code
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("accepted") << 200 << QStringList{"用户已软删除"};
        // A failure toast carries a trailing mark in these lists, which the stubbed server message
        // does not have; the success toast has none.
        QTest::newRow("refused") << 400 << QStringList{"不能删除该用户 !"};
        QTest::newRow("cancelled") << 0 << QStringList{};
    }
    void deleteUser()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, toasts);
        const QStringList expected = toasts;
        ScreenWorld world(QStringLiteral("/admin"));
        setRole(QStringLiteral("ADMIN"));
        serveAll(world);
        // Stubbed in the cancelled row too, with code 0, although that row expects the path never
        // to be called.
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/admin/users/2"), QJsonValue(), answer,
                                  QStringLiteral("不能删除该用户"));
        Page p;
        QSignalSpy spy(p.state(), &AdminDashboardState::toastShown);
        // Checks the users model against the item-model rules while the list loads and, after an
        // accepted deletion, loads again. A breach is reported as a test failure.
        QAbstractItemModelTester tester(p.state()->users(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(!p.state()->loadingUsers());
        p.showTab(1);
        QTRY_VERIFY(p.item("userCard1"));
        QVERIFY(clickItem(p.window, findItem(p.item("userCard1"), "delete-user-button")));
        // Title and message, joined by a bar. The nickname keeps its tags, so the administrator
        // sees the name exactly as it is stored.
        QTRY_COMPARE(ScreenWorld::openDialogText(),
                     QStringLiteral("删除用户|确定删除「<i>小明</i>」吗？\n\n账号将标记为已删除并立即退出所有设备。"
                                    "课程、学习记录、计划等关联数据会保留，不再对用户端展示。"));
        // True confirms and false cancels; just the row with answer 0 cancels.
        QVERIFY(ScreenWorld::answerDialog(answer != 0));
        if (answer == 0) {
            // Gives a request sent by mistake time to leave before the count is taken.
            ScreenWorld::settle();
            QTRY_COMPARE(transfersInFlight(), 0);
            QCOMPARE(world.api().countTo(QStringLiteral("/api/admin/users/2")), 0);
        } else {
            QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/admin/users/2")), 1);
            QTRY_COMPARE(spy.size(), 1);
            // An accepted deletion fetches the list again, which makes two requests with the first
            // load. After a refusal the list stays as it is and the count remains 1.
            QTRY_COMPARE(world.api().countTo(kUsers), answer == 200 ? 2 : 1);
        }
        QCOMPARE(ScreenWorld::toasts(spy), expected);
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // The reset flow through its object names: "生成重置码" inert without a
    // password or with a blank reason; the password sent as typed, the
    // reason trimmed; the code dialog survives an outside tap and "复制";
    // "我已安全保存" closes it and the code is gone.
    void resetCode()
    {
        ScreenWorld world(QStringLiteral("/admin"));
        setRole(QStringLiteral("ADMIN"));
        serveAll(world);
        world.api().replyEnvelope("POST", QStringLiteral("/api/admin/users/2/password-reset"),
                                  QJsonObject{{"resetCode", "K7Q-94XZ"}, {"expiresAt", "2026-01-01T00:15:00"}});
        Page p;
        QSignalSpy toasts(p.state(), &AdminDashboardState::toastShown);
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(!p.state()->loadingUsers());
        p.showTab(1);
        QTRY_VERIFY(p.item("userCard1"));
        QVERIFY(clickItem(p.window, findItem(p.item("userCard1"), "reset-password-button")));
        QObject *dialog = p.popup("resetDialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(p.anyItem("resetTitle")->property("text").toString(), QStringLiteral("为「<i>小明</i>」重置密码"));
        // These pointers are used again after the dialog has closed, which works because closing
        // hides its items and does not destroy them.
        QQuickItem *password = p.anyItem("admin-password-field");
        QQuickItem *reason = p.anyItem("reset-reason-field");
        QQuickItem *create = p.anyItem("create-reset-code-button");
        QVERIFY(password && reason && create);
        // The key clicks below go to the window, which hands them to the focused item, so the
        // password field must have the focus first.
        QTRY_VERIFY(password->hasActiveFocus());
        QCOMPARE(reason->property("text").toString(), QStringLiteral("用户申请找回账号"));

        // No password: inert.
        QVERIFY(clickItem(p.window, create));
        QVERIFY(dialog->property("opened").toBool());
        // The spaces at both ends belong to the password and have to reach the request. Typing key
        // by key also shows that the field accepts them from the keyboard.
        for (const QChar c : QString(" pw 1 "))
            QTest::keyClick(&p.window, c.toLatin1());
        // A blank reason: inert.
        reason->setProperty("text", QStringLiteral("   "));
        QVERIFY(clickItem(p.window, create));
        QVERIFY(dialog->property("opened").toBool());
        reason->setProperty("text", QStringLiteral("  电话核实身份  "));
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, centreOf(create).toPoint());
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The field is already empty once the dialog is hidden, before the request is awaited, so
        // the password does not linger for the next time it opens.
        QCOMPARE(password->property("text").toString(), QString());
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/admin/users/2/password-reset")), 1);
        // The whole object is compared, so a superfluous field fails as well as a wrong value.
        QCOMPARE(world.api().last().json().toObject(),
                 (QJsonObject{{"adminPassword", " pw 1 "}, {"reason", "电话核实身份"}}));

        QObject *codeDialog = p.popup("codeDialog");
        QTRY_VERIFY(codeDialog->property("opened").toBool());
        QQuickItem *code = p.anyItem("one-time-reset-code");
        QCOMPARE(code->property("text").toString(), QStringLiteral("K7Q-94XZ"));
        QCOMPARE(p.anyItem("codeExpiry")->property("text").toString(), QStringLiteral("有效期至：2026-01-01T00:15:00"));
        // A tap outside leaves it open.
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, QPoint(10, 10));
        // A close set off by the click may take a moment to show; checked at once, the dialog
        // would look open either way.
        ScreenWorld::settle();
        QVERIFY(codeDialog->property("opened").toBool());
        QVERIFY(clickItem(p.window, p.anyItem("copyResetCodeButton")));
        QTRY_COMPARE(ScreenWorld::toasts(toasts), QStringList{"重置码已复制"});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("K7Q-94XZ"));
        QVERIFY(codeDialog->property("opened").toBool());
        QVERIFY(clickItem(p.window, p.anyItem("savedResetCodeButton")));
        QTRY_VERIFY(!codeDialog->property("visible").toBool());
        // The code has to leave the state as well as the label, or a binding could show it again.
        QCOMPARE(p.state()->resetCode(), QString());
        QCOMPARE(code->property("text").toString(), QString());
        // The clipboard is shared beyond this window, so the copied code is removed again before
        // the test ends.
        QGuiApplication::clipboard()->clear();
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // Answers that open no code dialog.
    void resetFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("toast");
        // The toast column also selects the branch below: an empty text marks the row where the
        // code dialog opens. In the second row the envelope says 200 but the code is a number, so
        // the result is the fixed failure text and not the server's message.
        QTest::newRow("refused") << 403 << QJsonValue() << "管理员密码错误 !";
        QTest::newRow("code not a text") << 200 << QJsonValue(QJsonObject{{"resetCode", 1234}})
                                         << "生成重置码失败，请稍后重试 !";
        QTest::newRow("no expiry still opens") << 200 << QJsonValue(QJsonObject{{"resetCode", "ABCD"}}) << "";
    }
    void resetFailures()
    {
        QFETCH(int, code);
        QFETCH(QJsonValue, data);
        QFETCH(QString, toast);
        ScreenWorld world(QStringLiteral("/admin"));
        setRole(QStringLiteral("ADMIN"));
        serveAll(world);
        world.api().replyEnvelope("POST", QStringLiteral("/api/admin/users/3/password-reset"), data, code,
                                  QStringLiteral("管理员密码错误"));
        Page p;
        QSignalSpy toasts(p.state(), &AdminDashboardState::toastShown);
        QTRY_VERIFY(!p.state()->loadingUsers());
        // The argument is a position in the list, not an id: position 2 is the user with id 3,
        // whose path is stubbed above.
        p.state()->resetUserPassword(2);
        QTRY_VERIFY(p.popup("resetDialog")->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(p.popup("resetDialog"), "close"));
        ScreenWorld::settle();
        // Closed without an answer: nothing is sent, and the dialog's
        // answer no longer counts.
        p.state()->createResetCode(QStringLiteral("pw"), QStringLiteral("r"));
        ScreenWorld::settle();
        QCOMPARE(world.api().countTo(QStringLiteral("/api/admin/users/3/password-reset")), 0);

        p.state()->resetUserPassword(2);
        QTRY_VERIFY(p.popup("resetDialog")->property("opened").toBool());
        // Only the password is filled in; the reason keeps the text the dialog starts with, so
        // submit has both of the values it needs.
        p.anyItem("admin-password-field")->setProperty("text", QStringLiteral("pw"));
        // The dialog is known here only as a QObject, so its QML function is called by name.
        // invokeMethod returns false when there is no such function, which the check turns into a
        // failure.
        QVERIFY(QMetaObject::invokeMethod(p.popup("resetDialog"), "submit"));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/admin/users/3/password-reset")), 1);
        QTRY_COMPARE(transfersInFlight(), 0);
        ScreenWorld::settle();
        if (toast.isEmpty()) {
            QTRY_VERIFY(p.popup("codeDialog")->property("opened").toBool());
            // Without an expiry the label keeps its lead-in and leaves the time empty.
            QCOMPARE(p.anyItem("codeExpiry")->property("text").toString(), QStringLiteral("有效期至："));
            QVERIFY(QMetaObject::invokeMethod(p.popup("codeDialog"), "close"));
        } else {
            QTRY_COMPARE(ScreenWorld::toasts(toasts), QStringList{toast});
            // The toast awaited above shows that the answer has been handled, so a hidden dialog
            // here does not just mean that it has yet to open.
            QVERIFY(!p.popup("codeDialog")->property("visible").toBool());
        }
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    void leaving()
    {
        ScreenWorld world(QStringLiteral("/home"));
        // /admin lies on top of /home, so the back button has a page to return to.
        world.router.pushPage(QStringLiteral("/admin"));
        setRole(QStringLiteral("ADMIN"));
        serveAll(world);
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // All four loads finish first, so no answer arrives while the location changes.
        QTRY_VERIFY(!p.state()->loadingUsers() && !p.state()->loadingOverview() && !p.state()->loadingActivity()
                    && !p.state()->loadingApiUsage());
        QCOMPARE(hoverTip(p.window, p.item("backButton")), QStringLiteral("返回主页"));
        QVERIFY(clickItem(p.window, p.item("backButton")));
        QCOMPARE(world.router.location(), QStringLiteral("/home"));
        // The location is set to /admin again so that signing out has a page to leave. The window
        // is not tied to the router and still shows the same screen, which is why its logout
        // button can be used.
        world.router.pushPage(QStringLiteral("/admin"));
        QCOMPARE(hoverTip(p.window, p.item("logoutButton")), QStringLiteral("退出登录"));
        QVERIFY(clickItem(p.window, p.item("logoutButton")));
        // The test world's router counts everyone as signed in: "/login" lands on "/home".
        QTRY_VERIFY(!StorageUtil::isLoggedIn());
        QTRY_VERIFY(world.router.location() != QStringLiteral("/admin"));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }
};

// Supplies main() with an application object, which the windows and the clipboard need. The moc
// file is included below it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestAdminDashboard)
#include "tst_admin_dashboard.moc"
