#pragma once

#include "providers/provider_holders.h"
#include "screens/home/home_models.h"
#include "widgets/animation_controller.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>

namespace bm {

class Timer;

// The state of the home ("/home"), the dashboard every signed-in user lands
// on. It loads today's tasks and the courses when it starts, runs the update
// check 2 s later (dropped when the page goes first), asks for a study goal
// when the user has none, and computes every section's values from the
// shared holders and the clock; the page draws them.
class HomeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Section entrance (1400 ms), hero fade (300 ms), skeleton pulse
    // (1500 ms, repeating) and the weekly bars' growth (1200 ms).
    Q_PROPERTY(bm::AnimationController *sectionController READ sectionController CONSTANT)
    Q_PROPERTY(bm::AnimationController *heroController READ heroController CONSTANT)
    Q_PROPERTY(bm::AnimationController *shimmerController READ shimmerController CONSTANT)
    Q_PROPERTY(bm::AnimationController *chartController READ chartController CONSTANT)

    Q_PROPERTY(bm::HomeHeroModel hero READ hero NOTIFY changed)
    Q_PROPERTY(bm::HomeTaskSection taskSection READ taskSection NOTIFY changed)
    Q_PROPERTY(bool hasTasks READ hasTasks NOTIFY changed)
    Q_PROPERTY(QVariantList todayCourses READ todayCourseList NOTIFY todayCoursesChanged)
    Q_PROPERTY(QString topBarDate READ topBarDate NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)

    // Statistics: loading before the first answer, failed after a failure.
    Q_PROPERTY(bool statisticsLoading READ statisticsLoading NOTIFY changed)
    Q_PROPERTY(bool statisticsFailed READ statisticsFailed NOTIFY changed)
    Q_PROPERTY(bm::WeeklyTrendModel week READ week NOTIFY changed)
    Q_PROPERTY(bm::HomeWeekOverview weekOverview READ weekOverview NOTIFY changed)
    Q_PROPERTY(bool examsLoading READ examsLoading NOTIFY changed)
    Q_PROPERTY(bool examsFailed READ examsFailed NOTIFY changed)
    Q_PROPERTY(QVariantList exams READ examList NOTIFY examsChanged)
    Q_PROPERTY(QVariantList courses READ courseList NOTIFY coursesChanged)
    // The course row's load: running, or ended without a list (no answer,
    // a refusal); with neither and no course the row shows its empty state.
    Q_PROPERTY(bool coursesLoading READ coursesLoading NOTIFY changed)
    Q_PROPERTY(bool coursesFailed READ coursesFailed NOTIFY changed)
    Q_PROPERTY(QString courseCountText READ courseCountText NOTIFY changed)
    Q_PROPERTY(int dueCount READ dueCount NOTIFY changed)
    Q_PROPERTY(QString reviewTitle READ reviewTitle NOTIFY changed)
    // The goal courses, read only once the narrow layout shows them.
    Q_PROPERTY(bool goalLoading READ goalLoading NOTIFY changed)
    Q_PROPERTY(bool goalFailed READ goalFailed NOTIFY changed)
    Q_PROPERTY(QVariantList goalRows READ goalRowList NOTIFY changed)

public:
    // What opens the study-goal form (`dismissible` false) and completes when
    // it closes. Tests install their own.
    using GoalFormOpener = std::function<QCoro::Task<void>()>;

    explicit HomeController(QObject *parent = nullptr);
    ~HomeController() override;

    AnimationController *sectionController() { return &m_section; }
    AnimationController *heroController() { return &m_heroEntrance; }
    AnimationController *shimmerController() { return &m_shimmer; }
    AnimationController *chartController() { return &m_chart; }

    HomeHeroModel hero() const { return m_hero; }
    HomeTaskSection taskSection() const { return m_taskSection; }
    bool hasTasks() const { return m_hasTasks; }
    const QList<TodayCourseItem> &todayCourseItems() const { return m_todayCourses; }
    QVariantList todayCourseList() const { return qmlList(m_todayCourses); }
    QString topBarDate() const { return m_topBarDate; }
    QString badgeText() const { return m_badgeText; }
    bool statisticsLoading() const { return m_statisticsLoading; }
    bool statisticsFailed() const { return m_statisticsFailed; }
    WeeklyTrendModel week() const { return m_week; }
    HomeWeekOverview weekOverview() const { return m_weekOverview; }
    bool examsLoading() const { return m_examsLoading; }
    bool examsFailed() const { return m_examsFailed; }
    QVariantList examList() const { return qmlList(m_exams); }
    QVariantList courseList() const { return qmlList(m_courses); }
    QString courseCountText() const { return QStringLiteral("%1 项").arg(m_courses.size()); }
    bool coursesLoading() const { return m_coursesLoading; }
    bool coursesFailed() const { return m_coursesFailed; }
    int dueCount() const { return int(m_dueCount); }
    QString reviewTitle() const;
    bool goalLoading() const { return m_goalLoading; }
    bool goalFailed() const { return m_goalFailed; }
    QVariantList goalRowList() const { return qmlList(m_goalRows); }

    // Layout and drawing rules.
    Q_INVOKABLE static bool isWideLayout(double windowWidth);
    Q_INVOKABLE static QVariantList quickActionsFor(bool dark, const QColor &accent);
    Q_INVOKABLE static double sectionOpacity(double t, double begin, double end);
    Q_INVOKABLE static double sectionOffset(double t, double begin, double end);
    Q_INVOKABLE static double heroOpacity(double t);
    Q_INVOKABLE static double pulseOpacity(double t);
    Q_INVOKABLE static double barHeight(double value, double largest, double t);
    Q_INVOKABLE static QString barLabel(double value, double t);
    Q_INVOKABLE static double skeletonBarHeight(int i);

    // Starts the page: the entrances, then (queued) the first loads, the
    // 2-s update check, the goal check and the bars 600 ms later. Once.
    Q_INVOKABLE void start();
    // Pull to refresh.
    Q_INVOKABLE void refresh();
    // The course row's "重试" after a failed load.
    Q_INVOKABLE void retryCourses();
    // A task row (0..3) or the link under the rows.
    Q_INVOKABLE void tapTaskRow(int index);
    Q_INVOKABLE void tapTaskLink();
    // A quick action (0..3).
    Q_INVOKABLE void openQuickAction(int index);
    // Pushes `route` above the home (section labels, cards, empty states).
    Q_INVOKABLE void push(const QString &route);
    Q_INVOKABLE void openCourse(double id);
    Q_INVOKABLE void openTimetable();
    // The hero action and the review reminder: the chat with a first message.
    Q_INVOKABLE void planDay();
    Q_INVOKABLE void startReview();
    // The bell: the notification centre, then the badge reloads.
    Q_INVOKABLE void openNotifications();
    Q_INVOKABLE void toggleTheme(QQuickItem *control);
    // The narrow app bar's menu button.
    Q_INVOKABLE void openDrawer();
    // The narrow layout's goal-course group is shown: watch its holder.
    Q_INVOKABLE void watchGoalCourses();

    // The steps, for tests.
    QCoro::Task<void> toggleTask(TaskModel task);
    QCoro::Task<void> ensureGoalSet();
    QCoro::Task<void> checkVersion();
    QCoro::Task<void> openNotificationsAndReload();
    bool versionTimerActive() const;

    static void setGoalFormOpener(GoalFormOpener opener);

Q_SIGNALS:
    void changed();
    void coursesChanged();
    void examsChanged();
    void todayCoursesChanged();
    // Every toast this page shows.
    void toastShown(const QString &message);

private:
    void rebuild();
    void loadTodayTasks();
    QCoro::Task<void> loadCourses();
    void syncShimmer();
    void toast(const QString &message, bool isError);

    AnimationController m_section;
    AnimationController m_heroEntrance;
    AnimationController m_shimmer;
    AnimationController m_chart;
    Timer *m_versionTimer = nullptr;
    bool m_started = false;
    // The courses' first load has ended (with a list, empty or not, or a
    // failure).
    bool m_coursesSettled = false;

    HolderWatch m_statisticsWatch;
    HolderWatch m_examsWatch;
    HolderWatch m_studyTodayWatch;
    HolderWatch m_trendWatch;
    HolderWatch m_unreadWatch;
    HolderWatch m_goalWatch;

    HomeHeroModel m_hero;
    HomeTaskSection m_taskSection;
    bool m_hasTasks = false;
    QList<TodayCourseItem> m_todayCourses;
    QString m_topBarDate;
    QString m_badgeText;
    bool m_statisticsLoading = true;
    bool m_statisticsFailed = false;
    WeeklyTrendModel m_week;
    HomeWeekOverview m_weekOverview;
    bool m_examsLoading = true;
    bool m_examsFailed = false;
    QList<HomeExamCard> m_exams;
    QList<HomeCourseCard> m_courses;
    bool m_coursesLoading = true;
    bool m_coursesFailed = false;
    quint64 m_coursesEpoch = 0; // the latest course load
    qint64 m_dueCount = 0;
    bool m_goalLoading = true;
    bool m_goalFailed = false;
    QList<HomeGoalRow> m_goalRows;
};

} // namespace bm
