// The focus page as drawn, driven with the mouse: the duration card and the
// custom picker, the start, pause, resume and stop buttons, the breathing
// cue, and the records tab with its cards.

#include "focus_world.h"
#include "screens/focus/focus_screen.h"
#include "support/screen_window.h"
#include "support/wait_for.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// Declare it after the FocusWorld in a test: locals are destroyed in reverse order, so the
// destructor passes FocusWorld::settle to closeChecked() while the world still exists.
struct Screen : ScreenWindow {
    Screen()
        : ScreenWindow("FocusScreen { anchors.fill: parent } DialogLayer {} ToastLayer {}", QSize(1100, 800))
    {
        mustLoad();
    }
    ~Screen() { closeChecked(&FocusWorld::settle); }

    FocusSessionController *state() const { return stateOf<FocusSessionController>(); }
};

} // namespace

class TestFocusView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One session is carried through the whole test, so the steps depend on each other: the length
    // picked in the dialog is what the session starts with, and the time run before the pause is
    // what the stop reports.
    void drivenByMouse()
    {
        FocusWorld world;
        // The server's answers and the courses are in place before the screen is built, so the
        // page finds them when it loads.
        world.serveRecords({});
        world.serveStart(u"s-1"_s);
        world.serveEnd();
        world.loadCourses(FocusWorld::twoCourses());
        Screen screen;
        FocusSessionController *ctl = screen.state();
        QVERIFY(ctl);
        QTRY_VERIFY(screen.named(u"courseSelector"_s) != nullptr);
        QTRY_COMPARE(ctl->selectedCourseIndex(), 0);
        QVERIFY(screen.withText(u"25:00"_s));
        QVERIFY(screen.withText(u"准备开始"_s));
        QVERIFY(screen.named(u"startButton"_s));
        QVERIFY(!screen.named(u"stopButton"_s));

        // Plus, then the picker: 40 and "取消" keeps 30; 40 and "确定" gives 40.
        QVERIFY(screen.click(u"durationPlus"_s));
        // One press on plus is a step of five minutes, from the initial 25 to 30.
        QCOMPARE(ctl->durationMinutes(), 30);
        QVERIFY(screen.click(u"durationValue"_s));
        QTRY_VERIFY(screen.named(u"durationWheel"_s) != nullptr);
        QQuickItem *wheel = screen.named(u"durationWheel"_s);
        // The wheel counts from zero and its first entry is 1 minute, so index = minutes - 1: 30
        // minutes is index 29, and the index 39 set below is 40 minutes.
        QCOMPARE(wheel->property("currentIndex").toInt(), 29);
        wheel->setProperty("currentIndex", 39);
        QVERIFY(screen.click(u"pickerCancel"_s));
        QTRY_VERIFY(screen.named(u"durationWheel"_s) == nullptr);
        // The wheel stood at 40 when the dialog was cancelled, so 30 here means that turning the
        // wheel alone does not touch the controller.
        QCOMPARE(ctl->durationMinutes(), 30);
        QVERIFY(screen.click(u"durationValue"_s));
        QTRY_VERIFY(screen.named(u"durationWheel"_s) != nullptr);
        // The wheel is looked up again because the one from the first dialog is gone; the pointer
        // taken before the cancel must not be used any more.
        screen.named(u"durationWheel"_s)->setProperty("currentIndex", 39);
        QVERIFY(screen.click(u"pickerConfirm"_s));
        QTRY_COMPARE(ctl->durationMinutes(), 40);
        // The countdown shows the new length only from the next start.
        QVERIFY(screen.withText(u"25:00"_s));

        // Start: the breathing cue, pause and stop.
        QVERIFY(screen.click(u"startButton"_s));
        QTRY_VERIFY(ctl->isRunning());
        QTRY_VERIFY(screen.named(u"stopButton"_s) != nullptr);
        QVERIFY(screen.withText(u"40:00"_s));
        QVERIFY(screen.named(u"breathCue"_s));
        QVERIFY(!screen.named(u"courseSelector"_s));
        // The duration card is inert while the session runs.
        QVERIFY(screen.click(u"durationPlus"_s));
        // click() returned true for the inert button as well, so the unchanged 40 is what proves
        // that the press had no effect.
        QCOMPARE(ctl->durationMinutes(), 40);
        // 61 seconds leave 40:00 - 1:01 = 38:59 on the countdown. Going just past a full minute
        // also gives the stop below something to report.
        world.clock.advance(61000);
        QTRY_VERIFY(screen.withText(u"38:59"_s) != nullptr);
        QVERIFY(screen.click(u"pauseButton"_s));
        QTRY_VERIFY(screen.withText(u"已暂停"_s) != nullptr);
        QVERIFY(!screen.named(u"breathCue"_s));
        QVERIFY(screen.click(u"resumeButton"_s));
        QTRY_VERIFY(!ctl->isPaused());
        QVERIFY(screen.click(u"stopButton"_s));
        QTRY_VERIFY(!ctl->isRunning());
        // The clock is not advanced again after the pause, so 61 seconds have been studied, which
        // are sent as 1 whole minute.
        QCOMPARE(world.lastEndBody().value(u"durationMinutes"_s).toInt(), 1);
        QTRY_VERIFY(screen.withText(u"已结束，学习了1分钟"_s) != nullptr);
        // After the stop the countdown goes back to the chosen length, neither staying at 38:59
        // nor returning to the initial 25:00.
        QTRY_VERIFY(screen.withText(u"40:00"_s) != nullptr);
    }

    void recordsTab()
    {
        FocusWorld world;
        // The second record has null for both its course and its minutes. The tab has to draw it
        // all the same, as free study (自由学习) with 0 minutes.
        world.serveRecords({FocusWorld::record(1, u"高等数学"_s, u"2026-01-01T09:00:00"_s, 25, true),
                            FocusWorld::record(2, QJsonValue(), u"2026-01-01T10:30:00"_s, QJsonValue(), false)});
        Screen screen;
        FocusSessionController *ctl = screen.state();
        QTRY_VERIFY(!ctl->isLoadingRecords());
        // No courses: no selector, the start button still shows and asks
        // for a course.
        QVERIFY(!screen.named(u"courseSelector"_s));
        QVERIFY(screen.click(u"startButton"_s));
        QTRY_VERIFY(screen.withText(u"请先选择课程"_s) != nullptr);
        // No request reached the server, so the missing course is noticed on the client before
        // anything is sent.
        QCOMPARE(world.api().countTo(u"/api/focus/start"_s), 0);

        QVERIFY(screen.click(u"focusTab_1"_s));
        QTRY_VERIFY(screen.withText(u"自由学习"_s) != nullptr);
        QVERIFY(screen.withText(u"09:00 | 25分钟"_s));
        QVERIFY(screen.withText(u"10:30 | 0分钟"_s));
        QQuickItem *card = screen.named(u"recordCard"_s);
        QVERIFY(card);
        QCOMPARE(card->height(), 84.0);
        // The window is 1100 wide, so a card that merely filled the page would be wider than this
        // limit.
        QVERIFY(card->width() <= 560.0);
    }

    void emptyRecords()
    {
        FocusWorld world;
        world.serveRecords({});
        Screen screen;
        QVERIFY(screen.click(u"focusTab_1"_s));
        QTRY_VERIFY(screen.withText(u"今天还没有学习记录"_s) != nullptr);
    }
};

QTEST_MAIN(TestFocusView)
#include "tst_focus_view.moc"
