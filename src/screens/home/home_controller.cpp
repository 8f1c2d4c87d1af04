/*
 * Computes the values the home page draws from the shared provider holders and the clock. The
 * constructor subscribes to the holders, and a change in one of them runs rebuild(), which reads
 * their present state, recomputes the sections and emits changed(). Page actions go the other way:
 * they fetch or invalidate holders, or push routes, and new data comes back through rebuild().
 * start() has to run before the shimmer can play and before the first loads are queued. Coroutines
 * that touch the controller after a wait test a guard first.
 */
#include "screens/home/home_controller.h"

#include "design/theme_transition.h"
#include "models/home_values.h"
#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/home/home_goal_form.h"
#include "services/version_check_service.h"
#include "shell/routes.h"
#include "shell/task_study_sheet_opener.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/value_watch.h"
#include "widgets/breathing.h"
#include "widgets/decorative_motion.h"
#include "widgets/ios_helpers.h"

#include <QDebug>
#include <QMetaObject>

#include <functional>

namespace bm {

namespace {

// One opener for the whole process, empty until setGoalFormOpener() fills it; ensureGoalSet()
// falls back to the real form while it is empty.
HomeController::GoalFormOpener &goalFormOpener()
{
    static HomeController::GoalFormOpener opener;
    return opener;
}

constexpr qint64 kVersionDelayMs = 2000;
constexpr qint64 kChartDelayMs = 600;

// Loads started and not awaited: a failure leaves the holder as it was and
// shows nothing.
QCoro::Task<void> fetchTasksDetached(QPointer<TodayTasksNotifier> notifier)
{
    if (!notifier)
        co_return;
    try {
        auto fetching = notifier->fetchTodayTasks();
        co_await std::move(fetching);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Today's tasks failed: ") + QString::fromUtf8(error.what());
    }
}

// Whether a holder has failed, keeping a failure while a reload runs (the
// holder offers its previous outcome until the new one arrives).
void readPhase(const AsyncHolderBase &holder, bool &loading, bool &failed)
{
    // A value wins over an error. With neither, an earlier failure keeps both flags as they are:
    // after failed = true and loading = false, a reload changes nothing until its value or a new
    // error arrives.
    if (holder.hasValue()) {
        loading = false;
        failed = false;
    } else if (holder.hasError()) {
        loading = false;
        failed = true;
    } else if (!failed) {
        loading = true;
    }
}

} // namespace

HomeController::HomeController(QObject *parent)
    : QObject(parent)
{
    // Three list properties have notify signals of their own, emitted nowhere else in this class;
    // these calls tie them to changed().
    announceChanges(this, &HomeController::changed, &HomeController::todayCourseList,
                    &HomeController::todayCoursesChanged);
    announceChanges(this, &HomeController::changed, &HomeController::examList, &HomeController::examsChanged);
    announceChanges(this, &HomeController::changed, &HomeController::courseList, &HomeController::coursesChanged);
    m_section.setDuration(1400);
    m_heroEntrance.setDuration(300);
    m_shimmer.setDuration(1500);
    // The skeletons' shimmer is endless decorative motion: a low rate.
    m_shimmer.setFrameInterval(DecorativeClock::kFrameMs);
    m_chart.setDuration(1200);

    connect(&AppLifecycle::instance(), &AppLifecycle::resumed, this, [] {
        if (ProviderContainer *container = ProviderContainer::instance())
            container->unreadNotificationCountProvider()->invalidate();
    });

    if (ProviderContainer *container = ProviderContainer::instance()) {
        // The two notifiers signal directly, the other holders through watches kept as members.
        // The goal holder is left out here; watchGoalCourses() adds it.
        connect(container->todayTasksProvider().read(), &TodayTasksNotifier::changed, this, &HomeController::rebuild);
        connect(container->coursesProvider().read(), &CoursesNotifier::changed, this, &HomeController::rebuild);
        const auto onChange = [this] { rebuild(); };
        m_statisticsWatch = container->statisticsProvider()->watch(this, onChange);
        m_examsWatch = container->upcomingExamsProvider()->watch(this, onChange);
        m_studyTodayWatch = container->studyTodayProvider()->watch(this, onChange);
        m_trendWatch = container->weeklyTrendProvider()->watch(this, onChange);
        m_unreadWatch = container->unreadNotificationCountProvider()->watch(this, onChange);
    }
    rebuild();
}

HomeController::~HomeController() = default;

void HomeController::setGoalFormOpener(GoalFormOpener opener)
{
    goalFormOpener() = std::move(opener);
}

QString HomeController::reviewTitle() const
{
    return home::reviewTitle(m_dueCount);
}

bool HomeController::isWideLayout(double windowWidth)
{
    return home::isWide(home::isDesktopPlatform(), windowWidth);
}

QVariantList HomeController::quickActionsFor(bool dark, const QColor &accent)
{
    return qmlList(quickActions(dark, accent));
}

double HomeController::sectionOpacity(double t, double begin, double end)
{
    return home::sectionOpacity(t, begin, end);
}

double HomeController::sectionOffset(double t, double begin, double end)
{
    return home::sectionOffset(t, begin, end);
}

double HomeController::heroOpacity(double t)
{
    return home::heroOpacity(t);
}

double HomeController::pulseOpacity(double t)
{
    return home::pulseOpacity(t);
}

double HomeController::barHeight(double value, double largest, double t)
{
    // QML hands numbers over as doubles; the casts drop a fraction, so 90.7 counts as 90.
    return WeeklyTrendModel::barHeight(qint64(value), qint64(largest), t);
}

QString HomeController::barLabel(double value, double t)
{
    return WeeklyTrendModel::barLabel(qint64(value), t);
}

double HomeController::skeletonBarHeight(int i)
{
    return home::skeletonBarHeight(i);
}

void HomeController::rebuild()
{
    // Without a container the lists are computed empty, while the loading flags, due count, week,
    // badge and goal rows keep their last values.
    ProviderContainer *container = ProviderContainer::instance();
    // One reading of the clock serves the whole pass, so hero, week, date and today's classes
    // agree on the day even around midnight.
    const QDateTime now = Clock::instance().now();
    QList<TaskModel> tasks;
    QList<CourseModel> courses;
    std::optional<StatisticsModel> statistics;
    QList<ExamModel> exams;
    if (container) {
        tasks = container->todayTasksProvider().read()->state();
        courses = container->coursesProvider().read()->state();
        statistics = container->statisticsProvider()->current();
        readPhase(*container->statisticsProvider(), m_statisticsLoading, m_statisticsFailed);
        readPhase(*container->upcomingExamsProvider(), m_examsLoading, m_examsFailed);
        exams = container->upcomingExamsProvider()->current().value_or(QList<ExamModel>());
        // The holder's value is itself an optional; value_or(std::nullopt) folds no answer yet and
        // an answer of nothing into one case.
        m_dueCount = studyTodayDueCount(container->studyTodayProvider()->current().value_or(std::nullopt));
        m_week =
            WeeklyTrendModel::compute(container->weeklyTrendProvider()->current().value_or(QList<TrendDay>()), now);
        m_badgeText = home::badgeText(container->unreadNotificationCountProvider()->current().value_or(0));
        // The goal holder is read only once watchGoalCourses() has set the watch, so a layout
        // without that group does not touch it here.
        if (m_goalWatch.isActive()) {
            AsyncHolder<QList<CurriculumProgress>> *goal = container->goalCurriculumProgressProvider();
            readPhase(*goal, m_goalLoading, m_goalFailed);
            m_goalRows.clear();
            for (const CurriculumProgress &p : goal->current().value_or(QList<CurriculumProgress>()))
                m_goalRows.append(HomeGoalRow::of(p));
        }
    }
    m_hero = HomeHeroModel::compute(tasks, statistics, exams, now);
    m_taskSection = HomeTaskSection::compute(tasks);
    m_hasTasks = !tasks.isEmpty();
    m_todayCourses = bm::todayCourses(courses, now.toLocalTime().date().dayOfWeek());
    m_topBarDate = home::topBarDate(now.toLocalTime().date());
    m_weekOverview = HomeWeekOverview::of(statistics);
    m_exams.clear();
    for (const ExamModel &exam : exams)
        m_exams.append(HomeExamCard::of(exam));
    m_courses.clear();
    for (const CourseModel &course : courses)
        m_courses.append(HomeCourseCard::of(course));
    // Comes after the phases and m_courses are set, because it reads them, and before changed(),
    // so listeners find the shimmer already started or stopped.
    syncShimmer();
    Q_EMIT changed();
}

void HomeController::start()
{
    if (m_started)
        return;
    // Set before syncShimmer() below, which keeps the shimmer stopped until this flag is true.
    m_started = true;
    m_section.forward();
    m_heroEntrance.forward();
    if (MotionSettings::animationsDisabled())
        m_heroEntrance.setValue(1.0);
    syncShimmer();
    m_chart.setValue(0.0);
    // The first loads run once the page is built, if it still is.
    QMetaObject::invokeMethod(
        this,
        [this] {
            loadTodayTasks();
            loadCourses();
            // Tied to the controller, so the pending check goes with it; kept as a member so
            // versionTimerActive() can report it.
            m_versionTimer = Clock::instance().createTimer(this);
            m_versionTimer->setSingleShot(true);
            connect(m_versionTimer, &Timer::timeout, this, [this] { checkVersion(); });
            m_versionTimer->start(kVersionDelayMs);
            // Runs up to its first wait and returns, so the bars' timer starts without waiting for
            // the profile's answer.
            ensureGoalSet();
            Clock::singleShot(kChartDelayMs, this, [this] { m_chart.forward(); });
        },
        Qt::QueuedConnection);
}

bool HomeController::versionTimerActive() const
{
    return m_versionTimer && m_versionTimer->isActive();
}

void HomeController::loadTodayTasks()
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        return;
    fetchTasksDetached(container->todayTasksProvider().read());
}

QCoro::Task<void> HomeController::loadCourses()
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    auto alive = guard(this);
    // Numbers this load so that only the latest settles the flags. If a refresh starts load 2
    // while load 1 waits, load 1 later finds 1 != 2 and ends without a change, and load 2 reports.
    const quint64 epoch = ++m_coursesEpoch;
    m_coursesLoading = true;
    m_coursesSettled = false;
    syncShimmer();
    Q_EMIT changed();
    bool answered = false;
    try {
        QPointer<CoursesNotifier> notifier = container->coursesProvider().read();
        auto fetching = notifier->fetchCourses();
        // Only success or refusal comes back here; the list itself reaches the page through the
        // notifier's changed() and rebuild().
        answered = co_await std::move(fetching);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Courses failed: ") + QString::fromUtf8(error.what());
    }
    // The guard is tested first: reading m_coursesEpoch touches the controller, which may be gone.
    if (!alive || epoch != m_coursesEpoch)
        co_return;
    // A list already shown stays; the failure shows only while it is empty.
    m_coursesLoading = false;
    m_coursesFailed = !answered;
    m_coursesSettled = true;
    syncShimmer();
    Q_EMIT changed();
}

void HomeController::retryCourses()
{
    if (m_coursesLoading)
        return;
    // Cleared before the load so that its first changed() shows loading without the old failure;
    // refresh() leaves the flag until the answer.
    m_coursesFailed = false;
    loadCourses();
}

void HomeController::syncShimmer()
{
    // The skeletons shimmer while something they stand for loads, and stop
    // with its answer, a failure or an empty list alike.
    const bool loading = m_statisticsLoading || m_examsLoading || (m_courses.isEmpty() && !m_coursesSettled);
    // Three things keep it still: the page has not started, nothing is loading, or reduced motion
    // is on. The goal rows' loading plays no part.
    if (!m_started || !loading || DecorativeMotion::reduced()) {
        m_shimmer.stop();
        return;
    }
    if (!m_shimmer.isAnimating())
        m_shimmer.repeat();
}

void HomeController::refresh()
{
    Haptics::instance().mediumImpact();
    loadTodayTasks();
    loadCourses();
    if (ProviderContainer *container = ProviderContainer::instance()) {
        container->statisticsProvider()->invalidate();
        container->upcomingExamsProvider()->invalidate();
        container->unreadNotificationCountProvider()->invalidate();
        container->weeklyTrendProvider()->invalidate();
        container->studyTodayProvider()->invalidate();
        container->goalCurriculumProgressProvider()->invalidate();
    }
    m_chart.forwardFromStart();
}

QCoro::Task<void> HomeController::ensureGoalSet()
{
    auto alive = guard(this);
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    // The shared pointer keeps the API object alive during the wait, even if the provider replaces
    // it.
    std::shared_ptr<AgentApi> api = container->agentApiProvider().shared();
    try {
        auto asking = api->studyProfile();
        const ApiResponse<StudyProfile> answer = co_await std::move(asking);
        if (!alive || answer.data)
            co_return; // gone, or a goal exists
    } catch (const std::exception &error) {
        // A refusal (any code other than 200) or a failure: no form this
        // time; the next home asks again.
        qDebug().noquote() << QStringLiteral("Study profile check failed: ") + QString::fromUtf8(error.what());
        co_return;
    }
    try {
        if (const GoalFormOpener &opener = goalFormOpener()) {
            QCoro::Task<void> showing = opener();
            co_await std::move(showing);
        } else {
            QCoro::Task<void> showing = openGoalFormUndismissible();
            co_await std::move(showing);
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Goal form failed: ") + QString::fromUtf8(error.what());
    }
}

QCoro::Task<void> HomeController::checkVersion()
{
    auto alive = guard(this);
    VersionCheckService *service = VersionCheckService::instance();
    if (!service)
        co_return;
    auto checking = service->checkForUpdate();
    const VersionCheckResult result = co_await std::move(checking);
    // The dialog is given the controller, so a page closed during the check shows none.
    if (!alive)
        co_return;
    if (result.hasUpdate)
        VersionCheckService::showUpdateDialog(this, result);
}

void HomeController::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message);
}

QCoro::Task<void> HomeController::toggleTask(TaskModel task)
{
    // The task is a parameter by value, copied into the coroutine: tapTaskRow() passes an element
    // of m_taskSection, which rebuild() replaces while this waits.
    auto alive = guard(this);
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    // A done task is reverted directly; an open one goes through the study sheet and counts only
    // when the sheet answers true.
    if (task.isDone()) {
        QPointer<TodayTasksNotifier> notifier = container->todayTasksProvider().read();
        bool accepted = false;
        try {
            auto updating = notifier->updateStatus(task.id);
            accepted = co_await std::move(updating);
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("Task revert failed: ") + QString::fromUtf8(error.what());
            co_return; // a transport failure ends the toggle without a message
        }
        // Runs whether the change was accepted or not and even after the page has gone, since the
        // statistics holder is shared; only the toast needs the controller.
        if (ProviderContainer *c = ProviderContainer::instance())
            c->statisticsProvider()->invalidate();
        if (!accepted && alive)
            toast(QStringLiteral("没取消掉，检查一下网络"), true);
        co_return;
    }
    auto showing = TaskStudySheet::show(task);
    const std::optional<bool> passed = co_await std::move(showing);
    if (!alive || !passed || !*passed)
        co_return;
    // Looked up again, because the container may have changed or gone while the sheet was open.
    container = ProviderContainer::instance();
    if (!container)
        co_return;
    container->statisticsProvider()->invalidate();
    QPointer<TodayTasksNotifier> notifier = container->todayTasksProvider().read();
    try {
        auto fetching = notifier->fetchTodayTasks();
        co_await std::move(fetching);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Task reload failed: ") + QString::fromUtf8(error.what());
    }
}

void HomeController::tapTaskRow(int index)
{
    // rowTasks follows the order of the drawn rows and holds at most four tasks; an index outside
    // it does nothing.
    if (index < 0 || index >= m_taskSection.rowTasks.size())
        return;
    toggleTask(m_taskSection.rowTasks.at(index));
}

void HomeController::tapTaskLink()
{
    // Mirrors linkText(): with no open task the link leads to the task page, otherwise it starts
    // the first row's task.
    if (m_taskSection.rowTasks.isEmpty()) {
        push(QStringLiteral("/tasks"));
        return;
    }
    toggleTask(m_taskSection.rowTasks.first());
}

void HomeController::openQuickAction(int index)
{
    // Only route and useGo are read from the list, so the theme arguments can be dummies. The
    // index counts in the order quickActions() returns.
    const QList<QuickAction> actions = quickActions(false, QColor());
    if (index < 0 || index >= actions.size())
        return;
    const QuickAction &action = actions.at(index);
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (action.useGo)
        router->go(action.route);
    else
        router->pushPage(action.route);
}

void HomeController::push(const QString &route)
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(route);
}

void HomeController::openCourse(double id)
{
    // The id arrives as a double from QML; the cast writes it as a whole number, so 12.0 gives
    // /courses/12.
    push(QStringLiteral("/courses/%1").arg(qint64(id)));
}

void HomeController::openTimetable()
{
    Haptics::instance().lightImpact();
    push(QStringLiteral("/courses/schedule"));
}

void HomeController::planDay()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/ai-chat"), QStringLiteral("帮我安排今日学习任务"));
}

void HomeController::startReview()
{
    Haptics::instance().lightImpact();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/ai-chat"), QStringLiteral("复盘"));
}

void HomeController::openNotifications()
{
    openNotificationsAndReload();
}

QCoro::Task<void> HomeController::openNotificationsAndReload()
{
    auto alive = guard(this);
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    auto pushing = router->push(QStringLiteral("/notifications"));
    // Resumes when the pushed page has closed, so the badge is reloaded after notifications may
    // have been read there.
    co_await std::move(pushing);
    if (!alive)
        co_return;
    if (ProviderContainer *container = ProviderContainer::instance())
        container->unreadNotificationCountProvider()->invalidate();
}

void HomeController::toggleTheme(QQuickItem *control)
{
    if (ThemeReveal *reveal = ThemeReveal::instance())
        reveal->toggle(control);
}

void HomeController::openDrawer()
{
    Haptics::instance().lightImpact();
    if (ProviderContainer *container = ProviderContainer::instance())
        container->drawerToggleProvider()->setValue(true);
}

void HomeController::watchGoalCourses()
{
    if (m_goalWatch.isActive())
        return;
    if (ProviderContainer *container = ProviderContainer::instance())
        m_goalWatch = container->goalCurriculumProgressProvider()->watch(this, [this] { rebuild(); });
    // Needed after the watch is set: rebuild() reads the goal rows only with an active watch, and
    // the holder may already have a value that no change will announce.
    rebuild();
}

} // namespace bm

#include "moc_home_controller.cpp"
