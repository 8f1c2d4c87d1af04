// The exam-English home against the stand-in service's demo data (the
// program brenmoor-standin, started on a free port, with the demo student
// signed in): the whole app root on "/home" in a 1280 × 800 window.
//
// 1. Idle CPU on the home: this process's CPU time (every thread) over 10 s
//    after the page has settled, as a share of one core, with the frames
//    drawn meanwhile and their split into the app's work and the
//    renderer's share.
// 2. "vu" clicked among the home's quick actions: the time from the click to
//    the first frame with the "/cet" page, and to the first frame showing
//    the stand-in's chapters. Goal: under 200 ms.
// 3. Idle CPU on "/cet", its dashed ring turning, measured as on the home;
//    then once more with the ring's stat hidden (its animation stops), and
//    once with the page's drifting colour blobs hidden, to tell the shares.
//    Goal: at most 5 % of one core above the home. Each figure is also
//    given without Mesa's software rasteriser threads ("llvmpipe-N"): on a
//    machine without a graphics card they draw every pixel, work that a
//    card does elsewhere.
//
// The service runs in its own process, so its work is not counted. The
// click is repeated `rounds` times (back to the home in between); the
// load average is printed with the figures.
//
//   cet_home_bench [rounds] [seconds]   (default 3 and 10; needs a display:
//                                        Xvfb, or QT_QPA_PLATFORM=offscreen)

#include "api/auth_api.h"
#include "frame_bench.h"
#include "platform/frame_pacer.h"
#include "providers/app_providers.h"
#include "screens/cet/cet_rings.h"
#include "shell/app.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "support/client_env.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "widgets/network_image.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>

using namespace bm;
using namespace bm::bench;

namespace {

// The stand-in program on a free port; its address once it listens.
std::optional<QString> startStandIn(QProcess &process)
{
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(BM_STANDIN),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")});
    if (!process.waitForStarted(10000))
        return std::nullopt;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains('\n') && clock.elapsed() < 20000 && process.state() == QProcess::Running) {
        if (process.waitForReadyRead(100))
            out += process.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("LISTENING 127.0.0.1:"))
        return std::nullopt;
    return QStringLiteral("http://") + QString::fromLatin1(line.mid(int(qstrlen("LISTENING "))));
}

struct Idle {
    double corePercent = 0;
    // Of corePercent: Mesa's software rasteriser threads (no graphics card
    // here; elsewhere that work is the card's).
    double rasterPercent = 0;
    double framesPerSecond = 0;
    // The frames the page asked for by itself, split into the app's work
    // and the renderer's.
    FrameWork work;
};

Idle idleFor(FrameMeter &meter, int seconds)
{
    meter.clear();
    meter.start(false);
    const qint64 framesBefore = meter.frames;
    const double cpuBefore = processCpuSeconds();
    const double rasterBefore = threadsCpuSeconds("llvmpipe");
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    meter.stop();
    return {100.0 * (processCpuSeconds() - cpuBefore) / wallSeconds,
            100.0 * (threadsCpuSeconds("llvmpipe") - rasterBefore) / wallSeconds,
            double(meter.frames - framesBefore) / wallSeconds, meter.work};
}

QQuickItem *chapterShown(QQuickWindow &window)
{
    return test::findVisible(window.contentItem(), [](QQuickItem *item) {
        return item->objectName().startsWith(QLatin1String("cetChapter_"));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    std::printf("load average at start: %s\n", loadAverage().constData());

    QProcess standIn;
    const std::optional<QString> base = startStandIn(standIn);
    if (!base) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    test::ClientEnv env;
    env.pointAt(*base + QStringLiteral("/api"), *base);
    const ApiResponse<AuthResponse> signedIn =
        test::waitFor(AuthApi().login(QStringLiteral("13800138000"), QStringLiteral("chengyu2024")));
    if (!signedIn.data) {
        std::fprintf(stderr, "the demo student could not sign in\n");
        return 1;
    }
    test::waitFor(StorageUtil::acceptSession(signedIn.data->sessionGrant()));
    QTemporaryDir cacheDir;
    NetworkImageLoader::instance().setCacheDirectory(cacheDir.path());
    ProviderContainer *container = ProviderContainer::create();
    ShellSources::instance().bind(container);
    AppRouter router([] { return true; });
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/home"));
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
    auto *rootItem = qobject_cast<QQuickItem *>(root.get());
    rootItem->setParentItem(window.contentItem());
    rootItem->setSize(window.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    FrameMeter meter(window);
    // Paced as the app's main window is; after the meter, so that the
    // meter's frame ends before the pacer's wait.
    FramePacer::attach(&window);
    int status = 0;
    std::vector<double> toPage, toChapters;
    std::vector<Idle> home, cet, cetStill, cetNoBlobs;
    for (int round = 0; round < rounds && status == 0; ++round) {
        QQuickItem *vu = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                vu = test::findVisible(window.contentItem(), [](QQuickItem *item) {
                    return item->objectName().startsWith(QLatin1String("homeQuickAction"))
                        && item->property("label").toString() == QLatin1String("vu");
                });
                return vu != nullptr;
            },
            20000);
        if (!vu) {
            std::fprintf(stderr, "no \"vu\" on the home\n");
            status = 1;
            break;
        }
        QTest::qWait(3000); // the home's loads and entrance
        home.push_back(idleFor(meter, seconds));

        QElapsedTimer sinceClick;
        double pageMs = -1;
        double chaptersMs = -1;
        meter.onFrame = [&] {
            if (pageMs < 0
                && test::findItem(window.contentItem(), QStringLiteral("cetScroll"), test::Visibility::VisibleOnly))
                pageMs = double(sinceClick.nsecsElapsed()) / 1e6;
            if (chaptersMs < 0 && chapterShown(window))
                chaptersMs = double(sinceClick.nsecsElapsed()) / 1e6;
        };
        sinceClick.start();
        if (!clickAt(window, vu)) {
            std::fprintf(stderr, "\"vu\" lies outside the window\n");
            status = 1;
            break;
        }
        window.update();
        if (!QTest::qWaitFor([&] { return chaptersMs >= 0; }, 20000)) {
            std::fprintf(stderr, "\"/cet\" did not show its chapters\n");
            status = 1;
            break;
        }
        meter.onFrame = nullptr;
        toPage.push_back(pageMs);
        toChapters.push_back(chaptersMs);
        std::printf("round %d: click to the page %.1f ms, to the chapters %.1f ms\n", round + 1, pageMs, chaptersMs);

        QTest::qWait(3000);
        cet.push_back(idleFor(meter, seconds));
        QQuickItem *ring = test::findVisible(window.contentItem(),
                                             [](QQuickItem *item) { return qobject_cast<CetDashedRing *>(item); });
        if (ring && ring->parentItem()) {
            ring->parentItem()->setVisible(false);
            QTest::qWait(500);
            cetStill.push_back(idleFor(meter, seconds));
            ring->parentItem()->setVisible(true);
        }
        // And with the page's drifting colour blobs hidden (their animations
        // stop with them), to tell their share.
        QQuickItem *blobs = test::findVisible(window.contentItem(), [](QQuickItem *item) {
            return QByteArray(item->metaObject()->className()).startsWith("AmbientBlobs");
        });
        if (blobs) {
            blobs->setVisible(false);
            QTest::qWait(500);
            cetNoBlobs.push_back(idleFor(meter, seconds));
            blobs->setVisible(true);
        }
        router.go(QStringLiteral("/home"));
        QTest::qWait(1500);
    }

    if (status == 0) {
        std::printf("rounds: %d, idle windows of %d s (load average %s)\n", rounds, seconds, loadAverage().constData());
        reportTimes("\"vu\" click to the first frame of \"/cet\"", toPage);
        reportTimes("\"vu\" click to the first frame with the chapters", toChapters);
        const auto line = [](const char *what, const std::vector<Idle> &runs) {
            std::vector<double> cpu, raster, fps;
            std::printf("%s: CPU", what);
            for (const Idle &i : runs) {
                cpu.push_back(i.corePercent);
                raster.push_back(i.corePercent - i.rasterPercent);
                fps.push_back(i.framesPerSecond);
                std::printf(" %.1f", i.corePercent);
            }
            std::printf(" %% of one core (median %.1f), %.1f frames/s\n", percentile(cpu, 0.5), percentile(fps, 0.5));
            std::printf("    without the software rasteriser's threads:");
            for (const double r : raster)
                std::printf(" %.1f", r);
            std::printf(" %% of one core (median %.1f)\n", percentile(raster, 0.5));
            FrameWork all;
            for (const Idle &i : runs) {
                all.app.insert(all.app.end(), i.work.app.begin(), i.work.app.end());
                all.renderCpu.insert(all.renderCpu.end(), i.work.renderCpu.begin(), i.work.renderCpu.end());
                all.renderWall.insert(all.renderWall.end(), i.work.renderWall.begin(), i.work.renderWall.end());
                all.syncCpu.insert(all.syncCpu.end(), i.work.syncCpu.begin(), i.work.syncCpu.end());
            }
            reportWork(all);
        };
        reportRenderLoop(window, meter);
        line("idle on the home", home);
        line("idle on \"/cet\"", cet);
        line("idle on \"/cet\", the ring's stat hidden", cetStill);
        line("idle on \"/cet\", the drifting blobs hidden", cetNoBlobs);
        std::vector<double> homeCpu, cetCpu, homeOwn, cetOwn;
        for (const Idle &i : home) {
            homeCpu.push_back(i.corePercent);
            homeOwn.push_back(i.corePercent - i.rasterPercent);
        }
        for (const Idle &i : cet) {
            cetCpu.push_back(i.corePercent);
            cetOwn.push_back(i.corePercent - i.rasterPercent);
        }
        std::printf("\"/cet\" above the home: %.1f %% of one core (goal at most 5); without the software "
                    "rasteriser's threads: %.1f %%\n",
                    percentile(cetCpu, 0.5) - percentile(homeCpu, 0.5),
                    percentile(cetOwn, 0.5) - percentile(homeOwn, 0.5));
    }
    std::printf("load average at end: %s\n", loadAverage().constData());
    meter.onFrame = nullptr;
    window.hide();
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    appState.reset();
    ShellSources::instance().bind(nullptr);
    router.go(QStringLiteral("/"));
    AppRouter::setInstance(nullptr);
    standIn.kill();
    standIn.waitForFinished();
    return status;
}
