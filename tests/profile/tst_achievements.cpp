// The achievement badges decided from the statistics overview, and the
// page's about line: the thresholds, the counts and the truncated
// completion; the about page's version is the program's.

#include "screens/profile/about_screen_state.h"
#include "screens/profile/achievement_badges.h"
#include "services/version_check_service.h"

#include <QTest>

using namespace bm;

namespace {

// Sets only the five values the badges are tested with; the other fields keep their defaults.
// Empty hours mean that no total is known, which is not the same input as 0.
StatisticsModel stats(qint64 streak, std::optional<qint64> hours, qint64 done, qint64 total, double week)
{
    StatisticsModel s;
    s.streakDays = streak;
    s.totalStudyHours = hours;
    s.todayCompletedTasks = done;
    s.todayTotalTasks = total;
    s.weeklyCompletionRate = week;
    return s;
}

// Collects names in the order of categories and then of badges, so the expected lists have to be
// written in that order.
QStringList unlockedNames(const QList<AchievementCategory> &categories)
{
    QStringList names;
    for (const AchievementCategory &c : categories) {
        for (const AchievementBadge &b : c.badges) {
            if (b.unlocked)
                names << b.name;
        }
    }
    return names;
}

} // namespace

class TestAchievements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badges_data()
    {
        QTest::addColumn<StatisticsModel>("input");
        QTest::addColumn<QStringList>("unlocked");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing yet") << stats(0, 0, 0, 0, 0) << QStringList{} << 0;
        // Two of 15 is 13.33, shown as 13. A streak of exactly 3 must already count.
        QTest::newRow("streak exactly 3")
            << stats(3, std::nullopt, 0, 0, 0) << QStringList{"初来乍到", "三天打鱼"} << 13;
        // One of 15 is 6.67 and gives 6; rounding would give 7.
        QTest::newRow("streak 2") << stats(2, std::nullopt, 0, 0, 0) << QStringList{"初来乍到"} << 6;
        // A rate of 0.9 unlocks both weekly badges, while the 0.7 further down unlocks only
        // "稳如磐石".
        QTest::newRow("week 0.9") << stats(0, 0, 0, 0, 0.9) << QStringList{"效率先锋", "稳如磐石"} << 13;
        QTest::newRow("week 1.0 with 4 done")
            << stats(0, 0, 4, 4, 1.0) << QStringList{"今日事今日毕", "效率先锋", "稳如磐石"} << 20;
        // With a total of 0 the day does not count as finished, even though 3 done is more than 0.
        QTest::newRow("no tasks today, whatever is done") << stats(0, 0, 3, 0, 0) << QStringList{} << 0;
        QTest::newRow("five: 33, truncated")
            << stats(7, 10, 0, 0, 0) << QStringList{"初来乍到", "三天打鱼", "一周坚持", "初试锋芒", "勤学苦练"} << 33;
        QTest::newRow("seven: 46.67 shows 46")
            << stats(7, 10, 1, 1, 0.7)
            << QStringList{"初来乍到", "三天打鱼", "一周坚持", "初试锋芒", "勤学苦练", "今日事今日毕", "稳如磐石"}
            << 46;
        // The list is left empty because badges() checks only the count when 100 percent is
        // expected.
        QTest::newRow("all fifteen") << stats(100, 500, 5, 5, 1.0) << QStringList{} << 100;
    }
    void badges()
    {
        QFETCH(StatisticsModel, input);
        QFETCH(QStringList, unlocked);
        QFETCH(int, percent);
        const QList<AchievementCategory> categories = AchievementBadges::build(input);
        const int total = AchievementBadges::totalCount(categories);
        const int count = AchievementBadges::unlockedCount(categories);
        QCOMPARE(total, 15);
        if (percent == 100)
            QCOMPARE(count, 15);
        else
            QCOMPARE(unlockedNames(categories), unlocked);
        QCOMPARE(AchievementBadges::completionPercent(count, total), percent);
    }

    void categoriesInOrder()
    {
        const QList<AchievementCategory> categories = AchievementBadges::build(StatisticsModel{});
        QStringList titles;
        for (const AchievementCategory &c : categories)
            titles << c.title + QString::number(c.badges.size());
        // Each entry is the title followed by its number of badges; 6 + 5 + 4 gives the 15 checked
        // above.
        QCOMPARE(titles, (QStringList{"打卡成就6", "学习时长5", "效率成就4"}));
        const AchievementBadge &first = categories.first().badges.first();
        QCOMPARE(first.description, QStringLiteral("完成首次打卡"));
        QCOMPARE(first.requirement, QStringLiteral("连续打卡 1 天"));
        // A total of 0 has to give 0 instead of a division by zero.
        QCOMPARE(AchievementBadges::completionPercent(0, 0), 0);
    }

    void aboutShowsTheProgramsVersion()
    {
        AboutScreenState about;
        QCOMPARE(about.version(), VersionCheckService::currentVersion());
    }
};

QTEST_MAIN(TestAchievements)
#include "tst_achievements.moc"
