#pragma once

#include "utils/clock.h"

#include <QList>

namespace bm::test {

class FakeTimer;

// Virtual time for tests. Install it with Clock::setInstance (the
// constructor does, the destructor undoes). advance() moves time forward and
// fires every timer that falls due, in order, letting queued work (coroutine
// resumptions) run after each.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(qint64 startEpochMs = 1767225600000 /* 2026-01-01T00:00:00Z */);
    ~FakeClock() override;

    qint64 nowMs() const override { return m_wall; }
    qint64 monotonicMs() const override { return m_mono; }
    Timer *createTimer(QObject *parent = nullptr) override;

    void advance(qint64 ms);
    // Sets the wall clock without firing timers (a clock change).
    void setNowMs(qint64 epochMs) { m_wall = epochMs; }
    // Lets queued events run without moving time.
    static void settle();

    int activeTimerCount() const;
    // The intervals of the running timers, in the order they were started.
    QList<qint64> activeIntervals() const;

private:
    friend class FakeTimer;
    QList<FakeTimer *> m_timers;
    qint64 m_wall;
    qint64 m_mono = 1000;
    quint64 m_order = 0;
};

} // namespace bm::test
