/*
 * Provides the system clock and the switch that puts another clock in its place. singleShot()
 * takes its timer from the installed clock, while sleep() uses the clock it is called on.
 */
#include "utils/clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace bm {

namespace {

class SystemTimer final : public Timer
{
public:
    explicit SystemTimer(QObject *parent)
        : Timer(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }

    void start(qint64 intervalMs) override
    {
        // The flag is read only here, so changing it on a running timer takes effect at the next
        // start.
        m_timer.setSingleShot(m_singleShot);
        m_timer.start(int(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max())));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

Clock *g_clock = nullptr;

} // namespace

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMs() const
{
    // Counts from the first call, so only differences between readings mean anything.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

Timer *SystemClock::createTimer(QObject *parent)
{
    return new SystemTimer(parent);
}

Clock &Clock::instance()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setInstance(Clock *clock)
{
    // Not owned: the clock must outlive its installation.
    g_clock = clock;
}

QCoro::Task<void> Clock::sleep(qint64 ms)
{
    std::unique_ptr<Timer> timer(createTimer(nullptr));
    timer->setSingleShot(true);
    timer->start(ms);
    co_await qCoro(timer.get(), &Timer::timeout);
}

void Clock::singleShot(qint64 ms, QObject *context, std::function<void()> fn)
{
    Timer *timer = instance().createTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &Timer::timeout, context, [timer, fn = std::move(fn)] {
        // Must come before fn(), which may destroy the context and the timer with it.
        timer->deleteLater();
        fn();
    });
    timer->start(ms);
}

} // namespace bm

#include "moc_clock.cpp"
