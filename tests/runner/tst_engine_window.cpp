#include "engine_window.h"
#include "support/fake_clock.h"

#include <QQuickWindow>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace bm;

class TestEngineWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The window exists and is mapped, but stays transparent until the
    // first frame is on screen; then it is opaque, visible and active.
    // Where the platform needs no concealing the opacity is not touched.
    void revealedWithTheFirstFrame_data()
    {
        QTest::addColumn<bool>("conceal");
        QTest::newRow("concealed") << true;
        QTest::newRow("not concealed") << false;
    }
    void revealedWithTheFirstFrame()
    {
        QFETCH(bool, conceal);
        EngineWindow main(conceal);
        QSignalSpy revealed(&main, &EngineWindow::revealed);
        QQuickWindow window;
        window.setTitle(QStringLiteral("Brenmoor"));
        window.resize(320, 200);
        QVERIFY(!main.window());
        int framesBeforeReveal = -1;
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        connect(&main, &EngineWindow::revealed, this, [&] { framesBeforeReveal = int(frames.size()); });

        window.show();
        QCOMPARE(main.window(), &window);
        QCOMPARE(window.opacity(), conceal ? 0.0 : 1.0);
        QVERIFY(!main.isRevealed());

        QVERIFY(revealed.wait(10000));
        QVERIFY(framesBeforeReveal >= 1);
        QCOMPARE(window.opacity(), 1.0);
        QVERIFY(window.isVisible());
        QVERIFY(main.isRevealed());
        // Later frames change nothing.
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.update();
        QVERIFY(swapped.wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(revealed.size(), 1);
    }

    // A window whose first frame never comes is shown after the time-out
    // all the same, with the reason logged; a frame that comes in time
    // leaves the time-out nothing to do.
    void shownWithoutFrameAfterTimeOut_data()
    {
        QTest::addColumn<bool>("conceal");
        QTest::newRow("concealed") << true;
        QTest::newRow("not concealed") << false;
    }
    void shownWithoutFrameAfterTimeOut()
    {
        QFETCH(bool, conceal);
        bm::test::FakeClock clock;
        EngineWindow main(conceal);
        QSignalSpy revealed(&main, &EngineWindow::revealed);
        QQuickWindow window;
        window.resize(320, 200);
        // The native window exists but is never shown, so no frame comes.
        window.create();
        QCOMPARE(main.window(), &window);
        clock.advance(EngineWindow::kFirstFrameTimeoutMs - 1);
        QVERIFY(!main.isRevealed());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no first frame of the main window")));
        clock.advance(1);
        QVERIFY(main.isRevealed());
        QVERIFY(main.revealedWithoutFrame());
        QCOMPARE(revealed.size(), 1);
        QCOMPARE(window.opacity(), 1.0);
        QVERIFY(window.isVisible());
        // The frame that comes late changes nothing.
        QVERIFY(QTest::qWaitFor([&] { return window.isExposed(); }, 10000));
        window.update();
        QTest::qWait(50);
        QCOMPARE(revealed.size(), 1);
    }

    void frameInTimeLeavesTimeOutIdle()
    {
        bm::test::FakeClock clock;
        EngineWindow main(true);
        QQuickWindow window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return main.isRevealed(); }, 10000));
        QVERIFY(!main.revealedWithoutFrame());
        QCOMPARE(clock.activeTimerCount(), 0);
        clock.advance(EngineWindow::kFirstFrameTimeoutMs * 2);
        QVERIFY(!main.revealedWithoutFrame());
    }

    // The main window is the first Qt Quick window that gets a native
    // window; other windows are not touched.
    void adoptsOnlyTheFirstQuickWindow()
    {
        EngineWindow main(true);
        QRasterWindow plain;
        plain.show();
        QVERIFY(!main.window());
        QCOMPARE(plain.opacity(), 1.0);

        QQuickWindow hidden;
        QVERIFY(!main.window());
        QQuickWindow first;
        first.show();
        QQuickWindow second;
        second.show();
        QCOMPARE(main.window(), &first);
        QCOMPARE(second.opacity(), 1.0);
    }

    void activateBringsTheWindowBack_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("states");
        QTest::addColumn<int>("expectedStates");
        QTest::newRow("minimised") << true << int(Qt::WindowMinimized) << int(Qt::WindowNoState);
        QTest::newRow("minimised from maximised")
            << true << int(Qt::WindowMinimized | Qt::WindowMaximized) << int(Qt::WindowMaximized);
        QTest::newRow("hidden") << false << int(Qt::WindowNoState) << int(Qt::WindowNoState);
        QTest::newRow("behind others") << true << int(Qt::WindowNoState) << int(Qt::WindowNoState);
    }
    void activateBringsTheWindowBack()
    {
        QFETCH(bool, visible);
        QFETCH(int, states);
        QFETCH(int, expectedStates);
        EngineWindow main;
        QCOMPARE(main.activate(), false);

        QQuickWindow window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return main.isRevealed(); }, 10000));
        window.setWindowStates(Qt::WindowStates(states));
        window.setVisible(visible);

        QVERIFY(main.activate());
        QVERIFY(window.isVisible());
        QCOMPARE(int(window.windowStates()), expectedStates);
        QTRY_VERIFY(window.isActive());
    }
};

QTEST_MAIN(TestEngineWindow)
#include "tst_engine_window.moc"
