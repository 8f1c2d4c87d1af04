/*
 * Checks the virtual clock that lets other tests run through long waits at once. Constructing a
 * FakeClock makes it the one Clock::instance() returns, so code that asks for the shared clock
 * gets virtual time. Timers and coroutine sleeps then come due inside advance(), in order of their
 * due times. Offsets are measured from a reading taken at the start, so no test relies on the
 * clock's initial value.
 */
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QTest>

using bm::Clock;
using bm::Timer;
using bm::test::FakeClock;

namespace {
// Notes the time after each of two sleeps in a row. The list is written through a pointer after
// the coroutine resumes, so it has to outlive both sleeps.
QCoro::Task<void> sleepThenMark(qint64 ms, QList<qint64> *marks)
{
    co_await Clock::instance().sleep(ms);
    marks->append(Clock::instance().monotonicMs());
    co_await Clock::instance().sleep(ms);
    marks->append(Clock::instance().monotonicMs());
}
} // namespace

class TestFakeClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timersFireInOrderOnVirtualTime()
    {
        FakeClock clock;
        QCOMPARE(&Clock::instance(), &clock);
        const qint64 t0 = clock.monotonicMs();
        const qint64 wall0 = clock.nowMs();
        QList<QString> fired;
        std::unique_ptr<Timer> tick(clock.createTimer());
        std::unique_ptr<Timer> once(clock.createTimer());
        once->setSingleShot(true);
        connect(tick.get(), &Timer::timeout, this,
                [&] { fired << QStringLiteral("tick@%1").arg(clock.monotonicMs() - t0); });
        connect(once.get(), &Timer::timeout, this,
                [&] { fired << QStringLiteral("once@%1").arg(clock.monotonicMs() - t0); });
        tick->start(30000);
        once->start(45000);
        clock.advance(100000);
        // The callbacks read the clock as they fire, so these times show that advance() halts at
        // each due time instead of jumping to 100000 and firing everything there. The single shot
        // at 45000 falls between the ticks at 30000 and 60000.
        QCOMPARE(fired, (QList<QString>{"tick@30000", "once@45000", "tick@60000", "tick@90000"}));
        QCOMPARE(clock.monotonicMs() - t0, 100000);
        QCOMPARE(clock.nowMs() - wall0, 100000);
        QVERIFY(tick->isActive());
        QVERIFY(!once->isActive());
    }

    void restartAndStop()
    {
        FakeClock clock;
        std::unique_ptr<Timer> debounce(clock.createTimer());
        debounce->setSingleShot(true);
        QSignalSpy spy(debounce.get(), &Timer::timeout);
        debounce->start(4000);
        clock.advance(3000);
        debounce->start(4000); // restarted: due 4 s from now
        clock.advance(3999);
        // 6999 ms have passed since the first start. The first due time, 4000, went by without a
        // signal because the restart moved it to 3000 + 4000 = 7000.
        QCOMPARE(spy.count(), 0);
        clock.advance(1);
        QCOMPARE(spy.count(), 1);
        debounce->start(10);
        debounce->stop();
        clock.advance(100);
        QCOMPARE(spy.count(), 1);
    }

    void coroutineSleepResumesAtVirtualTime()
    {
        FakeClock clock;
        const qint64 t0 = clock.monotonicMs();
        QList<qint64> marks;
        // The coroutine runs at once up to its first sleep, so that sleep counts from t0.
        auto task = sleepThenMark(680, &marks);
        clock.advance(679);
        QVERIFY(marks.isEmpty());
        clock.advance(1);
        QCOMPARE(marks, (QList<qint64>{t0 + 680}));
        clock.advance(680);
        QCOMPARE(marks.size(), 2);
        // The second sleep starts when the first one ends, at 680, and so is due at 1360.
        QCOMPARE(marks[1], t0 + 1360);
    }

    void zeroIntervalTimerDoesNotHang()
    {
        FakeClock clock;
        std::unique_ptr<Timer> busy(clock.createTimer());
        int count = 0;
        connect(busy.get(), &Timer::timeout, this, [&] { ++count; });
        busy->start(0);
        clock.advance(5);
        // A repeating timer of interval 0 is due again the moment it fires, which could keep
        // advance() looping for ever. Up to six firings are accepted, one for each millisecond
        // from 0 to 5.
        QVERIFY(count >= 1 && count <= 6);
    }
};

QTEST_GUILESS_MAIN(TestFakeClock)
#include "tst_fake_clock.moc"
