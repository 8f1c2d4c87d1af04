/*
 * Drives the course list page: loading, refreshing, selecting, deleting and opening other pages.
 * Requests go to CoursesNotifier, and its changed signal runs syncCourses, which refills the
 * cards; the delete steps do not take cards out themselves. start queues firstLoad, whose end
 * stops the shimmer and plays the entrance. Cards are deleted either as a selection, after a
 * question, or singly, once a flying card has landed. Coroutines that use members after an await
 * take a guard first, as the page may close meanwhile.
 */
#include "screens/course/course_list_screen_state.h"

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/animation_controller.h"
#include "widgets/decorative_motion.h"
#include "widgets/flying_card.h"
#include "widgets/ios_helpers.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace bm {

CourseListScreenState::CourseListScreenState(QObject *parent)
    : QObject(parent)
    , m_flights(new FlightListModel(this))
    , m_entrance(new AnimationController(this))
    , m_shimmer(new AnimationController(this))
{
    m_entrance->setDuration(entranceMs);
    m_shimmer->setDuration(shimmerMs);
    connect(m_entrance, &AnimationController::finished, this, [this] {
        m_entranceDone = true;
        Q_EMIT entranceDoneChanged();
    });
    m_select.forwardTo(this, m_cards);
    // Landing is what triggers the delete request. The flight is removed first, so the flying card
    // is gone while the request runs.
    connect(m_flights, &FlightListModel::landed, this, [this](qint64 courseId) {
        m_flights->removeItem(courseId);
        deleteAfterFlight(courseId);
    });
    if (ProviderContainer *container = ProviderContainer::instance()) {
        m_notifier = container->coursesNotifier();
        connect(m_notifier, &CoursesNotifier::changed, this, &CourseListScreenState::syncCourses);
    }
    // Shows courses the notifier already holds, without waiting for its next change.
    syncCourses();
    // The placeholders shimmer while the list loads, and stop with its
    // answer or failure (a shimmer left running wakes the app 60 times a
    // second for nothing).
    connect(this, &CourseListScreenState::loadingChanged, this, &CourseListScreenState::syncShimmer);
    // Needed once by hand, because loadingChanged has not fired for the initial state.
    syncShimmer();
}

// Safe to repeat: a running shimmer is left alone instead of starting over. Reduced motion keeps
// it stopped even while loading.
void CourseListScreenState::syncShimmer()
{
    if (!m_loading || DecorativeMotion::reduced())
        m_shimmer->stop();
    else if (!m_shimmer->isAnimating())
        m_shimmer->repeat();
}

CourseListScreenState::~CourseListScreenState() = default;

CoursesNotifier *CourseListScreenState::notifier() const
{
    return m_notifier;
}

// Each card starts 0.08 after the one before it, and the clamp holds it at 0 until its turn. For
// index 2 at e = 0.66, p is 0.5 and the result is 1 - 0.125 = 0.875.
double CourseListScreenState::cardProgress(double e, int index)
{
    const double p = std::clamp(e - 0.08 * index, 0.0, 1.0);
    const double u = 1 - p;
    return 1 - u * u * u; // ease-out cubic
}

// The phase shifts placeholders against each other, and fmod wraps the sum into one cycle. The
// opacity swings between 0.096 and 0.12: t = 0.9 with phase 0.35 gives cycle 0.25, the peak of
// 0.12.
double CourseListScreenState::shimmerOpacity(double t, double phase)
{
    const double cycle = std::fmod(t + phase, 1.0);
    return (0.85 + 0.15 * std::sin(2 * std::numbers::pi * cycle)) * 0.08 + 0.04;
}

QString CourseListScreenState::selectionTitle() const
{
    return QStringLiteral("已选 %1 项").arg(m_select.count());
}

QString CourseListScreenState::batchCountText() const
{
    return QStringLiteral("已选 %1/%2").arg(m_select.count()).arg(m_cards.count());
}

void CourseListScreenState::syncCourses()
{
    // Read before the cards are replaced, since coursesChanged is sent only when the list turns
    // empty or stops being so.
    const bool wasEmpty = empty();
    m_cards.setCourses(m_notifier ? m_notifier->state() : QList<CourseModel>{});
    // Applied again because the cards have just been replaced.
    m_cards.setSelection(m_select.selection());
    if (wasEmpty != empty())
        Q_EMIT coursesChanged();
    Q_EMIT selectionChanged(); // the counts follow the list
}

void CourseListScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void CourseListScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so the load begins from the event loop after the caller has returned. m_started
    // makes later calls do nothing.
    QMetaObject::invokeMethod(
        this, [this] { firstLoad(); }, Qt::QueuedConnection);
}

void CourseListScreenState::retry()
{
    if (m_loading)
        return;
    // firstLoad only ends the loading state, so it has to be set here. Clearing the old error
    // before the signal keeps it from showing during the new attempt.
    m_loading = true;
    m_loadError.clear();
    Q_EMIT loadingChanged();
    firstLoad();
}

QCoro::Task<void> CourseListScreenState::firstLoad()
{
    auto alive = guard(this);
    QString error;
    if (CoursesNotifier *courses = notifier()) {
        try {
            co_await courses->fetchCourses();
        } catch (const std::exception &e) {
            error = friendlyErrorMessage(e, QStringLiteral("课程加载失败"));
        }
    }
    if (!alive)
        co_return;
    // Both members are set before the signal, so its handlers see the end of loading together with
    // the error.
    m_loading = false;
    m_loadError = error;
    Q_EMIT loadingChanged();
    // With cards on screen the error is also shown as a toast; with an empty list only m_loadError
    // carries it.
    if (!error.isEmpty() && !empty())
        toast(error, true);
    m_entrance->forwardFromStart();
}

void CourseListScreenState::refresh()
{
    if (m_refreshing || m_loading)
        return;
    runRefresh();
}

QCoro::Task<void> CourseListScreenState::runRefresh()
{
    auto alive = guard(this);
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    try {
        if (CoursesNotifier *courses = notifier())
            co_await courses->fetchCourses();
    } catch (const std::exception &e) {
        // The exception arrives after the await, so the page may already be gone here too, and
        // toast needs it.
        if (alive)
            toast(friendlyErrorMessage(e, QStringLiteral("刷新失败")), true);
    }
    if (!alive)
        co_return;
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}

void CourseListScreenState::enterSelectMode()
{
    Haptics::instance().selectionClick();
    m_select.setActive(true);
}

void CourseListScreenState::exitSelectMode()
{
    m_select.setActive(false);
}

void CourseListScreenState::toggleSelect(qint64 courseId)
{
    m_select.toggle(courseId);
}

void CourseListScreenState::toggleSelectAll()
{
    m_select.toggleAll(m_cards.ids());
}

void CourseListScreenState::batchDelete()
{
    runBatchDelete();
}

QCoro::Task<void> CourseListScreenState::runBatchDelete()
{
    if (!m_select.canDelete())
        co_return;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    const std::optional<bool> confirmed = co_await IOSDialog::confirmDelete(
        QStringLiteral("删除课程"), QStringLiteral("确定要删除选中的 %1 门课程吗？").arg(m_select.count()));
    if (!alive || confirmed != true)
        co_return;

    // A request that gets no answer counts as failed; the rest go on.
    auto deleting = m_select.deleteSelected([this](qint64 id) {
        CoursesNotifier *courses = notifier();
        // There is no task to return without a notifier, so the missing one is reported by
        // throwing.
        if (!courses)
            throw std::runtime_error("no holder");
        return courses->deleteCourse(id);
    });
    const std::optional<SelectMode::Outcome> done = co_await std::move(deleting);
    if (!done)
        co_return;
    // Both toasts can appear: 3 deleted and 2 failed gives the success first, then the failure.
    if (done->deleted > 0)
        toast(QStringLiteral("已删除 %1 门课程").arg(done->deleted));
    if (done->failed() > 0)
        toast(QStringLiteral("%1 门课程删除失败").arg(done->failed()), true);
}

// Returns false, with nothing started or deleted, while the button has no place to fly to. True
// means only that the flight began; the request follows on landing.
bool CourseListScreenState::flyToDelete(qint64 courseId, const QRectF &rect, bool buttonLaidOut, const QPointF &target)
{
    if (!buttonLaidOut)
        return false;
    Haptics::instance().selectionClick();
    m_flights->launch(courseId, rect, target);
    return true;
}

QCoro::Task<void> CourseListScreenState::deleteAfterFlight(qint64 courseId)
{
    auto alive = guard(this);
    CoursesNotifier *courses = notifier();
    if (!courses)
        co_return;
    // Copied before the request, because the card may have left the list by the time the toast
    // names it.
    QString name;
    for (const CourseCard &card : m_cards.cards()) {
        if (card.id == courseId)
            name = card.name;
    }
    bool ok = false;
    // An exception and a false answer end in the same toast.
    try {
        ok = co_await courses->deleteCourse(courseId);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!alive)
        co_return;
    if (ok)
        toast(QStringLiteral("已删除「%1」").arg(name));
    else
        toast(QStringLiteral("删除失败，请重试"), true);
}

void CourseListScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/home"));
}

void CourseListScreenState::openCreate()
{
    createAndRefetch();
}

QCoro::Task<void> CourseListScreenState::createAndRefetch()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    auto alive = guard(this);
    // Resumes when the pushed page closes. The course form passes true to pop after a successful
    // save, so leaving it any other way causes no fetch.
    const QVariant result = co_await router->push(QStringLiteral("/courses/create"));
    if (!alive || result != QVariant(true))
        co_return;
    // A failed fetch is silent here and leaves the cards as they are. Nothing after the await uses
    // this object, so no further check follows.
    try {
        if (CoursesNotifier *courses = notifier())
            co_await courses->fetchCourses();
    } catch (const std::exception &) {
    }
}

// Opens the same page without waiting for its result, so no fetch follows from here; the cards
// still follow the notifier.
void CourseListScreenState::openCreateWithoutWaiting()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/create"));
}

void CourseListScreenState::openFiles()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/files"));
}

void CourseListScreenState::openSchedule()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/schedule"));
}

void CourseListScreenState::openUpload()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/upload"));
}

void CourseListScreenState::openGoalLibrary()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/goal-library"));
}

void CourseListScreenState::openCourse(qint64 courseId)
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/%1").arg(courseId));
}

} // namespace bm

#include "moc_course_list_screen_state.cpp"
