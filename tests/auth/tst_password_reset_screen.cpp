/*
 * Checks the password reset form from the prefilled code to the request and its outcome. A test
 * opens PasswordResetScreenState with a code, sets both password fields and then either awaits
 * resetPassword() to its end or calls submit() and answers the held request itself. The validators
 * stand between the two, so a form with errors must leave the request count at zero. Success ends
 * in a toast and the sign-in page, failure in an alert with the form left as it was.
 */
#include "auth_world.h"
#include "screens/auth/password_reset_screen_state.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Used for counting and for canned replies; hold() takes the route without /api.
const QString kResetPath = QStringLiteral("/api/auth/password-reset");

// A form that passes its validators: code AB12, new password twice.
void fillValid(PasswordResetScreenState &state)
{
    // The code enters through open(), as it does when the page is reached by its address.
    state.open(QStringLiteral("AB12"));
    state.setNewPassword(QStringLiteral("new-secret"));
    state.setConfirmation(QStringLiteral("new-secret"));
}

} // namespace

// Tests that need the state between sending and answering hold the request; the others register a
// reply beforehand and wait for the coroutine.
class PasswordResetScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeFromTheAddressIsPrefilled();
    void validatorsRunOnSubmitOnly_data();
    void validatorsRunOnSubmitOnly();
    void newPasswordTakesAtMost72Characters();
    void successShowsTheToastAndSignInPage();
    void secondTapWhileLoadingSendsNothing();
    void failuresShowTheirAlert_data();
    void failuresShowTheirAlert();
};

void PasswordResetScreenTest::codeFromTheAddressIsPrefilled()
{
    AuthWorld world;
    world.router.pushPage(QStringLiteral("/password-reset?code=AB12"));
    // The router has split the query off the address, so the code is read from the top page's
    // arguments.
    const QVariantMap args = world.router.pages().last().toMap().value(QStringLiteral("args")).toMap();
    PasswordResetScreenState withCode;
    withCode.open(args.value(QStringLiteral("code")).toString());
    QCOMPARE(withCode.code(), QStringLiteral("AB12"));
    // With a code already filled in, the code field need not take the focus; with an empty one,
    // below, it must.
    QVERIFY(!withCode.focusCodeField());

    PasswordResetScreenState without;
    without.open(QString());
    QCOMPARE(without.code(), QString());
    QVERIFY(without.focusCodeField());

    // The reset page lies on top of another page here, so canPop() tells a replaced stack from one
    // that was merely pushed onto.
    withCode.backToLogin();
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
    QVERIFY(!world.router.canPop()); // replaced, not popped
}

void PasswordResetScreenTest::validatorsRunOnSubmitOnly_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QStringList>("errors"); // code, new password, confirmation
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << QStringList{QStringLiteral("请输入重置码"), QStringLiteral("新密码至少需要8位"), {}};
    // Blanks count as no code, so the code is trimmed before it is checked.
    QTest::newRow("code of blanks") << "   "
                                    << "12345678"
                                    << "12345678" << QStringList{QStringLiteral("请输入重置码"), {}, {}};
    // Seven characters fall just short of the minimum of eight; the last row has exactly eight and
    // passes.
    QTest::newRow("7 characters") << "AB12"
                                  << "1234567"
                                  << "1234567" << QStringList{{}, QStringLiteral("新密码至少需要8位"), {}};
    QTest::newRow("confirmation differs") << "AB12"
                                          << "12345678"
                                          << "12345679" << QStringList{{}, {}, QStringLiteral("两次输入的密码不一致")};
    // The blanks around this code are accepted and must be gone from the request body.
    QTest::newRow("8 characters pass") << " AB12 "
                                       << "12345678"
                                       << "12345678" << QStringList{{}, {}, {}};
}

void PasswordResetScreenTest::validatorsRunOnSubmitOnly()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QStringList, errors);
    AuthWorld world;
    // The reply is registered for invalid rows too; for them the count below must stay at zero.
    world.env.api.replyEnvelope("POST", kResetPath, QJsonValue());
    PasswordResetScreenState state;
    state.open(code);
    state.setNewPassword(password);
    state.setConfirmation(confirmation);
    QCOMPARE(state.codeError(), QString()); // nothing while typing
    bm::test::waitFor(state.resetPassword());
    // An empty and a null QString compare equal, so a field without an error matches {} either
    // way.
    QCOMPARE((QStringList{state.codeError(), state.newPasswordError(), state.confirmationError()}), errors);
    const bool valid = errors == QStringList{{}, {}, {}};
    QCOMPARE(world.env.api.countTo(kResetPath), valid ? 1 : 0);
    if (valid) {
        // Compares the exact bytes, which also fixes the key order, shows " AB12 " trimmed to
        // AB12, and shows that the confirmation is not sent.
        QCOMPARE(world.env.api.last().body, QByteArray(R"({"code":"AB12","newPassword":"12345678"})"));
    }
}

void PasswordResetScreenTest::newPasswordTakesAtMost72Characters()
{
    PasswordResetScreenState state;
    // One character over the limit: the setter cuts 73 down to 72 instead of refusing the text.
    state.setNewPassword(QString(73, QLatin1Char('x')));
    QCOMPARE(state.newPassword().size(), 72);
    QCOMPARE(state.maxPasswordLength(), 72);
}

void PasswordResetScreenTest::successShowsTheToastAndSignInPage()
{
    AuthWorld world;
    // The overlay has to exist before the reset finishes, since the toast is read from its list.
    ToastOverlay overlay;
    world.router.pushPage(QStringLiteral("/password-reset?code=AB12"));
    world.env.api.replyEnvelope("POST", kResetPath, QJsonValue());
    PasswordResetScreenState state;
    fillValid(state);
    bm::test::waitFor(state.resetPassword());
    QCOMPARE(overlay.toasts()->entries().size(), 1);
    QCOMPARE(overlay.toasts()->entries().first().message, QStringLiteral("密码已重置，请使用新密码登录"));
    // The reset page was pushed above, so arriving at /login shows that success left it.
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
    QVERIFY(world.alerts().isEmpty());
}

void PasswordResetScreenTest::secondTapWhileLoadingSendsNothing()
{
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/password-reset"));
    PasswordResetScreenState state;
    fillValid(state);
    state.submit();
    // Takes the first request without answering it, which keeps the form loading while the second
    // tap comes.
    world.held();
    QVERIFY(state.loading());
    state.submit();
    QCoreApplication::processEvents();
    QVERIFY(state.loading()); // the second tap was ignored at once
    QCOMPARE(world.env.api.countTo(kResetPath), 1);
}

// Server messages are shown as they are, whether they come in an envelope or with an HTTP error; a
// body without one gives the general text, and a dropped connection has a text of its own.
void PasswordResetScreenTest::failuresShowTheirAlert_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("alert");
    QTest::newRow("refused") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendEnvelope(QJsonValue(), 400, QStringLiteral("重置码已过期"));
    }) << QStringLiteral("重置失败|重置码已过期");
    QTest::newRow("HTTP error with a message") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendJson(QJsonObject{{QStringLiteral("message"), QStringLiteral("重置码无效")}}, 404);
    }) << QStringLiteral("重置失败|重置码无效");
    QTest::newRow("HTTP error without a message")
        << Answer([](FakeResponder &r, AuthWorld &) { r.send(500, "x", "text/plain"); })
        << QStringLiteral("重置失败|重置失败，请稍后重试");
    QTest::newRow("connection dropped") << Answer([](FakeResponder &, AuthWorld &w) { w.dropHeld(); })
                                        << QStringLiteral("重置失败|网络连接失败，请检查网络设置");
}

void PasswordResetScreenTest::failuresShowTheirAlert()
{
    QFETCH(Answer, answer);
    QFETCH(QString, alert);
    AuthWorld world;
    // Starts on the reset page, so that the location check at the end proves that a failure does
    // not navigate.
    world.router.pushPage(QStringLiteral("/password-reset"));
    world.hold("POST", QStringLiteral("/auth/password-reset"));
    PasswordResetScreenState state;
    fillValid(state);
    state.submit();
    // The responder is taken even for the dropped connection, which acts on the world instead; by
    // then the request is known to be open.
    FakeResponder responder = world.held();
    answer(responder, world);
    QTRY_VERIFY(!state.loading());
    QCOMPARE(world.alerts(), QStringList{alert});
    // The code and the new password survive the failure, so the form can be sent again.
    QCOMPARE(state.code(), QStringLiteral("AB12"));
    QCOMPARE(state.newPassword(), QStringLiteral("new-secret"));
    QCOMPARE(world.router.location(), QStringLiteral("/password-reset"));
}

QTEST_MAIN(PasswordResetScreenTest)
#include "tst_password_reset_screen.moc"
