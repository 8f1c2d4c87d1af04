// Figures, not a timed test: "全部" with 2,000 tasks from the fake server,
// from the answer leaving the server to the next frame, and from a course
// chip's tap to the next frame. Prints the figures with the load average;
// asserts only that the list shows what it should.

#include "screens/task/task_list_screen.h"
#include "task_world.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

// Milliseconds until the window has drawn the frame after `change` ran.
qint64 toNextFrame(QQuickWindow &window, const std::function<void()> &change,
                   const std::function<bool()> &ready)
{
    QElapsedTimer timer;
    timer.start();
    change();
    (void)QTest::qWaitFor(ready, 20000);
    auto drawn = std::make_shared<bool>(false);
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
    window.update();
    (void)QTest::qWaitFor([drawn] { return *drawn; }, 5000);
    QObject::disconnect(connection);
    return timer.elapsed();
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
        const QJsonObject answer{{QStringLiteral("items"), tasks}, {QStringLiteral("total"), 2000}};
        const qint64 answerMs = toNextFrame(
            window, [&] { world.api().held().first().sendEnvelope(answer); }, [&] { return !ctl->rangeLoading(); });
        QCOMPARE(ctl->openTasks().size() + ctl->doneTasks().size(), qsizetype(2000));

        const qint64 chipMs = toNextFrame(
            window,
            [&] { ctl->selectCourse(QStringLiteral("课程 3")); },
            [] { return true; });
        QCOMPARE(ctl->openTasks().size() + ctl->doneTasks().size(), qsizetype(250));

        qInfo("task list, 2000 tasks: answer to next frame %lld ms, chip tap to next frame %lld ms (load %s)",
              answerMs, chipMs, qPrintable(loadAverage()));
        page.reset();
        TaskWorld::settle();
    }
};

QTEST_MAIN(TestTaskListBench)
#include "tst_task_list_bench.moc"
