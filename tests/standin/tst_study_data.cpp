// What the shell and the home screen read of the demo data: profile
// summary, statistics overview and weekly trend, quota, unread counts, the
// update check; and that none of it is given without a session.

#include "api/api_client.h"
#include "api/user_api.h"
#include "api/version_api.h"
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
    if (!response.isSuccess() || !response.data)
        qFatal("refused: %s", qPrintable(response.message));
    return *response.data;
}

QJsonObject getMap(const QString &path, Query query = {})
{
    return data(ApiClient::shared().get(path, std::move(query), {}, conv::map));
}

QJsonArray getList(const QString &path, Query query = {})
{
    return data(ApiClient::shared().get(path, std::move(query), {}, conv::list));
}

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
        env.signInStudent();
        const QJsonObject summary = data(UserApi().getProfileSummary());
        for (const char *key : {"joinDays", "todayMinutes", "dailyGoalMinutes", "expInLevel", "expToNext",
                                "achievementCount", "partnerCount", "followerCount", "followingCount"})
            QVERIFY2(isInteger(summary.value(QLatin1String(key))), key);
        QCOMPARE(summary.value(QStringLiteral("phoneMasked")).toString(), QStringLiteral("138****8000"));
        QCOMPARE(summary.value(QStringLiteral("todayMinutes")).toInt(), 45);
        QCOMPARE(summary.value(QStringLiteral("dailyGoalMinutes")).toInt(), 120);
        QCOMPARE(summary.value(QStringLiteral("partnerCount")).toInt(), 2);
    }

    // The overview's week and the trend that the sidebar sums as "本周学习"
    // tell the same minutes.
    void statisticsOverviewAndWeeklyTrend()
    {
        StandInEnv env;
        env.signInStudent();
        const QJsonObject overview = getMap(QStringLiteral("/statistics/overview"));
        for (const char *key : {"todayStudyMinutes", "weeklyStudyMinutes", "monthlyStudyMinutes",
                                "todayCompletedTasks", "todayTotalTasks", "streakDays", "totalStudyHours"})
            QVERIFY2(isInteger(overview.value(QLatin1String(key))), key);
        QCOMPARE(overview.value(QStringLiteral("todayStudyMinutes")).toInt(), 45);
        QCOMPARE(overview.value(QStringLiteral("todayCompletedTasks")).toInt(), 1);
        QCOMPARE(overview.value(QStringLiteral("todayTotalTasks")).toInt(), 4);
        QCOMPARE(overview.value(QStringLiteral("weeklyCompletionRate")).toDouble(), 0.6);
        QCOMPARE(overview.value(QStringLiteral("streakDays")).toInt(), 12);

        const QJsonArray trend = getList(QStringLiteral("/statistics/trend"),
                                         Query().add(QStringLiteral("type"), QStringLiteral("week")).add(
                                             QStringLiteral("days"), 7));
        QCOMPARE(trend.size(), qsizetype(7));
        const QDate today = env.store().today();
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        int weekMinutes = 0;
        for (qsizetype i = 0; i < trend.size(); ++i) {
            const QJsonObject day = trend[i].toObject();
            const QDate date = QDate::fromString(day.value(QStringLiteral("date")).toString(), Qt::ISODate);
            QCOMPARE(date, monday.addDays(i));
            QVERIFY(isInteger(day.value(QStringLiteral("studyMinutes"))));
            if (date > today)
                QCOMPARE(day.value(QStringLiteral("studyMinutes")).toInt(), 0);
            if (date == today)
                QCOMPARE(day.value(QStringLiteral("studyMinutes")).toInt(), 45);
            weekMinutes += day.value(QStringLiteral("studyMinutes")).toInt();
        }
        QCOMPARE(overview.value(QStringLiteral("weeklyStudyMinutes")).toInt(), weekMinutes);
    }

    void quota_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("remaining");
        QTest::newRow("student") << false << 42;
        QTest::newRow("administrator") << true << -1;
    }
    void quota()
    {
        QFETCH(bool, admin);
        QFETCH(int, remaining);
        StandInEnv env;
        admin ? env.signInAdmin() : env.signInStudent();
        const QJsonObject quota = getMap(QStringLiteral("/quota"));
        QCOMPARE(quota.value(QStringLiteral("admin")).toBool(), admin);
        QVERIFY(quota.value(QStringLiteral("checkedInToday")).isBool());
        for (const char *key : {"allowance", "used", "remaining", "paidBalance", "carry", "baseQuota"})
            QVERIFY2(isInteger(quota.value(QLatin1String(key))), key);
        QCOMPARE(quota.value(QStringLiteral("remaining")).toInt(), remaining);
    }

    void unreadCounts()
    {
        StandInEnv env;
        env.signInStudent();
        const QJsonObject partners = getMap(QStringLiteral("/partners/unread-count"));
        QCOMPARE(partners.value(QStringLiteral("count")).toInt(), 3);
        auto count = [](const char *scope) {
            const QJsonValue value = data(ApiClient::shared().get(QStringLiteral("/notifications/unread-count"),
                                                                  Query().add(QStringLiteral("scope"),
                                                                              QLatin1String(scope))));
            return isInteger(value) ? value.toInt() : -1;
        };
        QCOMPARE(count("all"), 3);
        QCOMPARE(count("community"), 2);
    }

    void versionCheckOffersNoUpdate()
    {
        StandInEnv env;
        const QJsonObject check = data(VersionApi().checkUpdate(224));
        QCOMPARE(check.value(QStringLiteral("hasUpdate")).toBool(true), false);
        QCOMPARE(check.value(QStringLiteral("forceUpdate")).toBool(true), false);
        QCOMPARE(check.value(QStringLiteral("versionCode")).toInt(), 224);
    }

    void signedInOnly_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"/user/profile", "/user/profile-summary", "/statistics/overview",
                                 "/statistics/trend", "/quota", "/partners/unread-count",
                                 "/notifications/unread-count", "/usage/segments?fromMs=0&toMs=1"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void signedInOnly()
    {
        QFETCH(QString, path);
        StandInEnv env;
        try {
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
        QTest::newRow("no route") << QStringLiteral("/nothing/here") << QString();
    }
    void badQueries()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        StandInEnv env;
        env.signInStudent();
        try {
            bm::test::waitFor(ApiClient::shared().get(path + (query.isEmpty() ? QString() : QLatin1Char('?') + query)));
            QFAIL("accepted");
        } catch (const ApiError &error) {
            QVERIFY(error.status() == 400 || error.status() == 404);
            QVERIFY(!friendlyErrorMessage(error, QString()).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestStudyData)
#include "tst_study_data.moc"
