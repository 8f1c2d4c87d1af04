// One tick of the statistics page over a large ledger: 20,000 stretches over
// 30 days. Prints the time of a tick (a fresh snapshot, every tab's values
// and the 48 bins) beside the load average; the figures the tick gives are
// checked, the time only reported (this build runs under sanitizers).

#include "screens/statistics/statistics_screen_state.h"
#include "statistics_world.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace bm;
using namespace bm::test;

class TestStatisticsTick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeLedger()
    {
        StatisticsWorld w;
        static const char *const modules[] = {"courses", "home", "notes", "ai", "focus", "community"};
        QList<UsageSegment> segments;
        const qint64 end = StatisticsWorld::minutesAgo(1);
        const qint64 step = 29LL * 24 * 3600 * 1000 / 20000; // about 125 s apart, all inside the 30 days
        for (int i = 0; i < 20000; ++i) {
            const qint64 start = end - qint64(20000 - i) * step;
            segments << StatisticsWorld::segment(QStringLiteral("b%1").arg(i), QString::fromLatin1(modules[i % 6]),
                                                 start, start + step - 10000);
        }
        w.serveUsage(segments);
        w.tracker.setRoute(QStringLiteral("/courses"));
        w.clock.advance(5000);
        StatisticsScreenState s;
        s.start();
        QCOMPARE(s.timeline().countText, QStringLiteral("20001 段"));
        QCOMPARE(s.timeline().rowCount(), 12);
        QCOMPARE(s.trendSeries().count(), 7);

        constexpr int ticks = 50;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < ticks; ++i) {
            w.clock.setNowMs(w.clock.nowMs() + 1000);
            s.rebuild();
        }
        const double perTick = double(timer.nsecsElapsed()) / 1e6 / ticks;
        QFile load(QStringLiteral("/proc/loadavg"));
        QByteArray loadText = "?";
        if (load.open(QIODevice::ReadOnly))
            loadText = load.readAll().trimmed();
        qInfo("statistics tick over 20000 slices: %.2f ms (load average %s)", perTick, loadText.constData());
        QCOMPARE(s.bins().use.size(), 48);
    }
};

QTEST_MAIN(TestStatisticsTick)
#include "tst_statistics_tick.moc"
