/*
 * Turns clock time into a value between 0 and 1 without counting frames. A run records an anchor
 * time and position, and each timer tick recomputes the position as the anchor plus elapsed time
 * over duration, so a late tick makes the value jump but never drift. tick() folds that position
 * into the value by mode and ends a forward pass or a requested stop.
 */
#include "screens/demo/demo_animation.h"

#include "utils/clock.h"

#include <algorithm>
#include <cmath>

namespace bm {

// The duration is raised to at least 1 ms because cyclePosition() divides by it.
DemoAnimation::DemoAnimation(qint64 durationMs, QObject *parent)
    : QObject(parent)
    , m_durationMs(std::max<qint64>(1, durationMs))
    , m_timer(Clock::instance().createTimer(this))
{
    connect(m_timer, &Timer::timeout, this, &DemoAnimation::tick);
}

double DemoAnimation::cyclePosition() const
{
    const double elapsed = double(Clock::instance().monotonicMs() - m_anchorMs) / double(m_durationMs);
    return m_anchorPosition + elapsed;
}

void DemoAnimation::begin(Mode mode, double startPosition)
{
    m_anchorMs = Clock::instance().monotonicMs();
    m_anchorPosition = startPosition;
    m_stopAtU.reset();
    setMode(mode);
    m_timer->start(kFrameMs);
}

void DemoAnimation::forward(std::optional<double> from)
{
    if (from)
        setValue(std::clamp(*from, 0.0, 1.0));
    m_forwardPass = true;
    if (m_value >= 1.0) {
        // At 1 there is nothing left to run, so completed() is emitted inside this call.
        stop();
        Q_EMIT completed();
        return;
    }
    begin(Mode::Forward, m_value);
}

void DemoAnimation::repeat()
{
    m_forwardPass = true;
    begin(Mode::Repeat, m_value);
}

void DemoAnimation::repeatReverse()
{
    // Already repeating: only a pending stop is called off.
    if (m_mode == Mode::RepeatReverse) {
        m_stopAtU.reset();
        return;
    }
    // A pass coming back from 1 goes on coming back.
    const bool backward = !m_forwardPass && m_value > 0.0;
    // Positions 1 to 2 are the way back, where the value is 2 minus the position: halted at 0.3
    // while falling, it resumes at 1.7 and keeps falling.
    begin(Mode::RepeatReverse, backward ? 2.0 - m_value : m_value);
}

void DemoAnimation::stopAtStart()
{
    if (m_mode != Mode::RepeatReverse || m_stopAtU)
        return;
    const double u = cyclePosition();
    // Cycles begin at even positions: u = 3.4 gives 2 here and a stop at 4, while exactly 2.0
    // stops in the tick() below.
    const double cycleEnd = std::floor(u / 2.0) * 2.0;
    m_stopAtU = (u == cycleEnd) ? u : cycleEnd + 2.0;
    tick();
}

void DemoAnimation::stop()
{
    m_timer->stop();
    m_stopAtU.reset();
    setMode(Mode::Idle);
}

void DemoAnimation::reset(double value)
{
    stop();
    m_forwardPass = true;
    setValue(std::clamp(value, 0.0, 1.0));
}

void DemoAnimation::tick()
{
    const double u = cyclePosition();
    switch (m_mode) {
    case Mode::Idle:
        return;
    case Mode::Forward:
        if (u >= 1.0) {
            setValue(1.0);
            // Stopping comes before the signal, so a slot that starts a new run is not halted by
            // it.
            stop();
            Q_EMIT completed();
            return;
        }
        setValue(u);
        return;
    case Mode::Repeat:
        setValue(u - std::floor(u));
        return;
    case Mode::RepeatReverse: {
        if (m_stopAtU && u >= *m_stopAtU) {
            m_forwardPass = true;
            setValue(0.0);
            stop();
            Q_EMIT stoppedAtStart();
            return;
        }
        const double inCycle = std::fmod(u, 2.0);
        m_forwardPass = inCycle < 1.0;
        setValue(m_forwardPass ? inCycle : 2.0 - inCycle);
        return;
    }
    }
}

void DemoAnimation::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void DemoAnimation::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    const bool wasAnimating = isAnimating();
    m_mode = mode;
    if (wasAnimating != isAnimating())
        Q_EMIT animatingChanged();
}

} // namespace bm

#include "moc_demo_animation.cpp"
