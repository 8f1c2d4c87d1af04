#pragma once

#include "models/course_minutes.h"
#include "models/statistics_model.h"
#include "providers/provider_holders.h"
#include "screens/statistics/statistics_rows.h"
#include "screens/statistics/statistics_views.h"
#include "services/usage_segment.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class Timer;
class UsageTracker;

// The state of the statistics page ("/statistics"): four tabs over the
// usage ledger (a fresh snapshot at every rebuild), the server's overview
// and the 7-day course distribution.
//
// A one-second clock rebuilds the page while it is shown (`active`, set by
// the page), its route is the current one and the app is active; the
// tracker's own notifications rebuild it too while the clock runs. The first
// time the clock starts, one manual usage refresh begins. The clock's ticks
// rest with the app's ambience (DecorativeClock): when no one has used the
// app for a few seconds the page stops redrawing its running times, and the
// next input brings them up to date at once and ticks again.
class StatisticsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool clockRunning READ clockRunning NOTIFY clockRunningChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

    Q_PROPERTY(bm::StatsHero hero READ hero NOTIFY heroChanged)
    Q_PROPERTY(bm::StatsTasks tasks READ tasks NOTIFY tasksChanged)
    Q_PROPERTY(bm::StatsWeek week READ week NOTIFY weekChanged)
    Q_PROPERTY(bm::UsageSeries weekSeries READ weekSeries NOTIFY weekSeriesChanged)
    Q_PROPERTY(bm::StatsTrend trend READ trend NOTIFY trendChanged)
    Q_PROPERTY(bm::UsageSeries trendSeries READ trendSeries NOTIFY trendSeriesChanged)
    Q_PROPERTY(bool showCourses READ showCourses WRITE setShowCourses NOTIFY showCoursesChanged)
    Q_PROPERTY(bm::StatsModules modules READ modules NOTIFY modulesChanged)
    Q_PROPERTY(bm::StatsCourses courses READ courses NOTIFY coursesChanged)
    Q_PROPERTY(bm::StatsTimeline timeline READ timeline NOTIFY timelineChanged)
    Q_PROPERTY(bm::UsageBins bins READ bins NOTIFY binsChanged)
    // The row lists, updated row by row.
    Q_PROPERTY(bm::StatsRankListModel *moduleRows READ moduleRows CONSTANT)
    Q_PROPERTY(bm::StatsRankListModel *courseRows READ courseRows CONSTANT)
    Q_PROPERTY(bm::StatsSliceListModel *timelineRows READ timelineRows CONSTANT)

public:
    explicit StatisticsScreenState(QObject *parent = nullptr);
    ~StatisticsScreenState() override;

    static constexpr int kTickMs = 1000;

    bool active() const { return m_active; }
    void setActive(bool active);
    int tab() const { return m_tab; }
    void setTab(int tab);
    bool clockRunning() const { return m_clock != nullptr; }
    // The clock runs but does not tick: no one has used the app for a while.
    bool clockResting() const;
    bool refreshing() const { return m_refreshing; }
    bool foreground() const { return m_foreground; }
    bool routeCurrent() const { return m_routeCurrent; }
    bool refreshStarted() const { return m_refreshStarted; }
    int rebuilds() const { return m_rebuilds; }

    StatsHero hero() const { return m_hero; }
    StatsTasks tasks() const { return m_tasks; }
    StatsWeek week() const { return m_week; }
    UsageSeries weekSeries() const { return m_weekSeries; }
    StatsTrend trend() const { return m_trend; }
    UsageSeries trendSeries() const { return m_trendSeries; }
    bool showCourses() const { return m_showCourses; }
    void setShowCourses(bool show);
    StatsModules modules() const { return m_modules; }
    StatsCourses courses() const { return m_courses; }
    StatsTimeline timeline() const { return m_timeline; }
    UsageBins bins() const { return m_bins; }
    StatsRankListModel *moduleRows() const { return m_moduleRows; }
    StatsRankListModel *courseRows() const { return m_courseRows; }
    StatsSliceListModel *timelineRows() const { return m_timelineRows; }

    // Starts following the overview, the router and the app's state.
    Q_INVOKABLE void start();
    Q_INVOKABLE void setTrendDays(int days);
    Q_INVOKABLE void setStudyOnly(bool studyOnly);
    Q_INVOKABLE void toggleShowAll();
    // The chip and every pull to refresh.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTasks();

    // The app became active or left the foreground.
    void setForeground(bool foreground);
    // Builds every figure from a fresh snapshot now.
    void rebuild();
    QCoro::Task<void> runRefresh();

    // The course-distribution holder while the course view is shown.
    AsyncHolder<QList<CourseMinutes>> *courseStats() const { return m_courseStats; }

Q_SIGNALS:
    void activeChanged();
    void tabChanged();
    void clockRunningChanged();
    void refreshingChanged();
    void heroChanged();
    void tasksChanged();
    void weekChanged();
    void weekSeriesChanged();
    void trendChanged();
    void trendSeriesChanged();
    void showCoursesChanged();
    void modulesChanged();
    void coursesChanged();
    void timelineChanged();
    void binsChanged();

private:
    void updateRoute();
    void updateClock();
    void stopClock();
    void tick();
    // Stops or restarts the ticks as the ambience rests or wakes.
    void followAmbience();
    void rebuildTasks();
    void rebuildCourses();
    void rebuildTimeline(const UsageSnapshot &snap, const QDateTime &now);
    UsageTracker &tracker() const;

    bool m_started = false;
    bool m_active = true;
    bool m_foreground = true;
    bool m_routeCurrent = true;
    bool m_refreshStarted = false;
    bool m_refreshing = false;
    int m_tab = 0;
    int m_trendDays = 7;
    bool m_showCourses = false;
    bool m_studyOnly = false;
    bool m_showAll = false;
    int m_rebuilds = 0;
    Timer *m_clock = nullptr;
    QMetaObject::Connection m_trackerListener;
    QMetaObject::Connection m_restListener;
    HolderWatch m_overviewWatch;
    AsyncHolder<QList<CourseMinutes>> *m_courseStats = nullptr;
    HolderWatch m_courseWatch;
    int m_refreshRuns = 0;

    StatsHero m_hero;
    StatsTasks m_tasks;
    StatsWeek m_week;
    UsageSeries m_weekSeries;
    StatsTrend m_trend;
    UsageSeries m_trendSeries;
    StatsModules m_modules;
    StatsCourses m_courses;
    StatsTimeline m_timeline;
    UsageBins m_bins;
    StatsRankListModel *m_moduleRows;
    StatsRankListModel *m_courseRows;
    StatsSliceListModel *m_timelineRows;
};

} // namespace bm
