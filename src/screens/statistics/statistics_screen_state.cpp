/*
 * Turns the usage tracker's snapshot, the overview and the course distribution into finished
 * texts, series and rows for the statistics page. start() connects the sources once; from then on
 * a clock runs while the page is active, its route is on top and the app is in the foreground, and
 * each tick calls rebuild(). rebuild() works out all figures anew, and assign() signals just the
 * ones that differ. The course figures have a holder of their own, which exists only while the
 * course view is shown.
 */
#include "screens/statistics/statistics_screen_state.h"

#include "providers/app_providers.h"
#include "screens/statistics/usage_figures.h"
#include "services/usage_tracker.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "widgets/decorative_motion.h"

#include <QGuiApplication>

#include <algorithm>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

const QString kRoute = u"/statistics"_s;

// Comparing first is what makes a full rebuild on each tick cheap for QML: bindings on an
// unchanged figure are not run again. The field is written before the signal, so a handler already
// reads the new value.
template<class T, class Signal>
void assign(StatisticsScreenState *owner, T &field, T value, Signal signal)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(owner->*signal)();
}

QString percent(double fraction)
{
    return QString::number(usagefig::rounded(fraction * 100.0)) + u'%';
}

QList<StatsRankRow> rankRows(const QList<usagefig::RankedItem> &items, const QStringList &colours)
{
    QList<StatsRankRow> rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const usagefig::RankedItem &item = items[i];
        // The rank is the position counted from 1. Colours repeat by the remainder: with five
        // colours the sixth row (i = 5) gets the first again, so the colour list must not be
        // empty. Only the numeric share is clamped; the percent text comes from the share as
        // given.
        rows.append({int(i + 1), item.name, usagefig::displayDuration(item.ms), percent(item.share),
                     std::clamp(item.share, 0.0, 1.0), colours[i % colours.size()]});
    }
    return rows;
}

// The course distribution of the last 7 days; a refusal is a failure of
// its own.
QCoro::Task<QList<CourseMinutes>> loadCourseStats(std::shared_ptr<StatisticsApi> api)
{
    // The shared pointer is a by-value parameter, so the coroutine keeps the api alive until the
    // answer is in. An answer without data becomes an empty list, which counts as loaded with no
    // rows, not as a failure.
    try {
        ApiResponse<QList<CourseMinutes>> answer = co_await api->getCourseDistribution();
        co_return answer.data.value_or(QList<CourseMinutes>());
    } catch (const ApiError &e) {
        if (e.kind() == ApiError::Kind::Refused)
            throw std::runtime_error("课程记录读取失败");
        // Rethrows the same exception with its type, so whoever handles it can still tell the
        // kinds apart.
        throw;
    }
}

} // namespace

// The three models are made once and owned by this object; rebuilds change their rows and never
// replace the models, so views stay attached.
StatisticsScreenState::StatisticsScreenState(QObject *parent)
    : QObject(parent)
    , m_moduleRows(new StatsRankListModel(this))
    , m_courseRows(new StatsRankListModel(this))
    , m_timelineRows(new StatsSliceListModel(this))
{
}

StatisticsScreenState::~StatisticsScreenState()
{
    // Releases the hold on the ambience, which is registered under this pointer and must not
    // outlast it.
    stopClock();
}

UsageTracker &StatisticsScreenState::tracker() const
{
    return UsageTracker::instance();
}

void StatisticsScreenState::start()
{
    // A second run would connect every signal twice and double each rebuild.
    if (m_started)
        return;
    m_started = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setForeground(state == Qt::ApplicationActive); });
    if (AppRouter *router = AppRouter::instance())
        connect(router, &AppRouter::changed, this, &StatisticsScreenState::updateRoute);
    if (ProviderContainer *c = ProviderContainer::instance()) {
        m_overviewWatch = c->statisticsProvider()->watch(this, [this] { rebuild(); });
        // Course names come from another source than the minutes and may arrive later, so a change
        // of the course list renames the rows.
        connect(c->coursesProvider().read(), &CoursesNotifier::changed, this, &StatisticsScreenState::rebuildCourses);
    }
    // The figures are filled before the clock is considered, so the page has content even when the
    // clock may not run yet.
    rebuild();
    updateRoute();
}

void StatisticsScreenState::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    // Before start() this has no effect on the clock; start() ends in updateRoute(), which then
    // takes the stored value into account.
    updateClock();
}

void StatisticsScreenState::setForeground(bool foreground)
{
    if (m_foreground == foreground)
        return;
    m_foreground = foreground;
    updateClock();
}

void StatisticsScreenState::updateRoute()
{
    AppRouter *router = AppRouter::instance();
    // Without a router, or with an empty stack, the page counts as current, so the clock does not
    // depend on navigation being there. Otherwise only the topmost entry matters: a page pushed
    // above this one stops the clock.
    m_routeCurrent = !router || router->stack().isEmpty() || router->stack().last().pattern == kRoute;
    updateClock();
}

void StatisticsScreenState::updateClock()
{
    if (!m_started)
        return;
    // All three conditions must hold. Each of their setters ends here, so the order in which they
    // change does not matter.
    if (!m_active || !m_routeCurrent || !m_foreground) {
        stopClock();
        return;
    }
    // A non-null m_clock means running; going on would add a second timer and a second set of
    // connections.
    if (m_clock)
        return;
    // A change in the tracker rebuilds at once, without waiting for the next tick, and also while
    // the timer rests.
    m_trackerListener = connect(&tracker(), &UsageTracker::changed, this, &StatisticsScreenState::tick);
    m_clock = Clock::instance().createTimer(this);
    connect(m_clock, &Timer::timeout, this, &StatisticsScreenState::tick);
    // What moves each second (this run's time, the running slice) moves
    // only while someone uses the app: the ticks rest with the ambience, so
    // a page left alone draws nothing.
    DecorativeClock &ambience = DecorativeClock::instance();
    ambience.holdAmbience(this, true);
    m_restListener = connect(&ambience, &DecorativeClock::restingChanged, this, &StatisticsScreenState::followAmbience);
    // If the ambience already rests, the timer exists but stays still until followAmbience()
    // starts it; clockResting() reports that state.
    if (!ambience.isResting())
        m_clock->start(kTickMs);
    // After the next frame: a first rebuild and, once per page, a refresh.
    Clock::singleShot(0, this, [this] {
        // The clock may have been stopped between posting and running this call.
        if (!m_clock)
            return;
        tick();
        if (!m_refreshStarted) {
            m_refreshStarted = true;
            auto task = tracker().refresh(false);
            Q_UNUSED(task)
        }
    });
    Q_EMIT clockRunningChanged();
}

void StatisticsScreenState::stopClock()
{
    if (!m_clock)
        return;
    m_clock->stop();
    // Deleted later, not at once, so the clock can be stopped even from within a handler of its
    // own timeout. The null pointer marks it as stopped immediately, which is what the pending
    // single shot checks.
    m_clock->deleteLater();
    m_clock = nullptr;
    disconnect(m_trackerListener);
    disconnect(m_restListener);
    DecorativeClock::instance().holdAmbience(this, false);
    Q_EMIT clockRunningChanged();
}

bool StatisticsScreenState::clockResting() const
{
    // A stopped clock is not resting: resting means that the page holds a timer which is paused.
    return m_clock && !m_clock->isActive();
}

void StatisticsScreenState::followAmbience()
{
    if (!m_clock)
        return;
    if (DecorativeClock::instance().isResting()) {
        m_clock->stop();
        return;
    }
    // Back from rest: the times as they are now, then every second again.
    tick();
    m_clock->start(kTickMs);
}

void StatisticsScreenState::tick()
{
    if (m_active && m_routeCurrent && m_foreground)
        rebuild();
}

void StatisticsScreenState::setTab(int tab)
{
    // Tabs run from 0 to 3; any other number is ignored and the current tab stays.
    if (tab < 0 || tab > 3 || tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void StatisticsScreenState::setTrendDays(int days)
{
    // rebuild() divides by this number for the average, so nothing but 7 or 30 gets in. Setting
    // the same value again is harmless, as assign() finds nothing changed.
    if (days != 7 && days != 30)
        return;
    m_trendDays = days;
    rebuild();
}

void StatisticsScreenState::setShowCourses(bool show)
{
    if (m_showCourses == show)
        return;
    m_showCourses = show;
    if (show) {
        ProviderContainer *c = ProviderContainer::instance();
        // The holder's function captures the pointer by value, since it may be called long after
        // this method has returned.
        std::shared_ptr<StatisticsApi> api =
            c ? c->statisticsApiProvider().shared() : std::make_shared<StatisticsApi>();
        m_courseStats = new AsyncHolder<QList<CourseMinutes>>([api] { return loadCourseStats(api); }, this);
        m_courseWatch = m_courseStats->watch(this, [this] { rebuildCourses(); });
    } else {
        // Nothing watches the holder any more: it goes, so that the next
        // look fetches again.
        m_courseWatch.release();
        if (m_courseStats)
            m_courseStats->deleteLater();
        m_courseStats = nullptr;
    }
    Q_EMIT showCoursesChanged();
    // After hiding, the holder is null and this resets the course figures to their defaults and
    // empties the rows; after showing, it sets the loading phase or the first result.
    rebuildCourses();
}

void StatisticsScreenState::setStudyOnly(bool studyOnly)
{
    m_studyOnly = studyOnly;
    // A new filter starts from the short list again, whatever was unfolded before.
    m_showAll = false;
    rebuild();
}

void StatisticsScreenState::toggleShowAll()
{
    m_showAll = !m_showAll;
    rebuild();
}

void StatisticsScreenState::refresh()
{
    auto task = runRefresh();
    Q_UNUSED(task)
}

QCoro::Task<void> StatisticsScreenState::runRefresh()
{
    auto alive = guard(this);
    // Refreshes may overlap, so they are counted. With two at once the count goes 1, 2, 1, 0, and
    // refreshingChanged() is sent only at the first start and the last end.
    ++m_refreshRuns;
    if (m_refreshRuns == 1) {
        m_refreshing = true;
        Q_EMIT refreshingChanged();
    }
    // Becomes null by itself if the holder is destroyed, which a plain pointer would not show.
    QPointer<AsyncHolder<StatisticsModel>> overview;
    if (ProviderContainer *c = ProviderContainer::instance())
        overview = c->statisticsProvider();
    if (overview)
        overview->invalidate();
    // The courses are not waited for below; their watch rebuilds the course view when the new
    // value comes, so the refreshing flag does not cover them.
    if (m_courseStats)
        m_courseStats->invalidate();
    // Started before the overview is awaited, so the two run side by side and do not add up their
    // waiting times.
    QCoro::Task<void> usage = tracker().refresh(false);
    if (overview) {
        // Without the catch, a failed overview would leave the coroutine before the count is
        // lowered, and the refreshing flag would stay set.
        try {
            co_await overview->future();
        } catch (...) {
            // The overview's own card shows the failure.
        }
    }
    co_await usage;
    if (!alive)
        co_return;
    if (--m_refreshRuns == 0) {
        m_refreshing = false;
        Q_EMIT refreshingChanged();
    }
    rebuild();
}

void StatisticsScreenState::openTasks()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/tasks"_s);
}

void StatisticsScreenState::rebuild()
{
    using namespace usagefig;
    ++m_rebuilds;
    // One snapshot and one moment feed every figure below, the timeline included, so the texts of
    // one rebuild agree with each other.
    const UsageSnapshot snap = tracker().snapshot();
    const QDateTime now = Clock::instance().now();

    std::optional<StatisticsModel> overview;
    int phase = 0;
    if (ProviderContainer *c = ProviderContainer::instance()) {
        AsyncHolder<StatisticsModel> *holder = c->statisticsProvider();
        overview = holder->current();
        // 1 means a value is there, 2 an error without a value, 0 still loading. A value wins over
        // an error, so a failed refresh keeps the earlier figures on the page.
        phase = overview ? 1 : holder->hasError() ? 2 : 0;
    }

    StatsHero hero;
    hero.dateLine = longDate(now) + u" · 星期"_s + weekday(now);
    hero.runText = u"本次 "_s + duration(snap.sessionMs);
    hero.todayText = displayDuration(snap.todayStudyMs);
    hero.message = todayMessage(snap.todayStudyMs, overview);
    hero.syncPending = snap.pendingCount > 0;
    // Waiting records take precedence over the last sync time, even when an earlier sync
    // succeeded.
    if (snap.pendingCount > 0)
        hero.syncText = u"%1 条使用记录待同步"_s.arg(snap.pendingCount);
    else if (!snap.lastSyncedAt)
        hero.syncText = u"本地记录已开启，联网后自动同步"_s;
    else
        hero.syncText = u"学习记录已同步至 "_s + longDate(*snap.lastSyncedAt) + u' ' + time(*snap.lastSyncedAt);
    assign(this, m_hero, hero, &StatisticsScreenState::heroChanged);

    StatsTasks tasks;
    tasks.phase = phase;
    if (!overview) {
        tasks.tasksValue = u"—"_s;
        tasks.tasksCaption = u"正在读取任务进度"_s;
        tasks.streakValue = u"—"_s;
        tasks.streakCaption = u"正在读取打卡状态"_s;
    } else {
        const qint64 total = overview->todayTotalTasks;
        const qint64 done = overview->todayCompletedTasks;
        // More done than planned counts as all done.
        const bool allDone = total > 0 && done >= total;
        tasks.tasksValue = total > 0 ? u"%1/%2"_s.arg(done).arg(total) : u"未安排"_s;
        tasks.tasksCaption = total == 0 ? u"去安排一个小目标"_s
            : allDone                   ? u"已全部完成"_s
                                        : u"还剩 %1 个"_s.arg(total - done);
        tasks.streakValue = u"%1 天"_s.arg(overview->streakDays);
        tasks.streakCaption = u"每天进步一点点"_s;
        // The test for 0 avoids a division by zero. With 3 of 4 done the ratio is 0.75 and 1 is
        // left; with 5 of 4 the count still reads 5/4, but the ratio is clamped to 1 and the
        // "left" texts, which would give -1, are not chosen.
        tasks.progressRatio = total == 0 ? 0.0 : std::clamp(double(done) / double(total), 0.0, 1.0);
        tasks.progressTitle = total == 0 ? u"今天还没有安排任务"_s : u"今日完成 "_s + percent(tasks.progressRatio);
        tasks.progressCount = total == 0 ? u"0/0"_s : u"%1/%2"_s.arg(done).arg(total);
        tasks.progressCaption = total == 0 ? u"先去安排任务，完成后再回来看看进度。"_s
            : allDone                      ? u"今天的任务都完成了，可以适当休息。"_s
                                           : u"还有 %1 个任务待完成"_s.arg(total - done);
        tasks.weeklyRate = percent(overview->weeklyCompletionRate);
        tasks.streakDays = u"%1 天"_s.arg(overview->streakDays);
    }
    assign(this, m_tasks, tasks, &StatisticsScreenState::tasksChanged);

    const DaySeries weekly = seriesOf(weekDays(now), snap.studyByDay);
    assign(this, m_weekSeries, UsageSeries{weekly.dates, weekly.values}, &StatisticsScreenState::weekSeriesChanged);
    assign(this, m_week,
           StatsWeek{displayDuration(weekly.total),
                     u"已学习 %1/%2 天"_s.arg(weekly.learnedDays).arg(weekly.values.size()), weekly.total > 0},
           &StatisticsScreenState::weekChanged);

    const TrendFigures tf = trendOf(now, m_trendDays, snap.studyByDay);
    StatsTrend trend;
    trend.days = m_trendDays;
    trend.totalText = displayDuration(tf.series.total);
    trend.caption = u"近 %1 天累计学习"_s.arg(m_trendDays);
    trend.showComparison = tf.previousKnown;
    // Filled in every case; showComparison tells whether the earlier total it rests on is known.
    trend.comparison = comparison(tf.series.total, tf.previousTotal);
    trend.hasData = tf.series.total > 0;
    // The average is over all days of the window, not only those with study: 210 minutes in 7 days
    // give 30 minutes a day, even if they fell on 3 days.
    trend.averageText = displayDuration(tf.series.total / m_trendDays);
    trend.learnedText = u"%1/%2 天"_s.arg(tf.series.learnedDays).arg(m_trendDays);
    trend.peakText = displayDuration(tf.peak);
    trend.peakDate = tf.peakDay.isValid() ? date(tf.peakDay) : QString();
    assign(this, m_trendSeries, UsageSeries{tf.series.dates, tf.series.values},
           &StatisticsScreenState::trendSeriesChanged);
    assign(this, m_trend, trend, &StatisticsScreenState::trendChanged);

    const ModuleDistribution md = modulesOf(snap.todayByLabel, snap.todayLabelOrder);
    static const QStringList moduleColours = {u"accent"_s, u"success"_s, u"#C58A4B"_s, u"#9A78C6"_s, u"#5B9EAF"_s};
    StatsModules modules;
    modules.hasData = !md.rows.isEmpty();
    modules.studyText = displayDuration(md.study);
    modules.shareText = QString::number(md.studySharePercent) + u'%';
    modules.totalText = displayDuration(md.total);
    modules.rows = rankRows(md.rows, moduleColours);
    // The model is updated before modulesChanged(), so a handler of that signal finds rows that
    // match the totals.
    m_moduleRows->setRows(modules.rows);
    assign(this, m_modules, modules, &StatisticsScreenState::modulesChanged);

    rebuildTimeline(snap, now);
    rebuildCourses();
}

void StatisticsScreenState::rebuildTimeline(const UsageSnapshot &snap, const QDateTime &now)
{
    using namespace usagefig;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const auto [all, study] = last24h(snap.slices, nowMs);
    const Bins b = binsOf(snap.slices, nowMs);
    assign(this, m_bins,
           UsageBins{QList<double>(b.use.begin(), b.use.end()), QList<double>(b.study.begin(), b.study.end()), nowMs},
           &StatisticsScreenState::binsChanged);

    const DetailList details = detailsOf(snap.slices, m_studyOnly, m_showAll, now);
    StatsTimeline t;
    t.totalText = displayDuration(all);
    t.studyText = displayDuration(study);
    t.countText = u"%1 段"_s.arg(details.passing);
    t.studyOnly = m_studyOnly;
    t.showAll = m_showAll;
    // Up to 12 matching slices the note stays empty; from 13 on it tells which part is shown. The
    // limit here has to agree with the 12 written in the text.
    if (details.passing > 12)
        t.note = m_showAll ? u"已显示全部 %1 段"_s.arg(details.passing) : u"按最近使用时间排序，默认显示最近 12 段"_s;
    t.buttonText = m_showAll ? u"收起较早记录"_s : u"展开全部记录"_s;
    t.hasRows = details.passing > 0;
    // Both pairs of texts are set whether or not there are rows; hasRows tells if they are needed.
    // With no slices at all the text asks for use of the app, otherwise it points to the study
    // filter.
    if (snap.slices.isEmpty()) {
        t.emptyTitle = u"暂无使用片段"_s;
        t.emptyText = u"打开不同模块后，这里会显示起止时间。"_s;
    } else {
        t.emptyTitle = u"暂无学习片段"_s;
        t.emptyText = u"切换到「全部」可以查看其他使用记录。"_s;
    }
    for (const DetailGroup &group : details.groups) {
        // The day groups are laid out as one flat list, with the first row of each group marked:
        // groups of 2 and 3 rows give five rows with marks at positions 0 and 2. startMs goes
        // along as the key by which the model recognises a row.
        for (qsizetype i = 0; i < group.rows.size(); ++i) {
            const DetailRow &r = group.rows[i];
            t.rows.append({r.label, r.study, r.durationText, r.rangeText, i == 0, group.day, r.startMs});
        }
    }
    m_timelineRows->setRows(t.rows);
    assign(this, m_timeline, t, &StatisticsScreenState::timelineChanged);
}

void StatisticsScreenState::rebuildCourses()
{
    // Starts from the defaults, which remain as they are when the course view is hidden and no
    // holder exists.
    StatsCourses courses;
    if (m_courseStats) {
        const std::optional<QList<CourseMinutes>> items = m_courseStats->current();
        if (items) {
            QHash<qint64, QString> names;
            if (ProviderContainer *c = ProviderContainer::instance()) {
                const QList<CourseModel> &known = c->coursesProvider().read()->state();
                // The first course of an id names it.
                for (auto it = known.crbegin(); it != known.crend(); ++it)
                    names.insert(it->id, it->name);
            }
            const usagefig::CourseDistribution d = usagefig::coursesOf(*items, names);
            static const QStringList courseColours = {u"accent"_s, u"#5B9EAF"_s, u"#9A78C6"_s, u"#C58A4B"_s,
                                                      u"success"_s};
            courses.phase = 1;
            courses.hasData = !d.rows.isEmpty();
            // This is the sum of the minutes after cutting each to a whole number, so it matches
            // the rows: two courses of 1.6 minutes give 2, not 3.
            courses.sumText = u"%1 分钟"_s.arg(d.wholeMinutes);
            courses.countText = u"%1 门课程"_s.arg(d.rows.size());
            courses.rows = rankRows(d.rows, courseColours);
        } else {
            courses.phase = m_courseStats->hasError() ? 2 : 0;
        }
    }
    // Done on every path, so rows from an earlier look disappear while a new fetch is loading or
    // has failed.
    m_courseRows->setRows(courses.rows);
    assign(this, m_courses, courses, &StatisticsScreenState::coursesChanged);
}

} // namespace bm

#include "moc_statistics_screen_state.cpp"
