/*
 * Drives LoginScreenState against a fake API, a clock moved by hand, and recorded routes, alerts
 * and haptics. The usual path is to hold the login request, fill in and submit the state, answer
 * the request, then advance the clock and read the stored session, the router location and the
 * alerts. Storing the session and moving to the home page are checked apart, because the first
 * follows the answer while the second also waits for a minimum loading time. The world is declared
 * before the state, so the state is destroyed first.
 */
#include "api/api_client.h"
#include "auth_world.h"
#include "platform/token_vault.h"
#include "screens/auth/login_screen_state.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The full path under which the fake API counts requests; hold() is given the same route without
// the /api prefix.
const QString kLoginPath = QStringLiteral("/api/auth/login");

// Fills both fields and taps the button; the request is held until the
// test answers the returned responder.
FakeResponder startSignIn(AuthWorld &world, LoginScreenState &state)
{
    state.setPhone(QStringLiteral("13800138000"));
    state.setPassword(QStringLiteral("secret"));
    state.submit();
    return world.held();
}

// A Secret Service that refuses every job, as when the user dismisses the
// system's prompt to create or unlock a keyring. Every job it gets would
// have raised that prompt.
class RefusingStore final : public SecretStore
{
public:
    // The counter belongs to the test and is only pointed to, so it has to outlive the store.
    explicit RefusingStore(int *prompts)
        : m_prompts(prompts)
    {
    }
    // All three jobs go through refuse(), so the counter covers reads, writes and removals alike,
    // and the arguments are ignored.
    QCoro::Task<Answer> read(QString) override { co_return refuse(); }
    QCoro::Task<Answer> write(QString, QString) override { co_return refuse(); }
    QCoro::Task<Answer> remove(QString) override { co_return refuse(); }

private:
    Answer refuse()
    {
        // Raises the test's integer, not the pointer.
        ++*m_prompts;
        // This Answer is the store's result, an outcome with two strings; the Answer in the test
        // data further down is a callable taking a responder and the world.
        return Answer{Outcome::Failed, QString(), QStringLiteral("系统密钥存储拒绝访问")};
    }
    int *m_prompts;
};

} // namespace

// Qt Test runs the private slots in order of declaration and calls a test once per row of the slot
// that has its name plus _data. Apart from the formula test, which needs no world, the tests build
// a fresh AuthWorld, so no session or route carries over between rows.
class LoginScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingIsSentWithoutBothFields_data();
    void nothingIsSentWithoutBothFields();
    void administratorHintChangesNothingSent_data();
    void administratorHintChangesNothingSent();
    void secondTapWhileLoadingSendsNothing();
    void homeComesNoEarlierThanTheMinimum_data();
    void homeComesNoEarlierThanTheMinimum();
    void failuresShowTheirAlert_data();
    void failuresShowTheirAlert();
    void closedScreenKeepsTheSessionAndShowsNothing();
    void refusingKeyringPromptsOnceAndTellsOnce();
    void entranceAndDotsFollowTheirFormulas();
};

void LoginScreenTest::nothingIsSentWithoutBothFields_data()
{
    // The values streamed into a row must follow the order of these columns, and QFETCH finds them
    // again by these names.
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("canSubmit");
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("phone empty") << ""
                                 << "secret" << false;
    QTest::newRow("password empty") << "13800138000"
                                    << "" << false;
    // Blanks count as typed text: the server judges them.
    QTest::newRow("phone of blanks") << "   "
                                     << "secret" << true;
}

void LoginScreenTest::nothingIsSentWithoutBothFields()
{
    QFETCH(QString, phone);
    QFETCH(QString, password);
    QFETCH(bool, canSubmit);
    AuthWorld world;
    // Holding the route keeps the accepted row in its loading phase, so that loading() can still
    // be checked at the end.
    world.hold("POST", QStringLiteral("/auth/login"));
    LoginScreenState state;
    state.setPhone(phone);
    state.setPassword(password);
    QCOMPARE(state.canSubmit(), canSubmit);

    state.submit(); // a tap and the password field's submit key alike
    if (!canSubmit) {
        // Lets pending work run before counting; a zero read straight after submit() could miss a
        // request still on its way.
        FakeClock::settle();
        QCOMPARE(world.env.api.countTo(kLoginPath), 0);
        QVERIFY(!state.loading());
        return;
    }
    world.held();
    // The row with three blanks must arrive as three blanks, which shows that the phone is not
    // trimmed.
    QCOMPARE(world.env.api.last().json().toObject().value(QStringLiteral("phone")).toString(), phone);
    QVERIFY(state.loading());
}

void LoginScreenTest::administratorHintChangesNothingSent_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("hint");
    QTest::newRow("exact") << "15926374859" << true;
    QTest::newRow("blanks around") << "  15926374859 " << true;
    QTest::newRow("one digit short") << "1592637485" << false;
    QTest::newRow("one digit more") << "159263748590" << false;
    QTest::newRow("other number") << "13800138000" << false;
}

// The hint ignores blanks around the number but the request keeps them: "  15926374859 " shows the
// hint, yet its body carries the phone with the blanks. The password " pw " is likewise sent as
// typed.
void LoginScreenTest::administratorHintChangesNothingSent()
{
    QFETCH(QString, phone);
    QFETCH(bool, hint);
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    LoginScreenState state;
    state.setPhone(phone);
    QCOMPARE(state.adminHint(), hint);
    state.setPassword(QStringLiteral(" pw "));
    state.submit();
    world.held();
    const QByteArray expected = QJsonDocument(QJsonObject{{QStringLiteral("phone"), phone},
                                                          {QStringLiteral("password"), QStringLiteral(" pw ")}})
                                    .toJson(QJsonDocument::Compact);
    // Parsing and writing both sides again sorts the keys, so this compares the content whatever
    // order was sent.
    QCOMPARE(QJsonDocument::fromJson(world.env.api.last().body).toJson(QJsonDocument::Compact), expected);
    // The order has to be read from the raw body, since QJsonObject would put password before
    // phone. Both keys are known to be present from the comparison above, so neither index is -1.
    QCOMPARE(world.env.api.last().body.indexOf("phone") < world.env.api.last().body.indexOf("password"), true);
}

void LoginScreenTest::secondTapWhileLoadingSendsNothing()
{
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    LoginScreenState state;
    state.setPhone(QStringLiteral("13800138000"));
    state.setPassword(QStringLiteral("secret"));
    // The spy has to be attached before the first tap to catch its signal.
    QSignalSpy focus(&state, &LoginScreenState::focusReleased);
    state.submit();
    world.held();
    QVERIFY(state.loading());
    QVERIFY(state.spinning());
    QCOMPARE(focus.count(), 1);
    state.submit();
    state.submit();
    // Ignored at once: no focus change, no haptic, no second request.
    QCOMPARE(focus.count(), 1);
    // Gives anything the extra taps might have queued a chance to run before the requests are
    // counted.
    QCoreApplication::processEvents();
    QVERIFY(state.loading());
    QCOMPARE(world.env.api.countTo(kLoginPath), 1);
    QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
}

void LoginScreenTest::homeComesNoEarlierThanTheMinimum_data()
{
    QTest::addColumn<qint64>("answerAfterMs");
    QTest::newRow("answered in 100 ms") << qint64(100);
    QTest::newRow("answered in 679 ms") << qint64(679);
    QTest::newRow("answered after 2 s") << qint64(2000);
}

// Splits the wait into two steps around the minimum. The time spent waiting for the server counts
// towards it: an answer after 100 ms leaves kMinimumLoadingMs - 100 to wait, and an answer later
// than the minimum leaves nothing.
void LoginScreenTest::homeComesNoEarlierThanTheMinimum()
{
    QFETCH(qint64, answerAfterMs);
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    LoginScreenState state;
    FakeResponder answer = startSignIn(world, state);
    world.clock.advance(answerAfterMs);
    answer.sendEnvelope(AuthWorld::authData(7));

    // The stored session shows that the answer has been handled; only then is the clock moved for
    // the remaining wait.
    QTRY_VERIFY(StorageUtil::isLoggedIn());
    QCOMPARE(*StorageUtil::authenticatedUserId(), QStringLiteral("7"));
    const qint64 remaining = LoginScreenState::kMinimumLoadingMs - answerAfterMs;
    if (remaining > 0) {
        // Stops one millisecond short, where the sign-in page must still show, and the next step
        // crosses the limit. With 1 ms remaining this advances by 0.
        world.clock.advance(remaining - 1);
        QCoreApplication::processEvents(); // whatever the clock let happen has happened
        QCOMPARE(world.router.location(), QStringLiteral("/login"));
        QVERIFY(state.loading());
        world.clock.advance(1);
    }
    QTRY_COMPARE(world.router.location(), QStringLiteral("/home"));
    QVERIFY(state.loading()); // until the page is replaced
    QVERIFY(world.alerts().isEmpty());
}

// Signs in twice through one vault whose store refuses everything. The vault has to fall back to
// memory after the first refusal and stay there, so that neither the prompt nor the alert comes
// back, even after signing out.
void LoginScreenTest::refusingKeyringPromptsOnceAndTellsOnce()
{
    AuthWorld world;
    // Declared before the vault, so it is still alive whenever the store counts through its
    // pointer.
    int prompts = 0;
    KeychainTokenVault vault(std::make_unique<RefusingStore>(&prompts));
    TokenVault::setInstance(&vault);
    world.hold("POST", QStringLiteral("/auth/login"));
    {
        // The inner scope ends the first screen, so the second sign-in starts with a new state
        // while the vault stays the same.
        LoginScreenState state;
        startSignIn(world, state).sendEnvelope(AuthWorld::authData(7));
        QTRY_VERIFY(StorageUtil::isLoggedIn());
        world.clock.advance(LoginScreenState::kMinimumLoadingMs);
        QTRY_COMPARE(world.router.location(), QStringLiteral("/home"));
    }
    // One job reached the store (one prompt at most); the session lives in
    // memory, nothing of it in the file.
    QCOMPARE(prompts, 1);
    QVERIFY(vault.usingMemoryFallback());
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("7")));
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), std::optional<QString>(QStringLiteral("refresh-7")));
    // Pending writes must reach the file before it is read, or a token could be missing merely
    // because it was not written yet.
    bm::test::waitFor(world.env.prefs.store().flush());
    const QByteArray file = QJsonDocument(world.env.prefs.fileContents()).toJson();
    QVERIFY(!file.contains("access-7") && !file.contains("refresh-7"));
    // Recorded alerts have the form title|message.
    QCOMPARE(world.alerts(),
             QStringList({QStringLiteral("登录状态不会被记住|系统的密钥存储无法保存登录信息，"
                                         "本次登录只在应用运行期间有效，关闭应用后需要重新登录。")}));

    // Signing out and in again in the same run asks nothing and says nothing
    // again.
    bm::test::waitFor(StorageUtil::clear());
    // Leaves the home page first, as the later wait for /home would otherwise pass on the old
    // location.
    world.router.go(QStringLiteral("/login"));
    {
        LoginScreenState state;
        state.setPhone(QStringLiteral("13800138001"));
        state.setPassword(QStringLiteral("secret"));
        state.submit();
        // The hold from the start still applies; index 1 picks the second request, as the first
        // was answered above.
        world.held(1).sendEnvelope(AuthWorld::authData(8));
        QTRY_VERIFY(StorageUtil::isLoggedIn());
        world.clock.advance(LoginScreenState::kMinimumLoadingMs);
        QTRY_COMPARE(world.router.location(), QStringLiteral("/home"));
    }
    QCOMPARE(prompts, 1);
    QCOMPARE(world.alerts().size(), 1);
    // Points the shared instance back at the world's vault before the local one goes out of scope.
    TokenVault::setInstance(&world.env.vault);
}

void LoginScreenTest::failuresShowTheirAlert_data()
{
    // The column holds a callable, so that a row can reply, drop the connection or let the time
    // run out.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("alert");
    // A success code alone is not enough: without data the sign-in fails and the server's message
    // is shown.
    QTest::newRow("code 200 without data") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendEnvelope(QJsonValue(), 200, QStringLiteral("账号已冻结"));
    }) << QStringLiteral("登录失败|账号已冻结");
    QTest::newRow("refused in the envelope")
        << Answer([](FakeResponder &r, AuthWorld &) { r.sendEnvelope(QJsonValue(), 401, QStringLiteral("密码错误")); })
        << QStringLiteral("登录失败|密码错误");
    // An empty message gives way to the general text, as does a body that is not JSON below.
    QTest::newRow("refused without a message")
        << Answer([](FakeResponder &r, AuthWorld &) { r.sendEnvelope(QJsonValue(), 500, QString()); })
        << QStringLiteral("登录失败|登录失败，请稍后重试");
    QTest::newRow("HTTP error with a message") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendJson(
            QJsonObject{{QStringLiteral("code"), 400}, {QStringLiteral("message"), QStringLiteral("手机号未注册")}},
            400);
    }) << QStringLiteral("登录失败|手机号未注册");
    QTest::newRow("HTTP error without a message")
        << Answer([](FakeResponder &r, AuthWorld &) { r.send(500, "oops", "text/plain"); })
        << QStringLiteral("登录失败|登录失败，请稍后重试");
    // Data is present here but holds only a user id and no tokens, so no session can be made from
    // it.
    QTest::newRow("malformed session") << Answer([](FakeResponder &r, AuthWorld &) {
        r.sendEnvelope(QJsonObject{{QStringLiteral("userId"), 7}});
    }) << QStringLiteral("登录失败|登录失败，请稍后重试");
    QTest::newRow("connection dropped") << Answer([](FakeResponder &, AuthWorld &w) { w.dropHeld(); })
                                        << QStringLiteral("登录失败|网络连接失败，请检查网络设置");
    // Passes both timeouts in one step, with a second to spare, without any real waiting.
    QTest::newRow("no answer in time") << Answer([](FakeResponder &, AuthWorld &w) {
        w.clock.advance(ApiClient::shared().connectTimeoutMs() + ApiClient::shared().receiveTimeoutMs() + 1000);
    }) << QStringLiteral("登录失败|网络连接超时，请检查网络后重试");
}

void LoginScreenTest::failuresShowTheirAlert()
{
    QFETCH(Answer, answer);
    QFETCH(QString, alert);
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    LoginScreenState state;
    FakeResponder responder = startSignIn(world, state);
    answer(responder, world);

    // This function does not advance the clock, so a failure ends the loading without the minimum
    // wait that a success has; only the timeout row moves time itself.
    QTRY_VERIFY(!state.loading());
    QCOMPARE(world.alerts(), QStringList{alert});
    QVERIFY(!state.spinning());
    // What was typed stays in place, so the user can try again.
    QCOMPARE(state.phone(), QStringLiteral("13800138000"));
    QCOMPARE(state.password(), QStringLiteral("secret"));
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
    QVERIFY(!StorageUtil::isLoggedIn());
}

void LoginScreenTest::closedScreenKeepsTheSessionAndShowsNothing()
{
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    auto state = std::make_unique<LoginScreenState>();
    FakeResponder answer = startSignIn(world, *state);
    // The screen goes away while its request is still open; the answer that follows must still
    // store the session but leave the route and the alerts alone.
    state.reset();
    answer.sendEnvelope(AuthWorld::authData(9));
    QTRY_VERIFY(StorageUtil::isLoggedIn());
    // Navigation after a sign-in waits on this clock, so time has to pass before its absence means
    // anything.
    world.clock.advance(1000);
    QCoreApplication::processEvents(); // whatever the clock let happen has happened
    QCOMPARE(world.router.location(), QStringLiteral("/login"));
    QVERIFY(world.alerts().isEmpty());
}

void LoginScreenTest::entranceAndDotsFollowTheirFormulas()
{
    LoginScreenState state;
    // Title: ease-out over 0..0.4; panel: ease-in-out over 0.1..0.78 of
    // 0.78 × the height; rows start at 0.46, 0.515, 0.57 and last 0.32.
    QCOMPARE(state.titleOpacity(0), 0.0);
    QCOMPARE(state.titleOpacity(0.4), 1.0);
    // At the start the panel is a full 0.78 × 1000 = 780 down, and it reaches 0 at 0.78.
    QCOMPARE(state.panelOffset(0.1, 1000), 780.0);
    QCOMPARE(state.panelOffset(0.78, 1000), 0.0);
    QVERIFY(state.panelOffset(0.3, 1000) > state.panelOffset(0.5, 1000));
    QVERIFY(state.panelOffset(0.5, 1000) > 0);
    for (int i = 0; i < 3; ++i) {
        // For i = 2 the row begins at 0.46 + 0.11 = 0.57 and ends at 0.89.
        const double begin = 0.46 + 0.055 * i;
        QCOMPARE(state.rowProgress(begin, i), 0.0);
        QCOMPARE(state.rowProgress(begin + 0.32, i), 1.0);
        QVERIFY(state.rowProgress(begin + 0.16, i) > 0.5); // ease-out runs ahead
    }
    // The two arguments are added to give the full height: 0.255 × (600 + 200) = 204.
    QCOMPARE(state.panelTop(600, 200), 0.255 * 800);
    // Still dots under reduced motion: both at 0.65.
    state.setReducedMotion(true);
    QCOMPARE(state.dotOpacity(state.stillSpin(), 0), 0.65);
    // An absolute tolerance leaves room for rounding in the second dot's value.
    QVERIFY(qAbs(state.dotOpacity(state.stillSpin(), 1) - 0.65) < 1e-9);
    QCOMPARE(state.dotOpacity(0.25, 0), 1.0);
    // Blobs: 0.72 × the shorter side within 260..420, placed by alignment.
    const QVariantMap first = state.blobs(1280, 500).first().toMap();
    QCOMPARE(first.value(QStringLiteral("size")).toDouble(), 360.0);
    QCOMPARE(first.value(QStringLiteral("x")).toDouble(), (1280 - 360) / 2.0 * (1 - 0.72));
    // 0.72 × 300 = 216 is raised to 260, and 0.72 × 1000 = 720 below is cut to 420.
    QCOMPARE(state.blobs(300, 300).first().toMap().value(QStringLiteral("size")).toDouble(), 260.0);
    QCOMPARE(state.blobs(1600, 1000).first().toMap().value(QStringLiteral("size")).toDouble(), 420.0);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here.
QTEST_MAIN(LoginScreenTest)
#include "tst_login_screen.moc"
