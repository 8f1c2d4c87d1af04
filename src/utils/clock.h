#pragma once

#include <QDateTime>
#include <QObject>
#include <qcoro/qcorotask.h>

namespace bm {

// A timer made by the Clock. Logic that the product times (ticks, debounces,
// minimum waits, polls) uses these instead of QTimer so that tests can run it
// on virtual time.
class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override = default;

    // (Re)starts the timer; a running timer is restarted from now.
    virtual void start(qint64 intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

Q_SIGNALS:
    void timeout();

protected:
    bool m_singleShot = false;
};

// The source of time for all timed logic: wall-clock time in epoch
// milliseconds, a monotonic reading, and timers. The system clock is used
// unless a test installs its own.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual qint64 nowMs() const = 0;
    virtual qint64 monotonicMs() const = 0;
    // A new stopped timer owned by `parent` (may be null).
    virtual Timer *createTimer(QObject *parent = nullptr) = 0;

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Completes after `ms` milliseconds of this clock's time.
    QCoro::Task<void> sleep(qint64 ms);

    static Clock &instance();
    // Installs `clock` as the process clock; null restores the system clock.
    static void setInstance(Clock *clock);

    // A single-shot timer that fires once after `ms`, calling `fn` in the
    // context of `context`; it is dropped with the context.
    static void singleShot(qint64 ms, QObject *context, std::function<void()> fn);
};

class SystemClock final : public Clock
{
public:
    qint64 nowMs() const override;
    qint64 monotonicMs() const override;
    Timer *createTimer(QObject *parent = nullptr) override;
};

} // namespace bm
