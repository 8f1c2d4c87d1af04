// The kit's timed motion on virtual time: the animation controller and its
// springs, the entrances, the breathing scale and the count-up.

#include "support/fake_clock.h"
#include "widgets/animation_controller.h"
#include "widgets/breathing.h"
#include "widgets/count_up.h"
#include "widgets/entrance.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace bm;
using bm::test::FakeClock;

// Checks timed motion by moving a fake clock forward by hand, so that a test spanning seconds runs
// at once and gives the same values on each run. The timed tests declare the clock before the
// object it drives, so the clock also outlives that object. Most of them then configure the
// object, start it, advance by exact milliseconds and read value, phase or text. The spring
// mathematics, the frame calculation and the stagger delays are plain functions and are checked
// without a clock.
class MotionWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot ending in _data before its namesake and then calls the namesake once per
    // row; QFETCH picks the row's columns by name, and the type must match.
    void springStartsWhereAsked_data();
    void springStartsWhereAsked();
    void springControllerRestsOnTarget();
    void boundsHoldTheValue();
    void repeatBackAndForth();
    void fadeSlideFrames();
    void fadeSlideTimeline();
    void fadeSlideRemovedDuringWait();
    void staggerDelays_data();
    void staggerDelays();
    void staggerWaitsItsTurn();
    void breathingFollowsConditions_data();
    void breathingFollowsConditions();
    void breathingPeriodChangeKeepsPlace();
    void breathingRangeIsTheFirstOne();
    void countUpEndsRounded();
    void countUpChangeContinuesFromScreen();
    void countUpEqualValueChangesNothing();

private:
    static double minimumOver(FakeClock &clock, const std::function<double()> &read, int ms);
};

// Reads once before the clock moves and again after each 16 ms step, so the starting value counts
// too. The span is rounded up to whole steps: 2000 ms is 125 steps, 100 ms would become 112.
double MotionWidgetsTest::minimumOver(FakeClock &clock, const std::function<double()> &read, int ms)
{
    double lowest = read();
    for (int t = 0; t < ms; t += 16) {
        clock.advance(16);
        lowest = std::min(lowest, read());
    }
    return lowest;
}

void MotionWidgetsTest::springStartsWhereAsked_data()
{
    QTest::addColumn<double>("damping");
    // With mass 1 and stiffness 340 the critical damping is 2 × √340, about 36.9. The rows 60 and
    // 10 lie on either side of it, so all three forms of the spring solution are exercised.
    QTest::newRow("critical") << 2 * std::sqrt(340.0);
    QTest::newRow("over") << 60.0;
    QTest::newRow("under") << 10.0;
}

void MotionWidgetsTest::springStartsWhereAsked()
{
    QFETCH(double, damping);
    // Starts at 0.96, moves away from the target 1.0 at 0.8 per second, and has to turn round
    // first. A wrong sign in the velocity term would show here.
    const SpringSimulation s({1, 340, damping}, 0.96, 1.0, -0.8);
    QVERIFY(std::abs(s.x(0) - 0.96) < 1e-12);
    QVERIFY(std::abs(s.dx(0) - -0.8) < 1e-9);
    // Velocity is the slope of position.
    const double h = 1e-6;
    QVERIFY(std::abs((s.x(0.1 + h) - s.x(0.1 - h)) / (2 * h) - s.dx(0.1)) < 1e-5);
    QVERIFY(!s.isDone(0));
    // Five seconds are ample even for the slowest row: with damping 10 the swing shrinks as
    // e^(−5t), which leaves about 1e-11 of it.
    QVERIFY(s.isDone(5));
    QVERIFY(std::abs(s.x(5) - 1.0) < SpringSimulation::tolerance);
}

void MotionWidgetsTest::springControllerRestsOnTarget()
{
    FakeClock clock;
    // The value is a distance here, so the limits are lifted; a bounded controller would hold 120
    // at its upper end.
    AnimationController c(-AnimationController::unbounded(), AnimationController::unbounded());
    c.setValue(120);
    QSignalSpy finished(&c, &AnimationController::finished);
    c.animateWith(std::make_unique<SpringSimulation>(SpringMotion::sheet(), 120, 0, 0));
    QVERIFY(c.isAnimating());
    clock.advance(100);
    QVERIFY(c.value() > 0 && c.value() < 120);
    clock.advance(2000);
    // QCOMPARE on doubles allows a relative error, which is nothing next to zero. The controller
    // therefore has to land on the target itself, not merely within the spring's tolerance.
    QCOMPARE(c.value(), 0.0);
    QVERIFY(!c.isAnimating());
    QCOMPARE(finished.count(), 1);
}

void MotionWidgetsTest::boundsHoldTheValue()
{
    FakeClock clock;
    AnimationController c(0.8, 1.2);
    c.setValue(1.0);
    // A spring aimed past the upper bound stops at it.
    c.animateWith(std::make_unique<SpringSimulation>(SpringMotion::press(), 1.0, 1.5, 4.0));
    // Taking the maximum of all steps checks two things at once: the value gets as far as 1.2, and
    // no sampled frame goes past it on the way to 1.5.
    double highest = 0;
    for (int t = 0; t < 2000; t += 16) {
        clock.advance(16);
        highest = std::max(highest, c.value());
    }
    QCOMPARE(highest, 1.2);
    c.setValue(0.1);
    QCOMPARE(c.value(), 0.8);
}

void MotionWidgetsTest::repeatBackAndForth()
{
    FakeClock clock;
    AnimationController c;
    c.setDuration(1000);
    c.setValue(1.0);
    // The run starts at the upper end, so 500 ms of 1000 bring it to 0.5. After 1200 ms it has
    // spent 1000 going down and 200 coming up, which gives 0.2. The margin of 0.02 equals 20 ms of
    // this run.
    c.repeat(true);
    // From the top it runs down first, then up again.
    clock.advance(500);
    QVERIFY(std::abs(c.value() - 0.5) < 0.02);
    QCOMPARE(c.status(), AnimationController::Reverse);
    clock.advance(700);
    QVERIFY(std::abs(c.value() - 0.2) < 0.02);
    QCOMPARE(c.status(), AnimationController::Forward);
    // A new length takes effect from where it stands, same direction.
    const double before = c.value();
    c.setDuration(4000);
    clock.advance(16);
    QVERIFY(std::abs(c.value() - before) < 0.01);
    QCOMPARE(c.status(), AnimationController::Forward);
    // At 4000 ms per run, 16 ms add 0.004 and 400 ms add 0.1, the two terms in the next check.
    clock.advance(400);
    QVERIFY(std::abs(c.value() - (before + 0.1 + 0.004)) < 0.02);
}

void MotionWidgetsTest::fadeSlideFrames()
{
    const QPointF offset(0, 14);
    const FadeSlideFrame start = FadeSlideInState::frame(0, offset);
    QCOMPARE(start.opacity, 0.0);
    QCOMPARE(start.translate, QPointF(0, 14));
    // The fade is complete at 0.6 of the run while the slide goes on to 1, so the overshoot
    // happens at full opacity.
    QCOMPARE(FadeSlideInState::frame(0.6, offset).opacity, 1.0);
    QVERIFY(FadeSlideInState::frame(0.3, offset).opacity > 0.5);
    // Ease-out-back overshoots: the card rises above its place, then settles.
    double highest = 0;
    for (double t = 0.3; t < 1.0; t += 0.01)
        highest = std::min(highest, FadeSlideInState::frame(t, offset).translate.y());
    // Since y grows downwards, a negative offset means above the resting place, and the highest
    // point is the minimum of y.
    QVERIFY(highest < -0.5);
    const FadeSlideFrame end = FadeSlideInState::frame(1, offset);
    QCOMPARE(end.opacity, 1.0);
    QCOMPARE(end.translate, QPointF(0, 0));
}

void MotionWidgetsTest::fadeSlideTimeline()
{
    FakeClock clock;
    FadeSlideInState state;
    state.setDelay(35);
    state.setDuration(420);
    state.componentComplete();
    QCOMPARE(state.phase(), DelayedEntrance::Dismissed);
    // Offsets are logical pixels: 14 below its place, whatever its size.
    QCOMPARE(state.translateY(), 14.0);
    QCOMPARE(state.opacity(), 0.0);
    // Stopping 1 ms short and then adding the last one pins the delay to exactly 35 ms.
    clock.advance(34);
    QCOMPARE(state.phase(), DelayedEntrance::Dismissed);
    clock.advance(1);
    QCOMPARE(state.phase(), DelayedEntrance::Running);
    // 252 ms is 0.6 of 420, the point where the fade ends. The 200 ms that follow bring the total
    // to 452, past the end of the slide.
    clock.advance(252);
    QVERIFY(state.opacity() > 0.99);
    clock.advance(200);
    QCOMPARE(state.phase(), DelayedEntrance::Completed);
    QCOMPARE(state.translateY(), 0.0);

    // With no delay it starts on the next turn of the event loop.
    FadeSlideInState prompt;
    prompt.setDelay(0);
    prompt.componentComplete();
    QCOMPARE(prompt.phase(), DelayedEntrance::Dismissed);
    clock.advance(0);
    QCOMPARE(prompt.phase(), DelayedEntrance::Running);
}

void MotionWidgetsTest::fadeSlideRemovedDuringWait()
{
    FakeClock clock;
    auto state = std::make_unique<FadeSlideInState>();
    state->setDelay(200);
    state->componentComplete();
    clock.advance(100);
    // Destroyed at 100 of 200 ms, with the wait still pending. The clock then goes well past the
    // due time, so a timer left behind would either fire on a dead object or still be counted.
    state.reset();
    clock.advance(1000);
    QCOMPARE(clock.activeTimerCount(), 0);
}

void MotionWidgetsTest::staggerDelays_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("delay");
    QTest::newRow("0") << 0 << qint64(0);
    QTest::newRow("1") << 1 << qint64(90);
    QTest::newRow("8") << 8 << qint64(720);
    // Each place adds 90 ms up to the eighth: 12 × 90 would be 1080 but is held at 720, so late
    // items in a long list do not keep the reader waiting.
    QTest::newRow("12") << 12 << qint64(720);
    QTest::newRow("negative") << -2 << qint64(0);
}

void MotionWidgetsTest::staggerDelays()
{
    QFETCH(int, index);
    QFETCH(qint64, delay);
    QCOMPARE(StaggerFadeSlideState::delayFor(index), delay);
}

void MotionWidgetsTest::staggerWaitsItsTurn()
{
    FakeClock clock;
    StaggerFadeSlideState state;
    state.setIndex(12);
    state.componentComplete();
    QCOMPARE(state.opacity(), 0.0);
    QCOMPARE(state.slideFraction(), 0.35);
    // Index 12 waits the capped 720 ms, so 719 must still show the starting state, and the
    // entrance then takes 450 ms.
    clock.advance(719);
    QCOMPARE(state.phase(), DelayedEntrance::Dismissed);
    QCOMPARE(state.opacity(), 0.0);
    clock.advance(1);
    QCOMPARE(state.phase(), DelayedEntrance::Running);
    clock.advance(450);
    QCOMPARE(state.phase(), DelayedEntrance::Completed);
    QCOMPARE(state.opacity(), 1.0);
    QCOMPARE(state.slideFraction(), 0.0);
}

void MotionWidgetsTest::breathingFollowsConditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("window unfocused") << QStringLiteral("blur");
    QTest::newRow("app in background") << QStringLiteral("background");
    QTest::newRow("animations disabled") << QStringLiteral("disabled");
    QTest::newRow("test binding") << QStringLiteral("binding");
}

void MotionWidgetsTest::breathingFollowsConditions()
{
    QFETCH(QString, condition);
    FakeClock clock;
    WbBreathingState breath;
    breath.setMinScale(0.82);
    breath.setPeriod(1800);
    breath.componentComplete();
    QVERIFY(breath.breathing());
    clock.advance(900);
    QVERIFY(breath.scale() < 0.95);

    if (condition == QLatin1String("blur"))
        breath.setWindowFocused(false);
    else if (condition == QLatin1String("background"))
        breath.setAppResumed(false);
    else if (condition == QLatin1String("disabled"))
        MotionSettings::overrideAnimationsDisabled(true);
    else
        MotionSettings::setTestBinding(true);
    // The two MotionSettings rows change process-wide state instead of the object, so the object
    // is asked to look at its conditions again. The call is made in every row.
    breath.synchronise();
    QCOMPARE(breath.scale(), 1.0);
    QVERIFY(!breath.breathing());
    clock.advance(1000);
    QCOMPARE(breath.scale(), 1.0);

    // Back in front: it breathes again.
    MotionSettings::overrideAnimationsDisabled(std::nullopt);
    MotionSettings::setTestBinding(false);
    breath.setWindowFocused(true);
    breath.setAppResumed(true);
    QVERIFY(breath.breathing());
    clock.advance(900);
    QVERIFY(breath.scale() < 0.95);
}

void MotionWidgetsTest::breathingPeriodChangeKeepsPlace()
{
    FakeClock clock;
    WbBreathingState breath;
    breath.setMinScale(0.82);
    breath.setPeriod(1800);
    breath.componentComplete();
    clock.advance(600);
    const double before = breath.scale();
    QVERIFY(before < 0.99);
    // A third of the way through the old period. Restarting the cycle would put the scale back
    // near 1.0, which the check on the value before rules out as a match.
    breath.setPeriod(3600);
    clock.advance(16);
    // No jump back to full size.
    QVERIFY(std::abs(breath.scale() - before) < 0.01);
    QVERIFY(breath.breathing());
}

void MotionWidgetsTest::breathingRangeIsTheFirstOne()
{
    FakeClock clock;
    WbBreathingState breath;
    breath.setMinScale(0.82);
    breath.setPeriod(1000);
    breath.componentComplete();
    // The range is fixed once the component is complete, so this later 0.5 has no effect and the
    // lowest scale stays 0.82.
    breath.setMinScale(0.5);
    const double lowest = minimumOver(
        clock, [&] { return breath.scale(); }, 2000);
    QVERIFY(std::abs(lowest - 0.82) < 0.005);
}

void MotionWidgetsTest::countUpEndsRounded()
{
    FakeClock clock;
    CountUpState counter;
    counter.setValue(87.6);
    counter.componentComplete();
    QCOMPARE(counter.text(), QStringLiteral("0"));
    clock.advance(600);
    // The count keeps its fraction while it runs, and text() rounds it: 87.6 ends as 88. Being
    // past 60 at this point shows a count that is fast at first and slows down.
    QVERIFY(counter.shown() > 60 && counter.shown() < 87.6);
    clock.advance(600);
    QCOMPARE(counter.text(), QStringLiteral("88"));
}

void MotionWidgetsTest::countUpChangeContinuesFromScreen()
{
    FakeClock clock;
    CountUpState counter;
    counter.setValue(50);
    counter.componentComplete();
    clock.advance(300);
    const double midway = counter.shown();
    QVERIFY(midway > 10 && midway < 50);
    counter.setValue(90);
    // A new target leaves the number on screen untouched until the clock moves. Starting over from
    // zero would fail here and again 16 ms later.
    QCOMPARE(counter.shown(), midway);
    clock.advance(16);
    QVERIFY(counter.shown() > midway && counter.shown() < midway + 10);
    clock.advance(1200);
    QCOMPARE(counter.text(), QStringLiteral("90"));
}

void MotionWidgetsTest::countUpEqualValueChangesNothing()
{
    FakeClock clock;
    CountUpState counter;
    counter.setValue(40);
    counter.componentComplete();
    clock.advance(600);
    const double midway = counter.shown();
    // The same target must not restart the run: 600 ms before and 600 ms after this call complete
    // the original count.
    counter.setValue(40);
    clock.advance(600);
    QCOMPARE(counter.text(), QStringLiteral("40"));
    // Shows that the count was still under way when the equal value arrived; otherwise the test
    // would prove nothing.
    QVERIFY(midway < 40);
}

// The state objects are driven without any window or QML scene, so an application without a GUI is
// enough.
QTEST_GUILESS_MAIN(MotionWidgetsTest)
#include "tst_motion_widgets.moc"
