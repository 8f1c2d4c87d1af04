// The UI demo page: its tabs, the task counter, and the timed demos on
// virtual time (skeleton cycle, check-in bounce and confetti, breathing with
// its pause at the end of a breath, the chart's grow-and-rest loop).

#include "design/theme.h"
#include "platform/haptics.h"
#include "screens/demo/demo_animation.h"
#include "screens/demo/ui_demo_screen.h"
#include "screens/demo/ui_demo_states.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "utils/qml_components.h"
#include "widgets/kit_style.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace bm;

namespace {
// Finds a T (with `objectName`, when given) among the objects and the visual
// children below `root`: a StackView's pages are visual children only.
template<class T>
T *findInTree(QObject *root, const QString &objectName = {})
{
    // Depth-first search that tests root itself before anything below it. With an empty objectName
    // the first object of type T wins, so a name is needed wherever several could match.
    auto *hit = qobject_cast<T *>(root);
    if (hit && (objectName.isEmpty() || root->objectName() == objectName))
        return hit;
    // Works on a copy of the child list, since the visual children are appended to it. An item
    // that is both a QObject child and a visual child is visited twice, which does not change the
    // result.
    QObjectList below = root->children();
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems())
            below.append(child);
    }
    for (QObject *child : std::as_const(below)) {
        if (T *found = findInTree<T>(child, objectName))
            return found;
    }
    // Null means "not in the tree at the moment". The page tests poll on this to wait for a demo
    // to appear or to go away.
    return nullptr;
}
} // namespace

class UIDemoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tabsSelectByIndexAndKeepTheShownDemo();
    void taskCounterFollowsTaps();
    void taskTabOnThePageCountsDown();
    void everyTabDrawsWithItsTabHighlighted_data();
    void everyTabDrawsWithItsTabHighlighted();
    void skeletonAlternatesEveryThreeSeconds();
    void skeletonBlocksPulseOutOfStep();
    void leftDemosDoNothingLater();
    void checkInTapsAlternate();
    void confettiDots_data();
    void confettiDots();
    void breathingPausesAtTheEndOfABreath_data();
    void breathingPausesAtTheEndOfABreath();
    void breathingContinuesFromWhereItStands();
    void chartGrowsRestsAndGrowsAgain();
    void chartBars();

private:
    // Made anew for each test, so virtual time starts over and no timer carries across from an
    // earlier one.
    std::unique_ptr<test::FakeClock> m_clock;
    RecordingHaptics m_haptics;
};

// Runs before each test function and each data row. The demo states are not handed a clock or a
// haptics object, so both must be in place before a test constructs one. The recorder lives as
// long as the test object, hence the clearing of its events.
void UIDemoTest::init()
{
    m_clock = std::make_unique<test::FakeClock>();
    m_haptics.events.clear();
    Haptics::setInstance(&m_haptics);
}

// Runs after each test, also after a failed one, and takes the recorder out of the global slot
// before the clock goes.
void UIDemoTest::cleanup()
{
    Haptics::setInstance(nullptr);
    m_clock.reset();
}

void UIDemoTest::tabsSelectByIndexAndKeepTheShownDemo()
{
    UIDemoScreenState state;
    QStringList titles, keys;
    for (const QVariant &demo : state.demos()) {
        titles << demo.toMap().value(QStringLiteral("title")).toString();
        keys << demo.toMap().value(QStringLiteral("key")).toString();
    }
    QCOMPARE(titles,
             (QStringList{QStringLiteral("骨架屏加载"), QStringLiteral("任务完成动画"), QStringLiteral("打卡弹跳动画"),
                          QStringLiteral("专注呼吸灯"), QStringLiteral("空状态设计"), QStringLiteral("数据可视化")}));
    QCOMPARE(keys,
             (QStringList{QStringLiteral("skeleton"), QStringLiteral("task"), QStringLiteral("checkin"),
                          QStringLiteral("focus"), QStringLiteral("empty"), QStringLiteral("chart")}));
    QCOMPARE(state.selected(), 0);

    QSignalSpy changed(&state, &UIDemoScreenState::selectedChanged);
    state.select(3);
    QCOMPARE(state.selectedKey(), QStringLiteral("focus"));
    // The shown tab again: a tap, but the demo stays as it is.
    state.select(3);
    // 6 is one past the last tab and -1 is below the first. Both are ignored without a signal or a
    // haptic, which leaves one change and two "light" events: one from the first tap and one from
    // the repeated tap.
    state.select(6);
    state.select(-1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_haptics.events, (QStringList{QStringLiteral("light"), QStringLiteral("light")}));

    // Back pops the page.
    AppRouter router([] { return true; });
    // back() takes no router, so the state finds it through the global instance.
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/settings"));
    router.pushPage(QStringLiteral("/ui-demo"));
    QCOMPARE(router.location(), QStringLiteral("/ui-demo"));
    state.back();
    QCOMPARE(router.location(), QStringLiteral("/settings"));
    // The router is a local object, so the global pointer must be cleared before the function
    // returns.
    AppRouter::setInstance(nullptr);
}

void UIDemoTest::taskCounterFollowsTaps()
{
    TaskCompletionDemoState state;
    DemoTaskListModel &tasks = *state.tasks();
    QAbstractItemModelTester tester(&tasks, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(tasks.rowCount(), 5);
    QCOMPARE(state.counterText(), QStringLiteral("0/5"));
    QCOMPARE(tasks.data(tasks.index(1), DemoTaskListModel::TitleRole).toString(), QStringLiteral("复习英语单词 50 个"));

    for (int row = 0; row < 5; ++row)
        state.toggle(row);
    QCOMPARE(state.counterText(), QStringLiteral("5/5"));
    QCOMPARE(state.progress(), 1.0);

    QSignalSpy dataChanged(&tasks, &QAbstractItemModel::dataChanged);
    // Task 2 was done, so this toggle undoes it: four of five remain, and 4 / 5 gives 0.8.
    state.toggle(2);
    QCOMPARE(state.counterText(), QStringLiteral("4/5"));
    QCOMPARE(state.progress(), 0.8);
    QVERIFY(!tasks.data(tasks.index(2), DemoTaskListModel::DoneRole).toBool());
    // A toggle reports just the row it touched. A model reset or a signal for the whole list would
    // redraw more than needed and fail here.
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(dataChanged.at(0).at(0).value<QModelIndex>().row(), 2);

    state.toggle(5); // no such task
    QCOMPARE(state.counterText(), QStringLiteral("4/5"));
    // Five toggles in the loop and one undo make six. The toggle of row 5, which does not exist,
    // adds none.
    QCOMPARE(m_haptics.events, QStringList(6, QStringLiteral("medium")));
}

void UIDemoTest::taskTabOnThePageCountsDown()
{
    // The page the router shows for "/ui-demo", as the page host loads it.
    const RouteEntry entry = AppRouter::resolve(QStringLiteral("/ui-demo"));
    QCOMPARE(entry.page.component, QStringLiteral("UIDemoScreen"));
    QVERIFY(!entry.shell);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1000, 720);
    QQmlComponent component(&engine, QUrl(bm::qmlComponentUrl(entry.page.component)));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    qobject_cast<QQuickItem *>(page.get())->setParentItem(window.contentItem());

    auto *state = findInTree<UIDemoScreenState>(page.get());
    QVERIFY(state);
    state->select(1);
    // The cross-fade runs on the page's own animation clock.
    TaskCompletionDemoState *tasks = nullptr;
    // The assignment sits inside the polled condition, so tasks holds the found object as soon as
    // the wait succeeds.
    QTRY_VERIFY((tasks = findInTree<TaskCompletionDemoState>(page.get())) != nullptr);
    auto *counter = findInTree<QQuickItem>(page.get(), QStringLiteral("taskCounter"));
    QVERIFY(counter);
    QCOMPARE(counter->property("text").toString(), QStringLiteral("0/5"));
    // The tasks are toggled through the state, not the mouse. The counter's binding follows within
    // the same call, so the text can be compared without waiting.
    for (int row = 0; row < 5; ++row)
        tasks->toggle(row);
    QCOMPARE(counter->property("text").toString(), QStringLiteral("5/5"));
    tasks->toggle(4);
    QCOMPARE(counter->property("text").toString(), QStringLiteral("4/5"));

    // Leaving the tab disposes the demo; coming back starts it afresh.
    state->select(0);
    // The demo outlives the switch until the cross-fade is over, so its removal has to be waited
    // for. From then on the old tasks pointer is dangling and must be fetched again before use.
    QTRY_VERIFY(findInTree<TaskCompletionDemoState>(page.get()) == nullptr);
    state->select(1);
    QTRY_VERIFY((tasks = findInTree<TaskCompletionDemoState>(page.get())) != nullptr);
    QCOMPARE(tasks->counterText(), QStringLiteral("0/5"));
}

void UIDemoTest::everyTabDrawsWithItsTabHighlighted_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void UIDemoTest::everyTabDrawsWithItsTabHighlighted()
{
    QFETCH(bool, dark);
    Theme *theme = Theme::instance();
    const bool wasDark = theme->dark();
    theme->setDark(dark);
    // The theme is shared by the whole process. The guard restores it even when a failed check
    // returns early, so later tests do not inherit the dark setting.
    const auto restoreTheme = qScopeGuard([theme, wasDark] { theme->setDark(wasDark); });

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1000, 720);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Demo/UIDemoScreen.qml")));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    auto *pageItem = qobject_cast<QQuickItem *>(page.get());
    pageItem->setParentItem(window.contentItem());
    pageItem->setSize(QSizeF(1000, 720));
    window.show();
    auto *state = findInTree<UIDemoScreenState>(page.get());
    QVERIFY(state);

    const QString shots = qEnvironmentVariable("BM_SCREENSHOT_DIR");
    // Virtual time into each demo where it shows the most.
    const int settleMs[] = {0, 0, 608, 2000, 0, 1200};
    for (int tab = 0; tab < 6; ++tab) {
        state->select(tab);
        if (tab == 1) {
            TaskCompletionDemoState *tasks = nullptr;
            QTRY_VERIFY((tasks = findInTree<TaskCompletionDemoState>(page.get())) != nullptr);
            tasks->toggle(0);
            tasks->toggle(2);
        }
        // The burst has to be started by hand, and before the clock is advanced; otherwise those
        // 608 ms would pass with the circle at rest.
        if (tab == 2) {
            CheckInBounceDemoState *checkIn = nullptr;
            QTRY_VERIFY((checkIn = findInTree<CheckInBounceDemoState>(page.get())) != nullptr);
            checkIn->tapCircle();
        }
        m_clock->advance(settleMs[tab]);
        // The 350-ms cross-fade runs on the page's own animation clock.
        auto *stack = findInTree<QQuickItem>(page.get(), QStringLiteral("demoStack"));
        QVERIFY(stack);
        // While the stack is busy two demos are blended, and the picture would show both.
        QTRY_VERIFY(!stack->property("busy").toBool());
        const QImage image = window.grabWindow();
        if (!shots.isEmpty())
            image.save(QStringLiteral("%1/ui_demo_%2_%3.png")
                           .arg(shots, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                           .arg(tab));
        // The selected tab is filled indigo: the middle of its left end,
        // in the 52-high strip 8 below the 52-high top bar.
        auto *strip = findInTree<QQuickItem>(page.get(), QStringLiteral("tabStrip"));
        QVERIFY(strip);
        QQuickItem *tabItem = nullptr;
        // The strip's content item can hold children that are not tabs. They have no "selected"
        // property, which reads as false, so they drop out by themselves.
        for (QQuickItem *candidate : strip->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (candidate->property("selected").toBool())
                tabItem = candidate;
        }
        QVERIFY(tabItem);
        // Mapping through the scene takes the strip's position and scrolling into account, so the
        // probe hits the selected tab wherever it stands. The same fill colour is expected in both
        // themes.
        const QPointF probe = tabItem->mapToScene(QPointF(10, tabItem->height() / 2));
        QCOMPARE(image.pixelColor(probe.toPoint()), QColor(0xFF6B7FD7));
    }
}

void UIDemoTest::skeletonAlternatesEveryThreeSeconds()
{
    SkeletonLoadingDemoState skeleton;
    QCOMPARE(skeleton.courses().size(), 3);
    QVERIFY(skeleton.loading());
    // Stopping at 2999 ms and then adding 1 ms pins the switch to exactly 3000 ms. The two later
    // steps show that content and placeholders both last three seconds.
    m_clock->advance(2999);
    QVERIFY(skeleton.loading());
    m_clock->advance(1);
    QVERIFY(!skeleton.loading());
    m_clock->advance(3000);
    QVERIFY(skeleton.loading());
    m_clock->advance(3000);
    QVERIFY(!skeleton.loading());
}

void UIDemoTest::skeletonBlocksPulseOutOfStep()
{
    // The demo's controller repeats every 1500 ms from the start.
    SkeletonLoadingDemoState skeleton;
    QCOMPARE(skeleton.shimmer(), 0.0);
    m_clock->advance(752);
    QVERIFY(std::abs(skeleton.shimmer() - 752.0 / 1500.0) < 1e-9);
    // 752 + 1504 = 2256 ms, which is 756 ms into the second round, a value of 0.504. The repeat
    // carries the surplus over instead of restarting at 0 on the frame that crosses 1500 ms.
    m_clock->advance(1504);
    QVERIFY(std::abs(skeleton.shimmer() - (2256.0 - 1500.0) / 1500.0) < 1e-9);
    QVERIFY(skeleton.shimmerAnimation()->isAnimating());

    // On the page every placeholder block follows that controller, each
    // card's blocks staggered by their phase.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Demo/SkeletonLoadingDemo.qml")));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    qobject_cast<QQuickItem *>(page.get())->setSize(QSizeF(600, 800));
    // This is the page's own state, separate from the one tested above. Both run on the same
    // virtual clock.
    auto *state = findInTree<SkeletonLoadingDemoState>(page.get());
    QVERIFY(state);
    // Far enough for the shimmer to have left 0, so the comparison of t below is not just 0
    // against 0, and still inside the first three seconds, when the placeholders are shown.
    m_clock->advance(300);
    QVERIFY(state->loading());
    QList<QQuickItem *> blocks;
    // Recognises a placeholder block by its having both a "phase" and a "t" property, whatever its
    // type. It is a std::function because the lambda has to call itself by name.
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->property("phase").isValid() && item->property("t").isValid())
            blocks << item;
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(qobject_cast<QQuickItem *>(page.get()));
    QCOMPARE(blocks.size(), 9);
    QSet<double> phases;
    const bool dark = Theme::instance()->dark();
    for (QQuickItem *block : std::as_const(blocks)) {
        const double phase = block->property("phase").toDouble();
        phases.insert(phase);
        QCOMPARE(block->property("t").toDouble(), state->shimmer());
        const QColor fill = block->property("color").value<QColor>();
        // The colour is recomputed from the theme, the shared shimmer value and the block's own
        // phase, so a block that ignored its phase would differ.
        QCOMPARE(fill.rgba(), kit::phasedShimmerFill(dark, state->shimmer(), phase));
    }
    // The set holds as many values as there are blocks, so no two of them pulse in step.
    QCOMPARE(phases.size(), 9);
}

void UIDemoTest::leftDemosDoNothingLater()
{
    // Left during their waits: nothing of theirs stays armed.
    auto skeleton = std::make_unique<SkeletonLoadingDemoState>();
    auto chart = std::make_unique<AnimatedChartDemoState>();
    auto breathing = std::make_unique<FocusBreathingDemoState>();
    // At 1500 ms the skeleton waits for its switch at 3000, the chart has finished growing at 1200
    // and is resting, and the breathing is still on its way in. This covers waiting timers as well
    // as running animations.
    m_clock->advance(1500);
    // Without this check the zero further down would prove nothing, because it would also hold if
    // no timer had ever been started.
    QVERIFY(m_clock->activeTimerCount() > 0);
    skeleton.reset();
    chart.reset();
    breathing.reset();
    QCOMPARE(m_clock->activeTimerCount(), 0);
    // Moves past every wait the three demos had, so a callback left behind would now run against a
    // destroyed object.
    m_clock->advance(10000);

    // Coming back starts again with placeholders.
    SkeletonLoadingDemoState again;
    QVERIFY(again.loading());
}

void UIDemoTest::checkInTapsAlternate()
{
    CheckInBounceDemoState checkIn;
    QVERIFY(!checkIn.checkedIn());
    QCOMPARE(checkIn.circleScale(), 1.0);

    checkIn.tapCircle();
    QVERIFY(checkIn.checkedIn());
    QCOMPARE(m_haptics.events, QStringList{QStringLiteral("heavy")});
    // The bounce starts small, overshoots and settles at 1 after 600 ms.
    QCOMPARE(checkIn.circleScale(), 0.8);
    // Early in the bounce the scale has already shot past its final size of 1.
    m_clock->advance(96);
    QVERIFY(checkIn.circleScale() > 1.0);
    // 96 + 512 = 608 ms. The confetti shares this start but lasts 2000 ms, so it stands at 608 /
    // 2000 = 0.304, within the tolerance used below.
    m_clock->advance(512); // the first frame at or past 600 ms
    QCOMPARE(checkIn.circleScale(), 1.0);
    QVERIFY(!checkIn.bounce()->isAnimating());
    // The confetti runs on for two seconds.
    QVERIFY(std::abs(checkIn.confettiAnimation()->value() - 0.3) < 0.01);
    // 608 + 1392 = 2000 ms, exactly the length of the confetti run.
    m_clock->advance(1392);
    QCOMPARE(checkIn.confettiAnimation()->value(), 1.0);

    // The second tap resets: confetti back to the start.
    checkIn.tapCircle();
    QVERIFY(!checkIn.checkedIn());
    QCOMPARE(checkIn.confettiAnimation()->value(), 0.0);
    QCOMPARE(checkIn.circleScale(), 1.0);
    // Still the one event of the first tap: checking in gives a haptic, tapping again to reset
    // does not.
    QCOMPARE(m_haptics.events.size(), 1);

    // The reset button, mid-burst.
    checkIn.tapCircle();
    // A quarter of the confetti run, with the 600 ms bounce unfinished too. The reset must stop
    // the animation as well as set it back to 0.
    m_clock->advance(500);
    checkIn.reset();
    QVERIFY(!checkIn.checkedIn());
    QCOMPARE(checkIn.confettiAnimation()->value(), 0.0);
    QVERIFY(!checkIn.confettiAnimation()->isAnimating());
}

void UIDemoTest::confettiDots_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<uint>("color");
    const double pi = 3.14159265358979323846;
    // At rest the dots lie on a circle of radius 40, dot i at the angle 2π × i / 7. The y axis
    // points down, hence the minus sign before each sine.
    QTest::newRow("first dot at rest") << 0 << 0.0 << 40.0 << 0.0 << 1.0 << uint(0xFF6B7FD7);
    QTest::newRow("first dot at the end") << 0 << 1.0 << -100.0 << 30.0 << 0.0 << uint(0xFF6B7FD7);
    // The three rows of the first dot fit a radius of 40 + 60t, half a turn over the run and a
    // fall of 30t. At t = 0.5 the radius is 70 and the angle π/2, so dx is 0 and dy is -70 + 15 =
    // -55. The opacity is 1 - t.
    QTest::newRow("half way") << 0 << 0.5 << 0.0 << -55.0 << 0.5 << uint(0xFF6B7FD7);
    QTest::newRow("second dot green") << 1 << 0.0 << 40 * std::cos(2 * pi / 7) << -40 * std::sin(2 * pi / 7) << 1.0
                                      << uint(0xFF3E9B63);
    QTest::newRow("third dot red") << 2 << 0.0 << 40 * std::cos(4 * pi / 7) << -40 * std::sin(4 * pi / 7) << 1.0
                                   << uint(0xFFC75B5B);
    // The colours repeat after five dots: index 5 takes the colour of index 0, and index 6 that of
    // index 1.
    QTest::newRow("sixth dot wraps to indigo")
        << 5 << 0.0 << 40 * std::cos(10 * pi / 7) << -40 * std::sin(10 * pi / 7) << 1.0 << uint(0xFF6B7FD7);
    QTest::newRow("seventh dot green") << 6 << 0.0 << 40 * std::cos(12 * pi / 7) << -40 * std::sin(12 * pi / 7) << 1.0
                                       << uint(0xFF3E9B63);
}

void UIDemoTest::confettiDots()
{
    QFETCH(int, index);
    QFETCH(double, t);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(double, opacity);
    QFETCH(uint, color);
    const ConfettiDot dot = CheckInBounceDemoState::confettiDot(index, t);
    // An absolute tolerance is used because QCOMPARE compares doubles relatively. Half way the
    // cosine of π/2 comes out as a tiny number and not as 0, and a relative comparison with 0.0
    // would reject it.
    QVERIFY2(std::abs(dot.dx - dx) < 1e-9, qPrintable(QString::number(dot.dx)));
    QVERIFY2(std::abs(dot.dy - dy) < 1e-9, qPrintable(QString::number(dot.dy)));
    QCOMPARE(dot.opacity, opacity);
    QCOMPARE(uint(dot.color), color);
}

void UIDemoTest::breathingPausesAtTheEndOfABreath_data()
{
    QTest::addColumn<int>("pauseAtMs");
    QTest::addColumn<int>("restsAtMs");
    // One breath lasts 8000 ms, 4000 in and 4000 out. A pause takes effect at the next multiple of
    // 8000, so one at 9000 ms, in the second breath, rests at 16000.
    QTest::newRow("breathing in") << 1000 << 8000;
    QTest::newRow("fully in") << 4000 << 8000;
    QTest::newRow("breathing out") << 5000 << 8000;
    QTest::newRow("second breath") << 9000 << 16000;
}

void UIDemoTest::breathingPausesAtTheEndOfABreath()
{
    QFETCH(int, pauseAtMs);
    QFETCH(int, restsAtMs);
    FocusBreathingDemoState breathing;
    QCOMPARE(breathing.caption(), QStringLiteral("吸气... 呼气..."));
    QCOMPARE(breathing.buttonText(), QStringLiteral("暂停"));
    QCOMPARE(breathing.ringScale(), 0.6);

    m_clock->advance(pauseAtMs);
    breathing.toggle();
    // running() follows the button at once, while breathing() stays true until the breath is over.
    // The caption goes with breathing(), the button text with running().
    QVERIFY(!breathing.running());
    QCOMPARE(breathing.buttonText(), QStringLiteral("继续"));
    // The rings go on until they are back at their smallest.
    QCOMPARE(breathing.caption(), QStringLiteral("吸气... 呼气..."));
    // Stops one frame short of the rest. For a pause at 1000 ms that is 8000 - 1000 minus a frame,
    // where the rings must still be larger than their smallest size.
    m_clock->advance(restsAtMs - pauseAtMs - DemoAnimation::kFrameMs);
    QVERIFY(breathing.breathing());
    QVERIFY(breathing.ringScale() > 0.6);
    m_clock->advance(DemoAnimation::kFrameMs);
    QVERIFY(!breathing.breathing());
    QCOMPARE(breathing.caption(), QStringLiteral("已暂停"));
    QCOMPARE(breathing.ringScale(), 0.6);
    QCOMPARE(breathing.ringOpacity(), 0.3);
    // Longer than a whole breath, so a new one would show up if the pause did not hold.
    m_clock->advance(10000);
    QCOMPARE(breathing.ringScale(), 0.6);
}

void UIDemoTest::breathingContinuesFromWhereItStands()
{
    FocusBreathingDemoState breathing;
    // The end of breathing in: scale and opacity are both at their largest, up from 0.6 and 0.3.
    m_clock->advance(4000);
    QCOMPARE(breathing.ringScale(), 1.0);
    QCOMPARE(breathing.ringOpacity(), 0.8);

    // Paused while breathing out, continued before the breath ended: the
    // rings never stop.
    m_clock->advance(1000);
    // Paused at 5000 ms and resumed at 6000, before the breath ends at 8000. The 6000 ms that
    // follow lead to 12000, past that end, so the earlier pause must have been forgotten.
    breathing.toggle();
    m_clock->advance(1000);
    breathing.toggle();
    QVERIFY(breathing.running());
    m_clock->advance(6000);
    QVERIFY(breathing.breathing());
    QCOMPARE(breathing.caption(), QStringLiteral("吸气... 呼气..."));

    // Paused until rest, then continued: the next breath starts from the
    // smallest rings.
    breathing.toggle();
    // From 12000 to 20000 ms, beyond the end of the second breath at 16000, so the rings have come
    // to rest.
    m_clock->advance(8000);
    QVERIFY(!breathing.breathing());
    breathing.toggle();
    QVERIFY(breathing.breathing());
    // Half of the 4000 ms of breathing in, counted from the new start and not from the old clock
    // position. The scale is then midway between 0.6 and 1.0.
    m_clock->advance(2000);
    QCOMPARE(breathing.ringScale(), FocusBreathingDemoState::ringScaleAt(0.5));
    QCOMPARE(breathing.ringScale(), 0.8);
}

void UIDemoTest::chartGrowsRestsAndGrowsAgain()
{
    AnimatedChartDemoState chart;
    auto *controller = chart.controller();
    QCOMPARE(controller->value(), 0.0);
    // 608 of the 1200 ms of growth is 0.507, inside the tolerance of 0.02.
    m_clock->advance(608);
    QVERIFY(std::abs(controller->value() - 0.5) < 0.02);
    m_clock->advance(592);
    QCOMPARE(controller->value(), 1.0);
    // Three seconds of rest, then again from nothing.
    m_clock->advance(2999);
    QCOMPARE(controller->value(), 1.0);
    // The restart comes exactly 3000 ms after the growth ended, at 4200 ms, and begins from 0 with
    // the controller already running again.
    m_clock->advance(1);
    QCOMPARE(controller->value(), 0.0);
    QVERIFY(controller->isAnimating());
    m_clock->advance(1200);
    QCOMPARE(controller->value(), 1.0);

    // Read while the controller stands at 1.0, since a bar's height and label both depend on the
    // animation value.
    const QVariantList bars = chart.bars();
    QCOMPARE(bars.size(), 7);
    const QVariantMap thursday = bars.at(3).toMap();
    // Index 3 is labelled "四", so the week starts with Monday at index 0. This bar is the one
    // highlighted, and the count below makes sure it is the only one.
    QCOMPARE(thursday.value(QStringLiteral("day")).toString(), QStringLiteral("四"));
    QCOMPARE(thursday.value(QStringLiteral("height")).toDouble(), 180.0);
    QCOMPARE(thursday.value(QStringLiteral("label")).toString(), QStringLiteral("2.7h"));
    QVERIFY(thursday.value(QStringLiteral("highlighted")).toBool());
    int highlighted = 0;
    for (const QVariant &bar : bars)
        highlighted += bar.toMap().value(QStringLiteral("highlighted")).toBool() ? 1 : 0;
    QCOMPARE(highlighted, 1);
}

void UIDemoTest::chartBars()
{
    // Height is 200 × share × t, here 200 × 0.9 = 180. The label is 3 hours × share × t: 3 × 0.9 =
    // 2.7, and for the next case 3 × 0.55 × 0.5 = 0.825, shown as 0.8.
    QCOMPARE(AnimatedChartDemoState::barHeight(0.9, 1.0), 180.0);
    QCOMPARE(AnimatedChartDemoState::barLabel(0.9, 1.0), QStringLiteral("2.7h"));
    QCOMPARE(AnimatedChartDemoState::barLabel(0.55, 0.5), QStringLiteral("0.8h"));
    // The 0.3 bar shows no label while 0.3 × t is at most 0.05.
    QVERIFY(!AnimatedChartDemoState::showsLabel(0.3, 0.1));
    // 0.3 × 1/6 is exactly the limit of 0.05. Staying a hair below it keeps floating-point
    // rounding from deciding the result, and 0.17 gives 0.051, just above.
    QVERIFY(!AnimatedChartDemoState::showsLabel(0.3, 1.0 / 6.0 - 1e-9));
    QVERIFY(AnimatedChartDemoState::showsLabel(0.3, 0.17));
}

QTEST_MAIN(UIDemoTest)
#include "tst_ui_demo.moc"
