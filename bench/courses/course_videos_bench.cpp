// Frame times of a course's video list with 200 videos, each with its own
// cover (a 640 × 400 JPEG) from an in-process host on a thread of its own,
// so that the UI thread carries only the app's work. The page is entered,
// then scrolled to the end at a brisk wheel pace of one step per frame while
// the covers arrive (fetched and decoded by the shared image loader into an
// empty disk cache), and, once the covers in sight are in, back to the top
// (rows scrolled out of sight are made again, their covers from the cache).
// Prints the frame that builds and shows the list, then for both
// passes the frame count, median, 99th percentile and longest frame
// interval, the frames over 16 ms and the covers shown, with the load
// average beside them. Goal: no frame over 16 ms.
//
//   course_videos_bench [videos]   (default 200; needs a display: run under
//                                   Xvfb, or QT_QPA_PLATFORM=offscreen)
#include "frame_bench.h"
#include "providers/app_providers.h"
#include "screens/course/course_videos_screen_state.h"
#include "shell/routes.h"
#include "support/client_env.h"
#include "support/fake_server.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "widgets/network_image.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace bm;

namespace {

constexpr int kCoverKinds = 8;

// A cover with some detail, so that it is not trivially small as a JPEG.
QByteArray cover(int kind)
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(kind * 360 / kCoverKinds, 140, 220));
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i) {
        painter.fillRect((i * 53 + kind * 17) % 600, (i * 29) % 360, 40, 40,
                         QColor::fromHsv((kind * 45 + i * 9) % 360, 200, 120 + i % 100));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QJsonObject demoVideos(int count, const QString &coverBase)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{
            {QStringLiteral("url"),
             QStringLiteral("https://www.bilibili.com/video/BV1xx4y1k7%1").arg(i, 3, 10, QChar(u'0'))},
            {QStringLiteral("title"),
             QStringLiteral("第 %1 讲 多元函数微分学：偏导数、全微分与方向导数的几何意义和典型例题").arg(i + 1)},
            {QStringLiteral("pic"), coverBase + QStringLiteral("/covers/%1.jpg").arg(i)},
            {QStringLiteral("author"), QStringLiteral("数学老师%1").arg(i % 7)},
            {QStringLiteral("play"), qint64(i) * 7919 % 2000000},
            {QStringLiteral("duration"), QStringLiteral("%1:%2").arg(10 + i % 50).arg(i % 60, 2, 10, QChar(u'0'))}});
    }
    return QJsonObject{{QStringLiteral("bilibili"), list},
                       {QStringLiteral("moocUrl"), QStringLiteral("https://www.icourse163.org/")},
                       {QStringLiteral("bilibiliUrl"), QStringLiteral("https://search.bilibili.com/all?keyword=x")}};
}

// Covers shown: pictures at or under `root` that have loaded and faded in.
int settledCovers(QQuickItem *root)
{
    int n = root->property("settled").toBool() ? 1 : 0;
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        n += settledCovers(child);
    return n;
}

int countRows(QQuickItem *root)
{
    int n = root->objectName().startsWith(QLatin1String("videoRow_")) ? 1 : 0;
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        n += countRows(child);
    return n;
}

void report(const char *what, std::vector<double> frames, int covers)
{
    if (!frames.empty())
        frames.erase(frames.begin()); // includes the wait for the first step
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const long over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("%s: %zu frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld; "
                "covers shown at its end: %d\n",
                what, frames.size(), bench::percentile(frames, 0.5), bench::percentile(frames, 0.99), longest, over,
                covers);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    std::printf("load average at start: %s\n", bench::loadAverage().constData());

    std::vector<QByteArray> covers;
    for (int kind = 0; kind < kCoverKinds; ++kind)
        covers.push_back(cover(kind));

    // The host, on its own thread.
    QThread hostThread;
    hostThread.start();
    test::FakeServer *host = nullptr;
    QObject anchor;
    anchor.moveToThread(&hostThread);
    QMetaObject::invokeMethod(
        &anchor,
        [&host, &covers, count] {
            host = new test::FakeServer;
            host->listen();
            const QJsonObject videos = demoVideos(count, host->baseUrl());
            host->on("GET", QStringLiteral("/api/courses/101/videos"),
                     [videos](const test::FakeRequest &, test::FakeResponder r) { r.sendEnvelope(videos); });
            host->onPrefix("GET", QStringLiteral("/covers/"),
                           [covers](const test::FakeRequest &rq, test::FakeResponder r) {
                               const int index = rq.path.section(u'/', -1).section(u'.', 0, 0).toInt();
                               r.send(200, covers[size_t(index % kCoverKinds)], "image/jpeg");
                           });
        },
        Qt::BlockingQueuedConnection);

    test::ClientEnv env;
    bench::signInStudent(env, host->url(QStringLiteral("/api")), host->baseUrl());
    // An empty disk cache: every cover is fetched and decoded.
    QTemporaryDir cacheDir;
    NetworkImageLoader::instance().setCacheDirectory(cacheDir.path());
    ProviderContainer::create();
    AppRouter router([] { return true; });
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1280, 800);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Course/CourseVideosScreen.qml")));
    QElapsedTimer sinceAnswer;
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("courseId"), 101}, {QStringLiteral("courseName"), QStringLiteral("高等数学")}}));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *page = qobject_cast<QQuickItem *>(root.get());
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(1280, 800));
    auto *state = root->property("videosState").value<CourseVideosScreenState *>();
    QQuickItem *body = test::findItem(page, QStringLiteral("videosBody"));
    if (!state || !body) {
        std::fprintf(stderr, "the page has no state or list\n");
        return 1;
    }
    QObject::connect(state, &CourseVideosScreenState::changed, state, [&] {
        if (!state->loading() && !sinceAnswer.isValid())
            sinceAnswer.start();
    });

    enum class Phase { Entering, Down, Waiting, Up, Done };
    Phase phase = Phase::Entering;
    constexpr double kStep = 24; // pixels per frame: a brisk wheel scroll
    std::vector<double> downFrames, upFrames;
    double firstFrameMs = 0;
    int coversDown = 0;
    int rows = 0;
    QElapsedTimer sinceFrame;
    // The list's content starts at its origin (above 0 while a header is
    // shown) and its height is an estimate that grows as rows are made.
    const auto top = [&] { return body->property("originY").toDouble(); };
    const auto end = [&] { return top() + body->property("contentHeight").toDouble() - body->height(); };
    const QMetaObject::Connection onFrame = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            switch (phase) {
            case Phase::Entering:
                // Frames are drawn back to back while the answer comes, so the
                // interval of the frame that shows the list holds building it.
                if (sinceAnswer.isValid() && state->videos().size() == count) {
                    firstFrameMs = double(sinceFrame.nsecsElapsed()) / 1e6;
                    rows = countRows(page);
                    phase = Phase::Down;
                }
                sinceFrame.start();
                window.update();
                return;
            case Phase::Down: {
                downFrames.push_back(double(sinceFrame.nsecsElapsed()) / 1e6);
                sinceFrame.start();
                const double y = body->property("contentY").toDouble();
                body->setProperty("contentY", std::min(end(), y + kStep));
                if (y + kStep >= end()) {
                    coversDown = settledCovers(page);
                    phase = Phase::Waiting;
                    // Until the covers of the rows now made are in (or ten
                    // seconds have gone): rows out of sight are not kept.
                    auto *poll = new QTimer(&window);
                    auto *waited = new QElapsedTimer;
                    waited->start();
                    QObject::connect(poll, &QTimer::timeout, &window, [&, poll, waited] {
                        if (settledCovers(page) < countRows(page) && waited->elapsed() < 10000)
                            return;
                        poll->deleteLater();
                        delete waited;
                        phase = Phase::Up;
                        sinceFrame.start();
                        window.update();
                    });
                    poll->start(100);
                    return;
                }
                window.update();
                return;
            }
            case Phase::Up: {
                upFrames.push_back(double(sinceFrame.nsecsElapsed()) / 1e6);
                sinceFrame.start();
                const double y = body->property("contentY").toDouble();
                body->setProperty("contentY", std::max(top(), y - kStep));
                if (y - kStep <= top()) {
                    phase = Phase::Done;
                    QTimer::singleShot(0, &app, &QCoreApplication::quit);
                    return;
                }
                window.update();
                return;
            }
            case Phase::Waiting:
            case Phase::Done:
                return;
            }
        },
        Qt::QueuedConnection);
    sinceFrame.start();
    window.show();
    QTimer::singleShot(600000, &app, [&] {
        std::fprintf(stderr, "time-out (%zu frames down, %zu up)\n", downFrames.size(), upFrames.size());
        QCoreApplication::exit(2);
    });
    const int status = QGuiApplication::exec();
    QObject::disconnect(onFrame);
    if (status == 0) {
        std::printf("videos: %d, rows built: %d; the frame that built and showed the list: %.1f ms\n", count, rows,
                    firstFrameMs);
        report("down while the covers arrive", downFrames, coversDown);
        report("back up, covers in", upFrames, settledCovers(page));
        std::printf("load average at end: %s\n", bench::loadAverage().constData());
    }
    root.reset();
    router.go(QStringLiteral("/"));
    AppRouter::setInstance(nullptr);
    QMetaObject::invokeMethod(
        &anchor, [&host] { delete host; }, Qt::BlockingQueuedConnection);
    hostThread.quit();
    hostThread.wait();
    return status;
}
