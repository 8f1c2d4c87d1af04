// Signing in, registration, text-message codes, password reset and the
// token refresh against the stand-in, through the app's own client.

#include "api/admin_api.h"
#include "api/auth_api.h"
#include "api/user_api.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/storage_util.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;
namespace demo = bm::standin::demo;

namespace {

const QString kStudentPhone = QString::fromLatin1(demo::kStudentPhone);
const QString kStudentPassword = QString::fromLatin1(demo::kStudentPassword);
const QString kAdminPassword = QString::fromLatin1(demo::kAdminPassword);

} // namespace

class TestAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInWithDemoAccount_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("admin");
        QTest::newRow("student") << kStudentPhone << kStudentPassword << demo::kStudentId << QStringLiteral("林知夏")
                                 << false;
        QTest::newRow("administrator") << QString::fromLatin1(demo::kAdminPhone) << kAdminPassword << demo::kAdminId
                                       << QStringLiteral("澄屿管理员") << true;
        // The sign-in page sends the phone as typed.
        QTest::newRow("phone with blanks") << QStringLiteral(" 13800138000 ") << kStudentPassword << demo::kStudentId
                                           << QStringLiteral("林知夏") << false;
    }
    void signInWithDemoAccount()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(qint64, userId);
        QFETCH(QString, nickname);
        QFETCH(bool, admin);
        StandInEnv env;
        const AuthResponse auth = bm::test::signIn(phone, password);
        QCOMPARE(auth.userId, userId);
        // 300 goes with the default token lifetime, which StandInEnv uses when it gets no
        // argument.
        QCOMPARE(auth.expiresIn, qint64(300));
        QVERIFY(auth.token != auth.refreshToken);
        QCOMPARE(StorageUtil::isAdmin(), admin);

        const ApiResponse<UserModel> profile = bm::test::waitFor(UserApi().getProfile());
        QCOMPARE(profile.data->id, userId);
        QCOMPARE(profile.data->nickname.value_or(QString()), nickname);
        // The left-hand test rules out a profile without a uid, which might otherwise pass by
        // equalling a missing stored one.
        QVERIFY(profile.data->uid && profile.data->uid == StorageUtil::uid());
    }

    // The rows differ in what is wrong but share one expected message, so an answer does not
    // reveal whether the phone number is registered.
    void wrongSignInIsRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << kStudentPhone << QStringLiteral("chengyu2025");
        QTest::newRow("password of the other account") << kStudentPhone << kAdminPassword;
        QTest::newRow("unknown phone") << QStringLiteral("13900000000") << kStudentPassword;
        QTest::newRow("empty password") << kStudentPhone << QString();
    }
    void wrongSignInIsRefusedWithAReason()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        StandInEnv env;
        const std::optional<ApiError> refusal = bm::test::refusalOf(AuthApi().login(phone, password));
        QVERIFY(refusal);
        // The code is the one carried by the error itself; a refusal must not carry the 200 of a
        // success.
        QVERIFY(refusal->code() != 200);
        QCOMPARE(refusal->serverMessage(), QStringLiteral("手机号或密码错误"));
    }

    // The access token expires during use: the client refreshes once and
    // repeats the call, and the new tokens are stored.
    void expiredAccessTokenIsRefreshedOnce()
    {
        StandInEnv env(0); // tokens of the sign-in expire at once
        const AuthResponse auth = bm::test::signInStudent();
        // The lifetime goes back up after the sign-in and before the first call. The sign-in's
        // token is then already expired, while the one from the refresh lives long enough for the
        // repeated call; left at 0, the repeat would meet an expired token again.
        env.store().setAccessTtlMs(standin::Store::kDefaultAccessTtlMs);

        const ApiResponse<UserModel> profile = bm::test::waitFor(UserApi().getProfile());
        QCOMPARE(profile.data->id, demo::kStudentId);
        QCOMPARE(env.countTo(QStringLiteral("/api/auth/refresh-token")), 1);
        // Two requests for one call: the first is refused for its expired token, and the second is
        // the repeat after the refresh.
        QCOMPARE(env.countTo(QStringLiteral("/api/user/profile")), 2);
        const std::optional<QString> stored = StorageUtil::tokenForAccount(QString::number(demo::kStudentId));
        QVERIFY(stored && *stored != auth.token);
        // The refresh replaces both tokens, so the stored refresh token has to differ from the one
        // of the sign-in as well.
        QVERIFY(bm::test::waitFor(StorageUtil::getRefreshToken()) != auth.refreshToken);

        // The next call goes through with the stored token.
        QVERIFY(bm::test::accepted(UserApi().getProfileSummary()));
        QCOMPARE(env.countTo(QStringLiteral("/api/auth/refresh-token")), 1);
    }

    // Several calls that find the token expired together each get through,
    // and the session stays.
    void callsExpiringTogetherAllSucceed()
    {
        StandInEnv env(0);
        bm::test::signInStudent();
        env.store().setAccessTtlMs(standin::Store::kDefaultAccessTtlMs);
        // The calls are all started before the first is waited for, so they set out with the same
        // expired token. Waiting for each in turn would let the first one refresh it for the
        // others. The number of refreshes is left open here; what counts is that each call
        // succeeds and the user stays signed in.
        auto profile = UserApi().getProfile();
        auto summary = UserApi().getProfileSummary();
        auto again = UserApi().getProfile();
        QVERIFY(bm::test::accepted(std::move(profile)));
        QVERIFY(bm::test::accepted(std::move(summary)));
        QVERIFY(bm::test::accepted(std::move(again)));
        QVERIFY(StorageUtil::isLoggedIn());
    }

    // A refresh token is used up by its refresh; for a short grace it still
    // gives the pair that replaced it, later nothing.
    void refreshTokenRotates()
    {
        standin::Store store;
        qint64 now = 1767225600000;
        // The store reads the time through this lambda, which refers to now, so adding to now
        // moves the store's clock without any real waiting.
        store.setClock([&now] { return now; });
        store.seedDemo();
        const standin::Tokens first = store.openSession(*store.account(demo::kStudentId));
        const std::optional<standin::Tokens> second = store.refresh(first.refreshToken);
        QVERIFY(second && second->refreshToken != first.refreshToken);
        QVERIFY(store.accountForToken(second->token));

        // The grace runs from the refresh and its end is exclusive. At kRefreshGraceMs - 1 the
        // used token still returns the same pair as before, not a third one; one millisecond
        // later, at exactly kRefreshGraceMs, it is refused.
        now += standin::Store::kRefreshGraceMs - 1;
        const std::optional<standin::Tokens> repeated = store.refresh(first.refreshToken);
        QVERIFY(repeated);
        QCOMPARE(repeated->token, second->token);
        QCOMPARE(repeated->refreshToken, second->refreshToken);

        now += 1;
        QVERIFY(!store.refresh(first.refreshToken));
        // The replacement has not been used up by the repeated answer, so it can still be
        // refreshed itself.
        QVERIFY(store.refresh(second->refreshToken));
    }

    void failedRefreshEndsTheSession()
    {
        StandInEnv env(0);
        bm::test::signInStudent();
        env.store().endSessions(demo::kStudentId);
        try {
            bm::test::waitFor(UserApi().getProfile());
            // QFAIL raises no ApiError, so an unexpected success cannot end up in the handler
            // below and pass as the refusal.
            QFAIL("the call succeeded");
        } catch (const ApiError &error) {
            QCOMPARE(error.status(), 401);
        }
        QVERIFY(!StorageUtil::isLoggedIn());
    }

    void registration()
    {
        StandInEnv env;
        const ApiResponse<AuthResponse> response = bm::test::waitFor(
            AuthApi().register_(QStringLiteral("13912345678"), QStringLiteral("mima12345"), QString()));
        QCOMPARE(response.data->role.value_or(QString()), QStringLiteral("USER"));
        // Registering yields a session grant just as signing in does. It has to be stored before
        // getProfile(), which depends on the stored session.
        bm::test::waitFor(StorageUtil::acceptSession(response.data->sessionGrant()));
        const ApiResponse<UserModel> profile = bm::test::waitFor(UserApi().getProfile());
        QCOMPARE(profile.data->id, response.data->userId);
        // With no nickname given, the account gets one made of a fixed prefix and the last four
        // digits of the phone: 13912345678 gives 同学5678.
        QCOMPARE(profile.data->nickname.value_or(QString()), QStringLiteral("同学5678"));
        QCOMPARE(profile.data->phone.value_or(QString()), QStringLiteral("13912345678"));

        // The stored session is cleared first, so the login that follows stands on the new phone
        // and password alone.
        bm::test::waitFor(StorageUtil::clear());
        QVERIFY(bm::test::accepted(AuthApi().login(QStringLiteral("13912345678"), QStringLiteral("mima12345"))));
    }

    // The rows sit right at the limits. Ten digits are one too few, and "1391234567a" has the
    // right length but a letter in it. Passwords of 7 and 73 characters lie just outside the
    // accepted 8 to 72.
    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone taken") << kStudentPhone << QStringLiteral("mima12345")
                                     << QStringLiteral("该手机号已注册，请直接登录");
        QTest::newRow("10 digits") << QStringLiteral("1391234567") << QStringLiteral("mima12345")
                                   << QStringLiteral("请输入正确的 11 位手机号");
        QTest::newRow("letters") << QStringLiteral("1391234567a") << QStringLiteral("mima12345")
                                 << QStringLiteral("请输入正确的 11 位手机号");
        QTest::newRow("7-character password")
            << QStringLiteral("13912345678") << QStringLiteral("mima123") << QStringLiteral("密码长度需为 8-72 位");
        QTest::newRow("73-character password")
            << QStringLiteral("13912345678") << QString(73, QLatin1Char('a')) << QStringLiteral("密码长度需为 8-72 位");
    }
    void registrationRefusals()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, message);
        StandInEnv env;
        const std::optional<ApiError> refusal =
            bm::test::refusalOf(AuthApi().register_(phone, password, QStringLiteral("1234"), QStringLiteral("小明")));
        QVERIFY(refusal);
        QCOMPARE(refusal->serverMessage(), message);
        // A refused registration must leave no account behind. The student's phone is exempt,
        // because that account was seeded before the attempt.
        QVERIFY(!env.store().accountByPhone(phone) || phone == kStudentPhone);
    }

    void smsCode_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("new phone") << QStringLiteral("13912345678") << false << QString();
        QTest::newRow("again within a minute")
            << QStringLiteral("13912345678") << true << QStringLiteral("验证码发送过于频繁，请稍后再试");
        QTest::newRow("12 digits") << QStringLiteral("139123456789") << false
                                   << QStringLiteral("请输入正确的 11 位手机号");
        QTest::newRow("registered phone") << kStudentPhone << false << QStringLiteral("该手机号已注册，请直接登录");
    }
    void smsCode()
    {
        QFETCH(QString, phone);
        QFETCH(bool, twice);
        QFETCH(QString, message);
        StandInEnv env;
        // The first sending has to succeed, so that the refusal of the second one can only come
        // from the short interval between them.
        if (twice)
            QVERIFY(bm::test::accepted(AuthApi().sendSmsCode(phone)));
        try {
            bm::test::waitFor(AuthApi().sendSmsCode(phone));
            // A row that expects a refusal fails here if the call is accepted. The other way
            // round, an unexpected refusal fails in the handler, where its message is compared
            // with the empty one.
            QVERIFY2(message.isEmpty(), "accepted");
        } catch (const ApiError &error) {
            // The registration page shows the message of the error's body.
            QCOMPARE(friendlyErrorMessage(error, QStringLiteral("发送失败")), message);
        }
    }

    // An administrator issues a one-time code; the user sets a new password
    // with it, which ends the sessions that the old password opened.
    void passwordReset()
    {
        StandInEnv env;
        // The token is kept aside because the administrator's sign-in replaces the stored session,
        // and the last check still needs it.
        const QString oldToken = bm::test::signInStudent().token;
        bm::test::signInAdmin();
        const ApiResponse<QJsonObject> issued = bm::test::waitFor(
            AdminApi().createPasswordResetCode(demo::kStudentId, kAdminPassword, QStringLiteral("用户忘记密码")));
        const QString code = issued.data->value(QStringLiteral("resetCode")).toString();
        QVERIFY(!code.isEmpty());
        QVERIFY(!issued.data->value(QStringLiteral("expiresAt")).toString().isEmpty());
        // The reset is made with no stored session: the code alone has to be enough.
        bm::test::waitFor(StorageUtil::clear());

        QVERIFY(bm::test::accepted(AuthApi().resetPassword(QStringLiteral(" ") + code, QStringLiteral("xinmima2024"))));
        // The second password has a valid length, so the refusal can only be about the used code.
        const std::optional<ApiError> reused =
            bm::test::refusalOf(AuthApi().resetPassword(code, QStringLiteral("another-one")));
        QVERIFY(reused);
        QCOMPARE(reused->serverMessage(), QStringLiteral("重置码无效或已过期"));

        QVERIFY(!bm::test::accepted(AuthApi().login(kStudentPhone, kStudentPassword)));
        QVERIFY(bm::test::accepted(AuthApi().login(kStudentPhone, QStringLiteral("xinmima2024"))));
        // The token was issued with the default lifetime and would not have run out during the
        // test, so it is the reset that ended its session.
        QVERIFY(!env.store().accountForToken(oldToken));
    }

    void passwordResetRefusals_data()
    {
        QTest::addColumn<qint64>("ageMs"); // how old the code is when used
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("codeKept");
        // An age of exactly kResetCodeTtlMs already counts as expired; the last valid moment is
        // one millisecond earlier.
        QTest::newRow("expired") << standin::Store::kResetCodeTtlMs << QStringLiteral("xinmima2024")
                                 << QStringLiteral("重置码无效或已过期") << false;
        // Seven characters are one too few. The length is checked without using up the code, so
        // the user can try again with a longer password.
        QTest::newRow("short password keeps the code")
            << qint64(0) << QStringLiteral("1234567") << QStringLiteral("新密码长度需为 8-72 位") << true;
    }
    void passwordResetRefusals()
    {
        QFETCH(qint64, ageMs);
        QFETCH(QString, newPassword);
        QFETCH(QString, message);
        QFETCH(bool, codeKept);
        StandInEnv env;
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // The store's clock stands still at start and moves only by ageMs, so the code's age is
        // exact however long the request takes.
        qint64 now = start;
        env.store().setClock([&now] { return now; });
        const QString code = env.store().issueResetCode(*env.store().account(demo::kStudentId)).code;
        now += ageMs;
        const std::optional<ApiError> refusal = bm::test::refusalOf(AuthApi().resetPassword(code, newPassword));
        QVERIFY(refusal);
        QCOMPARE(refusal->serverMessage(), message);
        // Asks the store directly, at the same clock time, whether the code can still be redeemed.
        // A null result means it is gone or expired.
        QCOMPARE(env.store().takeResetCode(code) != nullptr, codeKept);
    }

    void administratorOnly()
    {
        StandInEnv env;
        bm::test::signInStudent();
        try {
            // The student passes the right password for their own account, so the refusal comes
            // from the missing role and not from a failed password check.
            bm::test::waitFor(
                AdminApi().createPasswordResetCode(demo::kAdminId, kStudentPassword, QStringLiteral("试试看")));
            QFAIL("a student issued a reset code");
        } catch (const ApiError &error) {
            // 403 and not 401: the student is signed in, and a new token would not help.
            QCOMPARE(error.status(), 403);
        }
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
