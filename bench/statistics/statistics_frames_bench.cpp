// Frame times of the statistics page while its clock runs, in a window on a
// display (Xvfb is fine): a ledger of 20,000 stretches over 30 days, the
// tracker counting the current stretch, and the page's one-second clock
// advanced every 200 ms (five page seconds a real second, so the run sees
// many ticks). Each of the four tabs is shown in turn for five seconds with
// the frames drawn back to back, so an interval is what one frame costs,
// the tick's rebuild included. Prints the frames at rest, then per tab the
// frames' figures and the time from each tick to the next frame, with the
// load average. The goal is no frame over 16 ms while the clock runs.
//
//   statistics_frames_bench [seconds per tab]   (default 5)

#include "frame_bench.h"
#include "providers/app_providers.h"
#include "screens/statistics/statistics_screen_state.h"
#include "statistics_world.h"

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
    static const char *const modules[] = {"courses", "home", "notes", "ai", "focus", "community"};
    QList<UsageSegment> segments;
    const qint64 end = StatisticsWorld::minutesAgo(1);
    const qint64 step = 29LL * 24 * 3600 * 1000 / 20000;
    for (int i = 0; i < 20000; ++i) {
        const qint64 start = end - qint64(20000 - i) * step;
        segments << StatisticsWorld::segment(QStringLiteral("b%1").arg(i), QString::fromLatin1(modules[i % 6]), start,
                                             start + step - 10000);
    }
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
    std::printf("statistics page over 20000 stretches (load average %s)\n", bench::loadAverage().constData());
    bench::reportAtRest(view.window);

    static const char *const tabs[] = {"概览", "趋势", "分布", "时间线"};
    for (int tab = 0; tab < 4; ++tab) {
        state->setTab(tab);
        QTest::qWait(800); // the page slide settles before the count starts
        bench::FrameMeter meter(view.window);
        QTimer ticks;
        ticks.setInterval(200);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            meter.latency();
            w.clock.advance(1000);
        });
        meter.start(true);
        ticks.start();
        QTest::qWait(seconds * 1000);
        ticks.stop();
        meter.stop();
        const QByteArray what = QByteArray("  ") + tabs[tab] + " with the clock running";
        bench::reportFrames(what.constData(), meter.intervals);
        bench::reportTimes("  tick to next frame", meter.latencies);
    }
    std::printf("load average at end: %s\n", bench::loadAverage().constData());
    return 0;
}
