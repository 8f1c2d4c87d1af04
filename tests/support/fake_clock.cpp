/*
 * Runs timers on virtual time. Each timer joins the clock's list when built, and advance()
 * searches that list, moving time from one due moment to the next and emitting timeouts on the
 * way. Clock and timers point at each other, so whichever dies first clears the other's link. Due
 * times count on the monotonic reading, so setting the wall clock leaves them alone.
 */
#include "support/fake_clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace bm::test {

class FakeTimer final : public Timer
{
public:
    FakeTimer(FakeClock *clock, QObject *parent)
        : Timer(parent)
        , m_clock(clock)
    {
        clock->m_timers.append(this);
    }
    ~FakeTimer() override
    {
        if (m_clock)
            m_clock->m_timers.removeOne(this);
    }

    void start(qint64 intervalMs) override
    {
        // A timer whose clock is gone never fires again.
        if (!m_clock) {
            m_active = false;
            return;
        }
        m_interval = std::max<qint64>(0, intervalMs);
        m_due = m_clock->m_mono + m_interval;
        // A restart takes a fresh number, so of two timers due at the same moment the one started
        // last fires last.
        m_order = ++m_clock->m_order;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    FakeClock *m_clock;
    qint64 m_interval = 0;
    qint64 m_due = 0;
    quint64 m_order = 0;
    bool m_active = false;
};

FakeClock::FakeClock(qint64 startEpochMs)
    : m_wall(startEpochMs)
{
    Clock::setInstance(this);
}

FakeClock::~FakeClock()
{
    for (FakeTimer *t : std::as_const(m_timers))
        t->m_clock = nullptr;
    Clock::setInstance(nullptr);
}

Timer *FakeClock::createTimer(QObject *parent)
{
    return new FakeTimer(this, parent);
}

void FakeClock::settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int FakeClock::activeTimerCount() const
{
    int n = 0;
    for (const FakeTimer *t : m_timers)
        n += t->m_active ? 1 : 0;
    return n;
}

QList<qint64> FakeClock::activeIntervals() const
{
    QList<const FakeTimer *> running;
    for (const FakeTimer *t : m_timers) {
        if (t->m_active)
            running.append(t);
    }
    std::sort(running.begin(), running.end(),
              [](const FakeTimer *a, const FakeTimer *b) { return a->m_order < b->m_order; });
    QList<qint64> out;
    for (const FakeTimer *t : std::as_const(running))
        out.append(t->m_interval);
    return out;
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = m_mono + std::max<qint64>(0, ms);
    settle();
    // The search starts over after each timeout, because a handler may start, stop or delete
    // timers. With single-shot timers of 30 and 50 ms, advance(100) from 1000 stops at 1030 and
    // 1050 and ends at 1100.
    for (;;) {
        FakeTimer *next = nullptr;
        for (FakeTimer *t : std::as_const(m_timers)) {
            if (!t->m_active || t->m_due > target)
                continue;
            if (!next || t->m_due < next->m_due || (t->m_due == next->m_due && t->m_order < next->m_order))
                next = t;
        }
        if (!next)
            break;
        m_wall += next->m_due - m_mono;
        m_mono = next->m_due;
        if (next->isSingleShot()) {
            // Cleared before the signal, so a handler that calls start() again leaves the timer
            // running.
            next->m_active = false;
        } else {
            // A zero interval would never let time move on.
            next->m_due += std::max<qint64>(1, next->m_interval);
            next->m_order = ++m_order;
        }
        Q_EMIT next->timeout();
        settle();
    }
    // Wall time moves by the same difference as monotonic time, which keeps an offset made by
    // setNowMs().
    m_wall += target - m_mono;
    m_mono = target;
    settle();
}

} // namespace bm::test
