// Frame times of the course list with 1,000 courses: the page is entered,
// then scrolled to the end and back at a steady pace of one step per frame.
// Prints the time to the first frame showing cards, the number of frames,
// their median, 99th percentile and longest interval, and how much of each
// frame is the app's work and how much the renderer's (the window at rest
// first, to read them against). The list is virtualised, so the goal is no
// frame over 16 ms.
//
//   course_list_bench [courses]   (default 1000; needs a display: run under
//                                  Xvfb, or QT_QPA_PLATFORM=offscreen)
#include "frame_bench.h"
#include "providers/app_providers.h"
#include "screens/course/course_list_screen_state.h"
#include "shell/routes.h"
#include "support/quick_items.h"
#include "support/session_env.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QJsonArray demoCourses(int count)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i) {
        QJsonObject course{{QStringLiteral("id"), i},
                           {QStringLiteral("name"), QStringLiteral("课程 %1 · 高等数学").arg(i)},
                           {QStringLiteral("credit"), 2 + i % 4},
                           {QStringLiteral("teacher"), QStringLiteral("王老师")}};
        // Text, integer and absent colours, as the server sends them.
        if (i % 3 == 0)
            course.insert(QStringLiteral("color"), QStringLiteral("#4F46E5"));
        else if (i % 3 == 1)
            course.insert(QStringLiteral("color"), double(0xFF22AA88u));
        out.append(course);
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    bm::test::SessionEnv env;
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/courses"),
                          QJsonObject{{QStringLiteral("items"), demoCourses(count)}, {QStringLiteral("total"), count}});
    bm::ProviderContainer::create();
    bm::AppRouter router([] { return true; });
    bm::AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses"));

    bm::bench::PageWindow view(QSize(1280, 800));
    QQuickWindow &window = view.window;
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::unique_ptr<QQuickItem> page = view.load(QStringLiteral("CourseListScreen.qml"));
    if (!page)
        return 1;
    auto *state = page->property("listState").value<bm::CourseListScreenState *>();
    QQuickItem *list = bm::test::findItem(page.get(), QStringLiteral("courseList"));
    if (!state || !list) {
        std::fprintf(stderr, "the course list page has no state or list\n");
        return 1;
    }

    // Entering: frames back to back until one shows cards.
    bm::bench::FrameMeter meter(window);
    double enteredMs = -1;
    meter.onFrame = [&] {
        if (enteredMs < 0 && !state->loading() && list->property("count").toInt() > 0)
            enteredMs = double(sinceStart.nsecsElapsed()) / 1e6;
    };
    meter.start(true);
    window.show();
    if (!QTest::qWaitFor([&] { return enteredMs >= 0; }, 600000)) {
        std::fprintf(stderr, "time-out: the list did not show its cards\n");
        return 2;
    }
    meter.stop();
    meter.onFrame = nullptr;
    QTest::qWait(1500); // the cards' entrance finishes before the count
    std::printf("load average: %s\n", bm::bench::loadAverage().constData());
    bm::bench::reportAtRest(window);

    // Scrolling: one step per frame to the end, then back to the start.
    enum class Phase { Down, Up, Done };
    Phase phase = Phase::Down;
    constexpr double kStep = 24; // pixels per frame: a brisk wheel scroll
    meter.clear();
    meter.onFrame = [&] {
        const double y = list->property("contentY").toDouble();
        const double end = list->property("contentHeight").toDouble() - list->height();
        if (phase == Phase::Down) {
            list->setProperty("contentY", std::min(end, y + kStep));
            if (y + kStep >= end)
                phase = Phase::Up;
        } else if (phase == Phase::Up) {
            list->setProperty("contentY", std::max(0.0, y - kStep));
            if (y - kStep <= 0) {
                phase = Phase::Done;
                meter.stop();
            }
        }
    };
    meter.start(true);
    if (!QTest::qWaitFor([&] { return phase == Phase::Done; }, 600000)) {
        std::fprintf(stderr, "time-out: the list did not finish scrolling (%zu frames)\n", meter.intervals.size());
        return 2;
    }
    meter.onFrame = nullptr;

    const std::vector<double> &frames = meter.intervals;
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const long over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("courses: %d\n", count);
    std::printf("entered (first frame with cards): %.1f ms\n", enteredMs);
    std::printf("scroll frames: %zu\n", frames.size());
    std::printf("median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld\n",
                bm::bench::percentile(frames, 0.5), bm::bench::percentile(frames, 0.99), longest, over);
    bm::bench::reportWork(window, meter);
    std::printf("load average after: %s\n", bm::bench::loadAverage().constData());
    page.reset();
    router.go(QStringLiteral("/"));
    bm::AppRouter::setInstance(nullptr);
    return 0;
}
