// Figures, not a timed test: the workbench from its creation to its first
// frame, and a resize sweep from 700 to 1,700 px in 1-px steps (the layout
// pass with every binding it moves, per step; median and worst), with a
// frame drawn every 50 steps. Prints the figures with the load average;
// asserts only that the columns follow the width. And the status bar's
// 1-s tick with a run active and 20 tabs open: the stage label alone is
// drawn again (no change of the workbench's state, so no layout pass).

#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workbench/workbench_status.h"
#include "support/fake_clock.h"
#include "support/quick_items.h"
#include "support/temp_prefs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace bm;

namespace {

// Keeps the first three fields of the file, the 1, 5 and 15 minute averages. Where the file cannot
// be opened, as on systems without /proc, the result is "?" and the figures still print.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

// Asks for a redraw, since an unchanged window may draw nothing, and runs events until a frame is
// swapped. It gives up after 5 s without failing the test. The window is the connection's context
// object, so the flag is set on the window's own thread even if the signal comes from a render
// thread.
void waitForFrame(QQuickWindow &window)
{
    auto drawn = std::make_shared<bool>(false);
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
    window.update();
    (void)QTest::qWaitFor([drawn] { return *drawn; }, 5000);
    QObject::disconnect(connection);
}

} // namespace

// Both cases open the whole workbench in a 1440 by 900 window, collect one sample per step or
// tick, sort the samples and print the median and the worst. No time is asserted, so a slow
// machine cannot fail them on speed.
class TestWorkbenchBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openAndResizeSweep()
    {
        test::FakeClock clock;
        test::TempPrefs prefs;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(1440, 900);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // The empty window draws once before the timer starts, which keeps the window's own first
        // showing out of the opening figure.
        waitForFrame(window);

        // Covers loading the QML, creating the items, sizing them and drawing the first frame.
        QElapsedTimer open;
        open.start();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nAchengWorkbench {}\n", QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(1440, 900));
        waitForFrame(window);
        const qint64 openMs = open.elapsed();

        auto *state = root->findChild<AchengWorkbenchState *>();
        QVERIFY(state);
        // After the first frame the workbench makes the narrow modes' parts
        // on an idle turn: timed here, and over before the sweep starts (as
        // before a user's first drag).
        double spareMs = 0;
        QElapsedTimer turn;
        // Each turn overwrites spareMs, so it ends as the length of the turn in which the parts
        // became wanted, not the sum of the turns. It stays 0 if they were wanted already. The
        // limit of 500 turns ends the loop if that never comes, and the check after it then fails.
        for (int i = 0; i < 500 && !state->sparePartsWanted(); ++i) {
            turn.start();
            QCoreApplication::processEvents();
            spareMs = double(turn.nsecsElapsed()) / 1e6;
        }
        QVERIFY(state->sparePartsWanted());
        waitForFrame(window);
        QList<double> steps;
        // The time comes first in the pair because pairs compare by their first member, which lets
        // the later sort rank by cost while the width travels along.
        QList<std::pair<double, int>> byWidth;
        QElapsedTimer step;
        // Both ends are included, so there are 1,001 steps. Only the root item changes width; the
        // window stays at 1440.
        for (int width = 700; width <= 1700; ++width) {
            step.start();
            root->setWidth(width);
            // polish() only schedules work, so the event turn that follows belongs inside the
            // timed stretch.
            window.contentItem()->polish();
            QCoreApplication::processEvents();
            steps << double(step.nsecsElapsed()) / 1e6;
            byWidth.append({steps.last(), width});
            // Draws at 700, 750 and so on up to 1700. The step's time is already stored, so
            // waiting for the frame does not count in it.
            if (width % 50 == 0)
                waitForFrame(window);
        }
        // The sweep ends at 1700 px, so these two checks describe the layout at that width.
        QCOMPARE(state->mode(), WbLayoutMode::wide);
        QCOMPARE(state->rightWidth(), 520.0);
        std::sort(steps.begin(), steps.end());
        // With 1,001 sorted samples, index 500 is the exact middle.
        const double median = steps.at(steps.size() / 2);
        const double worst = steps.last();
        // The slowest steps with the width they went to: the mode crossings
        // (760, 960, 1080, 1280) show here when they are what costs.
        std::sort(byWidth.begin(), byWidth.end(), std::greater<>());
        QStringList slowest;
        for (qsizetype i = 0; i < std::min<qsizetype>(5, byWidth.size()); ++i)
            slowest << QStringLiteral("%1 px %2 ms").arg(byWidth.at(i).second).arg(byWidth.at(i).first, 0, 'f', 2);
        qInfo().noquote() << QStringLiteral("workbench: first frame %1 ms; narrow parts made after it in %2 ms; "
                                            "resize step median %3 ms, worst %4 ms (%5 steps; slowest: %6); "
                                            "load average %7")
                                 .arg(openMs)
                                 .arg(spareMs, 0, 'f', 2)
                                 .arg(median, 0, 'f', 3)
                                 .arg(worst, 0, 'f', 3)
                                 .arg(steps.size())
                                 .arg(slowest.join(QStringLiteral(", ")))
                                 .arg(loadAverage());
        // The workbench is destroyed before the shared timeline is reset, so it is no longer there
        // to react to the reset.
        root.reset();
        runTimelineProvider().reset();
    }

    void stageTickWithARunAnd20Tabs()
    {
        test::FakeClock clock;
        test::TempPrefs prefs;
        runTimelineProvider().reset();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(1440, 900);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nAchengWorkbench {}\n", QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(1440, 900));
        auto *state = root->findChild<AchengWorkbenchState *>();
        auto *status = root->findChild<WorkbenchStatusModel *>();
        QVERIFY(state && status);
        for (int i = 0; i < 20; ++i) {
            WorkspaceItem tab;
            tab.id = QStringLiteral("local:/ws/file%1.py").arg(i);
            tab.title = QStringLiteral("file%1.py").arg(i);
            tab.localPath = QStringLiteral("/ws/file%1.py").arg(i);
            tab.content = QStringLiteral("print(%1)\n").arg(i);
            // The content is dereferenced here, so it has to be set first, as the line above does.
            state->adoptTab(tab, *tab.content);
        }
        // The run starts once the tabs are in place, and a frame is awaited so that the stage
        // label can be looked up and found ticking.
        runTimelineProvider().beginRun(9);
        waitForFrame(window);
        auto *label = test::findInItems<WbStageLabelState>(root.get());
        QVERIFY(label);
        QVERIFY(label->ticking());

        // The spies are attached after the setup, so the changes made by adopting tabs and
        // starting the run are not counted.
        QSignalSpy workbenchChanges(state, &AchengWorkbenchState::changed);
        QSignalSpy statusChanges(status, &WorkbenchStatusModel::changed);
        QSignalSpy labelChanges(label, &WbStageLabelState::textChanged);
        QList<double> ticks;
        QElapsedTimer tick;
        for (int i = 0; i < 120; ++i) {
            tick.start();
            // Moves the fake clock on by one second without waiting, so the 120 rounds cover two
            // minutes of run time.
            clock.advance(1000);
            window.contentItem()->polish();
            QCoreApplication::processEvents();
            ticks << double(tick.nsecsElapsed()) / 1e6;
            // Draws on rounds 0, 20, 40, 60, 80 and 100, again after the tick's time has been
            // stored.
            if (i % 20 == 0)
                waitForFrame(window);
        }
        // Zero signals from both models against 120 from the label show that a tick stays within
        // the label.
        QCOMPARE(workbenchChanges.size(), 0);
        QCOMPARE(statusChanges.size(), 0);
        QCOMPARE(labelChanges.size(), 120);
        // 120 ticks of 1,000 ms make 120 s, shown as 02:00. This holds only while nothing else
        // advances the clock after the run begins.
        QVERIFY(label->text().endsWith(QStringLiteral("02:00")));
        std::sort(ticks.begin(), ticks.end());
        // With 120 samples, index 60 is the upper of the two middle ones, not their average.
        qInfo().noquote() << QStringLiteral("status bar: stage tick median %1 ms, worst %2 ms (%3 ticks, 20 tabs); "
                                            "load average %4")
                                 .arg(ticks.at(ticks.size() / 2), 0, 'f', 3)
                                 .arg(ticks.last(), 0, 'f', 3)
                                 .arg(ticks.size())
                                 .arg(loadAverage());
        root.reset();
        runTimelineProvider().reset();
    }
};

QTEST_MAIN(TestWorkbenchBench)
#include "tst_workbench_bench.moc"
