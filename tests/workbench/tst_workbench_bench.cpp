// Figures, not a timed test: the workbench from its creation to its first
// frame, and a resize sweep from 700 to 1,700 px in 1-px steps (the layout
// pass with every binding it moves, per step; median and worst), with a
// frame drawn every 50 steps. Prints the figures with the load average;
// asserts only that the columns follow the width.

#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace bm;

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

void waitForFrame(QQuickWindow &window)
{
    auto drawn = std::make_shared<bool>(false);
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
    window.update();
    (void)QTest::qWaitFor([drawn] { return *drawn; }, 5000);
    QObject::disconnect(connection);
}

} // namespace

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
        waitForFrame(window);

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
        QList<double> steps;
        QElapsedTimer step;
        for (int width = 700; width <= 1700; ++width) {
            step.start();
            root->setWidth(width);
            window.contentItem()->polish();
            QCoreApplication::processEvents();
            steps << double(step.nsecsElapsed()) / 1e6;
            if (width % 50 == 0)
                waitForFrame(window);
        }
        QCOMPARE(state->mode(), WbLayoutMode::wide);
        QCOMPARE(state->rightWidth(), 520.0);
        std::sort(steps.begin(), steps.end());
        const double median = steps.at(steps.size() / 2);
        const double worst = steps.last();
        qInfo().noquote() << QStringLiteral("workbench: first frame %1 ms; resize step median %2 ms, worst %3 ms "
                                            "(%4 steps); load average %5")
                                 .arg(openMs)
                                 .arg(median, 0, 'f', 3)
                                 .arg(worst, 0, 'f', 3)
                                 .arg(steps.size())
                                 .arg(loadAverage());
        root.reset();
        runTimelineProvider().reset();
    }
};

QTEST_MAIN(TestWorkbenchBench)
#include "tst_workbench_bench.moc"
