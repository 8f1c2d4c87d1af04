// Endless decorative motion on the decorative clock: it steps at a low rate
// of its own, draws nothing while its item or window is hidden, while the
// window is inactive or while motion is reduced, and resumes where it stood.

#include "support/fake_clock.h"
#include "widgets/breathing.h"
#include "widgets/decorative_motion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace bm;
using bm::test::FakeClock;

namespace {

// A square that drifts across its window with a decorative motion, and a
// second window that can take the activation away.
class Scene
{
public:
    Scene()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_window.resize(320, 200);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item {\n"
                          "    anchors.fill: parent\n"
                          "    Rectangle {\n"
                          "        objectName: 'square'\n"
                          "        id: square\n"
                          "        width: 40; height: 40; color: 'tomato'\n"
                          "        x: 200 * drift.phase\n"
                          "        DecorativeMotion { id: drift; objectName: 'drift'; item: square; period: 2000 }\n"
                          "    }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/Brenmoor/DecorativeProbe.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root)
            qFatal("%s", qPrintable(component.errorString()));
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(320, 200));
        QObject::connect(
            &m_window, &QQuickWindow::frameSwapped, &m_window, [this] { ++m_frames; }, Qt::DirectConnection);
    }

    bool showActive()
    {
        m_window.show();
        m_window.requestActivate();
        return QTest::qWaitForWindowExposed(&m_window) && QTest::qWaitForWindowActive(&m_window);
    }

    QQuickWindow &window() { return m_window; }
    // Runs `motion` on an item of its own beside the square.
    void addMotion(QQuickItem &item, DecorativeMotion &motion)
    {
        item.setParentItem(m_window.contentItem());
        motion.setItem(&item);
        motion.componentComplete();
    }
    QQuickItem *square() const { return m_root->findChild<QQuickItem *>(QStringLiteral("square")); }
    DecorativeMotion *motion() const { return m_root->findChild<DecorativeMotion *>(QStringLiteral("drift")); }
    int frames() const { return m_frames.loadRelaxed(); }
    void resetFrames() { m_frames.storeRelaxed(0); }

    // Lets the window draw whatever it has pending (the frame of the last
    // change itself), then starts counting afresh.
    void drainFrames()
    {
        FakeClock::settle();
        QTest::qWait(100);
        resetFrames();
    }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
    QAtomicInt m_frames = 0;
};

// A second of virtual time, frame by frame of the decorative clock, with the
// event loop running between the steps.
void runOneSecond(FakeClock &clock)
{
    for (int t = 0; t < 1000; t += int(DecorativeClock::kFrameMs)) {
        clock.advance(DecorativeClock::kFrameMs);
        FakeClock::settle();
    }
}

} // namespace

class DecorativeMotionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        MotionSettings::overrideAnimationsDisabled(std::nullopt);
        MotionSettings::setTestBinding(false);
        DecorativeClock::instance().synchroniseAll();
    }

    void sweepGoesForthAndBack()
    {
        DecorativeMotion motion;
        QCOMPARE(motion.sweep(0, 1000), 0.0);
        QCOMPARE(motion.sweep(500, 1000), 0.5);
        QCOMPARE(motion.sweep(1000, 1000), 1.0);
        QCOMPARE(motion.sweep(1500, 1000), 0.5);
        QCOMPARE(motion.sweep(2000, 1000), 0.0);
        QCOMPARE(motion.cycle(2500, 1000), 0.5);
        const QEasingCurve eased(QEasingCurve::InOutQuad);
        QCOMPARE(motion.sweep(250, 1000, eased), eased.valueForProgress(0.25));
        QCOMPARE(motion.sweep(1250, 1000, eased), 1.0 - eased.valueForProgress(0.25));
    }

    // Shown and active, the motion steps at the decorative clock's rate (not
    // the display's): about fifteen steps and frames a second.
    void stepsAtTheLowRate()
    {
        FakeClock clock;
        Scene scene;
        QVERIFY(scene.showActive());
        DecorativeMotion *motion = scene.motion();
        QVERIFY(motion);
        QTRY_VERIFY(motion->isActive());
        QVERIFY(DecorativeClock::instance().isTicking());
        QCOMPARE(clock.activeIntervals(), QList<qint64>{DecorativeClock::kFrameMs});

        QSignalSpy steps(motion, &DecorativeMotion::timeChanged);
        scene.drainFrames();
        runOneSecond(clock);
        QVERIFY2(steps.count() >= 10 && steps.count() <= 20, qPrintable(QString::number(steps.count())));
        QCOMPARE(motion->time(), double(16 * DecorativeClock::kFrameMs));
        // The steps were drawn.
        QTRY_VERIFY(scene.frames() > 0);
        QVERIFY(scene.square()->x() > 0);
    }

    // Under each of these conditions a second of time draws no frame and
    // the motion stands still; once the condition ends it goes on from
    // where it stood.
    void stillWhileNotShown_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("item hidden (its page not shown)") << QStringLiteral("item");
        QTest::newRow("window inactive") << QStringLiteral("inactive");
        QTest::newRow("window hidden") << QStringLiteral("window");
        QTest::newRow("not running") << QStringLiteral("running");
        QTest::newRow("platform reduces motion") << QStringLiteral("reduced");
    }
    void stillWhileNotShown()
    {
        QFETCH(QString, condition);
        FakeClock clock;
        Scene scene;
        QVERIFY(scene.showActive());
        DecorativeMotion *motion = scene.motion();
        QTRY_VERIFY(motion->isActive());
        clock.advance(5 * DecorativeClock::kFrameMs);
        const double before = motion->time();
        QVERIFY(before > 0);

        QQuickWindow other;
        other.resize(100, 100);
        if (condition == QLatin1String("item")) {
            scene.square()->setVisible(false);
        } else if (condition == QLatin1String("inactive")) {
            other.show();
            other.requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QTRY_VERIFY(!scene.window().isActive());
        } else if (condition == QLatin1String("window")) {
            scene.window().hide();
        } else if (condition == QLatin1String("running")) {
            motion->setRunning(false);
        } else {
            MotionSettings::overrideAnimationsDisabled(true);
            DecorativeClock::instance().synchroniseAll();
        }
        QVERIFY(!motion->isActive());
        QVERIFY(!DecorativeClock::instance().isTicking());

        scene.drainFrames();
        runOneSecond(clock);
        QTest::qWait(100);
        QCOMPARE(scene.frames(), 0);
        QCOMPARE(motion->time(), before);

        // Back: it resumes where it stood, without a jump.
        if (condition == QLatin1String("item")) {
            scene.square()->setVisible(true);
        } else if (condition == QLatin1String("inactive")) {
            other.hide();
            QVERIFY(scene.showActive());
        } else if (condition == QLatin1String("window")) {
            QVERIFY(scene.showActive());
        } else if (condition == QLatin1String("running")) {
            motion->setRunning(true);
        } else {
            MotionSettings::overrideAnimationsDisabled(std::nullopt);
            DecorativeClock::instance().synchroniseAll();
        }
        QTRY_VERIFY(motion->isActive());
        clock.advance(DecorativeClock::kFrameMs);
        QCOMPARE(motion->time(), before + double(DecorativeClock::kFrameMs));
    }

    // A slow motion (a drift or a breath of seconds) steps on the slow tick,
    // about four times a second: alone, the clock's timer itself runs slow;
    // beside a quick motion each slow step falls on a quick one, so both are
    // drawn in the same frame. Its time is still the clock's, so its path
    // and period stay.
    void slowMotionStepsOnTheSlowTick_data()
    {
        QTest::addColumn<bool>("besideQuick");
        QTest::newRow("alone") << false;
        QTest::newRow("beside a quick motion") << true;
    }
    void slowMotionStepsOnTheSlowTick()
    {
        QFETCH(bool, besideQuick);
        FakeClock clock;
        Scene scene;
        QVERIFY(scene.showActive());
        DecorativeMotion *slow = scene.motion();
        slow->setSlow(true);
        QQuickItem extra;
        DecorativeMotion quick;
        if (besideQuick)
            scene.addMotion(extra, quick);
        QTRY_VERIFY(slow->isActive());
        QCOMPARE(quick.isActive(), besideQuick);
        const qint64 interval = besideQuick ? DecorativeClock::kFrameMs : DecorativeClock::kSlowFrameMs;
        QCOMPARE(clock.activeIntervals(), QList<qint64>{interval});

        const qint64 start = clock.monotonicMs();
        const double before = slow->time();
        QList<qint64> slowAt;
        QList<qint64> quickAt;
        QObject::connect(slow, &DecorativeMotion::timeChanged, slow, [&] { slowAt << clock.monotonicMs(); });
        QObject::connect(&quick, &DecorativeMotion::timeChanged, &quick, [&] { quickAt << clock.monotonicMs(); });
        for (int i = 0; i < 30; ++i)
            clock.advance(DecorativeClock::kFrameMs);

        QCOMPARE(slowAt.size(), 30 / 4);
        for (int i = 0; i < slowAt.size(); ++i)
            QCOMPARE(slowAt[i], start + (i + 1) * DecorativeClock::kSlowFrameMs);
        QCOMPARE(slow->time(), before + double(slowAt.last() - start));
        if (besideQuick) {
            QCOMPARE(quickAt.size(), 30);
            for (qint64 at : std::as_const(slowAt))
                QVERIFY(quickAt.contains(at));
        }

        // The quick motion gone, the clock ticks at the slow rate alone.
        extra.setVisible(false);
        QCOMPARE(clock.activeIntervals(), QList<qint64>{DecorativeClock::kSlowFrameMs});
    }

    // The ambience (slow motions) comes to rest after a while without input
    // and goes on where it stood at the next input from the window system;
    // quick motions keep running, and events the app sends itself wake
    // nothing.
    void ambienceRestsWithoutInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("pointer moved") << QStringLiteral("move");
        QTest::newRow("key pressed") << QStringLiteral("key");
        QTest::newRow("button pressed") << QStringLiteral("press");
    }
    void ambienceRestsWithoutInput()
    {
        QFETCH(QString, input);
        FakeClock clock;
        Scene scene;
        QVERIFY(scene.showActive());
        DecorativeMotion *slow = scene.motion();
        slow->setSlow(true);
        QQuickItem extra;
        DecorativeMotion quick;
        scene.addMotion(extra, quick);
        // A quick motion marked ambient keeps its rate but rests.
        DecorativeMotion ambientQuick;
        ambientQuick.setAmbient(true);
        scene.addMotion(extra, ambientQuick);
        // A breath steps on a clock of its own and rests with the rest.
        WbBreathingState breath;
        breath.setItem(&extra);
        breath.componentComplete();
        QTRY_VERIFY(slow->isActive());
        QVERIFY(quick.isActive());
        QVERIFY(breath.breathing());
        QVERIFY(ambientQuick.isActive());
        QVERIFY(!DecorativeClock::instance().isResting());
        // Until it rests, the ambient quick motion steps on every quick tick.
        const double ambientBefore = ambientQuick.time();
        clock.advance(DecorativeClock::kFrameMs);
        QCOMPARE(ambientQuick.time(), ambientBefore + double(DecorativeClock::kFrameMs));

        const auto advanceBy = [&](qint64 ms) {
            for (qint64 t = 0; t < ms; t += DecorativeClock::kFrameMs)
                clock.advance(DecorativeClock::kFrameMs);
        };
        advanceBy(DecorativeClock::kRestAfterMs - 2 * DecorativeClock::kSlowFrameMs);
        QVERIFY(slow->isActive());
        advanceBy(3 * DecorativeClock::kSlowFrameMs);
        QVERIFY(DecorativeClock::instance().isResting());
        QVERIFY(!slow->isActive());
        QVERIFY(quick.isActive());
        QVERIFY(!ambientQuick.isActive());
        QVERIFY(!breath.breathing());
        QCOMPARE(breath.scale(), 1.0);
        const double restingAt = slow->time();
        const double quickBefore = quick.time();
        advanceBy(2000);
        QCOMPARE(slow->time(), restingAt);
        QVERIFY(quick.time() > quickBefore);

        // A move the app makes up (as Qt Quick does for hover after a frame).
        QMouseEvent made(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&scene.window(), &made);
        QVERIFY(DecorativeClock::instance().isResting());

        if (input == QLatin1String("move")) {
            QTest::mouseMove(&scene.window(), QPoint(30, 30));
        } else if (input == QLatin1String("key")) {
            QTest::keyClick(&scene.window(), Qt::Key_Shift);
        } else {
            QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 180));
        }
        QTRY_VERIFY(!DecorativeClock::instance().isResting());
        QVERIFY(slow->isActive());
        QVERIFY(ambientQuick.isActive());
        QVERIFY(breath.breathing());
        // It goes on from where it stood, at the next slow tick.
        advanceBy(DecorativeClock::kSlowFrameMs);
        QVERIFY(slow->time() > restingAt);
        QVERIFY(slow->time() <= restingAt + double(DecorativeClock::kSlowFrameMs));
    }

    // Two motions share one clock; the clock stops with the last of them.
    void oneSharedClock()
    {
        FakeClock clock;
        Scene first;
        QVERIFY(first.showActive());
        QQuickItem extra;
        DecorativeMotion second;
        first.addMotion(extra, second);
        QTRY_VERIFY(first.motion()->isActive());
        QVERIFY(second.isActive());
        QCOMPARE(DecorativeClock::instance().activeCount(), 2);
        QCOMPARE(clock.activeTimerCount(), 1);
        extra.setVisible(false);
        QVERIFY(DecorativeClock::instance().isTicking());
        first.square()->setVisible(false);
        QVERIFY(!DecorativeClock::instance().isTicking());
        QCOMPARE(clock.activeTimerCount(), 0);
    }
};

QTEST_MAIN(DecorativeMotionTest)
#include "tst_decorative_motion.moc"
