// The statistics overview, the study trend and the course distribution,
// computed from the account's study minutes, tasks and courses.

#include "router.h"

#include <QJsonArray>

#include <iterator>

namespace bm::standin {

namespace {

constexpr qint64 kMaxTrendDays = 90;

int minutesBetween(const Account &a, const QDate &from, const QDate &to)
{
    int sum = 0;
    for (auto it = a.studyMinutes.lowerBound(from); it != a.studyMinutes.end() && it.key() <= to; ++it)
        sum += it.value();
    return sum;
}

int completedOn(const Account &a, const QDate &day)
{
    int count = 0;
    for (const Task &task : a.tasks)
        count += task.plannedDate == day && task.isDone();
    return count;
}

QDate mondayOf(const QDate &day)
{
    return day.addDays(1 - day.dayOfWeek());
}

Reply overview(Call &call)
{
    const Account &a = call.me();
    const QDate today = call.store.today();

    int todayTotal = 0;
    int todayDone = 0;
    int weekTotal = 0;
    int weekDone = 0;
    for (const Task &task : a.tasks) {
        if (task.plannedDate == today) {
            ++todayTotal;
            todayDone += task.isDone();
        }
        if (task.plannedDate > today.addDays(-7) && task.plannedDate <= today) {
            ++weekTotal;
            weekDone += task.isDone();
        }
    }
    // The streak is the check-in streak, so the home and the check-in page
    // tell the same days.
    const int streak = checkInStreak(a, today);
    int allMinutes = 0;
    for (const int minutes : a.studyMinutes)
        allMinutes += minutes;

    return Reply::ok(QJsonObject{
        {QStringLiteral("todayStudyMinutes"), a.studyMinutes.value(today)},
        {QStringLiteral("weeklyStudyMinutes"), minutesBetween(a, mondayOf(today), today)},
        {QStringLiteral("monthlyStudyMinutes"), minutesBetween(a, QDate(today.year(), today.month(), 1), today)},
        {QStringLiteral("todayCompletedTasks"), todayDone},
        {QStringLiteral("todayTotalTasks"), todayTotal},
        {QStringLiteral("weeklyCompletionRate"), weekTotal == 0 ? 0.0 : double(weekDone) / weekTotal},
        {QStringLiteral("streakDays"), streak},
        {QStringLiteral("totalStudyHours"), a.earlierStudyHours + allMinutes / 60},
    });
}

// type "week": the days of the current week from Monday (later days of the
// week with 0 minutes); type "day": the last `days` days up to today.
Reply trend(Call &call)
{
    const Account &a = call.me();
    const QDate today = call.store.today();
    const QString type = call.query(QStringLiteral("type")).value_or(QStringLiteral("week"));
    const qint64 days = call.query(QStringLiteral("days")) ? call.queryInt(QStringLiteral("days")) : 7;
    if (days < 1 || days > kMaxTrendDays)
        return Reply::error(400, QStringLiteral("参数 days 需在 1 到 90 之间"));
    QDate first;
    if (type == QLatin1String("week"))
        first = mondayOf(today);
    else if (type == QLatin1String("day"))
        first = today.addDays(1 - days);
    else
        return Reply::error(400, QStringLiteral("不支持的统计类型"));

    QJsonArray list;
    for (qint64 i = 0; i < days; ++i) {
        const QDate day = first.addDays(i);
        list.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                {QStringLiteral("dayOfWeek"), day.dayOfWeek()},
                                {QStringLiteral("studyMinutes"), a.studyMinutes.value(day)},
                                {QStringLiteral("completedTasks"), completedOn(a, day)}});
    }
    return Reply::ok(list);
}

// Minutes per course over the last `days` days (only 7 is kept): objects
// for most courses, one [course, minutes] pair, one course id that the
// course list does not hold and one course without minutes.
Reply courseDistribution(Call &call)
{
    const qint64 days = call.query(QStringLiteral("days")) ? call.queryInt(QStringLiteral("days")) : 7;
    if (days < 1 || days > kMaxTrendDays)
        return Reply::error(400, QStringLiteral("参数 days 需在 1 到 90 之间"));
    const Account &a = call.me();
    static const int minutes[] = {95, 62, 48, 0, 27};
    QJsonArray list;
    for (qsizetype i = 0; i < a.courses.size() && i < qsizetype(std::size(minutes)); ++i) {
        const qint64 id = a.courses[i].id;
        const int m = int(qint64(minutes[i]) * days / 7);
        if (i == 1)
            list.append(QJsonArray{id, m});
        else
            list.append(QJsonObject{{QStringLiteral("courseId"), id}, {QStringLiteral("totalMinutes"), m}});
    }
    if (!a.courses.isEmpty())
        list.append(QJsonObject{{QStringLiteral("courseId"), 990001}, {QStringLiteral("totalMinutes"), 15}});
    return Reply::ok(list);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/statistics/course-distribution"), Access::SignedIn, courseDistribution);
    router.add("GET", QStringLiteral("/statistics/overview"), Access::SignedIn, overview);
    router.add("GET", QStringLiteral("/statistics/trend"), Access::SignedIn, trend);
}

const Area area("statistics", setup);

} // namespace

} // namespace bm::standin
