// What the shell and the home screen read of the demo data: profile
// summary, statistics overview and weekly trend, quota, unread counts, the
// update check; and that none of it is given without a session.

#include "api/api_client.h"
#include "api/check_in_api.h"
#include "api/endpoint_support.h"
#include "api/notification_api.h"
#include "api/partner_api.h"
#include "api/quota_api.h"
#include "api/statistics_api.h"
#include "api/user_api.h"
#include "api/version_api.h"
#include "services/usage_segment.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message)); // a refusal raises
    return *response.data;
}

// toInt() quietly gives 0 for a missing key, a string or a fraction such as 12.5, so a test that
// wants a real whole number asks this first.
bool isInteger(const QJsonValue &value)
{
    return JsonReader::isInteger(value);
}

} // namespace

class TestStudyData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profileSummary()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QJsonObject summary = data(UserApi().getProfileSummary());
        // The key is passed as the failure message, since the line alone would not tell which of
        // them was missing or no integer.
        for (const char *key : {"joinDays", "todayMinutes", "dailyGoalMinutes", "expInLevel", "expToNext",
                                "achievementCount", "partnerCount", "followerCount", "followingCount"})
            QVERIFY2(isInteger(summary.value(QLatin1String(key))), key);
        QCOMPARE(summary.value(QStringLiteral("phoneMasked")).toString(), QStringLiteral("138****8000"));
        // Two separate routes report today's minutes, and they have to agree.
        QCOMPARE(summary.value(QStringLiteral("todayMinutes")).toInt(),
                 data(StatisticsApi().getOverview()).todayStudyMinutes);
        QCOMPARE(summary.value(QStringLiteral("dailyGoalMinutes")).toInt(), 120);
        QCOMPARE(summary.value(QStringLiteral("partnerCount")).toInt(), 4);
    }

    // One story on every screen: the overview's week, the trend that the
    // sidebar sums as "本周学习" and the statistics page's days (the usage
    // segments' study time, as the app's ledger counts it) tell the same
    // minutes; the home's streak is the check-in page's.
    void statisticsOverviewAndWeeklyTrend()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const StatisticsModel overview = data(StatisticsApi().getOverview());
        QVERIFY(overview.todayStudyMinutes > 0);
        QCOMPARE(overview.todayCompletedTasks, qint64(1));
        QCOMPARE(overview.todayTotalTasks, qint64(4));
        QCOMPARE(overview.weeklyCompletionRate, 0.6);
        const CheckInCalendar calendar = data(CheckInApi().getCalendar());
        // A streak above one keeps the comparison below from passing on two zeros.
        QVERIFY(calendar.currentStreak > 1);
        QCOMPARE(overview.streakDays, qint64(calendar.currentStreak));
        QVERIFY(overview.totalStudyHours);

        // The stand-in's days as sent (the app reads them as TrendDay).
        const QList<QJsonObject> trend = data(ApiClient::shared().get(
            QStringLiteral("/statistics/trend"),
            Query().add(QStringLiteral("type"), QStringLiteral("week")).add(QStringLiteral("days"), 7), {},
            &conv::mapList));
        // The typed call takes no arguments here, yet must yield as many days as the raw request
        // for seven days of the week.
        const QList<TrendDay> days = data(StatisticsApi().getTrend());
        QCOMPARE(days.size(), trend.size());
        QCOMPARE(trend.size(), qsizetype(7));
        // The day comes from the store, so the test and the server agree on which day is today.
        const QDate today = env.store().today();
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 1 - 3 = -2
        // days, a Sunday -6, a Monday none.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        QHash<QDate, qint64> ledgerMs;
        const standin::Account *student = env.store().accountByPhone(QString::fromLatin1(standin::demo::kStudentPhone));
        for (const standin::Segment &seg : student->segments) {
            // Time in other modules is no study time; counting it would put the ledger above the
            // trend.
            if (!usageModuleIsStudy(seg.module))
                continue;
            // Cuts a segment at each local midnight it crosses: 23:50 to 00:20 adds 10 minutes to
            // the first day and 20 to the next. Without the cut, all 30 would fall on the day it
            // began.
            for (qint64 from = seg.startMs; from < seg.endMs;) {
                const QDate day = QDateTime::fromMSecsSinceEpoch(from).date();
                const qint64 to = std::min(seg.endMs, QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
                ledgerMs[day] += to - from;
                from = to;
            }
        }
        // Makes sure that today's comparison below is not one of zero with zero.
        QVERIFY(ledgerMs.value(today) > 0);
        qint64 weekMinutes = 0;
        for (qsizetype i = 0; i < trend.size(); ++i) {
            const QJsonObject &day = trend[i];
            const QDate date = QDate::fromString(day.value(QStringLiteral("date")).toString(), Qt::ISODate);
            // The days run in order from Monday to Sunday, so the list also holds days still to
            // come.
            QCOMPARE(date, monday.addDays(i));
            QVERIFY(isInteger(day.value(QStringLiteral("studyMinutes"))));
            // Days after today are sent with 0 minutes instead of being left out.
            if (date > today)
                QCOMPARE(day.value(QStringLiteral("studyMinutes")).toInt(), 0);
            if (date == today)
                QCOMPARE(qint64(day.value(QStringLiteral("studyMinutes")).toInt()), overview.todayStudyMinutes);
            // Milliseconds are added up for the whole day and divided only then, dropping the
            // rest: two segments of 90 seconds give 3 minutes, while rounding each down first
            // would give 2.
            QCOMPARE(qint64(day.value(QStringLiteral("studyMinutes")).toInt()), ledgerMs.value(date) / 60000);
            weekMinutes += day.value(QStringLiteral("studyMinutes")).toInt();
        }
        // The week is the sum of the days' whole minutes: two days of 10.5 minutes make 20, not
        // 21.
        QCOMPARE(overview.weeklyStudyMinutes, weekMinutes);
    }

    void quota_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("remaining");
        QTest::newRow("student") << false << 42;
        // The administrator's remaining is -1, so the number can't be taken for a count without
        // looking at the admin flag.
        QTest::newRow("administrator") << true << -1;
    }
    void quota()
    {
        QFETCH(bool, admin);
        QFETCH(int, remaining);
        StandInEnv env;
        admin ? bm::test::signInAdmin() : bm::test::signInStudent();
        const QuotaModel quota = data(QuotaApi().fetch());
        QCOMPARE(quota.admin, admin);
        QVERIFY(quota.checkedInToday);
        QCOMPARE(quota.remaining, qint64(remaining));
    }

    void unreadCounts()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // Read as raw JSON first, because the typed call below can't show whether the number was
        // sent as an integer.
        const QJsonObject partners =
            data(ApiClient::shared().get(QStringLiteral("/partners/unread-count"), {}, {}, &conv::map));
        QVERIFY(isInteger(partners.value(QStringLiteral("count"))));
        // The sum is 135, so a total cut off at 99 would fail here.
        QCOMPARE(data(PartnerApi().getUnreadCount()).count, qint64(2 + 128 + 0 + 5));
        // The seed: seven unread, five of them from the community.
        QCOMPARE(data(NotificationApi().getUnreadCount()), qint64(7));
        QCOMPARE(data(NotificationApi().getUnreadCount(QStringLiteral("community"))), qint64(5));
    }

    void versionCheckOffersNoUpdate()
    {
        StandInEnv env;
        // Nobody has signed in: the update check has to answer without a session.
        const VersionCheckResult result = data(VersionApi().checkUpdate(224));
        QVERIFY(!result.hasUpdate && !result.forceUpdate);
        const QJsonObject check = data(ApiClient::shared().get(
            QStringLiteral("/version/check"),
            Query().add(QStringLiteral("platform"), QStringLiteral("windows")).add(QStringLiteral("versionCode"), 224),
            {}, &conv::map));
        // The default of true makes a missing key, or one that is no boolean, fail the test
        // instead of passing as "no update".
        QCOMPARE(check.value(QStringLiteral("hasUpdate")).toBool(true), false);
        QCOMPARE(check.value(QStringLiteral("forceUpdate")).toBool(true), false);
        QCOMPARE(check.value(QStringLiteral("versionCode")).toInt(), 224);
    }

    void signedInOnly_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path :
             {"/user/profile", "/user/profile-summary", "/statistics/overview", "/statistics/trend", "/quota",
              "/partners/unread-count", "/notifications/unread-count", "/usage/segments?fromMs=0&toMs=1"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void signedInOnly()
    {
        QFETCH(QString, path);
        StandInEnv env;
        try {
            // A refusal leaves waitFor() as an ApiError, so the line after it is reached only if
            // the route answered.
            bm::test::waitFor(ApiClient::shared().get(path));
            QFAIL("answered without a session");
        } catch (const ApiError &error) {
            QCOMPARE(error.status(), 401);
            QCOMPARE(friendlyErrorMessage(error, QString()), QStringLiteral("请先登录"));
        }
    }

    void badQueries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("trend of 0 days") << QStringLiteral("/statistics/trend") << QStringLiteral("type=week&days=0");
        QTest::newRow("trend of an unknown type") << QStringLiteral("/statistics/trend") << QStringLiteral("type=year");
        QTest::newRow("unknown scope") << QStringLiteral("/notifications/unread-count") << QStringLiteral("scope=x");
        // This row has a path that no route serves; the rows above have a known path with an
        // unusable parameter.
        QTest::newRow("no route") << QStringLiteral("/nothing/here") << QString();
    }
    void badQueries()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        StandInEnv env;
        // Signed in, so that the error comes from the query or the path and not from a missing
        // session.
        bm::test::signInStudent();
        try {
            bm::test::waitFor(ApiClient::shared().get(path + (query.isEmpty() ? QString() : QLatin1Char('?') + query)));
            QFAIL("accepted");
        } catch (const ApiError &error) {
            // Either status will do for any row; the test does not fix which one belongs to which
            // mistake.
            QVERIFY(error.status() == 400 || error.status() == 404);
            QVERIFY(!friendlyErrorMessage(error, QString()).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestStudyData)
#include "tst_study_data.moc"
