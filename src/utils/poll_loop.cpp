/*
 * Runs an asynchronous step on a timer until a step says Stop, the limit is reached or stop() is
 * called. Each tick launches runStep() with the current generation; start() and stop() raise that
 * number, so a step that ends later finds a mismatch and its verdict is dropped. With overlapping
 * steps, this also lets only the first Stop of a run take effect.
 */
#include "utils/poll_loop.h"

#include "utils/clock.h"

#include <exception>

namespace bm {

PollLoop::PollLoop(QObject *parent)
    : QObject(parent)
{
}

PollLoop::~PollLoop() = default;

void PollLoop::start(qint64 intervalMs, int limit, Step step, Pace pace)
{
    ++m_generation;
    if (!m_timer) {
        m_timer = Clock::instance().createTimer(this);
        connect(m_timer, &Timer::timeout, this, &PollLoop::tick);
    }
    m_step = std::move(step);
    m_pace = pace;
    m_intervalMs = intervalMs;
    m_limit = limit;
    m_counted = 0;
    m_ticks = 0;
    // A single-shot timer stays idle after its tick until runStep() arms it again.
    m_timer->setSingleShot(pace == Pace::OneAtATime);
    m_timer->start(intervalMs);
    setRunning(true);
}

void PollLoop::stop()
{
    ++m_generation;
    if (m_timer)
        m_timer->stop();
    setRunning(false);
}

void PollLoop::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

void PollLoop::tick()
{
    if (!m_running)
        return;
    ++m_ticks;
    runStep(m_generation);
}

QCoro::Task<void> PollLoop::runStep(quint64 generation)
{
    QPointer<PollLoop> self(this);
    Step step = m_step; // the loop may be restarted while this step runs
    Verdict verdict = Verdict::Count;
    try {
        verdict = co_await step();
    } catch (const std::exception &) {
        verdict = Verdict::Count;
    }
    // `self` is tested first, because the other checks read members of an object that may be gone.
    if (!self || generation != self->m_generation || !self->m_running)
        co_return;
    switch (verdict) {
    case Verdict::Stop:
        self->stop();
        // Emitted after stop(), so a handler may call start() again; returning right after keeps
        // this old step from re-arming the new run's timer.
        Q_EMIT self->finished();
        co_return;
    case Verdict::Count:
        ++self->m_counted;
        if (self->m_limit > 0 && self->m_counted >= self->m_limit) {
            self->stop();
            Q_EMIT self->limitReached();
            co_return;
        }
        break;
    case Verdict::Continue:
        break;
    }
    // The interval counts from the end of the step: 5000 ms after a step of 2000 ms puts the ticks
    // 7000 ms apart.
    if (self->m_pace == Pace::OneAtATime)
        self->m_timer->start(self->m_intervalMs);
}

} // namespace bm

#include "moc_poll_loop.cpp"
