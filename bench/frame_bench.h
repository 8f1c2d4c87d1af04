#pragma once

// Pieces shared by the benchmarks that drive pages in a window: the load
// average, frame intervals and their figures, a signed-in student, a window
// that shows a page of the app's QML module, a host serving on a thread of its own (a real
// service is another process, so its work must not land on the UI thread),
// a mouse click where a frame shows an item, a run of chip switches of a
// filtered list, and the CPU time this process has used.

#include "support/client_env.h"
#include "support/fake_server.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "utils/session_grant.h"
#include "utils/storage_util.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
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
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/") + file));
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

// The intervals between swapped frames of a window while recording. With
// `continuous` set, each frame asks for the next one, so the frames run back
// to back and an interval is what one frame costs, events handled between
// them included. `latency()` arms a stopwatch that the next frame stops:
// the time from an input to the frame that shows it.
class FrameMeter
{
public:
    explicit FrameMeter(QQuickWindow &window)
        : m_window(window)
    {
        // Queued to a receiver of its own: frames already posted when the
        // meter goes are dropped with it.
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &m_receiver, [this] { swapped(); }, Qt::QueuedConnection);
        m_clock.start();
    }
    FrameMeter(const FrameMeter &) = delete;
    FrameMeter &operator=(const FrameMeter &) = delete;

    void start(bool continuous)
    {
        m_continuous = continuous;
        m_recording = true;
        m_last = -1;
        m_window.update();
    }
    void stop()
    {
        m_recording = false;
        m_continuous = false;
    }
    // Arms the stopwatch stopped by the next frame.
    void latency() { m_armedAt = m_clock.nsecsElapsed(); }
    // Called after each swapped frame (on the UI thread).
    std::function<void()> onFrame;

    std::vector<double> intervals;
    std::vector<double> latencies;
    qint64 frames = 0;

private:
    void swapped()
    {
        const qint64 now = m_clock.nsecsElapsed();
        ++frames;
        if (m_armedAt >= 0) {
            latencies.push_back(double(now - m_armedAt) / 1e6);
            m_armedAt = -1;
        }
        if (m_recording) {
            if (m_last >= 0)
                intervals.push_back(double(now - m_last) / 1e6);
            m_last = now;
        }
        if (onFrame)
            onFrame();
        if (m_continuous)
            m_window.update();
    }

    QQuickWindow &m_window;
    QObject m_receiver;
    QElapsedTimer m_clock;
    bool m_continuous = false;
    bool m_recording = false;
    qint64 m_last = -1;
    qint64 m_armedAt = -1;
};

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
// back to back, and the time from each click to the next frame.
struct SwitchFigures {
    std::vector<double> frames;
    std::vector<double> clicks;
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
    return SwitchFigures{meter.intervals, meter.latencies};
}

} // namespace bm::bench
