/*
 * Turns one statistics overview into the achievement badges, grouped by check-in streak, study
 * hours and completion rate. `build` recomputes every badge from the numbers it is given, and the
 * counting helpers work on its result, so no state is kept between calls. A badge shows as locked
 * again once its number falls below the threshold.
 */
#include "screens/profile/achievement_badges.h"

using namespace Qt::StringLiterals;

namespace bm {

QVariantList AchievementCategory::rows() const
{
    QVariantList out;
    // Each badge is wrapped in a QVariant, the form in which QML can read a list of gadget values.
    for (const AchievementBadge &badge : badges)
        out.append(QVariant::fromValue(badge));
    return out;
}

namespace {

// The literals read as 0xAARRGGBB; QColor's QRgb constructor ignores the alpha byte and yields
// opaque colours.
const QColor kGreen(0xFF3E9B63);
const QColor kRed(0xFFC75B5B);
const QColor kIndigo(0xFF6B7FD7);

AchievementBadge badge(const QString &icon, const QString &name, const QString &description, const QString &requirement,
                       const QColor &color, bool unlocked)
{
    return AchievementBadge{icon, name, description, requirement, color, unlocked};
}

} // namespace

QList<AchievementCategory> AchievementBadges::build(const StatisticsModel &s)
{
    const qint64 streak = s.streakDays;
    // Missing total hours count as 0, which leaves every hours badge locked.
    const qint64 hours = s.totalStudyHours.value_or(0);
    // A day without tasks gives 0.0 instead of a division by zero; 3 of 4 tasks give 0.75.
    const double todayRatio = s.todayTotalTasks == 0 ? 0.0 : double(s.todayCompletedTasks) / double(s.todayTotalTasks);
    const double week = s.weeklyCompletionRate;

    AchievementCategory checkIn{u"打卡成就"_s, u"verified"_s, kGreen, {}};
    // The thresholds are independent and inclusive: a streak of 7 unlocks the badges for 1, 3 and
    // 7 days and leaves the other three locked.
    checkIn.badges = {
        badge(u"outlined_flag"_s, u"初来乍到"_s, u"完成首次打卡"_s, u"连续打卡 1 天"_s, kGreen, streak >= 1),
        badge(u"looks_3"_s, u"三天打鱼"_s, u"连续打卡 3 天"_s, u"连续打卡 3 天"_s, kGreen, streak >= 3),
        badge(u"date_range"_s, u"一周坚持"_s, u"连续打卡 7 天"_s, u"连续打卡 7 天"_s, kGreen, streak >= 7),
        badge(u"star_border"_s, u"半月达人"_s, u"连续打卡 15 天"_s, u"连续打卡 15 天"_s, kRed, streak >= 15),
        badge(u"workspace_premium"_s, u"月度之星"_s, u"连续打卡 30 天"_s, u"连续打卡 30 天"_s, kRed, streak >= 30),
        badge(u"diamond"_s, u"百日征程"_s, u"连续打卡 100 天"_s, u"连续打卡 100 天"_s, kIndigo, streak >= 100),
    };

    AchievementCategory time{u"学习时长"_s, u"timer"_s, kIndigo, {}};
    // Builds text and condition from the same `need`, so they cannot drift apart. With 50 hours
    // the badges for 1, 10 and 50 are unlocked.
    const auto hoursBadge = [hours](const QString &icon, const QString &name, qint64 need, const QColor &color) {
        const QString text = u"累计学习 "_s + QString::number(need) + u" 小时"_s;
        return badge(icon, name, text, text, color, hours >= need);
    };
    time.badges = {
        hoursBadge(u"play_circle_outline"_s, u"初试锋芒"_s, 1, kIndigo),
        hoursBadge(u"school"_s, u"勤学苦练"_s, 10, kIndigo),
        hoursBadge(u"menu_book"_s, u"学而不厌"_s, 50, kIndigo),
        hoursBadge(u"auto_stories"_s, u"博学多才"_s, 100, kRed),
        hoursBadge(u"emoji_events"_s, u"学富五车"_s, 500, kIndigo),
    };

    AchievementCategory efficiency{u"效率成就"_s, u"bar_chart"_s, kRed, {}};
    // The weekly rate is compared as a fraction, not a percentage: 0.92 passes the 0.9 and 0.7
    // badges but not the one asking for 1.0.
    efficiency.badges = {
        badge(u"check_circle_outline"_s, u"今日事今日毕"_s, u"当日任务全部完成"_s, u"单日任务完成率 100%"_s, kGreen,
              todayRatio >= 1.0 && s.todayTotalTasks > 0),
        badge(u"bolt"_s, u"效率先锋"_s, u"周完成率达到 90%"_s, u"周完成率 >= 90%"_s, kRed, week >= 0.9),
        badge(u"shield"_s, u"稳如磐石"_s, u"周完成率达到 70%"_s, u"周完成率 >= 70%"_s, kIndigo, week >= 0.7),
        badge(u"rocket_launch"_s, u"势不可挡"_s, u"周完成率达到 100% 且至少 5 个任务"_s, u"周完成率 100% 且任务 >= 5"_s,
              kIndigo, week >= 1.0 && s.todayCompletedTasks >= 5),
    };
    return {checkIn, time, efficiency};
}

int AchievementBadges::unlockedCount(const QList<AchievementCategory> &categories)
{
    int n = 0;
    for (const AchievementCategory &c : categories) {
        for (const AchievementBadge &b : c.badges)
            n += b.unlocked ? 1 : 0;
    }
    return n;
}

int AchievementBadges::totalCount(const QList<AchievementCategory> &categories)
{
    int n = 0;
    for (const AchievementCategory &c : categories)
        n += int(c.badges.size());
    return n;
}

int AchievementBadges::completionPercent(int unlocked, int total)
{
    if (total < 1)
        return 0;
    // Truncation keeps 100 for a complete set: 14 of 15 is 93.3 and gives 93, 7 of 15 gives 46.
    return int(double(unlocked) / double(total) * 100.0);
}

} // namespace bm

#include "moc_achievement_badges.cpp"
