/*
 * Moves a value between two bounds over time, as a timed run, an endless cycle or a simulation
 * such as a spring. The starting methods record where the motion begins, then begin stamps the
 * clock and starts a frame timer. Each tick computes the value from the time elapsed since that
 * stamp instead of adding steps, so late frames cause no drift. Runs and simulations that reach
 * their end emit finished; stop ends a motion without it and leaves value and status as they are.
 */
#include "widgets/animation_controller.h"

#include "utils/clock.h"

#include <algorithm>
#include <cmath>

namespace bm {

// Solves the damped spring equation for the offset from the end, with the form of the solution
// picked by the sign of c² - 4mk. The constants make the offset start at start - end and move at
// the given velocity. With mass 1, stiffness 100, damping 20, from 0 to 1 at rest: cmk is 0, r1 is
// -10, c1 is -1 and c2 is -10, so x(0.1) is about 0.26. The mass must be positive, as it is
// divided by.
SpringSimulation::SpringSimulation(const SpringDescription &spring, double start, double end, double velocity)
    : m_end(end)
{
    const double m = spring.mass;
    const double k = spring.stiffness;
    const double c = spring.damping;
    const double d = start - end;
    const double cmk = c * c - 4 * m * k;
    // Damping given as 2·√(k·m) squares back to 4·m·k only up to rounding:
    // such a spring is treated as critically damped.
    if (std::abs(cmk) <= 1e-9 * 4 * m * k) {
        m_kind = Critical;
        m_r1 = -c / (2 * m);
        m_c1 = d;
        m_c2 = velocity - m_r1 * d;
    } else if (cmk > 0) {
        m_kind = Over;
        m_r1 = (-c - std::sqrt(cmk)) / (2 * m);
        m_r2 = (-c + std::sqrt(cmk)) / (2 * m);
        m_c2 = (velocity - m_r1 * d) / (m_r2 - m_r1);
        m_c1 = d - m_c2;
    } else {
        m_kind = Under;
        // Too little damping to prevent swinging: m_w is the angular frequency and m_r1 the decay
        // of the swing. Mass 1, stiffness 100 and damping 12 give m_w = 8 and m_r1 = -6.
        m_w = std::sqrt(4 * m * k - c * c) / (2 * m);
        m_r1 = -c / (2 * m);
        m_c1 = d;
        m_c2 = (velocity - m_r1 * d) / m_w;
    }
}

double SpringSimulation::offset(double t) const
{
    switch (m_kind) {
    case Critical:
        return (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case Over:
        return m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    case Under:
        break;
    }
    return std::exp(m_r1 * t) * (m_c1 * std::cos(m_w * t) + m_c2 * std::sin(m_w * t));
}

double SpringSimulation::offsetVelocity(double t) const
{
    switch (m_kind) {
    case Critical: {
        const double e = std::exp(m_r1 * t);
        return m_r1 * (m_c1 + m_c2 * t) * e + m_c2 * e;
    }
    case Over:
        return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    case Under:
        break;
    }
    const double e = std::exp(m_r1 * t);
    const double cosine = std::cos(m_w * t);
    const double sine = std::sin(m_w * t);
    // Product rule over the decaying exponential and the swing; it must stay the exact derivative
    // of offset, as isDone and velocity rely on it.
    return e * (m_c2 * m_w * cosine - m_c1 * m_w * sine) + m_r1 * e * (m_c2 * sine + m_c1 * cosine);
}

double SpringSimulation::x(double t) const
{
    return m_end + offset(t);
}

double SpringSimulation::dx(double t) const
{
    return offsetVelocity(t);
}

bool SpringSimulation::isDone(double t) const
{
    // Both must be small: a swinging spring crosses its end at speed, and stands still for a
    // moment at each turning point away from it.
    return std::abs(offset(t)) < tolerance && std::abs(offsetVelocity(t)) < tolerance;
}

AnimationController::AnimationController(QObject *parent)
    : QObject(parent)
{
}

AnimationController::AnimationController(double lowerBound, double upperBound, QObject *parent)
    : QObject(parent)
    , m_lower(lowerBound)
    , m_upper(upperBound)
    , m_value(std::isfinite(lowerBound) ? lowerBound : 0)
{
}

AnimationController::~AnimationController() = default;

double AnimationController::clamp(double v) const
{
    // std::clamp requires the lower bound not to exceed the upper one.
    return std::clamp(v, m_lower, m_upper);
}

void AnimationController::setValue(double value)
{
    stop();
    apply(clamp(value));
    // Between the bounds the former status stays, and a later repeat(true) reads it to choose its
    // direction.
    if (m_value == m_lower)
        setStatus(Dismissed);
    else if (m_value == m_upper)
        setStatus(Completed);
}

void AnimationController::setDuration(int ms)
{
    ms = std::max(0, ms);
    if (ms == m_durationMs)
        return;
    m_durationMs = ms;
    Q_EMIT durationChanged();
    // Restarting works out the phase anew from the present value; otherwise the old elapsed time
    // divided by the new period would make the value jump. A single run keeps the length it began
    // with.
    if (m_mode == Mode::Repeat)
        repeat(m_reverse);
}

void AnimationController::setFrameInterval(qint64 ms)
{
    m_frameMs = std::max<qint64>(1, ms);
    if (m_frames && m_frames->isActive() && m_mode == Mode::Repeat)
        m_frames->start(m_frameMs);
}

double AnimationController::elapsedSeconds() const
{
    return double(Clock::instance().monotonicMs() - m_startMs) / 1000.0;
}

void AnimationController::begin(Mode mode)
{
    // Read before the mode changes, so that restarting a moving controller does not announce
    // animatingChanged again.
    const bool wasAnimating = isAnimating();
    m_mode = mode;
    m_startMs = Clock::instance().monotonicMs();
    // A fresh timer from the clock in force now (a test may have installed
    // its clock after this controller was made).
    delete m_frames;
    m_frames = Clock::instance().createTimer(this);
    connect(m_frames, &Timer::timeout, this, &AnimationController::tick);
    m_frames->start(m_frameMs);
    if (!wasAnimating)
        Q_EMIT animatingChanged();
}

void AnimationController::forward()
{
    const double span = m_upper - m_lower;
    // The run takes only the share of the duration that matches the distance left: from 0.25 in
    // 0..1 with 400 ms it lasts 300 ms. At the upper bound, or with a zero duration, it completes
    // at once and still emits finished.
    const double remaining = span > 0 ? (m_upper - m_value) / span : 0;
    m_from = m_value;
    m_runMs = m_durationMs * remaining;
    m_simulation.reset();
    if (m_runMs <= 0) {
        stop();
        apply(m_upper);
        setStatus(Completed);
        Q_EMIT finished();
        return;
    }
    setStatus(Forward);
    begin(Mode::Run);
    if (m_runMs < m_frameMs)
        m_frames->start(std::max<qint64>(1, qint64(std::ceil(m_runMs))));
}

void AnimationController::forwardFromStart()
{
    stop();
    apply(m_lower);
    forward();
}

void AnimationController::repeat(bool reverse)
{
    m_simulation.reset();
    m_reverse = reverse;
    const double span = m_upper - m_lower;
    const double period = m_durationMs / 1000.0;
    // Without a period or a span there is no cycle, and tick would divide by a zero period.
    if (period <= 0 || span <= 0) {
        stop();
        return;
    }
    const double fraction = (m_value - m_lower) / span;
    // Enter the cycle where it passes the present value in the present
    // direction (a back-and-forth cycle runs down in its odd sweeps).
    const bool down = reverse && m_status == Reverse;
    // With bounds 0..1, a period of 1 s and a value of 0.25, going up enters at 0.25 s and going
    // down at 1.75 s. In the second case tick finds sweep 1, which is odd, and a cycle of 0.75,
    // giving 1 - 0.75 = 0.25 again.
    m_phase = down ? period + (1 - fraction) * period : fraction * period;
    if (reverse && !down && fraction >= 1)
        m_phase = period; // at the top: the next sweep runs down
    setStatus(down || (reverse && fraction >= 1) ? Reverse : Forward);
    begin(Mode::Repeat);
}

void AnimationController::animateWith(std::unique_ptr<Simulation> simulation)
{
    // Takes ownership. The simulation must not be null, since tick calls it on each frame; the
    // value stays put until the first of them.
    m_simulation = std::move(simulation);
    setStatus(Forward);
    begin(Mode::Simulate);
}

void AnimationController::stop()
{
    if (m_frames)
        m_frames->stop();
    if (m_mode == Mode::Idle)
        return;
    m_mode = Mode::Idle;
    m_simulation.reset();
    Q_EMIT animatingChanged();
}

double AnimationController::velocity() const
{
    if (m_mode != Mode::Simulate || !m_simulation)
        return 0;
    return m_simulation->dx(elapsedSeconds());
}

void AnimationController::finish()
{
    // Stopped before the signal, so a handler of finished finds the controller idle and can start
    // the next motion without it being stopped here.
    stop();
    Q_EMIT finished();
}

void AnimationController::tick()
{
    const double t = elapsedSeconds();
    switch (m_mode) {
    case Mode::Idle:
        return;
    case Mode::Run: {
        const double runSeconds = m_runMs / 1000.0;
        if (t >= runSeconds) {
            apply(m_upper);
            setStatus(Completed);
            finish();
            return;
        }
        apply(clamp(m_from + (m_upper - m_from) * (t / runSeconds)));
        // The last frame lands exactly on the end of the run.
        const double remainingMs = m_runMs - t * 1000.0;
        // With a 16 ms frame and 4 ms left, the next tick comes after 4 ms. Rounding up keeps it
        // from firing short of the end.
        if (remainingMs < m_frameMs)
            m_frames->start(std::max<qint64>(1, qint64(std::ceil(remainingMs))));
        return;
    }
    case Mode::Repeat: {
        const double period = m_durationMs / 1000.0;
        const double total = t + m_phase;
        // The fraction is the place within a sweep, the whole part the sweep's number. With bounds
        // 0..1, a period of 0.5 s and a total of 0.8 s the quotient is 1.6: in a back-and-forth
        // cycle sweep 1 runs down, giving 0.4, while a one-way cycle gives 0.6.
        const double cycle = std::fmod(total / period, 1.0);
        const bool down = m_reverse && (static_cast<long long>(std::floor(total / period)) % 2 == 1);
        setStatus(down ? Reverse : Forward);
        apply(down ? m_upper + (m_lower - m_upper) * cycle : m_lower + (m_upper - m_lower) * cycle);
        return;
    }
    case Mode::Simulate: {
        // Overshoot past a bound is cut off in the value only; the simulation itself goes on
        // unclamped, and isDone judges that motion.
        const double v = clamp(m_simulation->x(t));
        if (m_simulation->isDone(t)) {
            // Rest exactly where a spring was heading.
            const auto *spring = dynamic_cast<const SpringSimulation *>(m_simulation.get());
            apply(spring ? clamp(spring->end()) : v);
            setStatus(Completed);
            finish();
            return;
        }
        apply(v);
        return;
    }
    }
}

void AnimationController::apply(double value)
{
    // An unchanged value emits nothing, for instance while a spring is held at a bound.
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void AnimationController::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

} // namespace bm

#include "moc_animation_controller.cpp"
