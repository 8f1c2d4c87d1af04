/*
 * Checks how long to wait after a frame so that drawing does not run faster than the screen.
 * framePacingWaitNs() takes the start and end of a frame in nanoseconds and the refresh rate, and
 * returns the rest of the interval, or 0 when no wait is due. One table checks single frames,
 * including odd rates and times. The other feeds each result into the start of the next frame and
 * checks the average period. All times are made up, so nothing sleeps and the results are exact.
 */
#include "platform/frame_pacer.h"

#include <QTest>

#include <cmath>
#include <limits>

using bm::framePacingWaitNs;

namespace {
constexpr qint64 kMs = 1'000'000;
// 1,000,000,000 / 60 = 16,666,666.67, rounded to the nearest nanosecond; the 120 Hz interval is
// rounded the same way.
constexpr qint64 k60Hz = 16'666'667; // one frame at 60 Hz, in ns
constexpr qint64 k120Hz = 8'333'333;
} // namespace

class TestFramePacing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitAfterOneFrame_data()
    {
        QTest::addColumn<qint64>("startNs");
        QTest::addColumn<qint64>("endNs");
        QTest::addColumn<qreal>("refreshRate");
        QTest::addColumn<qint64>("waitNs");

        const qint64 t = 5000 * kMs; // any moment of the clock
        // 10 ms of a 16.67 ms interval are used, so the wait is 16,666,667 - 10,000,000 =
        // 6,666,667 ns.
        QTest::newRow("early frame at 60 Hz waits the rest") << t << t + 10 * kMs << qreal(60) << k60Hz - 10 * kMs;
        QTest::newRow("almost no work at 60 Hz") << t << t + 1 << qreal(60) << k60Hz - 1;
        QTest::newRow("a whole interval: no wait") << t << t + k60Hz << qreal(60) << qint64(0);
        QTest::newRow("slower than the screen: no wait") << t << t + 40 * kMs << qreal(60) << qint64(0);
        // 1.67 ms are left here and are ignored, while the next row has 2.67 ms left and waits for
        // all of it. The tolerance lies between the two, so that a swap which already waited for
        // the screen is not delayed again.
        QTest::newRow("a vsync swap returning a little early: no wait") << t << t + 15 * kMs << qreal(60) << qint64(0);
        QTest::newRow("just outside the swap's jitter waits") << t << t + 14 * kMs << qreal(60) << k60Hz - 14 * kMs;
        QTest::newRow("120 Hz") << t << t + 5 * kMs << qreal(120) << k120Hz - 5 * kMs;
        // An interval at 144 Hz is about 6.94 ms, which 7 ms of work already exceeds.
        QTest::newRow("144 Hz frame taking the interval") << t << t + 7 * kMs << qreal(144) << qint64(0);
        QTest::newRow("unknown rate counts as 60") << t << t + 10 * kMs << qreal(0) << k60Hz - 10 * kMs;
        // Taken literally, 0.2 Hz would mean an interval of 5 seconds and a wait of nearly that
        // long.
        QTest::newRow("bogus rate counts as 60") << t << t + 10 * kMs << qreal(0.2) << k60Hz - 10 * kMs;
        QTest::newRow("NaN rate counts as 60")
            << t << t + 10 * kMs << std::numeric_limits<qreal>::quiet_NaN() << k60Hz - 10 * kMs;
        // A negative start means that there is no earlier frame to measure from.
        QTest::newRow("first frame: no wait") << qint64(-1) << t << qreal(60) << qint64(0);
        // The elapsed time is -1 ms; simply subtracting it would give a wait longer than a whole
        // interval.
        QTest::newRow("clock going back: no wait") << t << t - kMs << qreal(60) << qint64(0);
    }
    void waitAfterOneFrame()
    {
        QFETCH(qint64, startNs);
        QFETCH(qint64, endNs);
        QFETCH(qreal, refreshRate);
        QFETCH(qint64, waitNs);
        QCOMPARE(framePacingWaitNs(startNs, endNs, refreshRate), waitNs);
    }

    // A run of frames, each taking `workMs` to draw and swap, the next one
    // starting after the pacing wait: frames come at the screen's rate when
    // the work is shorter, and are never slowed when it is not.
    void runOfFramesKeepsTheScreensRate_data()
    {
        QTest::addColumn<double>("workMs");
        QTest::addColumn<qreal>("refreshRate");
        QTest::addColumn<double>("periodMs");

        QTest::newRow("llvmpipe-fast frames at 60 Hz") << 10.0 << qreal(60) << 1000.0 / 60;
        QTest::newRow("tiny frames at 60 Hz") << 0.5 << qreal(60) << 1000.0 / 60;
        QTest::newRow("tiny frames at 144 Hz") << 0.5 << qreal(144) << 1000.0 / 144;
        QTest::newRow("unknown rate") << 4.0 << qreal(0) << 1000.0 / 60;
        QTest::newRow("swaps blocking on vsync") << 1000.0 / 60 << qreal(60) << 1000.0 / 60;
        QTest::newRow("heavy frames are not slowed") << 25.0 << qreal(60) << 25.0;
        // 15.5 ms leave 1.17 ms, which is within the tolerance, so the frames keep their own
        // period, slightly shorter than the screen's.
        QTest::newRow("a little under the interval is left alone") << 15.5 << qreal(60) << 15.5;
    }
    void runOfFramesKeepsTheScreensRate()
    {
        QFETCH(double, workMs);
        QFETCH(qreal, refreshRate);
        QFETCH(double, periodMs);

        const auto work = qint64(std::llround(workMs * double(kMs)));
        const int frames = 600;
        qint64 start = 1000 * kMs;
        const qint64 first = start;
        for (int i = 0; i < frames; ++i) {
            const qint64 end = start + work;
            const qint64 wait = framePacingWaitNs(start, end, refreshRate);
            QVERIFY(wait >= 0);
            // The next frame begins when the wait is over, so an error in the wait would add up
            // over the run.
            start = end + wait;
        }
        // After the loop, start is where frame 601 would begin, so the span covers exactly 600
        // periods. The intervals are rounded to whole nanoseconds, far finer than the 0.001 ms
        // allowed.
        const double meanMs = double(start - first) / frames / double(kMs);
        QVERIFY2(std::abs(meanMs - periodMs) < 0.001, qPrintable(QString::number(meanMs)));
    }
};

QTEST_GUILESS_MAIN(TestFramePacing)
#include "tst_frame_pacing.moc"
