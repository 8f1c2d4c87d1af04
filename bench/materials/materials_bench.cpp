// The lecture-notes viewer with 200 chapters holding 2 MB of text: the time
// to read the chapters and build the slide deck (median of 20 runs), then
// the page entered on the slides, paged through slide by slide at one step
// per frame, switched to the reading view and scrolled to the end at a
// brisk wheel pace. Prints the build times, the frame count, the median,
// 99th percentile and longest frame interval of both phases, and the load
// average, and how much of each frame is the app's work and how much the
// renderer's. Both views are ListViews, so the goal is no frame over 16 ms.
//
//   materials_bench [chapters] [bytes]   (default 200 and 2000000; needs a
//                                         display: Xvfb, or offscreen)
#include "frame_bench.h"
#include "models/course_chapters.h"
#include "providers/app_providers.h"
#include "screens/course/material_viewer_state.h"
#include "screens/course/slide_builder.h"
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

QJsonObject demoContent(int chapters, qsizetype bytes)
{
    // Lines of mixed length (10 to 400 characters, some blank), in UTF-8
    // three bytes a character.
    const qsizetype perChapter = bytes / chapters / 3;
    QJsonArray list;
    for (int c = 0; c < chapters; ++c) {
        QString content;
        int line = 0;
        while (content.size() < perChapter) {
            const int length = 10 + (line * 37 + c * 11) % 390;
            content += QString(length, QChar(0x4E00 + (line + c) % 500));
            content += line % 9 == 0 ? QStringLiteral("\n   \n") : QStringLiteral("\n");
            ++line;
        }
        list.append(
            QJsonObject{{QStringLiteral("title"), QStringLiteral("第 %1 章 多元函数的极限与连续").arg(c + 1)},
                        {QStringLiteral("content"), content},
                        {QStringLiteral("points"),
                         QJsonArray{QStringLiteral("定义"), QStringLiteral("性质"), QStringLiteral("典型例题")}}});
    }
    return QJsonObject{{QStringLiteral("chapters"), list}};
}

// One phase's frames: the intervals (the first left out: it includes the
// wait for the first step) and the app's and renderer's shares of them.
void report(const char *what, std::vector<double> frames, const bm::bench::FrameWork &work)
{
    if (!frames.empty())
        frames.erase(frames.begin());
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const long over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("%s: %zu frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld\n", what,
                frames.size(), bm::bench::percentile(frames, 0.5), bm::bench::percentile(frames, 0.99), longest, over);
    bm::bench::reportWork(work);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int chapterCount = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const qsizetype bytes = argc > 2 ? std::max(1000, atoi(argv[2])) : 2000000;
    const QJsonObject content = demoContent(chapterCount, bytes);

    // Reading the answer and building the deck, as the slide view does.
    std::vector<double> readMs, buildMs;
    qsizetype slideCount = 0;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer t;
        t.start();
        const QList<bm::MaterialChapter> chapters = bm::MaterialChapter::listFromContent(content);
        readMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        const QList<bm::Slide> slides = bm::SlideBuilder::build(chapters, QStringLiteral("高等数学"));
        buildMs.push_back(double(t.nsecsElapsed()) / 1e6);
        slideCount = slides.size();
    }
    std::printf("chapters: %d, text: %lld bytes, slides: %lld\n", chapterCount, qlonglong(bytes),
                qlonglong(slideCount));
    std::printf("read chapters: median %.2f ms; build slides: median %.2f ms, longest %.2f ms\n",
                bm::bench::percentile(readMs, 0.5), bm::bench::percentile(buildMs, 0.5),
                *std::max_element(buildMs.begin(), buildMs.end()));

    bm::test::SessionEnv env;
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/courses/9/materials/content"), content);
    bm::ProviderContainer::create();
    bm::AppRouter router([] { return true; });
    bm::AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses"));

    bm::bench::PageWindow view(QSize(1280, 800));
    QQuickWindow &window = view.window;
    std::unique_ptr<QQuickItem> page = view.load(QStringLiteral("MaterialViewerScreen.qml"),
                                                 {{QStringLiteral("courseId"), 9},
                                                  {QStringLiteral("courseName"), QStringLiteral("高等数学")},
                                                  {QStringLiteral("openPpt"), true}});
    if (!page)
        return 1;
    auto *state = page->property("viewerState").value<bm::MaterialViewerScreenState *>();
    QQuickItem *deck = bm::test::findItem(page.get(), QStringLiteral("slideDeck"));
    QQuickItem *reading = bm::test::findItem(page.get(), QStringLiteral("readingList"));
    if (!state || !deck || !reading) {
        std::fprintf(stderr, "the viewer has no state or views\n");
        return 1;
    }

    // Frames back to back: entering, then one slide a frame, then the
    // reading view scrolled one step a frame.
    enum class Phase { Entering, Slides, Reading, Done };
    Phase phase = Phase::Entering;
    bm::bench::FrameMeter meter(window);
    std::vector<double> slideFrames;
    bm::bench::FrameWork slideWork;
    constexpr double kStep = 40; // pixels per frame in the reading view
    meter.onFrame = [&] {
        switch (phase) {
        case Phase::Entering:
            if (!state->loading() && deck->property("count").toInt() > 0) {
                phase = Phase::Slides;
                meter.clear();
            }
            return;
        case Phase::Slides: {
            const int next = deck->property("currentIndex").toInt() + 1;
            if (next >= deck->property("count").toInt()) {
                slideFrames = meter.intervals;
                slideWork = meter.work;
                meter.clear();
                state->selectLecture(true);
                phase = Phase::Reading;
            } else {
                QMetaObject::invokeMethod(deck, "positionViewAtIndex", Q_ARG(int, next), Q_ARG(int, 0));
                deck->setProperty("currentIndex", next);
            }
            return;
        }
        case Phase::Reading: {
            const double y = reading->property("contentY").toDouble();
            const double end = reading->property("contentHeight").toDouble() - reading->height();
            reading->setProperty("contentY", std::min(end, y + kStep));
            if (y + kStep >= end && meter.intervals.size() > 10) {
                phase = Phase::Done;
                meter.stop();
            }
            return;
        }
        case Phase::Done:
            return;
        }
    };
    meter.start(true);
    window.show();
    if (!QTest::qWaitFor([&] { return phase == Phase::Done; }, 900000)) {
        std::fprintf(stderr, "time-out (%zu slide frames, %zu reading frames)\n", slideFrames.size(),
                     meter.intervals.size());
        return 2;
    }
    meter.onFrame = nullptr;
    bm::bench::reportRenderLoop(window, meter);
    report("slides paged", slideFrames, slideWork);
    report("reading scrolled", meter.intervals, meter.work);
    std::printf("load average: %s\n", bm::bench::loadAverage().constData());
    page.reset();
    router.go(QStringLiteral("/"));
    bm::AppRouter::setInstance(nullptr);
    return 0;
}
