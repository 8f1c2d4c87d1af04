/*
 * Runs a focus countdown from the server's acceptance of a session to the report of its minutes.
 * runStart stores the session id and an end moment, and ticks, lifecycle changes and a background
 * check all measure the time left against that moment. Stopping and completing both pass through
 * endSession, which holds m_ending while the server answers and then drops the id. The destructor
 * and the quit handler send the end themselves, since neither can wait for a normal stop. After a
 * session the records are reloaded and a course is picked if none is selected.
 */
#include "screens/focus/focus_screen.h"

#include "api/focus_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "services/notification_service.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/date_util.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace bm {

namespace {

// Two is a minimum width, not a limit: 5 becomes "05" while 180 stays "180".
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A free function holding a guarded pointer by value, so the coroutine's frame does not depend on
// the controller that started it.
QCoro::Task<void> fetchCoursesOnce(QPointer<CoursesNotifier> courses)
{
    try {
        co_await courses->fetchCourses();
    } catch (const std::exception &) {
        // The selector stays away; a start asks for a course.
    }
}

} // namespace

// ---- FocusRecordCard ------------------------------------------------------------

FocusRecordCard FocusRecordCard::from(const StudyRecordModel &record)
{
    FocusRecordCard card;
    card.id = record.id;
    card.title = record.courseName.value_or(QStringLiteral("自由学习"));
    card.subtitle = FocusSessionController::recordSubtitle(record);
    card.focusMode = record.focusMode.value_or(false);
    return card;
}

// ---- FocusSessionController -----------------------------------------------------

FocusSessionController::FocusSessionController(QObject *parent)
    : QObject(parent)
{
    // Without a container m_courses stays null, so each reader of the course list checks it first.
    if (ProviderContainer *container = ProviderContainer::instance()) {
        m_courses = container->coursesNotifier();
        connect(m_courses, &CoursesNotifier::changed, this, [this] {
            Q_EMIT coursesChanged();
            pickFirstCourse();
        });
    }
    AppLifecycle &lifecycle = AppLifecycle::instance();
    connect(&lifecycle, &AppLifecycle::stateChanged, this, &FocusSessionController::lifecycleChanged);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FocusSessionController::endBeforeQuit);

    m_ticker = Clock::instance().createTimer(this);
    connect(m_ticker, &Timer::timeout, this, &FocusSessionController::tick);
    m_completionTimer = Clock::instance().createTimer(this);
    m_completionTimer->setSingleShot(true);
    connect(m_completionTimer, &Timer::timeout, this, &FocusSessionController::completionCheckFired);

    pickFirstCourse();
    // loadTodayRecords emits recordsChanged before its first wait, so it is queued to run from the
    // event loop, after construction has finished.
    QMetaObject::invokeMethod(
        this, [this] { loadTodayRecords(); }, Qt::QueuedConnection);
    // The page reads the shared course list; when nothing has loaded it
    // yet (the page opened first), it asks for it once.
    if (m_courses && m_courses->state().isEmpty())
        fetchCoursesOnce(m_courses);
}

FocusSessionController::~FocusSessionController()
{
    // Leaving the page while a session runs: the server hears of the
    // minutes studied so far, so no session stays open there.
    if (m_sessionId && !m_ending) {
        // Whole minutes are reported: with 1500 s planned and 1000 s left, 500 / 60 gives 8.
        const int minutes = (m_totalSeconds - secondsLeftNow()) / 60;
        sendEnd(*m_sessionId, minutes);
    }
}

double FocusSessionController::progress() const
{
    // Avoids a division by zero. With 1500 s planned and 1200 s left the result is 0.2.
    if (m_totalSeconds == 0)
        return 0;
    return double(m_totalSeconds - m_remainingSeconds) / double(m_totalSeconds);
}

QString FocusSessionController::statusText() const
{
    if (m_running && m_paused)
        return QStringLiteral("已暂停");
    if (!m_running)
        return QStringLiteral("准备开始");
    return {};
}

QStringList FocusSessionController::courseNames() const
{
    QStringList names;
    if (m_courses) {
        for (const CourseModel &course : m_courses->state())
            names << course.name;
    }
    return names;
}

// Looks the selected id up afresh on each read, so the index follows a reordered list and becomes
// -1 when the course is no longer in it.
int FocusSessionController::selectedCourseIndex() const
{
    if (!m_courses || !m_selectedCourseId)
        return -1;
    const QList<CourseModel> &courses = m_courses->state();
    for (int i = 0; i < courses.size(); ++i) {
        if (courses.at(i).id == *m_selectedCourseId)
            return i;
    }
    return -1;
}

QVariantList FocusSessionController::recordsVariant() const
{
    QVariantList out;
    out.reserve(m_records.size());
    for (const StudyRecordModel &record : m_records)
        out.append(QVariant::fromValue(FocusRecordCard::from(record)));
    return out;
}

QString FocusSessionController::countdownText(int seconds)
{
    const int shown = std::max(0, seconds);
    return twoDigits(shown / 60) + QLatin1Char(':') + twoDigits(shown % 60);
}

QString FocusSessionController::recordSubtitle(const StudyRecordModel &record)
{
    // Characters 11 to 15 hold the clock time in a "YYYY-MM-DDTHH:MM" text, hence the minimum of
    // 16 characters.
    const QString clock = record.startTime.size() >= 16 ? record.startTime.mid(11, 5) : QStringLiteral("--:--");
    return QStringLiteral("%1 | %2分钟").arg(clock).arg(record.durationMinutes.value_or(0));
}

QString FocusSessionController::breathCue(double v)
{
    return v < 0.5 ? QStringLiteral("吸气...") : QStringLiteral("呼气...");
}

double FocusSessionController::breathCueOpacity(double v)
{
    // A triangle over the breath value: 0 at both ends and 1 at 0.5. The opacity thus runs from
    // 0.4 up to 0.8 and back; v = 0.25 gives 0.6.
    const double rise = v < 0.5 ? 2 * v : 2 - 2 * v;
    return 0.4 + 0.4 * rise;
}

// The fraction is cut, so 1500 ms left counts as 1 and 999 ms as 0. An unset end moment also gives
// 0, so callers must test m_endMs before taking 0 as run out.
qint64 FocusSessionController::secondsToEnd() const
{
    if (!m_endMs)
        return 0;
    return (*m_endMs - Clock::instance().nowMs()) / 1000;
}

// The paused case comes first because pause() clears the end moment. While the countdown runs, the
// value is taken from the clock rather than from the last tick, and is clamped to
// 0..m_totalSeconds in case the wall clock was changed.
int FocusSessionController::secondsLeftNow() const
{
    if (m_paused)
        return m_pausedRemainingSeconds;
    if (m_endMs)
        return int(std::clamp<qint64>(secondsToEnd(), 0, m_totalSeconds));
    return m_remainingSeconds;
}

void FocusSessionController::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

// ---- start ----------------------------------------------------------------------

void FocusSessionController::start()
{
    runStart();
}

QCoro::Task<void> FocusSessionController::runStart()
{
    // One session per start: a tap while a start is under way, or on a
    // running session, does nothing.
    if (m_running || m_starting)
        co_return;
    if (!m_selectedCourseId) {
        IOSDialog::alert(QStringLiteral("提示"), QStringLiteral("请先选择课程"));
        Q_EMIT alertShown(QStringLiteral("提示"), QStringLiteral("请先选择课程"));
        co_return;
    }
    Haptics::instance().mediumImpact();
    // Set only after the course check, so that early return cannot leave it on. It blocks a second
    // start until the answer or the failure has been handled.
    m_starting = true;
    const QJsonObject body{{QStringLiteral("courseId"), *m_selectedCourseId},
                           {QStringLiteral("durationMinutes"), m_durationMinutes},
                           {QStringLiteral("focusMode"), true}};
    // The controller may be destroyed during the wait. After each co_await, alive must be tested
    // before a member is touched.
    auto alive = guard(this);
    std::optional<QString> sessionId;
    QString failure;
    try {
        FocusApi api;
        auto call = api.startFocus(JsonBody(body));
        const ApiResponse<FocusSessionModel> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // An accepted envelope without a session says nothing useful:
        // its message is no reason to show.
        if (answer.data)
            sessionId = answer.data->sessionId;
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // A refusal carries the server's own message; other API errors get the general network
        // text.
        failure = e.isRefused() ? e.serverMessage() : QStringLiteral("网络错误，请重试");
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        failure = QStringLiteral("网络错误，请重试");
    }
    m_starting = false;
    if (!sessionId) {
        // The failure text is empty when the answer came without session data, or when a refusal
        // had no message.
        toast(failure.isEmpty() ? QStringLiteral("启动专注失败") : failure, true);
        co_return;
    }
    m_sessionId = sessionId;
    // The planned length becomes a fixed moment: 25 minutes puts it 1,500,000 ms after now,
    // counted from the server's answer rather than from the tap.
    m_endMs = Clock::instance().nowMs() + qint64(m_durationMinutes) * 60000;
    m_running = true;
    m_paused = false;
    m_totalSeconds = m_remainingSeconds = m_durationMinutes * 60;
    Q_EMIT timerChanged();
    startTicking();
    NotificationService::instance().requestPermission();
}

// ---- ticking ----------------------------------------------------------------------

void FocusSessionController::startTicking()
{
    // Restarting gives a full second before the next tick, also when the ticker was already
    // active.
    m_ticker->stop();
    m_ticker->start(1000);
}

void FocusSessionController::tick()
{
    // The end moment is unset while paused or ending, so a late tick must not read that as time
    // run out.
    if (!m_endMs)
        return;
    const qint64 left = secondsToEnd();
    if (left > 0) {
        // Assigned from the clock, not decremented: a tick that comes 5 s late lowers the display
        // by those 5 s at once.
        m_remainingSeconds = int(left);
        Q_EMIT timerChanged();
    } else {
        complete();
    }
}

void FocusSessionController::pause()
{
    if (!m_running || m_paused || m_ending || !m_endMs)
        return;
    m_ticker->stop();
    // The seconds left must be saved before the end moment is cleared, since secondsToEnd would
    // then return 0.
    m_pausedRemainingSeconds = int(std::clamp<qint64>(secondsToEnd(), 0, m_totalSeconds));
    m_endMs.reset();
    m_paused = true;
    Q_EMIT timerChanged();
}

void FocusSessionController::resume()
{
    if (!m_running || !m_paused || m_ending)
        return;
    // The end moment moves by the length of the pause: 600 s saved puts it 600,000 ms after now.
    m_endMs = Clock::instance().nowMs() + qint64(m_pausedRemainingSeconds) * 1000;
    m_paused = false;
    m_remainingSeconds = m_pausedRemainingSeconds;
    Q_EMIT timerChanged();
    startTicking();
    // For a paused session lifecycleChanged set up neither the notification nor the check, so a
    // resume outside the foreground does it here.
    if (!m_foreground) {
        updateNotification();
        scheduleCompletionCheck();
    }
}

void FocusSessionController::scheduleCompletionCheck()
{
    if (!m_endMs || m_paused)
        return;
    const qint64 untilEnd = *m_endMs - Clock::instance().nowMs();
    // An end moment already passed arms no timer; such a session is completed when the app returns
    // to the foreground.
    if (untilEnd < 0)
        return;
    m_completionTimer->stop();
    // The extra second makes the check fire after the end moment: 90,000 ms left arms 91,000 ms.
    // Stopping first replaces a check armed by an earlier state change.
    m_completionTimer->start(untilEnd + 1000);
}

bool FocusSessionController::completionCheckPending() const
{
    return m_completionTimer->isActive();
}

// Pausing, stopping or returning to the foreground leaves the timer armed, so whether the check
// still applies is decided here, when it fires.
void FocusSessionController::completionCheckFired()
{
    if (!m_foreground && m_running && !m_paused && !m_ending)
        complete();
}

void FocusSessionController::updateNotification()
{
    if (!m_endMs)
        return;
    const qint64 left = secondsToEnd();
    if (left < 1)
        return;
    NotificationService::instance().showFocusTimerNotification(m_paused, countdownText(int(left)));
}

void FocusSessionController::lifecycleChanged(AppLifecycle::State state)
{
    // The foreground flag follows the app at all times, so that a check of
    // a later session never mistakes the foreground for the background.
    m_foreground = state == AppLifecycle::State::Resumed;
    if (!m_running)
        return;
    if (state == AppLifecycle::State::Resumed) {
        NotificationService::instance().cancelFocusTimerNotification();
        if (m_paused || !m_endMs)
            return;
        // Ticks were stopped in the background, so the time left is worked out anew, and a session
        // that ran out meanwhile is completed now.
        const qint64 left = secondsToEnd();
        if (left > 0) {
            m_remainingSeconds = int(left);
            Q_EMIT timerChanged();
            startTicking();
        } else {
            complete();
        }
        return;
    }
    m_ticker->stop();
    if (!m_paused) {
        updateNotification();
        scheduleCompletionCheck();
    }
}

// ---- stop and completion -----------------------------------------------------------

void FocusSessionController::stop()
{
    runStop();
}

// m_running stays true until the server's answer has been handled, which keeps a new start and
// changes of duration or course out during the wait.
QCoro::Task<void> FocusSessionController::runStop()
{
    if (!m_running || m_ending)
        co_return;
    Haptics::instance().selectionClick();
    m_ticker->stop();
    m_endMs.reset();
    // Taken before the wait and used for both the report and the toast: 1500 s planned with 1130 s
    // left gives 370 s, so 6 minutes.
    const int elapsed = m_totalSeconds - m_remainingSeconds;
    NotificationService::instance().cancelFocusTimerNotification();
    auto alive = guard(this);
    // An early stop reports the whole minutes studied, the figure its toast
    // shows, so the statistics never count minutes not studied.
    co_await endSession(elapsed / 60);
    if (!alive)
        co_return;
    m_running = false;
    m_paused = false;
    // The display returns to the full length, whereas a completed session stays at zero.
    m_remainingSeconds = m_totalSeconds;
    Q_EMIT timerChanged();
    toast(QStringLiteral("已结束，学习了%1分钟").arg(elapsed / 60), false);
    loadTodayRecords();
    pickFirstCourse();
}

// Ticks, the background check and a return to the foreground can all arrive here. runComplete runs
// up to its first wait within this call, so m_ending is already set for the next caller while the
// server is being told.
void FocusSessionController::complete()
{
    if (!m_running || m_ending)
        return;
    runComplete();
}

QCoro::Task<void> FocusSessionController::runComplete()
{
    m_ticker->stop();
    m_endMs.reset();
    m_remainingSeconds = 0;
    Q_EMIT timerChanged();
    NotificationService::instance().cancelFocusTimerNotification();
    auto alive = guard(this);
    co_await endSession(m_durationMinutes);
    if (!alive)
        co_return;
    m_running = false;
    m_paused = false;
    Q_EMIT timerChanged();
    toast(QStringLiteral("专注完成！学习了%1分钟").arg(m_durationMinutes), false);
    loadTodayRecords();
    pickFirstCourse();
}

// Without a session id there is nothing to report, and the caller carries on with its own reset.
QCoro::Task<void> FocusSessionController::endSession(int minutes)
{
    if (!m_sessionId)
        co_return;
    // One end per session: while it is under way, ticks, checks, pauses and
    // resumes do nothing.
    m_ending = true;
    const QString id = *m_sessionId;
    auto alive = guard(this);
    const bool returned = co_await sendEnd(id, minutes);
    if (!alive)
        co_return;
    // Cached statistics are invalidated only when the server answered; a transport failure leaves
    // them as they are.
    if (returned) {
        if (ProviderContainer *container = ProviderContainer::instance())
            container->statisticsProvider()->invalidate();
    }
    // The id is dropped whatever sendEnd returned, so the destructor and endBeforeQuit do not send
    // a second end.
    m_sessionId.reset();
    m_ending = false;
}

// Static, with the id taken by value, so it uses nothing of the controller and can run on after
// the destructor has started it. The result tells whether the server answered, not whether it
// accepted.
QCoro::Task<bool> FocusSessionController::sendEnd(QString sessionId, int minutes)
{
    const QJsonObject body{{QStringLiteral("sessionId"), sessionId},
                           {QStringLiteral("durationMinutes"), minutes},
                           {QStringLiteral("contentSummary"), QStringLiteral("专注学习")}};
    try {
        FocusApi api;
        auto call = api.endFocus(JsonBody(body));
        co_await std::move(call);
        co_return true;
    } catch (const ApiError &e) {
        // A refusal is an answer; a transport failure is not.
        co_return e.isRefused();
    } catch (const std::exception &) {
        // An answer that could not be read still came back.
        co_return true;
    }
}

namespace {

// The flag is shared and the loop pointer guarded because the request may outlast the wait: once
// the time limit has passed, endBeforeQuit returns and its loop is gone.
QCoro::Task<void> endThenQuitLoop(QCoro::Task<bool> ending, std::shared_ptr<bool> finished, QPointer<QEventLoop> loop)
{
    co_await std::move(ending);
    *finished = true;
    if (loop)
        loop->quit();
}

} // namespace

void FocusSessionController::endBeforeQuit()
{
    if (!m_sessionId || m_ending)
        return;
    const int minutes = (m_totalSeconds - secondsLeftNow()) / 60;
    const QString id = *m_sessionId;
    // The session is cleared before the nested loop starts. Events handled inside that loop, and
    // the destructor later, then find no session to tick, complete or end again.
    m_ticker->stop();
    m_completionTimer->stop();
    m_endMs.reset();
    m_sessionId.reset();
    m_running = false;
    m_paused = false;
    Q_EMIT timerChanged();

    QEventLoop loop;
    auto finished = std::make_shared<bool>(false);
    auto ending = sendEnd(id, minutes);
    endThenQuitLoop(std::move(ending), finished, QPointer<QEventLoop>(&loop));
    // If the request finished without suspending, quit() came before exec() and had no effect, so
    // entering the loop would wait out the whole limit.
    if (*finished)
        return;
    // Parented to the local loop, so the timer is deleted with it.
    Timer *limit = Clock::instance().createTimer(&loop);
    limit->setSingleShot(true);
    connect(limit, &Timer::timeout, &loop, &QEventLoop::quit);
    limit->start(kQuitWaitMs);
    loop.exec();
}

// ---- duration and course ---------------------------------------------------------------

void FocusSessionController::adjustDuration(int step)
{
    if (m_running)
        return;
    const int next = m_durationMinutes + step;
    // A result out of range is rejected, not clamped: 178 + 5 leaves 178, and 5 - 5 leaves 5.
    if (next < kMinMinutes || next > kMaxMinutes)
        return;
    m_durationMinutes = next;
    Q_EMIT durationChanged();
}

void FocusSessionController::setDurationMinutes(int minutes)
{
    if (m_running || minutes < kMinMinutes || minutes > kMaxMinutes || minutes == m_durationMinutes)
        return;
    m_durationMinutes = minutes;
    Q_EMIT durationChanged();
}

void FocusSessionController::selectCourseIndex(int index)
{
    if (m_running || !m_courses || index < 0 || index >= m_courses->state().size())
        return;
    selectCourse(m_courses->state().at(index).id);
}

void FocusSessionController::selectCourse(qint64 courseId)
{
    // An empty selection never equals an id, so the first choice passes this test.
    if (m_running || m_selectedCourseId == courseId)
        return;
    m_selectedCourseId = courseId;
    Q_EMIT coursesChanged();
}

// Requests made before the queued call runs are merged into one through m_pickQueued.
void FocusSessionController::pickFirstCourse()
{
    if (m_pickQueued)
        return;
    m_pickQueued = true;
    // As the page's build would: right after the current change.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pickQueued = false;
            // Checked when the call runs, not when it was queued, so a course chosen in between is
            // kept. A pick skipped during a session is asked for again once the session ends.
            if (!m_courses || m_courses->state().isEmpty() || m_selectedCourseId || m_running)
                return;
            m_selectedCourseId = m_courses->state().constFirst().id;
            Q_EMIT coursesChanged();
        },
        Qt::QueuedConnection);
}

// ---- records ------------------------------------------------------------------------------

void FocusSessionController::refreshRecords()
{
    loadTodayRecords();
}

// Loads can overlap, for example a pull to refresh during the reload after a session. Each takes a
// ticket, and only the latest may change the records.
QCoro::Task<void> FocusSessionController::loadTodayRecords()
{
    const quint64 ticket = m_recordLoads.next();
    m_loadingRecords = true;
    Q_EMIT recordsChanged();
    const QString today = DateUtil::formatDate(Clock::instance().now());
    auto alive = guard(this);
    try {
        FocusApi api;
        auto call = api.getRecords(today, today);
        const ApiResponse<QList<StudyRecordModel>> answer = co_await std::move(call);
        // A superseded load leaves m_loadingRecords set, because the newer load is the one that
        // clears it.
        if (!alive || !m_recordLoads.isLatest(ticket))
            co_return;
        // An answer without data, like a failed request, keeps the records already shown.
        if (answer.data)
            m_records = *answer.data;
    } catch (const std::exception &) {
        if (!alive || !m_recordLoads.isLatest(ticket))
            co_return;
    }
    m_loadingRecords = false;
    Q_EMIT recordsChanged();
}

} // namespace bm

#include "moc_focus_screen.cpp"
