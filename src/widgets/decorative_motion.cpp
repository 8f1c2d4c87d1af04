/*
 * Drives decorative motions from one shared timer and stops that timer when nothing needs it. A
 * motion registers on construction and becomes active through synchronise() when its item, window
 * and settings allow; the clock then calls advance() on it with the present time. The clock also
 * adds up the time without input: past a limit it rests, which deactivates the ambient motions,
 * and the next input wakes them. Each motion keeps its own accumulated time, so a pause does not
 * make it jump.
 */
#include "widgets/decorative_motion.h"

#include "utils/clock.h"
#include "widgets/breathing.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace bm {

DecorativeClock &DecorativeClock::instance()
{
    static auto *clock = new DecorativeClock;
    return *clock;
}

bool DecorativeClock::isTicking() const
{
    return m_timer && m_timer->isActive();
}

void DecorativeClock::synchroniseAll()
{
    // A copy, because synchronise() emits signals whose handlers may add or remove motions during
    // the loop.
    const QList<DecorativeMotion *> all = m_all;
    for (DecorativeMotion *motion : all)
        motion->synchronise();
}

void DecorativeClock::add(DecorativeMotion *motion)
{
    if (!m_all.contains(motion))
        m_all.append(motion);
}

void DecorativeClock::remove(DecorativeMotion *motion)
{
    m_all.removeOne(motion);
    // Also reschedules, so removing the last active motion can stop the timer.
    setActive(motion, false);
}

void DecorativeClock::setActive(DecorativeMotion *motion, bool active)
{
    if (active) {
        if (!m_active.contains(motion))
            m_active.append(motion);
    } else {
        m_active.removeOne(motion);
    }
    schedule();
}

void DecorativeClock::holdAmbience(const QObject *holder, bool on)
{
    if (on == m_holders.contains(holder))
        return;
    if (on)
        m_holders.append(holder);
    else
        m_holders.removeOne(holder);
    schedule();
}

// Brings the timer into line with the active motions and holders; to be called after a change to
// either, to the resting state or to a motion's speed.
void DecorativeClock::schedule()
{
    // Held ambience needs the ticks only to count the time without input.
    if (m_active.isEmpty() && (m_holders.isEmpty() || m_resting)) {
        // Later, not now: this runs inside the timer's own tick when the
        // ambience comes to rest.
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
        m_timer = nullptr;
        m_interval = 0;
        // Away time counts within one stretch of ticking: a page shown
        // again or a window active again starts it afresh (a resting
        // ambience still waits for input).
        m_awayMs = 0;
        return;
    }
    // One quick motion sets the quick rate for the shared timer. With slow motions or holders
    // alone, the slow rate is enough.
    const bool quick = std::any_of(m_active.cbegin(), m_active.cend(),
                                   [](const DecorativeMotion *motion) { return !motion->isSlow(); });
    const qint64 interval = quick ? kFrameMs : kSlowFrameMs;
    // Restarting a timer that already has the right interval would put off its next tick on each
    // call.
    if (isTicking() && interval == m_interval)
        return;
    if (!isTicking()) {
        // A fresh timer of the present clock each time the ticking starts
        // (tests install their own clocks one after another).
        delete m_timer;
        m_timer = Clock::instance().createTimer(this);
        connect(m_timer, &Timer::timeout, this, &DecorativeClock::tick);
        // Both marks start at the present, so the time spent without a timer counts neither as
        // away time nor towards a slow step.
        m_lastSlowMs = Clock::instance().monotonicMs();
        m_lastTickMs = m_lastSlowMs;
        if (!m_watchingInput && QCoreApplication::instance()) {
            // Filters on the application see the events of the main
            // thread, where the windows live.
            QCoreApplication::instance()->installEventFilter(this);
            m_watchingInput = true;
        }
    }
    m_interval = interval;
    m_timer->start(interval);
}

void DecorativeClock::tick()
{
    const qint64 now = Clock::instance().monotonicMs();
    m_awayMs += std::max<qint64>(0, now - m_lastTickMs);
    m_lastTickMs = now;
    if (!m_resting && m_awayMs >= kRestAfterMs) {
        // Set before the motions are synchronised, because allowed() reads it. Those that go
        // inactive call schedule() themselves, which may already drop the timer.
        m_resting = true;
        synchroniseAll();
        Q_EMIT restingChanged();
        schedule();
        if (m_active.isEmpty())
            return;
    }
    // Half a quick tick of slack: a slow step falls on the quick tick
    // nearest to its time.
    const bool slowDue = now - m_lastSlowMs >= kSlowFrameMs - kFrameMs / 2;
    if (slowDue)
        m_lastSlowMs = now;
    // A copy, since a timeChanged handler may change the active list while it is walked.
    const QList<DecorativeMotion *> active = m_active;
    for (DecorativeMotion *motion : active) {
        if (slowDue || !motion->isSlow())
            motion->advance(now);
    }
}

void DecorativeClock::noteInput()
{
    m_awayMs = 0;
    if (m_resting) {
        // Cleared first so that allowed() lets ambient motions start again. The schedule() below
        // is still needed when there are only holders, as they are not in the motion list.
        m_resting = false;
        synchroniseAll();
        Q_EMIT restingChanged();
        schedule();
    }
}

bool DecorativeClock::eventFilter(QObject *watched, QEvent *event)
{
    // Only what the window system delivers: the hover events Qt Quick makes
    // up after a frame, under a pointer that stands still, must not keep the
    // ambience awake.
    if (event->spontaneous()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::WindowActivate:
            noteInput();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the observed events go on to their receivers.
    return QObject::eventFilter(watched, event);
}

DecorativeMotion::DecorativeMotion(QObject *parent)
    : QObject(parent)
{
    DecorativeClock::instance().add(this);
}

DecorativeMotion::~DecorativeMotion()
{
    DecorativeClock::instance().remove(this);
}

void DecorativeMotion::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (item) {
        connect(item, &QQuickItem::visibleChanged, this, &DecorativeMotion::synchronise);
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow *w) { watchWindow(w); });
        // Queued, so that synchronise() runs from the event loop and not in the middle of the
        // item's destruction.
        connect(item, &QObject::destroyed, this, &DecorativeMotion::synchronise, Qt::QueuedConnection);
    }
    watchWindow(item ? item->window() : nullptr);
    Q_EMIT itemChanged();
}

void DecorativeMotion::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
    synchronise();
}

void DecorativeMotion::setPeriod(int ms)
{
    // At least 1, which keeps the period valid as a divisor in cycle().
    ms = std::max(1, ms);
    if (ms == m_period)
        return;
    m_period = ms;
    Q_EMIT periodChanged();
    // phase() depends on the period, so it changes here although the time itself stands still.
    Q_EMIT timeChanged();
}

void DecorativeMotion::setSlow(bool slow)
{
    if (slow == m_slow)
        return;
    m_slow = slow;
    Q_EMIT slowChanged();
    synchronise();
    // If the motion stays active, synchronise() returns early without reaching the clock, yet the
    // timer may need another interval.
    if (m_active)
        DecorativeClock::instance().schedule();
}

void DecorativeMotion::setAmbient(bool ambient)
{
    if (ambient == m_ambient)
        return;
    m_ambient = ambient;
    Q_EMIT ambientChanged();
    synchronise();
}

double DecorativeMotion::phase() const
{
    return cycle(m_time, m_period);
}

// The position within the period, from 0 up to 1. With a period of 1000, a time of 2500 gives 0.5;
// a time of -250 gives -0.25, which wraps to 0.75. The negated comparison also turns away a NaN
// period.
double DecorativeMotion::cycle(double timeMs, double periodMs) const
{
    if (!(periodMs > 0))
        return 0;
    const double f = std::fmod(timeMs, periodMs) / periodMs;
    return f < 0 ? f + 1 : f;
}

double DecorativeMotion::sweep(double timeMs, double sweepMs, const QEasingCurve &easing) const
{
    if (!(sweepMs > 0))
        return 0;
    // One cycle is two sweeps, there and back. With a sweep of 1000, a time of 500 gives p = 0.5
    // on the way out; 1500 gives p = 1.5, so the result is 1 minus the easing at 0.5.
    const double p = cycle(timeMs, 2 * sweepMs) * 2;
    return p < 1 ? easing.valueForProgress(p) : 1.0 - easing.valueForProgress(p - 1);
}

bool DecorativeMotion::reduced()
{
    return MotionSettings::animationsDisabled() || MotionSettings::underTestBinding();
}

void DecorativeMotion::componentComplete()
{
    m_built = true;
    synchronise();
}

bool DecorativeMotion::allowed() const
{
    // An item that is not in a window counts as not allowed, as does a motion whose component is
    // still being built.
    if (!m_built || !m_running || !m_item || !m_item->isVisible() || !m_window || reduced())
        return false;
    if (isAmbient() && DecorativeClock::instance().isResting())
        return false;
    const QWindow::Visibility visibility = m_window->visibility();
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized && m_window->isActive();
}

void DecorativeMotion::watchWindow(QWindow *window)
{
    if (window != m_window) {
        for (const QMetaObject::Connection &c : std::as_const(m_windowConnections))
            disconnect(c);
        m_windowConnections.clear();
        m_window = window;
        if (window) {
            m_windowConnections << connect(window, &QWindow::activeChanged, this, &DecorativeMotion::synchronise)
                                << connect(window, &QWindow::visibilityChanged, this, &DecorativeMotion::synchronise);
        }
    }
    // Runs even when the window is the same, because setItem() relies on it to judge the new
    // item's visibility.
    synchronise();
}

void DecorativeMotion::synchronise()
{
    const bool allow = allowed();
    // Without this return, a repeated call while active would move m_resumedAt forward and the
    // motion would lose time.
    if (allow == m_active)
        return;
    const qint64 now = Clock::instance().monotonicMs();
    if (allow) {
        m_resumedAt = now;
    } else {
        // It stands where it is and later goes on from here.
        m_base = m_time;
    }
    // Set before the clock and the listeners are told, so that a nested synchronise() sees the new
    // state.
    m_active = allow;
    DecorativeClock::instance().setActive(this, allow);
    Q_EMIT activeChanged();
}

void DecorativeMotion::advance(qint64 nowMs)
{
    // Only active time is added: with a base of 300 and a resume at 5000, a tick at 5040 gives
    // 340. A tick stamped before the resume adds nothing.
    const double time = m_base + double(std::max<qint64>(0, nowMs - m_resumedAt));
    if (time == m_time)
        return;
    m_time = time;
    Q_EMIT timeChanged();
}

} // namespace bm

#include "moc_decorative_motion.cpp"
