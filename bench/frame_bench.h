#pragma once

// Pieces shared by the benchmarks that drive pages in a window: the load
// average, frame intervals and their figures, each frame's split into the
// app's work and the renderer's share, a signed-in student, a window
// that shows a page of the app's QML module, a host serving on a thread of its own (a real
// service is another process, so its work must not land on the UI thread),
// a mouse click where a frame shows an item, a run of chip switches of a
// filtered list, and the CPU time this process has used.

#include "support/client_env.h"
#include "support/fake_server.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "utils/qml_components.h"
#include "utils/session_grant.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace bm::bench {

inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[at];
}

// Prints one line: count, median, 99th percentile, longest, over 16 ms.
inline void reportFrames(const char *what, const std::vector<double> &ms)
{
    const double longest = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    const long over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.0; });
    std::printf("%s: %zu frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld\n", what,
                ms.size(), percentile(ms, 0.5), percentile(ms, 0.99), longest, over);
}

inline void reportTimes(const char *what, const std::vector<double> &ms)
{
    const double longest = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    std::printf("%s: %zu times, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", what, ms.size(),
                percentile(ms, 0.5), percentile(ms, 0.99), longest);
}

// CPU time used by every thread of this process, in seconds.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time used by the threads of this process whose name starts with
// `prefix`, in seconds (Linux: /proc/self/task). Mesa's software renderer
// names its rasteriser threads "llvmpipe-N": on this machine they do the
// work a graphics card does elsewhere, so the benches report them apart.
inline double threadsCpuSeconds(const QByteArray &prefix)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0)
        return 0;
    double total = 0;
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(prefix))
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the name, which is in parentheses and may hold
        // spaces: utime and stime are the 12th and 13th of them.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += double(fields[11].toLongLong() + fields[12].toLongLong()) / double(ticks);
    }
    return total;
}

// Points the app's client at `apiBase`/`baseUrl` and stores the session of
// student 7 as a sign-in would.
inline void signInStudent(test::ClientEnv &env, const QString &apiBase, const QString &baseUrl)
{
    env.pointAt(apiBase, baseUrl);
    SessionGrant grant;
    grant.userId = 7;
    grant.token = QStringLiteral("tok-7");
    grant.refreshToken = QStringLiteral("refresh-7");
    test::waitFor(StorageUtil::acceptSession(grant));
}

// An engine that finds the app's QML module, and a window of `size` for the
// pages made in it.
class PageWindow
{
public:
    explicit PageWindow(QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(size);
    }
    PageWindow(const PageWindow &) = delete;
    PageWindow &operator=(const PageWindow &) = delete;

    // The page that `component` makes, laid over the whole window; none,
    // with the component's errors on stderr, when it does not load.
    std::unique_ptr<QQuickItem> place(QQmlComponent &component, const QVariantMap &properties = {})
    {
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!page) {
            std::fprintf(stderr, "the page did not load: %s\n", qPrintable(component.errorString()));
            return nullptr;
        }
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(window.width(), window.height()));
        return page;
    }
    // The same for the module's file `file`, e.g. "NotesScreen.qml".
    std::unique_ptr<QQuickItem> load(const QString &file, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
        return place(component, properties);
    }
    // The same for a few lines of QML over the module, e.g.
    // "ExamListScreen {}" ("import QtQuick" and "import Brenmoor" come first).
    std::unique_ptr<QQuickItem> make(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\n" + qml, QUrl());
        return place(component, properties);
    }
    // The first shown item named `name`, waiting up to `ms` for it; null
    // when none shows by then.
    QQuickItem *shown(const QString &name, int ms = 5000)
    {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (item = test::findItem(window.contentItem(), name, test::Visibility::VisibleOnly)); }, ms);
        return item;
    }
    // Shows the window; false when it is not exposed within 5 s.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QQmlEngine engine;
    QQuickWindow window;
};

// CPU time the calling thread has used, in nanoseconds: unlike the wall
// clock, it holds up on a busy machine.
inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Per recorded frame interval, in ms: the app's work (CPU), the renderer's
// share (CPU of its thread and wall time, the sync left out) and the sync's
// (CPU). See FrameMeter.
struct FrameWork {
    std::vector<double> app;
    std::vector<double> renderCpu;
    std::vector<double> renderWall;
    std::vector<double> syncCpu;
};

// The intervals between swapped frames of a window while recording. With
// `continuous` set, each frame asks for the next one, so the frames run back
// to back and an interval is what one frame costs, events handled between
// them included. `latency()` arms a stopwatch that the next frame stops:
// the time from an input to the frame that shows it.
//
// Each frame is also split into the app's work and the renderer's. The
// renderer's share is the time from `beforeFrameBegin` to the frame's end
// (`afterFrameEnd` or `frameSwapped`, whichever comes last), less the sync,
// taken on the thread that renders: the GUI thread under the basic render
// loop, a thread of its own under the threaded one. The app's work is the
// GUI thread's CPU time from one frame to the next (events, bindings,
// animations, polish) with the renderer's share taken out when it runs on
// that thread, and with the sync (the items' scene-graph updates, on the
// render thread while the GUI thread waits) added in when it does not.
// A software rasteriser draws on helper threads too: the renderer's CPU
// share counts only the thread that renders, its wall share the whole wait.
class FrameMeter
{
public:
    explicit FrameMeter(QQuickWindow &window)
        : m_window(window)
        , m_render(std::make_shared<RenderSide>())
    {
        m_render->guiThread = QThread::currentThread();
        // Queued to a receiver of its own: frames already posted when the
        // meter goes are dropped with it.
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &m_receiver, [this] { swapped(); }, Qt::QueuedConnection);
        // On the thread that renders, as the frame happens. The handlers
        // hold the shared state, so a frame still rendering when the meter
        // goes writes into state that outlives it.
        const std::shared_ptr<RenderSide> render = m_render;
        QObject::connect(
            &window, &QQuickWindow::beforeFrameBegin, &m_receiver, [render] { render->frameBegins(); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &m_receiver, [render] { render->syncBegins(); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterSynchronizing, &m_receiver, [render] { render->syncEnds(); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterFrameEnd, &m_receiver, [render] { render->frameEnds(false); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &m_receiver, [render] { render->frameEnds(true); },
            Qt::DirectConnection);
        m_clock.start();
    }
    FrameMeter(const FrameMeter &) = delete;
    FrameMeter &operator=(const FrameMeter &) = delete;

    // Records from the next frame on; with `continuous`, asks for it.
    void start(bool continuous)
    {
        m_continuous = continuous;
        m_recording = true;
        m_last = -1;
        m_lastCpu = -1;
        if (continuous)
            m_window.update();
    }
    void stop()
    {
        m_recording = false;
        m_continuous = false;
    }
    // Drops what was recorded so far.
    void clear()
    {
        intervals.clear();
        latencies.clear();
        work = {};
    }
    // Arms the stopwatch stopped by the next frame. A frame swapped before
    // whose report still waits in the queue is taken first: it must not
    // stop the watch.
    void latency()
    {
        takeSwaps();
        m_armedAt = m_clock.nsecsElapsed();
    }
    // Asks for a frame and runs the event loop until it is swapped, waking
    // for each event rather than polling with sleeps (which would add their
    // own delay to the figure): false when none comes within `ms`. With
    // `latency()` armed before the work, `latencies.back()` is then the time
    // from the work's start to the frame that shows it.
    bool waitForFrame(int ms = 5000)
    {
        takeSwaps();
        const qint64 before = frames;
        m_window.update();
        QDeadlineTimer deadline(ms);
        QTimer wake;
        wake.start(50);
        while (frames == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return frames > before;
    }
    // Called after each swapped frame (on the UI thread).
    std::function<void()> onFrame;

    // Where the frames were rendered: none until a frame has begun.
    std::optional<bool> renderedOnGuiThread() const
    {
        const int on = m_render->onGuiThread.load();
        return on < 0 ? std::nullopt : std::optional<bool>(on == 1);
    }
    // Whether the last frame ended with `frameSwapped` (after
    // `afterFrameEnd`), rather than the other way round.
    bool swapEndsFrame() const { return m_render->swapLast.load(); }

    std::vector<double> intervals;
    std::vector<double> latencies;
    FrameWork work;
    qint64 frames = 0;

private:
    // What the thread that renders records, read on the GUI thread.
    struct RenderSide {
        struct Span {
            qint64 wall = 0;
            qint64 cpu = 0;
            qint64 syncWall = 0;
            qint64 syncCpu = 0;
        };
        void frameBegins()
        {
            const qint64 wall = wallNs();
            const qint64 cpu = threadCpuNs();
            onGuiThread.store(QThread::currentThread() == guiThread ? 1 : 0);
            const std::lock_guard lock(mutex);
            open = true;
            extendable = false;
            beganWall = wall;
            beganCpu = cpu;
            current.wall = 0;
            current.cpu = 0;
        }
        void syncBegins()
        {
            const qint64 wall = wallNs();
            const qint64 cpu = threadCpuNs();
            const std::lock_guard lock(mutex);
            syncWallAt = wall;
            syncCpuAt = cpu;
        }
        void syncEnds()
        {
            const qint64 wall = wallNs();
            const qint64 cpu = threadCpuNs();
            const std::lock_guard lock(mutex);
            if (syncCpuAt < 0)
                return;
            // A sync outside a frame (none begun) still counts: it goes to
            // the next frame's share.
            current.syncWall += wall - syncWallAt;
            current.syncCpu += cpu - syncCpuAt;
            syncCpuAt = -1;
        }
        // At `afterFrameEnd` and at `frameSwapped`: the first closes the
        // frame, the other, coming after it, moves its end.
        void frameEnds(bool swap)
        {
            const qint64 wall = wallNs();
            const qint64 cpu = threadCpuNs();
            const std::lock_guard lock(mutex);
            if (open) {
                open = false;
                extendable = true;
                closedBySwap = swap;
                swapLast.store(swap);
                current.wall = wall - beganWall;
                current.cpu = cpu - beganCpu;
                done.push_back(current);
                current = {};
            } else if (extendable && swap != closedBySwap) {
                extendable = false;
                swapLast.store(swap);
                // Already taken by the GUI thread: the frame keeps the
                // first end.
                if (!done.empty()) {
                    done.back().wall = wall - beganWall;
                    done.back().cpu = cpu - beganCpu;
                }
            }
        }
        // The frames ended since the last call, summed; false when none.
        bool take(Span &sum)
        {
            const std::lock_guard lock(mutex);
            if (done.empty())
                return false;
            sum = {};
            for (const Span &s : done) {
                sum.wall += s.wall;
                sum.cpu += s.cpu;
                sum.syncWall += s.syncWall;
                sum.syncCpu += s.syncCpu;
            }
            done.clear();
            return true;
        }
        static qint64 wallNs()
        {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        }

        QThread *guiThread = nullptr;
        std::atomic<int> onGuiThread{-1};
        std::atomic<bool> swapLast{false};
        std::mutex mutex;
        bool open = false;
        bool extendable = false;
        bool closedBySwap = false;
        qint64 beganWall = 0;
        qint64 beganCpu = 0;
        qint64 syncWallAt = 0;
        qint64 syncCpuAt = -1;
        Span current;
        std::vector<Span> done;
    };

    // With BM_FRAME_TRACE set, each frame whose app work passes 16 ms is
    // told on stderr with the monotonic time of its end, so that a profile
    // taken alongside (`perf record -k CLOCK_MONOTONIC`) can be cut to it.
    static void traceLongFrame(qint64 appNs, qint64 guiNs)
    {
        static const bool on = qEnvironmentVariableIsSet("BM_FRAME_TRACE");
        if (!on || appNs <= 16'000'000)
            return;
        std::fprintf(stderr, "long frame: app %.2f ms (GUI thread %.2f ms), ends at %.6f s\n", double(appNs) / 1e6,
                     double(guiNs) / 1e6, double(RenderSide::wallNs()) / 1e9);
    }

    // Runs the reports of frames already swapped.
    void takeSwaps() { QCoreApplication::sendPostedEvents(&m_receiver, QEvent::MetaCall); }

    void swapped()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        RenderSide::Span render;
        const bool rendered = m_render->take(render);
        ++frames;
        if (m_armedAt >= 0) {
            latencies.push_back(double(now - m_armedAt) / 1e6);
            m_armedAt = -1;
        }
        if (m_recording) {
            if (m_last >= 0)
                intervals.push_back(double(now - m_last) / 1e6);
            if (m_lastCpu >= 0 && rendered) {
                const qint64 drawCpu = render.cpu - render.syncCpu;
                const qint64 gui = cpu - m_lastCpu;
                const bool sameThread = m_render->onGuiThread.load() == 1;
                const qint64 app = sameThread ? gui - drawCpu : gui + render.syncCpu;
                work.app.push_back(double(app) / 1e6);
                traceLongFrame(app, cpu - m_lastCpu);
                work.renderCpu.push_back(double(drawCpu) / 1e6);
                work.renderWall.push_back(double(render.wall - render.syncWall) / 1e6);
                work.syncCpu.push_back(double(render.syncCpu) / 1e6);
            }
            m_last = now;
            m_lastCpu = cpu;
        }
        if (onFrame)
            onFrame();
        if (m_continuous)
            m_window.update();
    }

    QQuickWindow &m_window;
    std::shared_ptr<RenderSide> m_render;
    QObject m_receiver;
    QElapsedTimer m_clock;
    bool m_continuous = false;
    bool m_recording = false;
    qint64 m_last = -1;
    qint64 m_lastCpu = -1;
    qint64 m_armedAt = -1;
};

// Prints, once per program, where the window's frames are rendered: the
// graphics API and whether the renderer has a thread of its own.
inline void reportRenderLoop(const QQuickWindow &window, const FrameMeter &meter)
{
    static bool told = false;
    const std::optional<bool> onGui = meter.renderedOnGuiThread();
    if (told || !onGui)
        return;
    told = true;
    const QSGRendererInterface *renderer = window.rendererInterface();
    const char *api = "?";
    if (renderer) {
        switch (renderer->graphicsApi()) {
        case QSGRendererInterface::OpenGL:
            api = "OpenGL";
            break;
        case QSGRendererInterface::Software:
            api = "software";
            break;
        case QSGRendererInterface::Vulkan:
            api = "Vulkan";
            break;
        default:
            api = "other";
            break;
        }
    }
    std::printf("render loop: %s, renderer on %s, frame ends at %s\n", api,
                *onGui ? "the GUI thread (basic loop)" : "a thread of its own (threaded loop)",
                meter.swapEndsFrame() ? "frameSwapped" : "afterFrameEnd");
}

// Prints, under a line of intervals, the split of those frames: the app's
// work per frame (median, 99th percentile, longest, over 16 ms), the
// renderer's share and the sync's.
inline void reportWork(const FrameWork &work)
{
    if (work.app.empty()) {
        std::printf("    app work per frame: no frame rendered with beforeFrameBegin\n");
        return;
    }
    reportFrames("    app work per frame (CPU)", work.app);
    reportTimes("    renderer's share (CPU of its thread)", work.renderCpu);
    reportTimes("    renderer's share (wall)", work.renderWall);
    reportTimes("    sync's share (CPU)", work.syncCpu);
}

// The same for a meter's frames, after the render loop once per program.
inline void reportWork(const QQuickWindow &window, const FrameMeter &meter)
{
    reportRenderLoop(window, meter);
    reportWork(meter.work);
}

// A fake host on a thread of its own; `setup` runs there once it listens.
class HostThread
{
public:
    explicit HostThread(const std::function<void(test::FakeServer &)> &setup)
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this, setup] {
                m_host = new test::FakeServer;
                m_host->listen();
                setup(*m_host);
            },
            Qt::BlockingQueuedConnection);
    }
    ~HostThread()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_host; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    HostThread(const HostThread &) = delete;
    HostThread &operator=(const HostThread &) = delete;

    QString apiBase() const { return m_host->url(QStringLiteral("/api")); }
    QString baseUrl() const { return m_host->baseUrl(); }

private:
    QThread m_thread;
    QObject m_anchor;
    test::FakeServer *m_host = nullptr;
};

// The frames of the window at rest for `ms`, drawn back to back: what a
// frame costs with nothing changing (on a software renderer, most of it is
// drawing the window), to read the figures under input against.
inline void reportAtRest(QQuickWindow &window, int ms = 2000)
{
    FrameMeter meter(window);
    meter.start(true);
    QTest::qWait(ms);
    meter.stop();
    reportFrames("  at rest, before the run below", meter.intervals);
    reportWork(window, meter);
}

// Clicks the centre of `item` as the window shows it; false when it lies
// outside the window.
inline bool clickAt(QQuickWindow &window, QQuickItem *item)
{
    if (!item)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (centre.x() < 0 || centre.y() < 0 || centre.x() >= window.width() || centre.y() >= window.height())
        return false;
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// What a run of chip switches measured: the intervals of the frames drawn
// back to back, the split of those frames, and the time from each click to
// the next frame.
struct SwitchFigures {
    std::vector<double> frames;
    std::vector<double> clicks;
    FrameWork work;
};

// A filtered list switched by its chips: prints the frames at rest, then
// clicks the chip named `chipPrefix` + key `switches` times, the keys taken
// from `keys` in turn, each once `switched(key)` holds for the one before,
// 400 ms apart, while the frames are drawn back to back. None (with a
// message) when a chip is not shown or does not switch within 5 s.
inline std::optional<SwitchFigures> measureSwitches(QQuickWindow &window, const QString &chipPrefix,
                                                    const QStringList &keys, int switches,
                                                    const std::function<bool(const QString &key)> &switched)
{
    reportAtRest(window);
    FrameMeter meter(window);
    meter.start(true);
    const auto chip = [&window](const QString &name) {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (item = test::findItem(window.contentItem(), name, test::Visibility::VisibleOnly)); }, 5000);
        return item;
    };
    for (int i = 0; i < switches; ++i) {
        const QString key = keys.at(i % keys.size());
        meter.latency();
        if (!clickAt(window, chip(chipPrefix + key))) {
            std::fprintf(stderr, "no chip %s\n", qPrintable(key));
            return std::nullopt;
        }
        if (!QTest::qWaitFor([&] { return switched(key); }, 5000)) {
            std::fprintf(stderr, "the chip %s did not switch\n", qPrintable(key));
            return std::nullopt;
        }
        QTest::qWait(400);
    }
    meter.stop();
    return SwitchFigures{meter.intervals, meter.latencies, meter.work};
}

} // namespace bm::bench
