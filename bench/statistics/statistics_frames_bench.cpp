// Frame times of the statistics page while its clock runs, in a window on a
// display (Xvfb is fine): a ledger of 20,000 stretches over 30 days, the
// tracker counting the current stretch, and the page's one-second clock
// advanced every 200 ms (five page seconds a real second, so the run sees
// many ticks). Each of the four tabs is shown in turn for five seconds with
// the frames drawn back to back, so an interval is what one frame costs,
// the tick's rebuild included. Prints the frames at rest, then per tab the
// frames' figures, their split into the app's work and the renderer's
// share, and the time from each tick to the next frame, with the load
// average. The goal is no frame over 16 ms while the clock runs.
//
//   statistics_frames_bench [seconds per tab]   (default 5)

#include "frame_bench.h"
#include "providers/app_providers.h"
#include "screens/statistics/statistics_screen_state.h"
#include "statistics_world.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace bm;
using namespace bm::test;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;

    StatisticsWorld w;
    w.serveOverview(3, 5);
    w.env.api.replyEnvelope("GET", QStringLiteral("/api/statistics/course-distribution"), QJsonArray{});
    const QList<UsageSegment> segments =
        StatisticsWorld::month(20000, [](int i) { return QStringLiteral("b%1").arg(i); });
    w.serveUsage(segments);
    w.tracker.setRoute(QStringLiteral("/courses"));

    bench::PageWindow view(QSize(1200, 900));
    const std::unique_ptr<QQuickItem> page = view.load(QStringLiteral("StatisticsScreen.qml"));
    if (!page || !view.show())
        return 1;
    auto *state = page->property("statsState").value<StatisticsScreenState *>();
    if (!state) {
        std::fprintf(stderr, "the page has no state\n");
        return 1;
    }
    QTest::qWait(1000);
    // The page's one usage refresh starts after its first frame, on the
    // page's clock: run it here (a pull of the whole ledger is the tracker's
    // work), so that the runs below see only the ticks.
    w.clock.advance(1);
    StatisticsWorld::settle();
    QTest::qWait(500);
    std::printf("statistics page over 20000 stretches (load average %s)\n", bench::loadAverage().constData());
    bench::reportAtRest(view.window);

    // The tracker started with the clock.
    const qint64 trackerStart = StatisticsWorld::start().toMSecsSinceEpoch();
    static const char *const tabs[] = {"概览", "趋势", "分布", "时间线"};
    for (int tab = 0; tab < 4; ++tab) {
        state->setTab(tab);
        QTest::qWait(800); // the page slide settles before the count starts
        // The same tab with nothing changing: what a frame of it costs by itself.
        std::printf("  %s\n", tabs[tab]);
        bench::reportAtRest(view.window);
        bench::FrameMeter meter(view.window);
        QTimer ticks;
        ticks.setInterval(200);
        // What a tick does on the UI thread before the next frame: the
        // tracker's own work, the page's rebuild and the bindings it moves.
        std::vector<double> work;
        std::vector<double> trackerWork;
        QElapsedTimer stopwatch;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            meter.latency();
            const qint64 before = w.clock.nowMs() - trackerStart;
            stopwatch.start();
            w.clock.advance(1000);
            const double ms = double(stopwatch.nsecsElapsed()) / 1e6;
            // The tracker writes its ledger every 30 s of clock time: that
            // tick's work is the tracker's, not the page's.
            const bool trackerTick = (before + 1000) / 30000 != before / 30000;
            (trackerTick ? trackerWork : work).push_back(ms);
            if (!trackerTick && ms > 16.0)
                std::printf("    page tick at %.0f s of clock time: %.2f ms\n", double(before + 1000) / 1000, ms);
        });
        meter.start(true);
        ticks.start();
        QTest::qWait(seconds * 1000);
        ticks.stop();
        meter.stop();
        const QByteArray what = QByteArray("  ") + tabs[tab] + " with the clock running";
        bench::reportFrames(what.constData(), meter.intervals);
        bench::reportWork(view.window, meter);
        bench::reportTimes("  tick to next frame", meter.latencies);
        bench::reportTimes("  tick work on the UI thread (page)", work);
        bench::reportTimes("  tick work with the tracker's ledger write", trackerWork);
    }
    std::printf("load average at end: %s\n", bench::loadAverage().constData());
    return 0;
}
