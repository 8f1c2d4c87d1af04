// Figures, not a timed test: "全部" with 2,000 tasks from the fake server,
// from the answer leaving the server to the next frame, and from a course
// chip's tap to the next frame (24 taps, the median and the worst), each as
// wall time and as the GUI thread's CPU time. Prints the figures with the load average;
// asserts only that the list shows what it should.

#include "screens/task/task_list_screen.h"
#include "task_world.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <time.h>
#include <vector>

using namespace bm;
using namespace bm::test;

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

// CPU time of this (the GUI) thread: the work itself, whatever else the
// machine runs.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds, waking for each event (no
// polling sleeps, which would add up to 10 ms a turn to the figures).
void spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct ToFrame {
    double wallMs = 0;
    double cpuMs = 0;
};

// Wall and CPU time until the window has drawn the frame after `change` ran.
ToFrame toNextFrame(QQuickWindow &window, const std::function<void()> &change, const std::function<bool()> &ready)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    change();
    spinUntil(ready, 20000);
    bool drawn = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
    window.update();
    spinUntil([&drawn] { return drawn; }, 5000);
    QObject::disconnect(connection);
    return {double(timer.nsecsElapsed()) / 1e6, cpuMs() - cpu};
}

} // namespace

class TestTaskListBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allScopeWithTwoThousandTasks()
    {
        TaskWorld world;
        world.serveToday({});
        QJsonArray tasks;
        for (int i = 0; i < 2000; ++i)
            tasks.append(TaskWorld::task(1000 + i, QStringLiteral("任务 %1").arg(i),
                                         i % 3 == 0 ? QStringLiteral("DONE") : QStringLiteral("TODO"),
                                         QStringLiteral("2026-01-07"), QStringLiteral("课程 %1").arg(i % 8)));
        world.api().stall("GET", QStringLiteral("/api/tasks"));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(1100, 800);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nTaskListScreen {}\n", QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(page, qPrintable(component.errorString()));
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(window.width(), window.height()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TaskListController *ctl = page->findChild<TaskListController *>();
        QVERIFY(ctl);

        ctl->setScope(TaskListController::All);
        QTRY_COMPARE(world.api().held().size(), qsizetype(1));
        // The answer's bytes are made before the clock starts: the figure is
        // the client's, from the answer leaving the server.
        const QJsonObject data{{QStringLiteral("items"), tasks}, {QStringLiteral("total"), 2000}};
        const QByteArray answerBody = QJsonDocument(QJsonObject{{QStringLiteral("code"), 200},
                                                                {QStringLiteral("message"), QStringLiteral("success")},
                                                                {QStringLiteral("data"), data},
                                                                {QStringLiteral("timestamp"), 0}})
                                          .toJson(QJsonDocument::Compact);
        const ToFrame answer = toNextFrame(
            window, [&] { world.api().held().first().send(200, answerBody); }, [&] { return !ctl->rangeLoading(); });
        QCOMPARE(ctl->openTasks().size() + ctl->doneTasks().size(), qsizetype(2000));

        // Course chips, one after the other, then every task again.
        std::vector<double> chipWall, chipCpu;
        for (int round = 0; round < 3; ++round) {
            for (int course = 0; course < 8; ++course) {
                const ToFrame chip = toNextFrame(
                    window, [&] { ctl->selectCourse(QStringLiteral("课程 %1").arg(course)); }, [] { return true; });
                QCOMPARE(ctl->openTasks().size() + ctl->doneTasks().size(), qsizetype(250));
                chipWall.push_back(chip.wallMs);
                chipCpu.push_back(chip.cpuMs);
            }
        }
        const ToFrame all = toNextFrame(
            window, [&] { ctl->clearCourseFilter(); }, [] { return true; });
        QCOMPARE(ctl->openTasks().size() + ctl->doneTasks().size(), qsizetype(2000));

        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        qInfo("task list, 2000 tasks (load %s; cpu: the GUI thread's CPU time):", qPrintable(loadAverage()));
        qInfo("  answer to next frame %.1f ms, cpu %.1f ms (goal < 100)", answer.wallMs, answer.cpuMs);
        qInfo("  course chip tap to next frame: median %.1f ms, cpu %.1f ms, worst %.1f ms of %zu (goal < 16)",
              median(chipWall), median(chipCpu), *std::max_element(chipWall.begin(), chipWall.end()), chipWall.size());
        qInfo("  \"全部\" chip back to 2000 tasks to next frame %.1f ms, cpu %.1f ms", all.wallMs, all.cpuMs);
        page.reset();
        TaskWorld::settle();
    }
};

QTEST_MAIN(TestTaskListBench)
#include "tst_task_list_bench.moc"
