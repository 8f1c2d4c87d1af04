// Press and swipe: the pointer velocity, the press spring with its kicks
// and callbacks, and the swipe's thresholds, directions and return, on
// virtual time with recorded haptics.

#include "kit_support.h"
#include "platform/haptics.h"
#include "support/fake_clock.h"
#include "widgets/spring_press.h"
#include "widgets/swipe_trigger.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

#include <cmath>

using namespace bm;
using bm::test::FakeClock;
using bm::test::sendMouse;

namespace {

// Feeds pointer samples and drags straight into the press and swipe areas and checks scale,
// offset, signals and recorded haptics. Two times run side by side: pointer timestamps are
// microseconds passed with each call, while springs and the long press move only when the
// FakeClock is advanced in milliseconds. Tests therefore act, advance the clock, then read the
// value. A haptics recorder is installed for the length of a scope where clicks matter. Only the
// last swipe test goes through real window mouse events.
struct HapticsScope {
    RecordingHaptics recorder;
    HapticsScope() { Haptics::setInstance(&recorder); }
    // The body runs before the member is destroyed, so the global pointer is cleared while the
    // recorder still exists.
    ~HapticsScope() { Haptics::setInstance(nullptr); }
};

} // namespace

// Qt Test runs each private slot; one ending in _data fills the table for the slot of the same
// name, which then runs once per row.
class PressSwipeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void velocityWindow();
    void releaseVelocity_data();
    void releaseVelocity();
    void pressWithoutActionNeverShrinks();
    void tapShrinksThenClicksThenCalls();
    void pressedScaleStopsAtLowerBound();
    void flickDirectionKicksTheSpring_data();
    void flickDirectionKicksTheSpring();
    void longPressTakesOver();
    void movingAwayCancelsTheTap();
    void swipeRelease_data();
    void swipeRelease();
    void swipeStopsAtLimitAndClicksOnArming();
    void swipeWithoutLaidOutChildOnlyReturns();
    void swipeByPointer_data();
    void swipeByPointer();
};

void PressSwipeTest::velocityWindow()
{
    FingerVelocity v;
    v.add(0, {0, 0});
    v.add(50'000, {0, 10});
    v.add(100'000, {0, 20});
    // The first sample is more than 80 ms older than the last: dropped.
    QCOMPARE(v.times.size(), 2);
    // The two samples left are 10 px and 50 ms apart: 10 / 0.05 s = 200 px/s.
    QCOMPARE(v.estimate(), QPointF(0, 200));
    // Never fewer than two samples, however old.
    FingerVelocity slow;
    slow.add(0, {0, 0});
    slow.add(1'000'000, {30, 40});
    QCOMPARE(slow.times.size(), 2);
    QCOMPARE(slow.estimate(), QPointF(30, 40));
}

void PressSwipeTest::releaseVelocity_data()
{
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<double>("velocity");
    QTest::newRow("one sample") << QList<QPointF>{{0, 0}} << QList<qint64>{0} << 0.0;
    QTest::newRow("still tap") << QList<QPointF>{{5, 5}, {5, 5}} << QList<qint64>{0, 60'000} << 0.0;
    // 40 px in 50 ms is 800 px/s, which maps to 0.5, so one unit of spring velocity stands for
    // 1600 px/s.
    QTest::newRow("down 800 px/s") << QList<QPointF>{{0, 0}, {0, 40}} << QList<qint64>{0, 50'000} << 0.5;
    QTest::newRow("up 800 px/s") << QList<QPointF>{{0, 40}, {0, 0}} << QList<qint64>{0, 50'000} << -0.5;
    // Only upward movement makes the result negative; with no vertical part the speed keeps a
    // positive sign.
    QTest::newRow("sideways counts as down") << QList<QPointF>{{0, 0}, {40, 0}} << QList<qint64>{0, 50'000} << 0.5;
    // 400 px in 50 ms is 8000 px/s, which would be 5 at the scale of the rows above, so the bound
    // of 1.6 takes over.
    QTest::newRow("fast clamps") << QList<QPointF>{{0, 0}, {0, 400}} << QList<qint64>{0, 50'000} << 1.6;
    QTest::newRow("fast up clamps") << QList<QPointF>{{0, 400}, {0, 0}} << QList<qint64>{0, 50'000} << -1.6;
    // Equal timestamps leave no time to divide by; the result has to be zero, not infinite.
    QTest::newRow("no time between") << QList<QPointF>{{0, 0}, {0, 40}} << QList<qint64>{10, 10} << 0.0;
}

void PressSwipeTest::releaseVelocity()
{
    QFETCH(QList<QPointF>, positions);
    QFETCH(QList<qint64>, times);
    QFETCH(double, velocity);
    FingerVelocity tracker;
    for (int i = 0; i < positions.size(); ++i)
        tracker.add(times[i], positions[i]);
    // The bm:: is needed: inside the class the plain name finds this test slot, which hides the
    // free function.
    QVERIFY(std::abs(bm::releaseVelocity(tracker) - velocity) < 1e-12);
    QCOMPARE(bm::releaseVelocity(std::nullopt), 0.0);
}

void PressSwipeTest::pressWithoutActionNeverShrinks()
{
    FakeClock clock;
    HapticsScope haptics;
    SpringPressArea press;
    press.pointerDown(0, {10, 10});
    clock.advance(300);
    // Nothing is connected to the area yet, so the press has no action and the scale stays at
    // rest.
    QCOMPARE(press.pressScale(), 1.0);
    QVERIFY(!press.pressed());
    // An action that is switched off counts as none.
    QSignalSpy taps(&press, &SpringPressArea::tap);
    // The spy above is already connected to tap, so this shows that the switch outweighs a
    // connected receiver.
    press.setTappable(false);
    press.pointerDown(0, {10, 10});
    clock.advance(300);
    press.pointerUp(50'000, {10, 10});
    QCOMPARE(press.pressScale(), 1.0);
    QCOMPARE(taps.count(), 0);
    QVERIFY(haptics.recorder.events.isEmpty());
}

void PressSwipeTest::tapShrinksThenClicksThenCalls()
{
    FakeClock clock;
    HapticsScope haptics;
    SpringPressArea press;
    QStringList order;
    connect(&press, &SpringPressArea::tap, &press, [&] {
        // Copies the haptics recorded up to the moment of the signal. If the click came after the
        // tap, the list would hold "tap" alone.
        order = haptics.recorder.events;
        order << QStringLiteral("tap");
    });
    press.pointerDown(0, {10, 10});
    QVERIFY(press.pressed());
    clock.advance(400);
    QVERIFY(std::abs(press.pressScale() - 0.96) < 0.002);
    press.pointerUp(400'000, {10, 10});
    QCOMPARE(order, (QStringList{QStringLiteral("selection"), QStringLiteral("tap")}));
    // No movement: no kick, so it returns without overshooting.
    double highest = 0;
    // Samples every 16 ms for 38 steps, 608 ms in all, because an overshoot between release and
    // rest would not show in the final value.
    for (int t = 0; t < 600; t += 16) {
        clock.advance(16);
        highest = std::max(highest, press.pressScale());
    }
    QCOMPARE(press.pressScale(), 1.0);
    QVERIFY(highest <= 1.0);

    // Without haptics: the tap alone.
    haptics.recorder.events.clear();
    press.setHaptic(false);
    press.pointerDown(0, {10, 10});
    press.pointerUp(30'000, {10, 10});
    QVERIFY(haptics.recorder.events.isEmpty());
}

void PressSwipeTest::pressedScaleStopsAtLowerBound()
{
    FakeClock clock;
    SpringPressArea press;
    // The empty receiver gives the press an action; without one it would not shrink at all.
    connect(&press, &SpringPressArea::tap, &press, [] {});
    press.setPressedScale(0.5);
    press.pointerDown(0, {0, 0});
    clock.advance(1000);
    // The requested 0.5 lies below minScale, so the settled scale must be the bound and not the
    // request.
    QCOMPARE(press.pressScale(), SpringPressArea::minScale);
}

void PressSwipeTest::flickDirectionKicksTheSpring_data()
{
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("overshoots");
    QTest::newRow("downward flick overshoots") << 60.0 << true;
    QTest::newRow("upward flick dips") << -60.0 << false;
}

void PressSwipeTest::flickDirectionKicksTheSpring()
{
    QFETCH(double, dy);
    QFETCH(bool, overshoots);
    FakeClock clock;
    SpringPressArea press;
    connect(&press, &SpringPressArea::tap, &press, [] {});
    press.pointerDown(0, {50, 50});
    // Lets the scale settle near 0.96 first, so that a later dip below it can only come from the
    // kick.
    clock.advance(400);
    // A quick flick at release: 3000 px/s.
    press.pointerMove(390'000, {50, 50});
    // dy is 60 or -60, so this is 30 px in 10 ms. The press at time 0 is outside the 80 ms window
    // and does not dilute the speed.
    press.pointerUp(400'000, {50, 50 + dy / 2});
    // Both start values lie on the far side of the expected scales, so the first sample replaces
    // them.
    double lowest = 2;
    double highest = 0;
    for (int t = 0; t < 800; t += 16) {
        clock.advance(16);
        lowest = std::min(lowest, press.pressScale());
        highest = std::max(highest, press.pressScale());
    }
    if (overshoots) {
        QVERIFY(highest > 1.0);
    } else {
        // The margin of 0.001 tells a real dip from the spring merely resting close to 0.96.
        QVERIFY(lowest < 0.96 - 0.001);
        QVERIFY(highest <= 1.0);
    }
    QCOMPARE(press.pressScale(), 1.0);
}

void PressSwipeTest::longPressTakesOver()
{
    FakeClock clock;
    HapticsScope haptics;
    SpringPressArea press;
    QSignalSpy taps(&press, &SpringPressArea::tap);
    QSignalSpy longPresses(&press, &SpringPressArea::longPress);
    press.pointerDown(0, {10, 10});
    // Takes the hold time from the platform's style hints, the same setting the long press is
    // expected to follow, instead of a fixed number.
    clock.advance(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    QCOMPARE(longPresses.count(), 1);
    QCOMPARE(haptics.recorder.events, QStringList{QStringLiteral("medium")});
    // The long press has used up this gesture, so the release must not add a tap. Its timestamp is
    // independent of the fake clock.
    press.pointerUp(2'000'000, {10, 10});
    QCOMPARE(taps.count(), 0);
    clock.advance(600);
    QCOMPARE(press.pressScale(), 1.0);
}

void PressSwipeTest::movingAwayCancelsTheTap()
{
    FakeClock clock;
    HapticsScope haptics;
    SpringPressArea press;
    QSignalSpy taps(&press, &SpringPressArea::tap);
    press.pointerDown(0, {10, 10});
    press.pointerMove(20'000, {10, 60});
    // The 50 px move ends the press at once, before the release; the release at the new place then
    // finds nothing to tap.
    QVERIFY(!press.pressed());
    press.pointerUp(40'000, {10, 60});
    QCOMPARE(taps.count(), 0);
    QVERIFY(haptics.recorder.events.isEmpty());
    // A release outside the area is no tap either.
    press.pointerDown(100'000, {10, 10});
    // The position equals the press point, so the false argument alone marks the release as
    // outside.
    press.pointerUp(120'000, {10, 10}, false);
    QCOMPARE(taps.count(), 0);
}

void PressSwipeTest::swipeRelease_data()
{
    QTest::addColumn<double>("drag");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<bool>("triggers");
    QTest::addColumn<int>("direction");
    const int startToEnd = SpringSwipeArea::StartToEnd;
    const int endToStart = SpringSwipeArea::EndToStart;
    // The child is 400 wide, so 120 is 30 %: too short by distance, and 200 px/s is too slow. The
    // direction is read only for rows that trigger.
    QTest::newRow("30 % slow") << 120.0 << 200.0 << false << 0;
    QTest::newRow("30 % fast") << 120.0 << 950.0 << true << startToEnd;
    // The speed has to exceed 900 px/s; equality does not count.
    QTest::newRow("exactly 900 px/s is not enough") << 120.0 << 900.0 << false << 0;
    QTest::newRow("40 % slow") << 160.0 << 0.0 << true << startToEnd;
    QTest::newRow("40 % to the left") << -160.0 << 0.0 << true << endToStart;
    // The speed counts by its size, but the direction follows the side the row is on: offset 100
    // gives StartToEnd although the fling goes left.
    QTest::newRow("right offset, fast left fling") << 100.0 << -1000.0 << true << startToEnd;
    QTest::newRow("no offset, fast fling") << 0.0 << 1000.0 << true << startToEnd;
    QTest::newRow("fast fling to the left from the left") << -20.0 << -1200.0 << true << endToStart;
}

void PressSwipeTest::swipeRelease()
{
    QFETCH(double, drag);
    QFETCH(double, velocity);
    QFETCH(bool, triggers);
    QFETCH(int, direction);
    FakeClock clock;
    HapticsScope haptics;
    QQuickWindow window;
    window.resize(600, 200);
    SpringSwipeArea swipe(window.contentItem());
    swipe.setSize({400, 60});
    // Declared after its parent so that it is destroyed first and detaches itself; in the other
    // order the parent would delete an object on the stack.
    QQuickItem child(&swipe);
    child.setSize({400, 60});
    swipe.setChild(&child);
    // The test moves the child itself, so at the release it sits at x = drag, where the reported
    // rectangle is expected.
    QObject::connect(&swipe, &SpringSwipeArea::offsetChanged, &child, [&] { child.setX(swipe.offset()); });

    QSignalSpy spy(&swipe, &SpringSwipeArea::trigger);
    swipe.dragStart();
    swipe.dragUpdate(drag);
    swipe.dragEnd(velocity);
    // Read without advancing the clock: the trigger comes from within dragEnd, not after the
    // return.
    QCOMPARE(spy.count(), triggers ? 1 : 0);
    if (triggers) {
        QCOMPARE(spy.first().at(0).toRectF(), QRectF(drag, 0, 400, 60));
        QCOMPARE(spy.first().at(1).value<SpringSwipeArea::Direction>(), SpringSwipeArea::Direction(direction));
    }
    // It always springs back to rest.
    clock.advance(2000);
    QCOMPARE(swipe.offset(), 0.0);
}

void PressSwipeTest::swipeStopsAtLimitAndClicksOnArming()
{
    FakeClock clock;
    HapticsScope haptics;
    QQuickWindow window;
    SpringSwipeArea swipe(window.contentItem());
    QQuickItem child(&swipe);
    child.setSize({400, 60});
    swipe.setChild(&child);
    swipe.dragStart();
    swipe.dragUpdate(500);
    // The drag asks for 500 px but stops at 62 % of the child's width, 248 px.
    QCOMPARE(swipe.offset(), 0.62 * 400);
    QVERIFY(swipe.armed());
    // Counts from the limited offset: 248 - 200 = 48, or 12 %, which disarms. Counted from the raw
    // 500 it would be 300 and still armed.
    swipe.dragUpdate(-200);
    QVERIFY(!swipe.armed());
    // One click for arming and one for disarming; staying at the limit adds none.
    QCOMPARE(haptics.recorder.events, (QStringList{QStringLiteral("selection"), QStringLiteral("selection")}));
    // A drag that starts while returning continues from where the row is.
    swipe.dragEnd(0);
    clock.advance(50);
    const double returning = swipe.offset();
    QVERIFY(returning > 0 && returning < 48);
    swipe.dragStart();
    // The offset must not change here: starting a drag has to stop the running return, or the row
    // would slide away under the finger.
    clock.advance(100);
    QCOMPARE(swipe.offset(), returning);
    swipe.dragUpdate(10);
    QCOMPARE(swipe.offset(), returning + 10);
}

void PressSwipeTest::swipeWithoutLaidOutChildOnlyReturns()
{
    FakeClock clock;
    SpringSwipeArea swipe;
    QQuickItem child(&swipe);
    child.setSize({400, 60});
    swipe.setChild(&child); // not in a window: not laid out
    QSignalSpy spy(&swipe, &SpringSwipeArea::trigger);
    swipe.dragStart();
    // Half of a width of 1 is 50 %, and the speed below is far over 900 px/s, so only the missing
    // layout keeps this from triggering.
    swipe.dragUpdate(0.5); // the width stays 1 until measured
    swipe.dragEnd(5000);
    QCOMPARE(spy.count(), 0);
    clock.advance(2000);
    QCOMPARE(swipe.offset(), 0.0);
}

void PressSwipeTest::swipeByPointer_data()
{
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<bool>("triggers");
    // 120 px (30 % of 400) in six steps of 20 px.
    QTest::newRow("slow release") << 100 << false; // 200 px/s
    QTest::newRow("fling") << 10 << true;          // 2000 px/s
}

void PressSwipeTest::swipeByPointer()
{
    QFETCH(int, stepMs);
    QFETCH(bool, triggers);
    FakeClock clock;
    HapticsScope haptics;
    QQuickWindow window;
    window.resize(600, 200);
    window.show();
    SpringSwipeArea swipe(window.contentItem());
    swipe.setSize({400, 60});
    QQuickItem child(&swipe);
    child.setSize({400, 60});
    swipe.setChild(&child);
    QSignalSpy spy(&swipe, &SpringSwipeArea::trigger);

    ulong t = 1000;
    QPointF at(100, 30);
    sendMouse(window, QEvent::MouseButtonPress, at, t);
    // Past the slop first; the row follows from there.
    at.rx() += 20;
    // The timestamp moves on by stepMs with every event, since the speed is derived from it; the
    // fake clock stands still.
    sendMouse(window, QEvent::MouseMove, at, t += stepMs);
    QVERIFY(swipe.dragging());
    for (int i = 0; i < 6; ++i) {
        at.rx() += 20;
        sendMouse(window, QEvent::MouseMove, at, t += stepMs);
    }
    // The pointer has moved 140 px, but the first 20 went to the slop, leaving six steps of 20.
    QCOMPARE(swipe.offset(), 120.0);
    sendMouse(window, QEvent::MouseButtonRelease, at, t += stepMs);
    QCOMPARE(spy.count(), triggers ? 1 : 0);
    clock.advance(2000);
    QCOMPARE(swipe.offset(), 0.0);
}

// The Q_OBJECT class lives in this source file, so its moc output has to be included after it.
QTEST_MAIN(PressSwipeTest)
#include "tst_press_swipe.moc"
