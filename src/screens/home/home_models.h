#pragma once

// The home screen's values, computed from the shared holders and the clock:
// the day hero, today's task section, the quick actions, today's class
// slots, the weekly bars, the exam and course cards, the goal-course rows,
// the week overview, the top bar's texts and the entrance curves. Pure
// functions, so tests call them with any day and any answer.

#include "models/course_model.h"
#include "models/exam_model.h"
#include "models/home_records.h"
#include "models/statistics_model.h"
#include "models/task_model.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One class slot that takes place today.
struct TodayCourseItem {
    Q_GADGET
    QML_VALUE_TYPE(todayCourseItem)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString teacher READ teacherText CONSTANT)
    Q_PROPERTY(bool hasTeacher READ hasTeacher CONSTANT)
    Q_PROPERTY(QString startTime MEMBER startTime CONSTANT)
    Q_PROPERTY(QString endTime MEMBER endTime CONSTANT)
    Q_PROPERTY(QString location READ locationText CONSTANT)
    Q_PROPERTY(bool hasLocation READ hasLocation CONSTANT)
    Q_PROPERTY(QColor color READ qColor CONSTANT)

public:
    QString name;
    std::optional<QString> teacher;
    QString startTime; // as the server sent it
    QString endTime;
    std::optional<QString> location;
    quint32 color = 0; // ARGB

    QString teacherText() const { return teacher.value_or(QString()); }
    bool hasTeacher() const { return teacher && !teacher->isEmpty(); }
    QString locationText() const { return location.value_or(QString()); }
    bool hasLocation() const { return location && !location->isEmpty(); }
    QColor qColor() const { return QColor::fromRgba(color); }
    bool operator==(const TodayCourseItem &) const = default;
};

// Today's class slots: every slot of every course on `weekday` (1 Monday …
// 7 Sunday), whatever its week range, sorted by the text of the start time.
QList<TodayCourseItem> todayCourses(const QList<CourseModel> &courses, int weekday);

// One quick action of the home.
struct QuickAction {
    Q_GADGET
    QML_VALUE_TYPE(quickAction)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString route MEMBER route CONSTANT)
    Q_PROPERTY(bool useGo MEMBER useGo CONSTANT)

public:
    QString label;
    QString icon;
    QColor color;
    QString route;
    bool useGo = false; // true: replaces the home inside the shell; false: pushed above it

    bool operator==(const QuickAction &) const = default;
};

// The four quick actions, in order: 新笔记, 刷题, 课程, vu.
QList<QuickAction> quickActions(bool dark, const QColor &accent);

// The day hero's values.
struct HomeHeroModel {
    Q_GADGET
    QML_VALUE_TYPE(homeHeroModel)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString taskLine READ taskLine CONSTANT)
    Q_PROPERTY(QVariantList hourSlots READ hourSlotList CONSTANT)
    Q_PROPERTY(QString clockText READ clockText CONSTANT)
    Q_PROPERTY(QString focusText MEMBER focusText CONSTANT)
    Q_PROPERTY(QString taskText MEMBER taskText CONSTANT)
    Q_PROPERTY(QString streakText MEMBER streakText CONSTANT)

public:
    std::optional<qint64> daysToGoal; // to the nearest exam today or later
    int weekday = 1;                  // 1 Monday … 7 Sunday
    qint64 pendingCount = 0;
    qint64 doneCount = 0;
    QList<int> hourSlots; // 24: 3 the current hour, 1 a lit past hour, 0 empty
    QDateTime now;
    QString focusText;
    QString taskText;
    QString streakText;

    QString heading() const;
    QString taskLine() const;
    QString clockText() const;
    QVariantList hourSlotList() const;
    bool operator==(const HomeHeroModel &) const = default;

    // `statistics` none while loading or after a failure; `exams` empty then.
    static HomeHeroModel compute(const QList<TaskModel> &tasks, const std::optional<StatisticsModel> &statistics,
                                 const QList<ExamModel> &exams, const QDateTime &now);
};

// Whole days from the local midnight of `now` to the nearest exam dated
// today or later (cut toward zero); none without one. Dates that do not read
// are skipped.
std::optional<qint64> daysToNearestExam(const QList<ExamModel> &exams, const QDateTime &now);
// Study minutes as the hero shows them: "45m" below an hour, "1.5h" from it.
QString focusText(qint64 minutes);

// One row of today's tasks.
struct HomeTaskRow {
    Q_GADGET
    QML_VALUE_TYPE(homeTaskRow)
    Q_PROPERTY(double taskId READ taskIdValue CONSTANT)
    Q_PROPERTY(QString number MEMBER number CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString minutesText MEMBER minutesText CONSTANT)

public:
    qint64 taskId = 0;
    QString number; // "01" … "04"
    QString title;
    QString subtitle;    // course name and description joined by " · "; may be empty
    QString minutesText; // "45 分"; 18 without an estimate

    double taskIdValue() const { return double(taskId); }
    bool operator==(const HomeTaskRow &) const = default;
};

// Today's task section.
struct HomeTaskSection {
    Q_GADGET
    QML_VALUE_TYPE(homeTaskSection)
    Q_PROPERTY(QVariantList rows READ rowList CONSTANT)
    Q_PROPERTY(int doneCount READ doneCountValue CONSTANT)
    Q_PROPERTY(QString doneLine READ doneLine CONSTANT)
    Q_PROPERTY(QString linkText READ linkText CONSTANT)

public:
    QList<HomeTaskRow> rows; // the first four open tasks
    QList<TaskModel> rowTasks;
    qint64 doneCount = 0;

    QVariantList rowList() const;
    int doneCountValue() const { return int(doneCount); }
    // "已完成 N 件"; empty when nothing is done.
    QString doneLine() const;
    // "去任务页看看", "开始这件" or "开始下一件".
    QString linkText() const;
    bool operator==(const HomeTaskSection &other) const { return rows == other.rows && doneCount == other.doneCount; }

    static HomeTaskSection compute(const QList<TaskModel> &tasks);
};

// The weekly panel's seven days, Monday first.
struct WeeklyTrendModel {
    Q_GADGET
    QML_VALUE_TYPE(weeklyTrendModel)
    Q_PROPERTY(QVariantList values READ valueList CONSTANT)
    Q_PROPERTY(double total READ totalValue CONSTANT)
    Q_PROPERTY(double largest READ largestValue CONSTANT)
    Q_PROPERTY(int todayIndex MEMBER todayIndex CONSTANT)
    Q_PROPERTY(QString chipText READ chipText CONSTANT)

public:
    QList<qint64> values; // minutes, Monday to Sunday; 0 after now
    qint64 total = 0;
    qint64 largest = 1; // at least 1
    int todayIndex = 0; // 0 Monday … 6 Sunday

    QVariantList valueList() const;
    double totalValue() const { return double(total); }
    double largestValue() const { return double(largest); }
    // The total in hours with one decimal and " 小时".
    QString chipText() const;
    bool operator==(const WeeklyTrendModel &) const = default;

    static WeeklyTrendModel compute(const QList<TrendDay> &trend, const QDateTime &now);

    // A bar's height at growth `t` (0..1): value / largest × t × 130, kept
    // within 5..130.
    static double barHeight(qint64 value, qint64 largest, double t);
    // The label over a bar at growth `t`: hours with one decimal.
    static QString barLabel(qint64 value, double t);
};

// One exam card.
struct HomeExamCard {
    Q_GADGET
    QML_VALUE_TYPE(homeExamCard)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString examDate MEMBER examDate CONSTANT)
    Q_PROPERTY(int days READ daysValue CONSTANT)
    Q_PROPERTY(double intensity MEMBER intensity CONSTANT)

public:
    QString name;
    QString examDate; // as sent
    qint64 days = 0;  // 0 without daysRemaining
    double intensity = 1.0;

    int daysValue() const { return int(days); }
    bool operator==(const HomeExamCard &) const = default;

    static HomeExamCard of(const ExamModel &exam);
    // 1.0 for 3 days or fewer, 0.7 for 4 to 7, 0.4 above 7.
    static double intensityFor(qint64 days);
};

// One course card.
struct HomeCourseCard {
    Q_GADGET
    QML_VALUE_TYPE(homeCourseCard)
    Q_PROPERTY(double id READ idValue CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString teacher READ teacherText CONSTANT)
    Q_PROPERTY(bool hasTeacher READ hasTeacher CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(QString percentText MEMBER percentText CONSTANT)
    Q_PROPERTY(QColor color READ qColor CONSTANT)

public:
    qint64 id = 0;
    QString name;
    std::optional<QString> teacher;
    double progress = 0; // a fraction
    QString percentText; // "45%"
    quint32 color = 0;

    double idValue() const { return double(id); }
    QString teacherText() const { return teacher.value_or(QString()); }
    bool hasTeacher() const { return teacher.has_value(); }
    QColor qColor() const { return QColor::fromRgba(color); }
    bool operator==(const HomeCourseCard &) const = default;

    static HomeCourseCard of(const CourseModel &course);
    // Above 1 a percentage, else a fraction already; none is 0.
    static double progressFraction(std::optional<qint64> progress);
};

// One goal-course row.
struct HomeGoalRow {
    Q_GADGET
    QML_VALUE_TYPE(homeGoalRow)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double fraction MEMBER fraction CONSTANT)
    Q_PROPERTY(QString countText MEMBER countText CONSTANT)

public:
    QString name;
    double fraction = 0; // done / total, 0 when total is 0
    QString countText;   // "12/40"

    bool operator==(const HomeGoalRow &) const = default;
    static HomeGoalRow of(const CurriculumProgress &progress);
};

// The week overview's three values.
struct HomeWeekOverview {
    Q_GADGET
    QML_VALUE_TYPE(homeWeekOverview)
    Q_PROPERTY(QString focusText MEMBER focusText CONSTANT)
    Q_PROPERTY(QString taskText MEMBER taskText CONSTANT)
    Q_PROPERTY(QString streakText MEMBER streakText CONSTANT)

public:
    QString focusText;  // "2.5 h"
    QString taskText;   // "3/5"
    QString streakText; // "4 天"

    bool operator==(const HomeWeekOverview &) const = default;
    // Zeros while the statistics load or after a failure.
    static HomeWeekOverview of(const std::optional<StatisticsModel> &statistics);
};

namespace home {

// The top bar's date: "2026年1月5日 周一".
QString topBarDate(const QDate &day);
// The bell's badge: "" for 0 or less, the count up to 99, then "99+".
QString badgeText(qint64 unread);
// The review reminder's title for `count` due knowledge points.
QString reviewTitle(qint64 count);
// The wide layout: on a desktop with a whole window at least 900 wide.
bool isWide(bool desktop, double windowWidth);
// Whether this build runs on a desktop platform.
bool isDesktopPlatform();

// A section's entrance at section progress `t` over [begin, end]: opacity
// linear from 0 to 1, and the downward offset as a fraction of the section's
// height, 0.15 to 0 on an ease-out cubic.
double sectionOpacity(double t, double begin, double end);
double sectionOffset(double t, double begin, double end);
// The hero's opacity at entrance progress `t`: ease-out cubic over the first
// 70 %.
double heroOpacity(double t);
// The pulse dot's opacity at `t` (0..1, ease-in-out): 1 down to 0.45.
double pulseOpacity(double t);
// Height of bar `i` of the weekly placeholder: 40 + (10 i mod 50).
double skeletonBarHeight(int i);

} // namespace home

} // namespace bm
