/*
 * Turns provider models and a given moment into the numbers and texts the home page draws. Nothing
 * here keeps state or reads the clock: callers pass the time in. The compute() and of() functions
 * build the section structs that HomeController::rebuild() stores, while the rules in namespace
 * home and the bar functions map an animation value, a count or a width to what is drawn. Missing
 * input falls back to a default, so a section can be computed before its data has arrived.
 */
#include "screens/home/home_models.h"

#include "models/home_values.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

const QString kWeekdayChars[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                 QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};

double easeOutCubic(double t)
{
    // Expects t in 0..1, which the callers see to by clamping first: 0.5 gives 1 - 0.125 = 0.875.
    const double u = 1.0 - t;
    return 1.0 - u * u * u;
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// A date text as a local moment: "2026-01-05", "2026-01-05T09:00[:00]" or
// with a space in place of the "T"; none when it does not read.
std::optional<QDateTime> readExamDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    QString iso = trimmed;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    const QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    if (moment.isValid())
        return moment.toLocalTime();
    return std::nullopt;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

// --- today's class slots -------------------------------------------------

QList<TodayCourseItem> todayCourses(const QList<CourseModel> &courses, int weekday)
{
    QList<TodayCourseItem> out;
    for (const CourseModel &course : courses) {
        if (!course.schedules)
            continue;
        for (const ScheduleModel &slot : *course.schedules) {
            // Each slot today makes an item of its own, so a course with two slots today is listed
            // twice.
            if (slot.dayOfWeek != weekday)
                continue;
            TodayCourseItem item;
            item.name = course.name;
            item.teacher = course.teacher;
            item.startTime = slot.startTime;
            item.endTime = slot.endTime;
            item.location = slot.location;
            item.color = parseCourseColor(course.color);
            out.append(item);
        }
    }
    // Times compare as text, which puts 08:00 before 10:00 only because of the leading zero. Equal
    // starts keep the order of the course list.
    std::stable_sort(out.begin(), out.end(), [](const TodayCourseItem &a, const TodayCourseItem &b) {
        return a.startTime < b.startTime; // UTF-16 units, one by one
    });
    return out;
}

// --- quick actions -------------------------------------------------------

QList<QuickAction> quickActions(bool dark, const QColor &accent)
{
    const QColor rose = QColor::fromRgba(dark ? 0xFFE08A8Au : 0xFFC75B5Bu);
    // The order is part of the contract: openQuickAction() takes an index into this list. The last
    // field chooses go() over pushPage().
    return {
        {QStringLiteral("新笔记"), QStringLiteral("description"), rose, QStringLiteral("/notes"), false},
        {QStringLiteral("刷题"), QStringLiteral("find_in_page"), QColor::fromRgba(0xFF5666C4u),
         QStringLiteral("/question-banks"), false},
        {QStringLiteral("课程"), QStringLiteral("menu_book"), rose, QStringLiteral("/courses"), false},
        {QStringLiteral("vu"), QStringLiteral("auto_stories"), accent, QStringLiteral("/cet"), true},
    };
}

// --- day hero ------------------------------------------------------------

std::optional<qint64> daysToNearestExam(const QList<ExamModel> &exams, const QDateTime &now)
{
    // Counting from today's midnight gives whole days whatever the hour: on 5 January 2026 at
    // 14:00, an exam on 2026-01-08 is 72 hours off and gives 3.
    const QDateTime midnight(now.toLocalTime().date(), QTime(0, 0));
    std::optional<qint64> nearest;
    for (const ExamModel &exam : exams) {
        const std::optional<QDateTime> at = readExamDate(exam.examDate);
        if (!at)
            continue;
        const qint64 ms = midnight.msecsTo(*at);
        const qint64 days = ms / (24LL * 3600 * 1000); // toward zero
        // Past days drop out, while an exam dated today gives 0 and stays.
        if (days < 0)
            continue;
        if (!nearest || days < *nearest)
            nearest = days;
    }
    return nearest;
}

QString focusText(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m");
    return oneDecimal(double(minutes) / 60.0) + QStringLiteral("h");
}

QString HomeHeroModel::heading() const
{
    // Tests for a value, not for a number above zero, so an exam today still shows a countdown of
    // 0 days.
    if (daysToGoal)
        return QStringLiteral("距目标还有 %1 天").arg(*daysToGoal);
    return QStringLiteral("本周第 %1 天").arg(weekday);
}

QString HomeHeroModel::taskLine() const
{
    return QStringLiteral("今天还有 %1 项任务 · 已完成 %2").arg(pendingCount).arg(doneCount);
}

QString HomeHeroModel::clockText() const
{
    return QStringLiteral("现在 ") + now.toLocalTime().time().toString(QStringLiteral("HH:mm"));
}

QVariantList HomeHeroModel::hourSlotList() const
{
    QVariantList out;
    for (int slot : hourSlots)
        out.append(slot);
    return out;
}

HomeHeroModel HomeHeroModel::compute(const QList<TaskModel> &tasks, const std::optional<StatisticsModel> &statistics,
                                     const QList<ExamModel> &exams, const QDateTime &now)
{
    HomeHeroModel hero;
    const QDateTime local = now.toLocalTime();
    hero.now = local;
    hero.weekday = local.date().dayOfWeek();
    hero.pendingCount = std::count_if(tasks.begin(), tasks.end(), [](const TaskModel &t) { return !t.isDone(); });
    hero.doneCount = tasks.size() - hero.pendingCount;
    const qint64 minutes = statistics ? statistics->todayStudyMinutes : 0;
    const qint64 streak = statistics ? statistics->streakDays : 0;
    hero.daysToGoal = daysToNearestExam(exams, local);
    const int hour = local.time().hour();
    // Builds 24 slots: 3 for the current hour, 1 for earlier hours if anything was studied today,
    // 0 otherwise. At 14:20 with 30 minutes, slots 0 to 13 hold 1, slot 14 holds 3 and the rest 0.
    for (int h = 0; h < 24; ++h) {
        if (h == hour)
            hero.hourSlots.append(3);
        else if (h < hour && minutes > 0)
            hero.hourSlots.append(1);
        else
            hero.hourSlots.append(0);
    }
    hero.focusText = bm::focusText(minutes);
    hero.taskText = QStringLiteral("%1/%2").arg(hero.doneCount).arg(tasks.size());
    hero.streakText = QStringLiteral("%1 天").arg(streak);
    return hero;
}

// --- today's tasks -------------------------------------------------------

QVariantList HomeTaskSection::rowList() const
{
    return qmlList(rows);
}

QString HomeTaskSection::doneLine() const
{
    if (doneCount <= 0)
        return {};
    return QStringLiteral("已完成 %1 件").arg(doneCount);
}

QString HomeTaskSection::linkText() const
{
    if (rows.isEmpty())
        return QStringLiteral("去任务页看看");
    if (rows.size() == 1)
        return QStringLiteral("开始这件");
    return QStringLiteral("开始下一件");
}

HomeTaskSection HomeTaskSection::compute(const QList<TaskModel> &tasks)
{
    HomeTaskSection section;
    for (const TaskModel &task : tasks) {
        if (task.isDone()) {
            ++section.doneCount;
            continue;
        }
        // Skips instead of leaving the loop, so finished tasks further down are still counted: six
        // open tasks and then one done give four rows and doneCount 1.
        if (section.rows.size() >= 4)
            continue;
        HomeTaskRow row;
        row.taskId = task.id;
        row.number = QStringLiteral("%1").arg(section.rows.size() + 1, 2, 10, QLatin1Char('0'));
        row.title = task.title;
        QStringList parts;
        if (task.course && !task.course->name.isEmpty())
            parts << task.course->name;
        if (task.description && !task.description->isEmpty())
            parts << *task.description;
        row.subtitle = parts.join(QStringLiteral(" · "));
        row.minutesText = QStringLiteral("%1 分").arg(task.estimatedMinutes.value_or(18));
        section.rows.append(row);
        // Kept parallel to rows: tapTaskRow() uses a drawn row's index to find the task here.
        section.rowTasks.append(task);
    }
    return section;
}

// --- weekly panel --------------------------------------------------------

QVariantList WeeklyTrendModel::valueList() const
{
    QVariantList out;
    for (qint64 v : values)
        out.append(double(v));
    return out;
}

QString WeeklyTrendModel::chipText() const
{
    return oneDecimal(double(total) / 60.0) + QStringLiteral(" 小时");
}

WeeklyTrendModel WeeklyTrendModel::compute(const QList<TrendDay> &trend, const QDateTime &now)
{
    WeeklyTrendModel week;
    const QDateTime local = now.toLocalTime();
    const int weekday = local.date().dayOfWeek();
    week.todayIndex = weekday - 1;
    // Keeps the time of day, so today's entry in the loop equals local and passes the <= test. On
    // a Wednesday weekday is 3, todayIndex 2, and entries 3 to 6 stay 0.
    const QDateTime monday = local.addDays(-(weekday - 1));
    QHash<QString, qint64> byDate;
    for (const TrendDay &day : trend) {
        const double minutes = day.studyMinutes.value_or(0);
        // A cast of NaN or infinity to an integer is undefined, so those count as 0; 45.9 is cut
        // to 45. A date that occurs twice keeps its last entry.
        byDate.insert(day.date, std::isfinite(minutes) ? qint64(std::trunc(minutes)) : 0);
    }
    for (int i = 0; i < 7; ++i) {
        const QDateTime at = monday.addDays(i);
        qint64 value = 0;
        if (at <= local)
            value = byDate.value(at.date().toString(Qt::ISODate), 0);
        week.values.append(value);
        week.total += value;
        week.largest = std::max(week.largest, value);
    }
    // At least 1, so a week without study does not divide by zero in the bar heights.
    week.largest = std::max<qint64>(week.largest, 1);
    return week;
}

double WeeklyTrendModel::barHeight(qint64 value, qint64 largest, double t)
{
    const double top = double(std::max<qint64>(largest, 1));
    // 60 of 120 at t = 1 gives 65. The floor of 5 keeps a stub for days without study and is also
    // where growth starts.
    return std::clamp(double(value) / top * clamp01(t) * 130.0, 5.0, 130.0);
}

QString WeeklyTrendModel::barLabel(qint64 value, double t)
{
    return oneDecimal(double(value) * clamp01(t) / 60.0);
}

// --- exam and course cards -----------------------------------------------

double HomeExamCard::intensityFor(qint64 days)
{
    if (days <= 3)
        return 1.0;
    if (days <= 7)
        return 0.7;
    return 0.4;
}

HomeExamCard HomeExamCard::of(const ExamModel &exam)
{
    HomeExamCard card;
    card.name = exam.name;
    card.examDate = exam.examDate;
    // An exam without a day count is treated as due today and gets full intensity.
    card.days = exam.daysRemaining.value_or(0);
    card.intensity = intensityFor(card.days);
    return card;
}

double HomeCourseCard::progressFraction(std::optional<qint64> progress)
{
    const double p = double(progress.value_or(0));
    // Above 1 the value is a percentage, so 50 gives 0.5; 0 and 1 pass through, and 1 means
    // complete.
    return p > 1 ? p / 100.0 : p;
}

HomeCourseCard HomeCourseCard::of(const CourseModel &course)
{
    HomeCourseCard card;
    card.id = course.id;
    card.name = course.name;
    card.teacher = course.teacher;
    card.progress = progressFraction(course.progress);
    // In whole numbers: 29 reads "29%" (0.29 * 100 in floating point is
    // 28.999…). A fraction of 1 or less is 0 or 1 here, the value an integer.
    const qint64 raw = course.progress.value_or(0);
    card.percentText = QStringLiteral("%1%").arg(raw > 1 ? raw : raw * 100);
    card.color = parseCourseColor(course.color);
    return card;
}

HomeGoalRow HomeGoalRow::of(const CurriculumProgress &progress)
{
    HomeGoalRow row;
    row.name = progress.name;
    // A curriculum with no items gives 0 instead of dividing by zero; 3 of 12 gives 0.25.
    row.fraction = progress.total > 0 ? double(progress.done) / double(progress.total) : 0.0;
    row.countText = QStringLiteral("%1/%2").arg(progress.done).arg(progress.total);
    return row;
}

HomeWeekOverview HomeWeekOverview::of(const std::optional<StatisticsModel> &statistics)
{
    const StatisticsModel s = statistics.value_or(StatisticsModel{});
    HomeWeekOverview overview;
    overview.focusText = oneDecimal(double(s.weeklyStudyMinutes) / 60.0) + QStringLiteral(" h");
    overview.taskText = QStringLiteral("%1/%2").arg(s.todayCompletedTasks).arg(s.todayTotalTasks);
    overview.streakText = QStringLiteral("%1 天").arg(s.streakDays);
    return overview;
}

// --- small rules ---------------------------------------------------------

namespace home {

QString topBarDate(const QDate &day)
{
    // An invalid date has dayOfWeek() 0; the clamp keeps the index inside the table. 2026-01-05, a
    // Monday, ends in 周一.
    return QStringLiteral("%1年%2月%3日 周%4")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(kWeekdayChars[std::clamp(day.dayOfWeek(), 1, 7) - 1]);
}

QString badgeText(qint64 unread)
{
    if (unread <= 0)
        return {};
    if (unread > 99)
        return QStringLiteral("99+");
    return QString::number(unread);
}

QString reviewTitle(qint64 count)
{
    return QStringLiteral("有 %1 个知识点到期该复盘了").arg(count);
}

bool isDesktopPlatform()
{
#if defined(Q_OS_WIN) || defined(Q_OS_LINUX) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

bool isWide(bool desktop, double windowWidth)
{
    return desktop && windowWidth >= 900;
}

double sectionOpacity(double t, double begin, double end)
{
    // An empty or reversed interval becomes a step at end, which also avoids dividing by zero.
    // Otherwise 0.4 within 0.2 to 0.6 gives 0.5.
    if (end <= begin)
        return t >= end ? 1.0 : 0.0;
    return clamp01((t - begin) / (end - begin));
}

double sectionOffset(double t, double begin, double end)
{
    // Shrinks from 0.15 to 0 as the section fades in, easing ahead of the opacity: at opacity 0.5
    // it is 0.15 * 0.125 = 0.01875.
    return 0.15 * (1.0 - easeOutCubic(sectionOpacity(t, begin, end)));
}

double heroOpacity(double t)
{
    // Done at t = 0.7, which is 210 ms of the 300 ms entrance.
    return easeOutCubic(clamp01(t / 0.7));
}

double pulseOpacity(double t)
{
    const double x = clamp01(t);
    // Cubic ease in and out, whose halves meet at 0.5. Opacity runs from 1.0 at t = 0 through
    // 0.725 to 0.45 at t = 1.
    const double eased = x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2;
    return 1.0 - 0.55 * eased;
}

double skeletonBarHeight(int i)
{
    // Five heights in turn, 40 to 80 in steps of 10; index 5 starts again at 40.
    return 40.0 + double((10 * i) % 50);
}

} // namespace home

} // namespace bm

#include "moc_home_models.cpp"
