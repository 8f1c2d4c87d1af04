// The stand-in's notification, account and administration areas: the
// seeded notifications in pages with the codes the centre knows, marking
// read, the sign-in history, the password change, signing out everywhere,
// deleting the account, and the administrator's figures, soft delete and
// one-time reset codes (403 for everyone else).

#include "api/admin_api.h"
#include "api/auth_api.h"
#include "api/notification_api.h"
#include "api/user_api.h"
#include "models/personal_records.h"
#include "screens/notification/notification_style.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QSet>
#include <QTest>

using namespace bm;
using namespace bm::standin;
using bm::test::refusalOf;
using bm::test::StandInEnv;
using bm::test::waitFor;

// The tests act through the API classes as the client does and look into env.store() for the
// server's side of the result, so a change can be checked from both ends.
class TestPersonalAreas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifications()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<NotificationModel> first = *bm::test::waitFor(NotificationApi().getNotifications()).data;
        // No page is asked for, so this is the default first page of 20 entries.
        QCOMPARE(first.size(), 20);
        QSet<QString> types;
        for (qsizetype i = 0; i < first.size(); ++i) {
            types.insert(first[i].notificationType);
            // Newest first; neighbours with the same time are allowed.
            if (i > 0)
                QVERIFY(*first[i - 1].createdAt >= *first[i].createdAt);
        }
        // Every type of the centre's table, each drawn as known.
        QCOMPARE(types.size(), 10);
        // The icon "notifications_none" is taken as the sign of a type the table does not know. On
        // failure the type itself is printed. The as_const keeps the loop from detaching the set.
        for (const QString &type : std::as_const(types))
            QVERIFY2(notificationStyle(type).icon != QStringLiteral("notifications_none"), qPrintable(type));

        const qint64 unread = *bm::test::waitFor(NotificationApi().getUnreadCount()).data;
        const qint64 community = *bm::test::waitFor(NotificationApi().getUnreadCount(QStringLiteral("community"))).data;
        // Both parts are strict on purpose of the steps below: there must be a community entry to
        // mark, and other unread entries so that the two counts can be told apart.
        QVERIFY(unread > community && community > 0);
        // Looks for an entry that is both unread and of the community group, because marking it
        // must lower both counts by one. With 12 unread and 5 of them community, the checks expect
        // 11 and 4.
        const auto firstCommunity = std::find_if(first.cbegin(), first.cend(), [](const NotificationModel &n) {
            return !n.isRead && notificationStyle(n.notificationType).community;
        });
        QVERIFY(firstCommunity != first.cend());
        bm::test::waitFor(NotificationApi().markAsRead(firstCommunity->id));
        QCOMPARE(*bm::test::waitFor(NotificationApi().getUnreadCount()).data, unread - 1);
        QCOMPARE(*bm::test::waitFor(NotificationApi().getUnreadCount(QStringLiteral("community"))).data, community - 1);
        // An id that does not exist is refused, not silently accepted.
        QVERIFY(refusalOf(NotificationApi().markAsRead(999999)));

        // The reply is the number of entries newly marked. One was marked above, so it is one less
        // than the first count.
        QCOMPARE(*bm::test::waitFor(NotificationApi().markAllAsRead()).data, unread - 1);
        QCOMPARE(*bm::test::waitFor(NotificationApi().getUnreadCount()).data, 0);
    }

    void loginRecords()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<LoginRecord> records =
            LoginRecord::listFromJson(*bm::test::waitFor(UserApi().getLoginRecords()).data);
        QVERIFY(records.size() >= 4);
        // This sign-in first.
        QCOMPARE(records[0].device, QStringLiteral("Brenmoor 桌面端"));
        // Records without a device share a single empty entry, so they add at most one to the
        // count.
        QSet<QString> devices;
        for (const LoginRecord &r : records)
            devices.insert(r.device.value_or(QString()));
        QVERIFY(devices.size() >= 4);
        // Looks at the newest request the server received, so no other call may come between
        // getLoginRecords and this line. The test passes no limit; the 20 is the client's default.
        QCOMPARE(env.service.server().last().query.queryItemValue("limit"), QStringLiteral("20"));
    }

    // A wrong old password is refused in Chinese; a change ends the other
    // sessions and keeps this one.
    void changePassword()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // A reference to the stored account and not a copy, so the password check at the end sees
        // the change.
        Account &student = *env.store().account(demo::kStudentId);
        // Opened directly in the store, this session plays a second device that the client under
        // test knows nothing about.
        const Tokens other = env.store().openSession(student);
        const std::optional<ApiError> refused =
            refusalOf(UserApi().changePassword(QStringLiteral("wrong"), QStringLiteral("new-pass-1")));
        QVERIFY(refused);
        QCOMPARE(refused->serverMessage(), QStringLiteral("原密码错误"));
        // A refused change must leave the other session alone.
        QVERIFY(env.store().accountForToken(other.token));

        bm::test::waitFor(
            UserApi().changePassword(QString::fromLatin1(demo::kStudentPassword), QStringLiteral("new-pass-1")));
        // Both halves of the other session have to be dead: with a working refresh token that
        // device could fetch itself a new access token.
        QVERIFY(!env.store().accountForToken(other.token));
        QVERIFY(!env.store().refresh(other.refreshToken));
        // The client's own session goes on working without a new sign-in.
        QVERIFY(bm::test::waitFor(UserApi().getProfile()).data);
        QVERIFY(env.store().checkPassword(student, QStringLiteral("new-pass-1")));
    }

    void logoutAll()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const Tokens other = env.store().openSession(*env.store().account(demo::kStudentId));
        bm::test::waitFor(UserApi().logoutAllDevices());
        QVERIFY(!env.store().refresh(other.refreshToken));
        QVERIFY(!env.store().accountForToken(other.token));
        // This device's sign-in ended too: its next call is turned away and
        // the refused refresh clears the session.
        try {
            bm::test::waitFor(UserApi().getProfile());
            // Reached only if the call above does not throw.
            QFAIL("the stand-in still answered this device");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), 401);
        }
        QVERIFY(!StorageUtil::isLoggedIn());
    }

    void deleteAccount()
    {
        StandInEnv env;
        bm::test::signInStudent();
        bm::test::waitFor(UserApi().deleteAccount());
        // The phone and password are the right ones, so the refusal must come from the state of
        // the account.
        const std::optional<ApiError> refused = refusalOf(
            AuthApi().login(QString::fromLatin1(demo::kStudentPhone), QString::fromLatin1(demo::kStudentPassword)));
        QVERIFY(refused);
        QCOMPARE(refused->serverMessage(), QStringLiteral("该账号已注销"));
    }

    // The student gets 403 on every administration path.
    void adminOnly()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // Turns any administration call into a plain status. The parameter is auto because the
        // calls return tasks of different types, and 200 stands for a call that did not throw an
        // ApiError.
        auto status = [](auto task) {
            try {
                bm::test::waitFor(std::move(task));
            } catch (const ApiError &e) {
                return e.status();
            }
            return 200;
        };
        QCOMPARE(status(AdminApi().getOverview()), 403);
        QCOMPARE(status(AdminApi().getUsers()), 403);
        QCOMPARE(status(AdminApi().getActivity()), 403);
        QCOMPARE(status(AdminApi().getApiUsage()), 403);
        QCOMPARE(status(AdminApi().deleteUser(20001)), 403);
        // The password is the caller's own, so a correct password must not open this path to a
        // student.
        QCOMPARE(status(AdminApi().createPasswordResetCode(20001, QString::fromLatin1(demo::kStudentPassword),
                                                           QStringLiteral("找回"))),
                 403);
        // Unlike the 401 in logoutAll, a 403 must not end the local session. The refused delete
        // must have left member 20001 untouched too.
        QVERIFY(StorageUtil::isLoggedIn());
        QVERIFY(!env.store().account(20001)->deleted);
    }

    void adminFigures()
    {
        StandInEnv env;
        bm::test::signInAdmin();
        const AdminOverview overview = AdminOverview::fromJson(*bm::test::waitFor(AdminApi().getOverview()).data);
        const QList<AdminUser> users = AdminUser::listFromJson(*bm::test::waitFor(AdminApi().getUsers()).data);
        QVERIFY(users.size() >= 14);
        // The total is held as a double, and QCOMPARE needs the same type on both sides.
        QCOMPARE(overview.totalUsers, double(users.size()));
        // Only the order of the figures is fixed: today's part cannot exceed the whole, and it
        // must not be zero.
        QVERIFY(overview.totalTokens >= overview.todayTokens && overview.todayTokens > 0);
        QVERIFY(overview.todayRegistered >= 1 && overview.weekRegistered >= overview.todayRegistered);
        QCOMPARE(std::count_if(users.cbegin(), users.cend(), [](const AdminUser &u) { return u.isAdmin(); }), 2);
        QVERIFY(std::count_if(users.cbegin(), users.cend(), [](const AdminUser &u) { return u.activeToday; }) >= 4);
        // At least one member has no nickname, so the list also covers the null case.
        QVERIFY(std::any_of(users.cbegin(), users.cend(), [](const AdminUser &u) { return !u.nickname; }));

        const QList<AdminActivityDay> days =
            AdminActivityDay::listFromJson(*bm::test::waitFor(AdminApi().getActivity()).data);
        QCOMPARE(days.size(), 7);
        // Entry 0 is today, which is why its tokens must equal the overview's figure for today.
        QVERIFY(days[0].activeUsers >= 4 && days[0].tokens == overview.todayTokens);
        const QList<AdminUsageEntry> ranking =
            AdminUsageEntry::listFromJson(*bm::test::waitFor(AdminApi().getApiUsage()).data);
        QVERIFY(ranking.size() >= 5);
        // Starts at 1 so that each entry has one before it to compare with; equal token counts are
        // allowed.
        for (qsizetype i = 1; i < ranking.size(); ++i)
            QVERIFY(ranking[i - 1].tokens >= ranking[i].tokens);
    }

    // A soft delete signs the user out everywhere and drops them from the
    // list; administrators cannot be deleted.
    void softDelete()
    {
        StandInEnv env;
        // Opened before the delete, so there is a live session to be ended. It is made in the
        // store because the client itself signs in as the administrator.
        const Tokens studentSession = env.store().openSession(*env.store().account(demo::kStudentId));
        bm::test::signInAdmin();
        bm::test::waitFor(AdminApi().deleteUser(demo::kStudentId));
        QVERIFY(!env.store().accountForToken(studentSession.token));
        QVERIFY(!env.store().refresh(studentSession.refreshToken));
        const QList<AdminUser> users = AdminUser::listFromJson(*bm::test::waitFor(AdminApi().getUsers()).data);
        QVERIFY(
            std::none_of(users.cbegin(), users.cend(), [](const AdminUser &u) { return u.id == demo::kStudentId; }));
        // The administrator is still signed in here, so the refusal concerns the target and not
        // the caller.
        QVERIFY(refusalOf(AdminApi().deleteUser(demo::kAdminId)));
    }

    // A code for a member without a password: accepted once by
    // "/password-reset", after which the member signs in.
    void resetCode()
    {
        StandInEnv env;
        bm::test::signInAdmin();
        // Being signed in as administrator is not enough; the password is asked for again and
        // checked.
        const std::optional<ApiError> wrong =
            refusalOf(AdminApi().createPasswordResetCode(20001, QStringLiteral("nope"), QStringLiteral("找回")));
        QVERIFY(wrong);
        QCOMPARE(wrong->serverMessage(), QStringLiteral("管理员密码错误"));
        const PasswordResetCode code = PasswordResetCode::fromJson(
            *bm::test::waitFor(AdminApi().createPasswordResetCode(20001, QString::fromLatin1(demo::kAdminPassword),
                                                                  QStringLiteral("用户申请找回账号")))
                 .data);
        QVERIFY(!code.resetCode.isEmpty() && !code.expiresAt.isEmpty());
        bm::test::waitFor(AuthApi().resetPassword(code.resetCode, QStringLiteral("member-pass-1")));
        // The second try uses a different password. The sign-in below with the first one then
        // shows both that the reset worked and that the repeated code changed nothing.
        QVERIFY(refusalOf(AuthApi().resetPassword(code.resetCode, QStringLiteral("member-pass-2"))));
        QVERIFY(
            bm::test::waitFor(AuthApi().login(QStringLiteral("13912340001"), QStringLiteral("member-pass-1"))).data);
    }
};

QTEST_MAIN(TestPersonalAreas)
#include "tst_personal_areas.moc"
