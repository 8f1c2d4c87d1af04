// The account-security page: the relative sign-in times, the records with
// the current one marked, the password popup's two local rules and the
// server's answers, signing out everywhere (only an accepted request signs
// out) and deleting the account. Driven through the page's real items.

#include "api/transfer_count.h"
#include "screens/settings/account_security_screen_state.h"
#include "support/quick_items.h"
#include "support/screen_window.h"
#include "support/screen_world.h"
#include "utils/storage_util.h"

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

const QString kRecords = QStringLiteral("/api/user/login-records");
const QString kPassword = QStringLiteral("/api/user/password");
const QString kLogoutAll = QStringLiteral("/api/user/logout-all");
const QString kUser = QStringLiteral("/api/user");

// Shows the real screen in a window and gives the tests a few ways to act on it and read from it.
// Call close() before looking at the collected warnings, so that those raised while the page is
// taken down are included.
struct Page : ScreenWindow {
    Page()
        : ScreenWindow("AccountSecurityScreen { anchors.fill: parent }", QSize(1000, 900))
    {
    }
    AccountSecurityScreenState *state() { return stateOf<AccountSecurityScreenState>(); }
    // Types as a user would, key by key. The field name gets "Input" added: "oldPasswordField"
    // finds "oldPasswordFieldInput". Characters pass through toLatin1(), so the text must stay
    // within Latin-1.
    void type(const QString &field, const QString &text)
    {
        QQuickItem *input = item(field + QStringLiteral("Input"));
        // A failed check here leaves only this helper; the test is marked as failed but its
        // calling function goes on.
        QVERIFY(input);
        // Key events go to the item with the focus, so it is set before the first key.
        input->forceActiveFocus();
        input->setProperty("text", QString());
        for (const QChar c : QString(text))
            QTest::keyClick(&window, c.toLatin1());
        // Shows that each key arrived and that the field did not alter the text, for instance by
        // trimming the trailing space of one of the rows.
        QCOMPARE(input->property("text").toString(), text);
    }
    // A popup that is not found counts as closed, so a test should first see it open before it
    // relies on a false.
    bool popupOpen()
    {
        QObject *popup = root->findChild<QObject *>(QStringLiteral("passwordPopup"));
        return popup && popup->property("opened").toBool();
    }
    // Gives an empty text when the bar is missing or hidden. Tests can therefore poll it until the
    // expected message appears.
    QString snack()
    {
        QObject *bar = root->findChild<QObject *>(QStringLiteral("snackBar"));
        return bar && bar->property("visible").toBool() ? bar->property("message").toString() : QString();
    }
    void close()
    {
        // The order matters: the page goes first, then requests still under way are waited for
        // while the world that answers them exists. The last settle lets work set off by those
        // answers run.
        root.reset();
        ScreenWorld::settle();
        QTRY_COMPARE(transfersInFlight(), 0);
        ScreenWorld::settle();
    }
};

// Three records for three cases: a complete one; one with no device and a null ip; one with markup
// in the device name, no ip and a time that cannot be read.
QJsonArray someRecords()
{
    return QJsonArray{
        QJsonObject{{"device", "Brenmoor 桌面端 · Linux"}, {"ip", "10.0.0.8"}, {"loginAt", "2025-12-31T23:30:00Z"}},
        QJsonObject{{"ip", QJsonValue()}, {"loginAt", "2025-12-20T08:00:00Z"}},
        QJsonObject{{"device", "<b>iPhone</b>"}, {"loginAt", "not a time"}}};
}

} // namespace

class TestAccountSecurity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginTime_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("text");
        // Now is 2026-03-10T12:00:00 local time.
        QTest::newRow("none") << QString() << "";
        // A text that is no time gives an empty result, the same as a missing one.
        QTest::newRow("not a time") << "yesterday"
                                    << "";
        // A time five minutes ahead, as with clocks that differ slightly, reads as "just now"
        // instead of giving a negative number.
        QTest::newRow("in the future") << "2026-03-10T12:05:00"
                                       << "刚刚";
        QTest::newRow("59 s") << "2026-03-10T11:59:01"
                              << "刚刚";
        // Exactly 60 seconds is the first value counted in minutes; the row above, at 59 seconds,
        // is not.
        QTest::newRow("1 min") << "2026-03-10T11:59:00"
                               << "1 分钟前";
        QTest::newRow("59 min") << "2026-03-10T11:01:00"
                                << "59 分钟前";
        QTest::newRow("60 min") << "2026-03-10T11:00:00"
                                << "1 小时前";
        // Units are cut off, not rounded: 23 hours 59 minutes still reads as 23 hours.
        QTest::newRow("23 h 59 min") << "2026-03-09T12:01:00"
                                     << "23 小时前";
        QTest::newRow("25 h") << "2026-03-09T11:00:00"
                              << "1 天前";
        // February 2026 has 28 days, so from 9 February to 10 March is 28 + 1 = 29 days, the last
        // value given in days.
        QTest::newRow("29 days") << "2026-02-09T12:00:00"
                                 << "29 天前";
        // From 30 days on the calendar date is shown, month and day without leading zeros.
        QTest::newRow("30 days") << "2026-02-08T12:00:00"
                                 << "2月8日";
        // This time lies 370 days before now, in the previous year; the text still carries no
        // year.
        QTest::newRow("45 days, 5 March") << "2025-03-05T09:00:00"
                                          << "3月5日";
    }
    void loginTime()
    {
        QFETCH(QString, at);
        // The time of comparison is passed in, so the result does not depend on when the test
        // runs.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QFETCH(QString, text);
        // Only the null text of the first row becomes "no value"; the others are handed on as they
        // are.
        const std::optional<QString> loginAt = at.isNull() ? std::nullopt : std::optional(at);
        QCOMPARE(loginTimeText(loginAt, now), text);
    }

    // The records in the order received: the first marked "当前", a missing
    // device "未知设备", a missing ip starting with the separator, plain texts.
    void records()
    {
        ScreenWorld world(QStringLiteral("/account/security"));
        world.api().replyEnvelope("GET", kRecords, someRecords());
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // Rows count from 0, so the third one being visible means the whole list has arrived.
        QTRY_VERIFY(p.item("recordRow2") && p.item("recordRow2")->isVisible());
        QCOMPARE(world.api().requestsTo(kRecords).first().query.queryItemValue("limit"), QStringLiteral("20"));
        // The item names repeat in each row, so the search starts from the row and not from the
        // page.
        auto text = [&](int row, const char *name) {
            return findItem(p.item(QStringLiteral("recordRow%1").arg(row)), QString::fromLatin1(name))
                ->property("text")
                .toString();
        };
        QCOMPARE(text(0, "recordDevice"), QStringLiteral("Brenmoor 桌面端 · Linux"));
        // The world's clock stands at the start of 2026 in UTC: 23:30 on 31 December is 30 minutes
        // before it.
        QCOMPARE(text(0, "recordDetail"), QStringLiteral("10.0.0.8  ·  30 分钟前"));
        QVERIFY(findItem(p.item("recordRow0"), "currentBadge")->isVisible());
        QCOMPARE(text(1, "recordDevice"), QStringLiteral("未知设备"));
        // From 20 December 08:00 to the same moment is 11 days and 16 hours, cut off to 11 days.
        QCOMPARE(text(1, "recordDetail"), QStringLiteral("  ·  11 天前"));
        QVERIFY(!findItem(p.item("recordRow1"), "currentBadge")->isVisible());
        QCOMPARE(text(2, "recordDevice"), QStringLiteral("<b>iPhone</b>"));
        // The device name comes from outside the program. As plain text its tags are shown as
        // characters and not applied as formatting.
        QCOMPARE(findItem(p.item("recordRow2"), "recordDevice")->property("textFormat").toInt(), int(Qt::PlainText));
        // With neither an ip nor a readable time, the separator is all that is left.
        QCOMPARE(text(2, "recordDetail"), QStringLiteral("  ·  "));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    void recordsEmptyOrFailed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("empty list") << 200 << QJsonValue(QJsonArray());
        QTest::newRow("no list") << 200 << QJsonValue();
        QTest::newRow("http failure") << 503 << QJsonValue();
        // One entry of the wrong type makes the whole list count as failed, so the page shows the
        // empty state.
        QTest::newRow("entry not an object") << 200 << QJsonValue(QJsonArray{1});
    }
    void recordsEmptyOrFailed()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, data);
        ScreenWorld world(QStringLiteral("/account/security"));
        // The first form answers with the server's usual wrapper around the data, the second with
        // a bare HTTP failure.
        if (status == 200)
            world.api().replyEnvelope("GET", kRecords, data);
        else
            world.api().replyStatus("GET", kRecords, status);
        Page p;
        QTRY_VERIFY(p.item("recordsEmpty") && p.item("recordsEmpty")->isVisible());
        // The loading sign must go after a failure too, or the page would seem to wait for ever.
        QVERIFY(!p.item("recordsLoading")->isVisible());
        p.close();
    }

    // The two local rules send nothing; the server's answers close the
    // popup (its refusal as its message); a transport failure keeps it.
    void changePassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("code"); // 0: no request; -1: connection dropped
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("stillOpen");
        // The confirmation is equal, so the length rule alone can refuse this row: 5 characters
        // against the 6 required.
        QTest::newRow("five characters") << "old"
                                         << "12345"
                                         << "12345" << 0 << "新密码至少 6 位" << true;
        // Both texts are long enough, which leaves the comparison as the reason for the refusal.
        QTest::newRow("mismatch") << "old"
                                  << "123456"
                                  << "1234567" << 0 << "两次输入的新密码不一致" << true;
        // The trailing space counts. If the page trimmed the fields, the two would be equal and a
        // request would be sent.
        QTest::newRow("untrimmed mismatch") << "old"
                                            << "123456 "
                                            << "123456" << 0 << "两次输入的新密码不一致" << true;
        QTest::newRow("accepted") << "old-pass"
                                  << "123456"
                                  << "123456" << 200 << "密码已修改，其它设备需重新登录" << false;
        // The old password has no local rule: an empty one is sent, and the server decides.
        QTest::newRow("empty old password") << ""
                                            << "abcdef"
                                            << "abcdef" << 200 << "密码已修改，其它设备需重新登录" << false;
        QTest::newRow("refused") << "wrong"
                                 << "123456"
                                 << "123456" << 400 << "原密码错误" << false;
        // Only the start of the message is fixed; the description of the failure follows the
        // colon.
        QTest::newRow("dropped") << "old"
                                 << "123456"
                                 << "123456" << -1 << "修改失败：" << true;
    }
    void changePassword()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, stillOpen);
        ScreenWorld world(QStringLiteral("/account/security"));
        world.api().replyEnvelope("GET", kRecords, someRecords());
        // The refusal text goes along with code 200 as well, so a page that showed the server's
        // message after a success would fail. Rows with code 0 also take the second branch, where
        // an unwanted request would still be counted.
        if (code > 0)
            world.api().replyEnvelope("POST", kPassword, QJsonValue(), code, QStringLiteral("原密码错误"));
        else
            world.api().dropOn("POST", kPassword);
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // The first load has to be over before the form is used, so that a second request for the
        // records can be put down to the password change.
        QTRY_VERIFY(!p.state()->loadingRecords());
        QVERIFY(clickItem(p.window, p.item("changePasswordRow")));
        QTRY_VERIFY(p.popupOpen());
        QCOMPARE(world.haptics.events.last(), QStringLiteral("selection"));
        p.type("oldPasswordField", oldPassword);
        p.type("newPasswordField", newPassword);
        p.type("confirmPasswordField", confirmation);
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, centreOf(p.item("confirmPasswordButton")).toPoint());
        // The message shows that the press has been handled; only then does a count of zero prove
        // that nothing was sent.
        if (code == 0) {
            QTRY_COMPARE(p.snack(), message);
            QCOMPARE(world.api().countTo(kPassword), 0);
        } else {
            // The network layer may send a request again once when its
            // connection drops before any answer.
            QTRY_VERIFY(world.api().countTo(kPassword) >= 1);
            QVERIFY(world.api().countTo(kPassword) <= (code < 0 ? 2 : 1));
            const QJsonObject body = world.api().requestsTo(kPassword).first().json().toObject();
            // The whole body is compared: the confirmation is not sent, and both passwords arrive
            // exactly as typed.
            QCOMPARE(body, (QJsonObject{{"oldPassword", oldPassword}, {"newPassword", newPassword}}));
            QTRY_VERIFY(p.snack().startsWith(message));
        }
        QTRY_COMPARE(p.popupOpen(), stillOpen);
        // An accepted change reloads the records.
        QTRY_COMPARE(world.api().countTo(kRecords), code == 200 ? 2 : 1);
        if (!p.popupOpen()) {
            // The typed passwords went with the popup (whose items leave the
            // window when it closes).
            for (const char *name : {"oldPasswordFieldInput", "newPasswordFieldInput", "confirmPasswordFieldInput"}) {
                // Searched among the child objects of the page, because the fields are no longer
                // part of the window's item tree.
                QObject *input = p.root->findChild<QObject *>(QString::fromLatin1(name));
                QVERIFY(input);
                QCOMPARE(input->property("text").toString(), QString());
            }
        }
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // Signing out everywhere: only an accepted request clears the session
    // and shows "/login"; a refusal shows the server's message and keeps the
    // user signed in; cancelling sends nothing.
    void logoutAll_data()
    {
        QTest::addColumn<int>("code"); // 0: cancelled; -1: dropped
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("accepted") << 200 << "" << true;
        QTest::newRow("refused") << 500 << "暂时无法退出其它设备" << false;
        QTest::newRow("dropped") << -1 << "操作失败：" << false;
        QTest::newRow("cancelled") << 0 << "" << false;
    }
    void logoutAll()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, signedOut);
        ScreenWorld world(QStringLiteral("/home"));
        // The page is pushed on top of "/home", as when a user opens it, so its location can be
        // told from the one after signing out.
        world.router.pushPage(QStringLiteral("/account/security"));
        world.api().replyEnvelope("GET", kRecords, someRecords());
        if (code > 0)
            world.api().replyEnvelope("POST", kLogoutAll, QJsonValue(), code, QStringLiteral("暂时无法退出其它设备"));
        else
            world.api().dropOn("POST", kLogoutAll);
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(!p.state()->loadingRecords());
        QVERIFY(clickItem(p.window, p.item("logoutAllRow")));
        QTRY_VERIFY(!ScreenWorld::openDialogText().isEmpty());
        // openDialogText() gives the title and the body joined by "|".
        QCOMPARE(ScreenWorld::openDialogText(),
                 QStringLiteral("退出所有设备|其它设备上的登录将立即失效，需要重新登录。当前设备也会退出。"));
        // Code 0 stands for the cancelled row, so this presses the dialog's refusal there and its
        // confirmation in the other rows.
        QVERIFY(ScreenWorld::answerDialog(code != 0));
        if (code == 0) {
            // Gives a request sent by mistake the time to show up before the count is taken.
            ScreenWorld::settle();
            QCOMPARE(world.api().countTo(kLogoutAll), 0);
        } else {
            // At least one and not exactly one, since a dropped connection can lead to a second
            // attempt.
            QTRY_VERIFY(world.api().countTo(kLogoutAll) >= 1);
        }
        if (signedOut) {
            // The test world's router counts everyone as signed in: "/login" lands on "/home".
            QTRY_VERIFY(!StorageUtil::isLoggedIn());
            QTRY_VERIFY(world.router.location() != QStringLiteral("/account/security"));
            // The tap that confirms a successful sign-out is the last one felt, after those of
            // opening the dialog.
            QCOMPARE(world.haptics.events.last(), QStringLiteral("light"));
        } else {
            // The cancelled row has no message; comparing with an empty start would pass for
            // whatever text was shown.
            if (!message.isEmpty())
                QTRY_VERIFY(p.snack().startsWith(message));
            // Once the attempt has ended the busy state and its spinner must go, so the user can
            // try again.
            QTRY_VERIFY(!p.state()->loggingOutAll());
            QVERIFY(!findItem(p.item("logoutAllRow"), "tileSpinner")->isVisible());
            QVERIFY(StorageUtil::isLoggedIn());
            QCOMPARE(world.router.location(), QStringLiteral("/account/security"));
        }
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // Deleting the account: only code 200 clears the session.
    void deleteAccount_data()
    {
        // There is no row for cancelling here: the dialog is confirmed in each case, and the rows
        // differ in the answer alone.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << 200 << "";
        QTest::newRow("refused") << 403 << "管理员账号不能注销";
        QTest::newRow("dropped") << -1 << "注销失败：";
    }
    void deleteAccount()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        ScreenWorld world(QStringLiteral("/account/security"));
        world.api().replyEnvelope("GET", kRecords, someRecords());
        // The refusal code travels inside the answer's wrapper, together with the message the page
        // is to show.
        if (code > 0)
            world.api().replyEnvelope("DELETE", kUser, QJsonValue(), code, QStringLiteral("管理员账号不能注销"));
        else
            world.api().dropOn("DELETE", kUser);
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(!p.state()->loadingRecords());
        QVERIFY(clickItem(p.window, p.item("deleteAccountButton")));
        // The dialog opens some time after the click, so its text is polled for instead of read
        // once.
        QTRY_COMPARE(ScreenWorld::openDialogText(),
                     QStringLiteral("注销账号|注销后账号将无法登录。此操作不可撤销，确定继续吗？"));
        QVERIFY(ScreenWorld::answerDialog(true));
        QTRY_VERIFY(world.api().countTo(kUser) >= 1);
        if (code == 200) {
            // The session is cleared after the answer arrives, later than the request counted
            // above, so both effects are waited for.
            QTRY_VERIFY(!StorageUtil::isLoggedIn());
            QTRY_VERIFY(world.router.location() != QStringLiteral("/account/security"));
        } else {
            QTRY_VERIFY(p.snack().startsWith(message));
            // Checked after the message is visible, when the answer has been dealt with; checked
            // earlier it would pass before the page had reacted.
            QVERIFY(StorageUtil::isLoggedIn());
        }
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }
};

QTEST_MAIN(TestAccountSecurity)
#include "tst_account_security.moc"
