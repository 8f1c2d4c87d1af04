/*
 * Checks the registration screen's two requests, the one for an SMS code and the one for the
 * account itself, which share the typed phone number. Asking for a code validates the phone, sends
 * it and starts a countdown on the fake clock that blocks further requests until it ends.
 * Registering compares the two passwords, sends the form and, on success, stores the session and
 * goes home. Tests either await the coroutine against a registered reply or start it without
 * waiting and answer the held request.
 */
#include "auth_world.h"
#include "screens/auth/register_screen_state.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Both are full paths as the fake API counts them; hold() takes them without /api.
const QString kCodePath = QStringLiteral("/api/auth/sms-code");
const QString kRegisterPath = QStringLiteral("/api/auth/register");

// Fills only what registration needs; the verification code and nickname stay empty unless a test
// sets them.
void fill(RegisterScreenState &state)
{
    state.setPhone(QStringLiteral("13800138000"));
    state.setPassword(QStringLiteral("secret-1"));
    state.setConfirmation(QStringLiteral("secret-1"));
}

} // namespace

// Each test builds its own AuthWorld, so requests, alerts and timers are counted from zero.
class RegisterScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeRequestChecksThePhone_data();
    void codeRequestChecksThePhone();
    void countdownRunsOncePerSecondAndStopsWithThePage();
    void failedCodeRequestsShowTheirAlert_data();
    void failedCodeRequestsShowTheirAlert();
    void registrationSendsWhatWasTyped_data();
    void registrationSendsWhatWasTyped();
    void differentPasswordsSendNothing();
    void secondTapWhileLoadingSendsNothing();
    void failedRegistrationsShowTheirAlert_data();
    void failedRegistrationsShowTheirAlert();
    void backLeadsToTheSignInPage();
};

void RegisterScreenTest::codeRequestChecksThePhone_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("sent"); // empty: nothing sent, the alert shows
    QTest::newRow("11 digits") << "13800138000"
                               << "13800138000";
    // Blanks around the number are trimmed before the check, while the blank inside the number
    // further down makes it invalid.
    QTest::newRow("blanks around") << "  13800138000 "
                                   << "13800138000";
    QTest::newRow("10 digits") << "1380013800"
                               << "";
    QTest::newRow("12 digits") << "138001380001"
                               << "";
    QTest::newRow("letter") << "1380013800a"
                            << "";
    // Eleven characters long, so this row fails on its first character and not on its length.
    QTest::newRow("sign") << "+3800138000"
                          << "";
    QTest::newRow("inner blank") << "138 0138000"
                                 << "";
    // These are digits to Unicode, so a check built on QChar::isDigit() would let them through;
    // only the ASCII digits 0 to 9 count.
    QTest::newRow("full-width digits") << QString::fromUtf8("１３８００１３８０００") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void RegisterScreenTest::codeRequestChecksThePhone()
{
    QFETCH(QString, phone);
    QFETCH(QString, sent);
    AuthWorld world;
    world.env.api.replyEnvelope("POST", kCodePath, QJsonValue());
    RegisterScreenState state;
    state.setPhone(phone);
    // Returns once the whole coroutine has finished, so the request count, alert and countdown can
    // be read at once.
    bm::test::waitFor(state.sendCode());
    if (sent.isEmpty()) {
        QCOMPARE(world.env.api.countTo(kCodePath), 0);
        QCOMPARE(world.alerts(), QStringList{QStringLiteral("提示|请输入正确的 11 位手机号")});
        // A refused number must not start the countdown, or the user would have to wait before
        // correcting it.
        QCOMPARE(state.countdown(), 0);
        return;
    }
    QCOMPARE(world.env.api.countTo(kCodePath), 1);
    const FakeRequest request = world.env.api.last();
    // The phone and type travel in the query of this POST, not in its body.
    QCOMPARE(request.query.queryItemValue(QStringLiteral("phone")), sent);
    QCOMPARE(request.query.queryItemValue(QStringLiteral("type")), QStringLiteral("register"));
    QCOMPARE(world.alerts(), QStringList{QStringLiteral("提示|验证码已发送到您的手机")});
    QCOMPARE(state.countdown(), 60);
}

// Follows one countdown from 60 to its end and then cuts a second one short. The fake clock's
// count of active timers shows that no timer is left behind in either case.
void RegisterScreenTest::countdownRunsOncePerSecondAndStopsWithThePage()
{
    AuthWorld world;
    world.env.api.replyEnvelope("POST", kCodePath, QJsonValue());
    auto state = std::make_unique<RegisterScreenState>();
    state->setPhone(QStringLiteral("13800138000"));
    QCOMPARE(state->codeButtonText(), QStringLiteral("获取验证码"));
    bm::test::waitFor(state->sendCode());
    QCOMPARE(state->codeButtonText(), QStringLiteral("60s 后重发"));
    QVERIFY(!state->codeButtonEnabled());

    // One tick takes the label from 60 to 59.
    world.clock.advance(1000);
    QCOMPARE(state->codeButtonText(), QStringLiteral("59s 后重发"));
    // The button cannot ask again while it counts.
    bm::test::waitFor(state->sendCode());
    // Still the one request from before: during the countdown sendCode() finishes without sending.
    QCOMPARE(world.env.api.countTo(kCodePath), 1);

    // 59 - 58 leaves 1, the last value shown; the next second brings back the first label.
    world.clock.advance(58000);
    QCOMPARE(state->codeButtonText(), QStringLiteral("1s 后重发"));
    world.clock.advance(1000);
    QCOMPARE(state->codeButtonText(), QStringLiteral("获取验证码"));
    QVERIFY(state->codeButtonEnabled());
    // The timer stops by itself at zero, while the page is still open.
    QCOMPARE(world.clock.activeTimerCount(), 0);

    // A second countdown, cut short by leaving the page.
    bm::test::waitFor(state->sendCode());
    QCOMPARE(world.clock.activeTimerCount(), 1);
    // Destroying the state is all that leaving the page does here, so the state must stop its own
    // timer.
    state.reset();
    QCOMPARE(world.clock.activeTimerCount(), 0);
}

void RegisterScreenTest::failedCodeRequestsShowTheirAlert_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("alert");
    QTest::newRow("HTTP error with a message") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendJson(QJsonObject{{QStringLiteral("message"), QStringLiteral("发送过于频繁")}}, 429);
    }) << QStringLiteral("发送失败|发送过于频繁");
    // A message that is a number is turned into text instead of being dropped for the general one.
    QTest::newRow("HTTP error with a numeric message") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendJson(QJsonObject{{QStringLiteral("message"), 42}}, 400);
    }) << QStringLiteral("发送失败|42");
    QTest::newRow("HTTP error without a message")
        << Answer([](FakeResponder &r, AuthWorld &) { r.send(500, "down", "text/plain"); })
        << QStringLiteral("发送失败|发送失败");
    // Unlike a failed registration, a code request has no separate text for network trouble.
    QTest::newRow("connection dropped") << Answer([](FakeResponder &, AuthWorld &w) { w.dropHeld(); })
                                        << QStringLiteral("发送失败|发送失败");
    QTest::newRow("refused in the envelope") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendEnvelope(QJsonValue(), 500, QStringLiteral("短信服务暂不可用"));
    }) << QStringLiteral("发送失败|短信服务暂不可用");
}

void RegisterScreenTest::failedCodeRequestsShowTheirAlert()
{
    QFETCH(Answer, answer);
    QFETCH(QString, alert);
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/sms-code"));
    RegisterScreenState state;
    state.setPhone(QStringLiteral("13800138000"));
    // Starts the request without handing back a task to wait for, so the test can answer it in
    // between.
    state.requestCode();
    FakeResponder responder = world.held();
    answer(responder, world);
    // The alert is the only sign that the failure has been handled, so it is waited for before the
    // button is checked.
    QTRY_COMPARE(world.alerts(), QStringList{alert});
    // The countdown starts on success only, so the user can ask again at once after a failure.
    QCOMPARE(state.countdown(), 0);
    QVERIFY(state.codeButtonEnabled());
}

void RegisterScreenTest::registrationSendsWhatWasTyped_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QByteArray>("body");
    // An empty nickname is sent as null, but an empty code stays an empty string.
    QTest::newRow("empty code and nickname")
        << ""
        << "" << QByteArray(R"({"phone":"13800138000","password":"secret-1","verificationCode":"","nickname":null})");
    // Two blanks are not empty: they are sent as typed and do not become null.
    QTest::newRow("nickname of blanks")
        << "123456"
        << "  "
        << QByteArray(R"({"phone":"13800138000","password":"secret-1","verificationCode":"123456","nickname":"  "})");
    QTest::newRow("nickname")
        << "1" << QString::fromUtf8("小澄")
        << QByteArray(R"({"phone":"13800138000","password":"secret-1","verificationCode":"1","nickname":"小澄"})");
}

void RegisterScreenTest::registrationSendsWhatWasTyped()
{
    QFETCH(QString, code);
    QFETCH(QString, nickname);
    QFETCH(QByteArray, body);
    AuthWorld world;
    // Registration starts from its own page, so the later /home check shows a real move.
    world.router.pushPage(QStringLiteral("/register"));
    world.env.api.replyEnvelope("POST", kRegisterPath, AuthWorld::authData(11));
    RegisterScreenState state;
    fill(state);
    state.setCode(code);
    state.setNickname(nickname);
    bm::test::waitFor(state.registerAccount());
    // The exact bytes are compared, so the key order is part of the expectation and the
    // confirmation must not be sent.
    QCOMPARE(world.env.api.last().body, body);
    QCOMPARE(*StorageUtil::authenticatedUserId(), QStringLiteral("11"));
    QCOMPARE(world.router.location(), QStringLiteral("/home"));
    QVERIFY(!state.loading());
    // One tap gives one haptic event, and success adds no further one.
    QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
    QVERIFY(world.alerts().isEmpty());
}

void RegisterScreenTest::differentPasswordsSendNothing()
{
    AuthWorld world;
    RegisterScreenState state;
    fill(state);
    state.setConfirmation(QStringLiteral("secret-2"));
    bm::test::waitFor(state.registerAccount());
    // No reply is registered for this path, as the mismatch has to be caught before anything is
    // sent.
    QCOMPARE(world.env.api.countTo(kRegisterPath), 0);
    QCOMPARE(world.alerts(), QStringList{QStringLiteral("提示|两次密码输入不一致")});
    QVERIFY(!state.loading());
}

void RegisterScreenTest::secondTapWhileLoadingSendsNothing()
{
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/register"));
    RegisterScreenState state;
    fill(state);
    state.submit();
    // The request stays open from here, so the second tap meets a form that is still loading.
    world.held();
    QVERIFY(state.loading());
    state.submit();
    QCoreApplication::processEvents();
    QVERIFY(state.loading()); // the second tap was ignored at once
    QCOMPARE(world.env.api.countTo(kRegisterPath), 1);
}

void RegisterScreenTest::failedRegistrationsShowTheirAlert_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("alert");
    QTest::newRow("refused") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendEnvelope(QJsonValue(), 409, QStringLiteral("手机号已注册"));
    }) << QStringLiteral("注册失败|手机号已注册");
    // The code says success, but without data there is no session to store, so it counts as a
    // failure with the server's message.
    QTest::newRow("code 200 without data")
        << Answer([](FakeResponder &r, AuthWorld &) { r.sendEnvelope(QJsonValue(), 200, QStringLiteral("稍后再试")); })
        << QStringLiteral("注册失败|稍后再试");
    QTest::newRow("HTTP error with a message") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendJson(QJsonObject{{QStringLiteral("message"), QStringLiteral("密码太简单")}}, 400);
    }) << QStringLiteral("注册失败|密码太简单");
    // An empty body leaves no message to show, so the general text is used.
    QTest::newRow("HTTP error without a message")
        << Answer([](FakeResponder &r, AuthWorld &) { r.send(502, "", "text/plain"); })
        << QStringLiteral("注册失败|注册失败，请稍后重试");
    QTest::newRow("connection dropped") << Answer([](FakeResponder &, AuthWorld &w) { w.dropHeld(); })
                                        << QStringLiteral("注册失败|网络连接失败，请检查网络设置");
}

// Runs each row's answer against an open request and checks that the form, the session and the
// route are as before.
void RegisterScreenTest::failedRegistrationsShowTheirAlert()
{
    QFETCH(Answer, answer);
    QFETCH(QString, alert);
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/register"));
    RegisterScreenState state;
    fill(state);
    // A nickname is set as well, to show that optional input also survives a failure.
    state.setNickname(QStringLiteral("阿明"));
    state.submit();
    FakeResponder responder = world.held();
    answer(responder, world);
    QTRY_VERIFY(!state.loading());
    QCOMPARE(world.alerts(), QStringList{alert});
    QCOMPARE(state.phone(), QStringLiteral("13800138000"));
    QCOMPARE(state.nickname(), QStringLiteral("阿明"));
    QVERIFY(!StorageUtil::isLoggedIn());
    // No page was pushed in this test, so the location is still the one the world started with.
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
}

// Covers both ways back: with a page below, the top one is popped and the stack shrinks from 2 to
// 1; without one, the sign-in page has to take its place.
void RegisterScreenTest::backLeadsToTheSignInPage()
{
    AuthWorld world;
    RegisterScreenState state;
    world.router.pushPage(QStringLiteral("/register"));
    QCOMPARE(world.router.stack().size(), 2);
    state.goBack();
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
    QCOMPARE(world.router.stack().size(), 1);

    // Opened as the first page: nothing below, the sign-in page replaces it.
    world.router.go(QStringLiteral("/register"));
    // Nothing can be popped now, so a plain pop would not reach /login.
    state.goBack();
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
}

// The moc output is included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(RegisterScreenTest)
#include "tst_register_screen.moc"
