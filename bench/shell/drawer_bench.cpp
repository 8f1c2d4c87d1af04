// Frame times of the profile drawer sliding in over the shell: the whole app
// root on a route (default "/home") against an in-process host on a thread
// of its own, the shell's holders bound to the provider container as at
// boot. The drawer is asked for as a screen asks for it (the shell sources'
// toggle request) and opened a number of times; every opening refetches the
// profile, whose answer fills the panel's header while or after it slides.
// For each opening, the frames from the request until the drawer is fully
// in ("slide") and during the next 300 ms ("fill-in") are timed, with a
// frame drawn back to back after each, so an interval is what a frame costs.
// Prints the first opening (the panel drawn for the first time) apart from
// the others: frame count, median, 99th percentile, longest interval and
// the frames over 16 ms, with the load average beside them. Goal: no frame
// over 16 ms while the drawer slides in.
//
//   drawer_bench [openings] [route]   (default 10 and "/home"; needs a
//                                      display: Xvfb, or offscreen)
#include "frame_bench.h"
#include "providers/app_providers.h"
#include "shell/app.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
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

constexpr qint64 kFillInMs = 300;

QByteArray avatar()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0x72, 0x99));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void serve(test::FakeServer &host)
{
    const QString base = host.baseUrl();
    host.on("GET", QStringLiteral("/api/user/profile"), [base](const test::FakeRequest &, test::FakeResponder r) {
        r.sendEnvelope(QJsonObject{{"id", 7},
                                   {"uid", "1234567"},
                                   {"nickname", "小澄"},
                                   {"avatarUrl", base + QStringLiteral("/avatar.png")},
                                   {"studyGoal", "考研上岸 · 数学一 130+"}});
    });
    host.replyEnvelope("GET", QStringLiteral("/api/user/profile-summary"),
                       QJsonObject{{"phoneMasked", "138****8000"},
                                   {"level", 4},
                                   {"expInLevel", 160},
                                   {"expToNext", 300},
                                   {"todayMinutes", 45},
                                   {"dailyGoalMinutes", 60},
                                   {"joinDays", 120},
                                   {"partnerCount", 3},
                                   {"followingCount", 12},
                                   {"followerCount", 9},
                                   {"achievementCount", 6}});
    host.replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                       QJsonObject{{"todayStudyMinutes", 45},
                                   {"weeklyStudyMinutes", 380},
                                   {"todayCompletedTasks", 2},
                                   {"todayTotalTasks", 5},
                                   {"weeklyCompletionRate", 0.6},
                                   {"streakDays", 4},
                                   {"monthlyStudyMinutes", 1500}});
    host.replyEnvelope("GET", QStringLiteral("/api/statistics/trend"),
                       QJsonArray{QJsonObject{{"studyMinutes", 60}}, QJsonObject{{"studyMinutes", 30}}});
    host.replyEnvelope("GET", QStringLiteral("/api/partners/unread-count"), QJsonObject{{"count", 2}});
    host.replyEnvelope("GET", QStringLiteral("/api/notifications/unread-count"), 1);
    const QByteArray png = avatar();
    host.on("GET", QStringLiteral("/avatar.png"),
            [png](const test::FakeRequest &, test::FakeResponder r) { r.send(200, png, "image/png"); });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int openings = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString route = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/home");
    std::printf("load average at start: %s\n", bench::loadAverage().constData());

    // The host, on its own thread.
    QThread hostThread;
    hostThread.start();
    test::FakeServer *host = nullptr;
    QObject anchor;
    anchor.moveToThread(&hostThread);
    QMetaObject::invokeMethod(
        &anchor,
        [&host] {
            host = new test::FakeServer;
            host->listen();
            serve(*host);
        },
        Qt::BlockingQueuedConnection);

    test::ClientEnv env;
    bench::signInStudent(env, host->url(QStringLiteral("/api")), host->baseUrl());
    QTemporaryDir cacheDir;
    NetworkImageLoader::instance().setCacheDirectory(cacheDir.path());
    ProviderContainer *container = ProviderContainer::create();
    ShellSources::instance().bind(container);
    AppRouter router([] { return true; });
    AppRouter::setInstance(&router);
    router.go(route);
    auto appState = std::make_unique<BrenmoorAppState>(&router, nullptr, nullptr);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1280, 800);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Shell/BrenmoorApp.qml")));
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(appState.get())}}));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());

    enum class Phase { Settling, Slide, FillIn, Closing, Done };
    Phase phase = Phase::Settling;
    int opening = 0;
    QQuickItem *drawer = nullptr;
    std::vector<double> firstSlide, firstFill, slide, fill;
    std::vector<double> requestToFirstMs;
    bool seenMoving = false;
    QElapsedTimer sinceFrame, sinceRequest, sinceOpen;

    const auto request = [&] {
        ShellSources::instance().setDrawerToggle(true);
        sinceRequest.start();
        sinceFrame.start();
        seenMoving = false;
        phase = Phase::Slide;
        window.update();
    };
    const auto nextOpening = [&] {
        // Closed; the next opening once the close has run and settled.
        QTimer::singleShot(700, &app, [&] {
            if (opening >= openings) {
                phase = Phase::Done;
                QCoreApplication::quit();
                return;
            }
            request();
        });
    };

    const QMetaObject::Connection onFrame = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            switch (phase) {
            case Phase::Settling:
            case Phase::Closing:
            case Phase::Done:
                return;
            case Phase::Slide: {
                const double ms = double(sinceFrame.nsecsElapsed()) / 1e6;
                sinceFrame.start();
                const bool moving = drawer->isVisible();
                if (moving && !seenMoving) {
                    seenMoving = true;
                    requestToFirstMs.push_back(double(sinceRequest.nsecsElapsed()) / 1e6);
                }
                (opening == 0 ? firstSlide : slide).push_back(ms);
                if (drawer->x() >= 0) {
                    phase = Phase::FillIn;
                    sinceOpen.start();
                }
                window.update();
                return;
            }
            case Phase::FillIn: {
                const double ms = double(sinceFrame.nsecsElapsed()) / 1e6;
                sinceFrame.start();
                (opening == 0 ? firstFill : fill).push_back(ms);
                if (sinceOpen.elapsed() >= kFillInMs) {
                    ++opening;
                    phase = Phase::Closing;
                    ShellSources::instance().setDrawerToggle(true);
                    nextOpening();
                    return;
                }
                window.update();
                return;
            }
            }
        },
        Qt::QueuedConnection);
    window.show();
    // The route's page loads and enters first.
    QTimer::singleShot(2500, &app, [&] {
        drawer = test::findItem(window.contentItem(), QStringLiteral("drawer"));
        if (!drawer) {
            std::fprintf(stderr, "no drawer on %s\n", qPrintable(route));
            QCoreApplication::exit(1);
            return;
        }
        request();
    });
    QTimer::singleShot(300000, &app, [&] {
        std::fprintf(stderr, "time-out after %d openings\n", opening);
        QCoreApplication::exit(2);
    });
    const int status = QGuiApplication::exec();
    QObject::disconnect(onFrame);
    if (status == 0) {
        std::printf("route %s, openings: %d; request to first frame with the drawer: median %.1f ms, longest %.1f ms\n",
                    qPrintable(route), openings, bench::percentile(requestToFirstMs, 0.5),
                    requestToFirstMs.empty() ? 0.0
                                             : *std::max_element(requestToFirstMs.begin(), requestToFirstMs.end()));
        bench::reportFrames("first opening, slide", firstSlide);
        bench::reportFrames("first opening, fill-in", firstFill);
        bench::reportFrames("later openings, slide", slide);
        bench::reportFrames("later openings, fill-in", fill);
        std::printf("load average at end: %s\n", bench::loadAverage().constData());
    }
    window.hide();
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    appState.reset();
    ShellSources::instance().bind(nullptr);
    router.go(QStringLiteral("/"));
    AppRouter::setInstance(nullptr);
    QMetaObject::invokeMethod(
        &anchor, [&host] { delete host; }, Qt::BlockingQueuedConnection);
    hostThread.quit();
    hostThread.wait();
    return status;
}
