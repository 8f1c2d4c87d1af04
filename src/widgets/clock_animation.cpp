/*
 * Moves a number to a target along a curve, handing each value to a callback. run() stores the
 * range and callbacks and starts a timer; frame() works from elapsed time, so late frames do not
 * stretch the run.
 */
#include "widgets/clock_animation.h"

#include "utils/clock.h"

namespace bm {

ClockAnimation::ClockAnimation(QObject *parent)
    : QObject(parent)
{
}

void ClockAnimation::run(double from, double to, qint64 durationMs, Cubic curve, std::function<void(double)> apply,
                         std::function<void()> done)
{
    stop();
    m_from = from;
    m_to = to;
    m_durationMs = durationMs;
    m_curve = curve;
    m_apply = std::move(apply);
    m_done = std::move(done);
    if (durationMs <= 0) {
        // Moved to locals because a callback may call run() or stop(), which replace or clear the
        // members.
        const auto applyNow = std::move(m_apply);
        const auto doneNow = std::move(m_done);
        applyNow(to);
        if (doneNow)
            doneNow();
        return;
    }
    m_running = true;
    m_startMs = Clock::instance().monotonicMs();
    if (!m_timer) {
        m_timer = Clock::instance().createTimer(this);
        connect(m_timer, &Timer::timeout, this, &ClockAnimation::frame);
    }
    m_timer->start(kFrameMs);
}

void ClockAnimation::stop()
{
    m_running = false;
    if (m_timer)
        m_timer->stop();
    m_apply = {};
    m_done = {};
}

void ClockAnimation::frame()
{
    if (!m_running)
        return;
    // With a duration of 200, a frame 50 ms after the start gives t = 0.25 before the curve is
    // applied.
    const double t = double(Clock::instance().monotonicMs() - m_startMs) / double(m_durationMs);
    if (t < 1) {
        m_apply(m_from + (m_to - m_from) * m_curve.transform(t));
        return;
    }
    // Taken first: the completion may start the next run.
    const auto apply = std::move(m_apply);
    const auto done = std::move(m_done);
    // Stopping before the callbacks lets a run started by them survive.
    stop();
    apply(m_to);
    if (done)
        done();
}

} // namespace bm

#include "moc_clock_animation.cpp"
