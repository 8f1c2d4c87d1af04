// The lecture-notes viewer with 200 chapters holding 2 MB of text: the time
// to read the chapters and build the slide deck (median of 20 runs), then
// the page entered on the slides, paged through slide by slide at one step
// per frame, switched to the reading view and scrolled to the end at a
// brisk wheel pace. Prints the build times, the frame count, the median,
// 99th percentile and longest frame interval of both phases, and the load
// average. Both views are ListViews, so the goal is no frame over 16 ms.
//
//   materials_bench [chapters] [bytes]   (default 200 and 2000000; needs a
//                                         display: Xvfb, or offscreen)
#include "models/course_chapters.h"
#include "providers/app_providers.h"
#include "screens/course/material_viewer_state.h"
#include "screens/course/slide_builder.h"
#include "shell/routes.h"
#include "support/session_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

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

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

double percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto at = std::min(sorted.size() - 1, size_t(p * double(sorted.size())));
    return sorted[at];
}

void report(const char *what, std::vector<double> frames)
{
    if (!frames.empty())
        frames.erase(frames.begin()); // includes the wait for the first step
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const long over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("%s: %zu frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld\n", what,
                frames.size(), percentile(frames, 0.5), percentile(frames, 0.99), longest, over);
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QStringLiteral("?");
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
                percentile(readMs, 0.5), percentile(buildMs, 0.5), *std::max_element(buildMs.begin(), buildMs.end()));

    bm::test::SessionEnv env;
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/courses/9/materials/content"), content);
    bm::ProviderContainer::create();
    bm::AppRouter router([] { return true; });
    bm::AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1280, 800);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/MaterialViewerScreen.qml")));
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("courseId"), 9},
                                               {QStringLiteral("courseName"), QStringLiteral("高等数学")},
                                               {QStringLiteral("openPpt"), true}}));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *page = qobject_cast<QQuickItem *>(root.get());
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(1280, 800));
    auto *state = root->property("viewerState").value<bm::MaterialViewerScreenState *>();
    QQuickItem *deck = findItem(page, QStringLiteral("slideDeck"));
    QQuickItem *reading = findItem(page, QStringLiteral("readingList"));
    if (!state || !deck || !reading) {
        std::fprintf(stderr, "the viewer has no state or views\n");
        return 1;
    }

    enum class Phase { Entering, Slides, Reading, Done };
    Phase phase = Phase::Entering;
    std::vector<double> slideFrames, readingFrames;
    QElapsedTimer sinceFrame;
    constexpr double kStep = 40; // pixels per frame in the reading view
    const QMetaObject::Connection onFrame = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            switch (phase) {
            case Phase::Entering:
                if (!state->loading() && deck->property("count").toInt() > 0) {
                    phase = Phase::Slides;
                    sinceFrame.start();
                }
                window.update();
                return;
            case Phase::Slides: {
                slideFrames.push_back(double(sinceFrame.nsecsElapsed()) / 1e6);
                sinceFrame.start();
                const int next = deck->property("currentIndex").toInt() + 1;
                if (next >= deck->property("count").toInt()) {
                    state->selectLecture(true);
                    phase = Phase::Reading;
                } else {
                    QMetaObject::invokeMethod(deck, "positionViewAtIndex", Q_ARG(int, next), Q_ARG(int, 0));
                    deck->setProperty("currentIndex", next);
                }
                window.update();
                return;
            }
            case Phase::Reading: {
                readingFrames.push_back(double(sinceFrame.nsecsElapsed()) / 1e6);
                sinceFrame.start();
                const double y = reading->property("contentY").toDouble();
                const double end = reading->property("contentHeight").toDouble() - reading->height();
                reading->setProperty("contentY", std::min(end, y + kStep));
                if (y + kStep >= end && readingFrames.size() > 10) {
                    phase = Phase::Done;
                    QTimer::singleShot(0, &app, &QCoreApplication::quit);
                }
                window.update();
                return;
            }
            case Phase::Done:
                return;
            }
        },
        Qt::QueuedConnection);
    window.show();
    QTimer::singleShot(900000, &app, [&] {
        std::fprintf(stderr, "time-out (%zu slide frames, %zu reading frames)\n", slideFrames.size(),
                     readingFrames.size());
        QCoreApplication::exit(2);
    });
    const int status = QGuiApplication::exec();
    QObject::disconnect(onFrame);
    if (status != 0)
        return status;
    report("slides paged", slideFrames);
    report("reading scrolled", readingFrames);
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    router.go(QStringLiteral("/"));
    bm::AppRouter::setInstance(nullptr);
    return 0;
}
