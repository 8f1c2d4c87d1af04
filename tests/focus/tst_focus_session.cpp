// The focus timer's state on virtual time: the countdown from the end
// moment, completion by tick, by return to the foreground and by the
// background check, pause and resume, the early stop, one start per tap and
// one end per session, the duration and course rules, today's records, and
// ending an open session when the page goes or the app quits.

#include "focus_world.h"
#include "providers/app_providers.h"
#include "screens/focus/focus_screen.h"
#include "support/refusal.h"
#include "support/wait_for.h"
#include "utils/date_util.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

using Controller = FocusSessionController;

// A controller in its fake world, with the messages it shows recorded. The world is declared
// before the controller and so outlives it: destroying the controller during a session still sends
// an end request, which needs the server.
struct Fixture {
    FocusWorld world;
    std::unique_ptr<Controller> focus;
    QStringList toasts;
    QStringList alerts;

    explicit Fixture(bool withCourses = true)
    {
        // The replies must stand before the controller is made, because its creation already
        // queues the first records load.
        world.serveRecords({});
        world.serveStart(QStringLiteral("s-1"));
        world.serveEnd();
        if (withCourses)
            world.loadCourses(FocusWorld::twoCourses());
        focus = std::make_unique<Controller>();
        // An error toast is recorded with a leading "!", so one string comparison checks both the
        // text and the kind. A normal completion toast has no mark.
        QObject::connect(focus.get(), &Controller::toastShown, focus.get(),
                         [this](const QString &m, bool e) { toasts << (e ? u"!"_s : QString()) + m; });
        QObject::connect(focus.get(), &Controller::alertShown, focus.get(),
                         [this](const QString &t, const QString &m) { alerts << t + u"/"_s + m; });
        // The first records load and the course choice, queued at creation.
        QTRY_COMPARE(world.api().countTo(u"/api/focus/records"_s), 1);
        // Leaves every test with exactly one finished records request, which is why the tests
        // expect a count of 2 after a session has ended.
        QTRY_VERIFY(!focus->isLoadingRecords());
    }

    int records() const { return world.api().countTo(u"/api/focus/records"_s); }

    // Sets the length first, as it is fixed once a session runs, then waits for the server's
    // answer. The virtual clock stands still during that wait, so the session begins with its full
    // length left.
    void startSession(int minutes = 25)
    {
        focus->setDurationMinutes(minutes);
        focus->start();
        QTRY_VERIFY(focus->isRunning());
    }
    // Moves the clock in separate steps of one second rather than one jump, so that the tick of
    // every second gets its turn.
    void second(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            world.clock.advance(1000);
    }
};

} // namespace

// Each test builds its own world and controller. Virtual time moves only where a test moves it,
// while the QTRY checks run the event loop in real time so that requests and replies can pass. A
// plain QCOMPARE right after a clock step therefore checks what happened within that step.
class TestFocusSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countdownText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << 1500 << u"25:00"_s;
        QTest::newRow("padded") << 247 << u"04:07"_s;
        // Minutes are not carried into hours: 6000 seconds are 100 minutes, and the field simply
        // grows to three digits.
        QTest::newRow("past 99 minutes") << 6000 << u"100:00"_s;
        QTest::newRow("longest") << 10800 << u"180:00"_s;
        QTest::newRow("zero") << 0 << u"00:00"_s;
        // A negative rest shows as zero, so a late tick cannot put a minus sign on the display.
        QTest::newRow("never negative") << -3 << u"00:00"_s;
    }
    void countdownText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(Controller::countdownText(seconds), text);
    }

    void recordCard_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("tag");
        QTest::newRow("full") << FocusWorld::record(1, u"高等数学"_s, u"2026-01-07T14:30:00"_s, 25, true)
                              << u"高等数学"_s << u"14:30 | 25分钟"_s << true;
        // A null course takes the free-study title and null minutes count as 0. The fraction of a
        // second in the start time does not disturb the 08:05.
        QTest::newRow("no course, no minutes")
            << FocusWorld::record(2, QJsonValue(), u"2026-01-07T08:05:12.000"_s, QJsonValue(), false) << u"自由学习"_s
            << u"08:05 | 0分钟"_s << false;
        // A start time with only a date has no hour to show and gives dashes; a null focus flag
        // counts as false.
        QTest::newRow("short start time") << FocusWorld::record(3, u"线代"_s, u"2026-01-07"_s, 30, QJsonValue())
                                          << u"线代"_s << u"--:-- | 30分钟"_s << false;
    }
    void recordCard()
    {
        QFETCH(QJsonObject, json);
        // Goes from the raw JSON through the model to the card, so the null cases cover both
        // conversions together.
        const FocusRecordCard card = FocusRecordCard::from(StudyRecordModel::fromJson(json));
        QTEST(card.title, "title");
        QTEST(card.subtitle, "subtitle");
        QTEST(card.focusMode, "tag");
    }

    void breathCue_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("cue");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0.0 << u"吸气..."_s << 0.4;
        // Opacity climbs from 0.4 to 0.8 over the first half and falls back to 0.4 over the
        // second. A quarter of the way is half the climb: 0.4 + 0.2 = 0.6.
        QTest::newRow("rising") << 0.25 << u"吸气..."_s << 0.6;
        // The midpoint already belongs to breathing out, and it is where the cue is brightest.
        QTest::newRow("turn") << 0.5 << u"呼气..."_s << 0.8;
        QTest::newRow("top") << 1.0 << u"呼气..."_s << 0.4;
    }
    void breathCue()
    {
        QFETCH(double, v);
        QTEST(Controller::breathCue(v), "cue");
        QFETCH(double, opacity);
        // qFuzzyCompare is relative and unsuited to zero, which is fine here because the expected
        // opacities start at 0.4.
        QVERIFY(qFuzzyCompare(Controller::breathCueOpacity(v), opacity));
    }

    void durationRules()
    {
        Fixture f;
        QCOMPARE(f.focus->durationMinutes(), 25);
        // 40 steps of 5 would lead from 25 to 225, so the steps have to stop at 180. The same
        // number of steps down must stop at 5.
        for (int i = 0; i < 40; ++i)
            f.focus->adjustDuration(5);
        QCOMPARE(f.focus->durationMinutes(), 180);
        for (int i = 0; i < 40; ++i)
            f.focus->adjustDuration(-5);
        QCOMPARE(f.focus->durationMinutes(), 5);
        // Setting a length directly may go below the lower limit of the steps. From 3, a step down
        // changes nothing instead of raising the value to 5, and a step up gives 8.
        f.focus->setDurationMinutes(3);
        f.focus->adjustDuration(-5);
        QCOMPARE(f.focus->durationMinutes(), 3);
        f.focus->adjustDuration(5);
        QCOMPARE(f.focus->durationMinutes(), 8);
        // The countdown keeps the last length until the next start.
        QCOMPARE(f.focus->countdownText(), u"25:00"_s);
        // Lengths outside the range are ignored, not clamped: 181 does not become 180, nor 0
        // become 1, and the 8 stays.
        f.focus->setDurationMinutes(181);
        f.focus->setDurationMinutes(0);
        QCOMPARE(f.focus->durationMinutes(), 8);

        f.startSession(8);
        // While a session runs, neither a step nor a direct setting may change the planned length,
        // because the end request reports it.
        f.focus->adjustDuration(5);
        f.focus->setDurationMinutes(40);
        QCOMPARE(f.focus->durationMinutes(), 8);
    }

    void courseChoice()
    {
        // Starts without courses, so there is nothing to select and the start must be refused on
        // the spot: an alert, but no request and no haptic.
        Fixture f(false);
        QVERIFY(!f.focus->selectedCourseId());
        f.focus->start();
        QCOMPARE(f.alerts, QStringList{u"提示/请先选择课程"_s});
        QCOMPARE(f.world.api().countTo(u"/api/focus/start"_s), 0);
        QVERIFY(!f.world.haptics.events.contains(u"medium"_s));

        // Once the list holds courses, the first one is chosen by itself.
        f.world.loadCourses(FocusWorld::twoCourses());
        QTRY_COMPARE(f.focus->selectedCourseId().value_or(0), 11);
        QCOMPARE(f.focus->courseNames(), (QStringList{u"高等数学"_s, u"大学英语"_s}));
        f.focus->selectCourseIndex(1);
        QCOMPARE(f.focus->selectedCourseIndex(), 1);
        f.startSession();
        // Course 12 is the second in the list, chosen by index 1; the request carries the id and
        // not the index.
        QCOMPARE(f.world.api().requestsTo(u"/api/focus/start"_s).constFirst().json().toObject(),
                 (QJsonObject{{u"courseId"_s, 12}, {u"durationMinutes"_s, 25}, {u"focusMode"_s, true}}));
        // One medium haptic in all, from the start that was accepted; the refused one above added
        // none.
        QCOMPARE(f.world.haptics.events.count(u"medium"_s), 1);
        // No change of course while a session runs.
        f.focus->selectCourseIndex(0);
        QCOMPARE(f.focus->selectedCourseId().value_or(0), 12);
    }

    // A 25-minute session in the foreground: the full length at the start,
    // the whole seconds left at every tick, completion at the first tick with
    // less than a second left, one end request with the planned minutes.
    void completesByTick()
    {
        Fixture f;
        // Holding the watch keeps the statistics in use, so that a refresh after the session shows
        // up as a second overview request. The first one is awaited here as the baseline.
        HolderWatch stats = ProviderContainer::instance()->statisticsProvider()->watch();
        QTRY_COMPARE(f.world.api().countTo(u"/api/statistics/overview"_s), 1);
        f.startSession();
        QCOMPARE(f.focus->countdownText(), u"25:00"_s);
        QCOMPARE(f.focus->progress(), 0.0);
        QCOMPARE(f.focus->sessionId().value_or(QString()), u"s-1"_s);
        f.second(1);
        QCOMPARE(f.focus->countdownText(), u"24:59"_s);
        // With the second before it, 1499 of 1500 seconds have passed, which leaves 00:01 and no
        // end request yet.
        f.second(1498);
        QCOMPARE(f.focus->countdownText(), u"00:01"_s);
        QCOMPARE(f.world.ends(), 0);
        f.second(1);
        // The display reaches zero within the tick itself. The end request and the change to not
        // running follow through the event loop, hence the waiting checks after it.
        QCOMPARE(f.focus->remainingSeconds(), 0);
        QCOMPARE(f.focus->countdownText(), u"00:00"_s);
        QTRY_COMPARE(f.world.ends(), 1);
        QTRY_VERIFY(!f.focus->isRunning());
        QCOMPARE(f.world.lastEndBody(),
                 (QJsonObject{{u"sessionId"_s, u"s-1"_s},
                              {u"durationMinutes"_s, 25},
                              {u"contentSummary"_s, u"专注学习"_s}}));
        QCOMPARE(f.toasts, QStringList{u"专注完成！学习了25分钟"_s});
        // A completed session leaves the progress full, unlike an early stop, which puts it back
        // to 0.
        QCOMPARE(f.focus->progress(), 1.0);
        QTRY_COMPARE(f.records(), 2);
        QTRY_COMPARE(f.world.api().countTo(u"/api/statistics/overview"_s), 2);
        QVERIFY(f.world.hooks.contains(u"cancelFocusTimerNotification"_s));
        // Ticks after completion must not send a second end request.
        f.second(5);
        QCOMPARE(f.world.ends(), 1);
    }

    void completesInBackground()
    {
        Fixture f;
        f.startSession();
        f.second(60);
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        // One minute of the 25 has gone, so the notification is given the remaining 24 minutes as
        // hours, minutes and seconds.
        QVERIFY(f.world.hooks.contains(u"showFocusTimerNotification:0:24:00"_s));
        QVERIFY(f.focus->completionCheckPending());
        // Nothing ticks in the background; the display stands still.
        f.second(1440);
        QCOMPARE(f.focus->countdownText(), u"24:00"_s);
        QCOMPARE(f.world.ends(), 0);
        // The 1440 seconds above reached the end moment exactly, yet the background check is due
        // one second after it. At 999 ms nothing has happened, and the next millisecond completes
        // the session.
        f.world.clock.advance(999);
        QCOMPARE(f.world.ends(), 0);
        QVERIFY(f.focus->isRunning());
        f.world.clock.advance(1);
        QTRY_COMPARE(f.world.ends(), 1);
        QTRY_COMPARE(f.toasts, QStringList{u"专注完成！学习了25分钟"_s});
        // The return to the foreground finds nothing to do.
        f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        f.second(3);
        QCOMPARE(f.world.ends(), 1);
    }

    void completesOnReturnAfterEnd()
    {
        Fixture f;
        f.startSession();
        f.world.lifecycle.moveTo(AppLifecycle::State::Inactive);
        // The machine slept: the wall clock moved past the end without any
        // timer firing.
        f.world.clock.setNowMs(f.world.clock.nowMs() + 26 * 60000);
        f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        // The return itself recomputes the rest and finds the session over, without waiting for
        // another tick.
        QCOMPARE(f.focus->remainingSeconds(), 0);
        QTRY_COMPARE(f.world.ends(), 1);
        QTRY_COMPARE(f.toasts, QStringList{u"专注完成！学习了25分钟"_s});
        // The check of the background phase fires later and does nothing.
        f.second(3);
        QCOMPARE(f.world.ends(), 1);
    }

    void returnBeforeEndRecomputes()
    {
        Fixture f;
        f.startSession();
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        f.second(600);
        QCOMPARE(f.focus->countdownText(), u"25:00"_s);
        f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        // The rest comes from the end moment and not from counted ticks: 1500 - 600 seconds leave
        // 900, although the display stood at 25:00 all the while.
        QCOMPARE(f.focus->countdownText(), u"15:00"_s);
        f.second(1);
        QCOMPARE(f.focus->countdownText(), u"14:59"_s);
        // The old check fires while in front and does nothing.
        f.second(900);
        QTRY_COMPARE(f.world.ends(), 1);
    }

    void pauseAndResume()
    {
        Fixture f;
        f.startSession();
        f.second(100);
        // Stops between two ticks: 1399.6 seconds are left, but the display still holds the 1400
        // of the last tick, 23:20.
        f.world.clock.advance(400);
        f.focus->pause();
        QVERIFY(f.focus->isPaused());
        QCOMPARE(f.focus->countdownText(), u"23:20"_s);
        // A paused session in the background neither completes nor checks.
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        QVERIFY(!f.focus->completionCheckPending());
        // An hour passes in the pause without using up the session; the end moment is set anew on
        // resume.
        f.second(3600);
        QCOMPARE(f.world.ends(), 0);
        f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        f.focus->resume();
        // From the whole seconds left at the pause (1399.6 → 1399).
        QCOMPARE(f.focus->countdownText(), u"23:19"_s);
        f.second(1399);
        QTRY_COMPARE(f.world.ends(), 1);
        // The planned 25 minutes are reported, not the time from start to end, which here includes
        // the hour of pause.
        QCOMPARE(f.world.lastEndBody().value(u"durationMinutes"_s).toInt(), 25);
    }

    void resumeInBackgroundSchedulesCheck()
    {
        Fixture f;
        f.startSession(1);
        f.focus->pause();
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        // Going to the background while paused scheduled no check, so the resume has to schedule
        // it. Without that the session would never complete in the background, where nothing
        // ticks.
        f.focus->resume();
        QVERIFY(f.focus->completionCheckPending());
        // 60 seconds of session plus the one second by which the check follows the end.
        f.world.clock.advance(61000);
        QTRY_COMPARE(f.world.ends(), 1);
    }

    // An early stop reports the whole minutes studied.
    void stopEarly()
    {
        Fixture f;
        f.startSession();
        // 659 seconds are 10 minutes 59, reported as 10 because minutes are rounded down. The
        // display shows the other 841 seconds, 14:01.
        f.second(659);
        QCOMPARE(f.focus->countdownText(), u"14:01"_s);
        f.focus->stop();
        QTRY_VERIFY(!f.focus->isRunning());
        QCOMPARE(f.world.ends(), 1);
        QCOMPARE(f.world.lastEndBody().value(u"durationMinutes"_s).toInt(), 10);
        QCOMPARE(f.toasts, QStringList{u"已结束，学习了10分钟"_s});
        // After an early stop the display returns to the full chosen length, ready for the next
        // start.
        QCOMPARE(f.focus->countdownText(), u"25:00"_s);
        QCOMPARE(f.focus->progress(), 0.0);
        QVERIFY(f.world.haptics.events.contains(u"selection"_s));
        QTRY_COMPARE(f.records(), 2);
    }

    void endFailureIsSilent()
    {
        Fixture f;
        HolderWatch stats = ProviderContainer::instance()->statisticsProvider()->watch();
        QTRY_COMPARE(f.world.api().countTo(u"/api/statistics/overview"_s), 1);
        // Makes the end request fail. The user still gets the completion toast and the session is
        // cleared, with no error shown.
        f.world.api().dropOn("POST", u"/api/focus/end"_s);
        f.startSession(1);
        f.second(60);
        QTRY_VERIFY(!f.focus->isRunning());
        QCOMPARE(f.toasts, QStringList{u"专注完成！学习了1分钟"_s});
        QVERIFY(!f.focus->sessionId());
        QTRY_COMPARE(f.records(), 2);
        // The records are reloaded even so, but the statistics are not: the count stays at the
        // baseline, while a successful end raises it to 2. Checked after the records reload, so
        // that a wrong refresh would have had time to appear.
        QCOMPARE(f.world.api().countTo(u"/api/statistics/overview"_s), 1);
    }

    void startFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused with a message") << 0 << u"!今日专注次数已达上限"_s;
        QTest::newRow("refused without one") << 1 << u"!启动专注失败"_s;
        QTest::newRow("no data") << 2 << u"!启动专注失败"_s;
        QTest::newRow("server error") << 3 << u"!网络错误，请重试"_s;
        QTest::newRow("unreadable") << 4 << u"!网络错误，请重试"_s;
    }
    void startFailures()
    {
        QFETCH(int, kind);
        Fixture f;
        FakeServer &api = f.world.api();
        const QString path = u"/api/focus/start"_s;
        switch (kind) {
        case 0:
            api.replyEnvelope("POST", path, QJsonValue(), 400, u"今日专注次数已达上限"_s);
            break;
        case 1:
            api.replyEnvelope("POST", path, QJsonValue(), 500, QString());
            break;
        case 2:
            // An accepted answer without data has no session to run and gets the same message as a
            // refusal without text.
            api.replyEnvelope("POST", path, QJsonValue());
            break;
        case 3:
            // Here the HTTP request itself fails, so the network message appears, unlike the
            // refusal with code 500 inside an envelope above.
            api.replyStatus("POST", path, 500);
            break;
        default:
            // The data lacks a session id and cannot be read as a session; this counts as a
            // network error, not as a refusal.
            api.replyEnvelope("POST", path, QJsonObject{{u"courseName"_s, u"x"_s}});
            break;
        }
        f.focus->start();
        QTRY_COMPARE(f.toasts.size(), 1);
        QTEST(f.toasts.constFirst(), "toast");
        QVERIFY(!f.focus->isRunning());
        QVERIFY(!f.focus->sessionId());
        QCOMPARE(f.focus->countdownText(), u"25:00"_s);
        // A later start goes out again.
        f.world.serveStart(u"s-2"_s);
        f.startSession();
    }

    // One session per start; one end per session.
    void guards()
    {
        Fixture f;
        // Holds the reply back, so the further starts arrive while the first is still waiting for
        // its answer.
        f.world.api().stall("POST", u"/api/focus/start"_s);
        f.focus->start();
        f.focus->start();
        QTRY_COMPARE(f.world.api().held().size(), 1);
        f.focus->start();
        // Lets any request that was wrongly queued go out before the count is taken.
        FocusWorld::settle();
        QCOMPARE(f.world.api().countTo(u"/api/focus/start"_s), 1);
        f.world.api().held().first().sendEnvelope(QJsonObject{{u"sessionId"_s, u"s-9"_s}});
        QTRY_VERIFY(f.focus->isRunning());

        // Completion with its end request held: pause, resume, a stop and
        // the background check do nothing.
        f.world.api().stall("POST", u"/api/focus/end"_s);
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        // Jumps to the end moment without firing timers, so that the one-second step after it
        // brings the first tick past the end.
        f.world.clock.setNowMs(f.world.clock.nowMs() + 25 * 60000);
        f.second(1);
        // The answered start request stays in the held list, so the end request is the second
        // entry and is reached as the last.
        QTRY_COMPARE(f.world.api().held().size(), 2);
        f.focus->pause();
        f.focus->resume();
        f.focus->stop();
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        f.second(5);
        QVERIFY(!f.focus->isPaused());
        FocusWorld::settle();
        QCOMPARE(f.world.ends(), 1);
        f.world.api().held().last().sendEnvelope(QJsonObject{{u"sessionId"_s, u"s-9"_s}});
        QTRY_VERIFY(!f.focus->isRunning());
        // A single toast, for the completion: the stop pressed in between added none of its own.
        QCOMPARE(f.toasts, QStringList{u"专注完成！学习了25分钟"_s});
        f.second(5);
        QCOMPARE(f.world.ends(), 1);
    }

    // 120 minutes with ticks up to 0.9 s late, 10 minutes in the
    // background and a pause: every tick shows the whole seconds to the end,
    // the session completes at the first tick with under a second left, and
    // one end request goes out.
    void timekeeping()
    {
        Fixture f;
        f.startSession(120);
        // A fixed seed gives the same delays on every run, so a failure can be repeated.
        QRandomGenerator random(42);
        // The test keeps its own end moment and derives each expected value from it, independently
        // of the controller.
        qint64 endMs = f.world.clock.nowMs() + 120 * 60000;
        int lastShown = f.focus->remainingSeconds();
        int ticks = 0;
        bool backgroundDone = false;
        bool pauseDone = false;
        while (f.focus->isRunning() && f.world.ends() == 0) {
            // This tick comes late by up to 0.9 s of wall time.
            const qint64 late = random.bounded(900);
            f.world.clock.setNowMs(f.world.clock.nowMs() + late);
            // What will be left when the tick fires, a second from now. With 5700 ms left after
            // the delay, 4700 remain at the tick and 4 seconds must show.
            const qint64 leftMsBefore = endMs - f.world.clock.nowMs() - 1000;
            f.world.clock.advance(1000);
            ++ticks;
            if (leftMsBefore >= 1000) {
                QCOMPARE(f.focus->remainingSeconds(), int(leftMsBefore / 1000));
                QVERIFY(f.focus->remainingSeconds() <= lastShown);
                lastShown = f.focus->remainingSeconds();
            } else {
                QCOMPARE(f.focus->remainingSeconds(), 0);
                break;
            }
            // Both interruptions are certain to come. Even with the longest delays, 3000 ticks and
            // the 10 minutes in the background take about 6300 of the 7200 seconds.
            if (!backgroundDone && ticks == 1200) {
                backgroundDone = true;
                f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
                f.world.clock.advance(600000);
                // The display holds its last value in the background; the return then drops it by
                // the time that passed.
                QCOMPARE(f.focus->remainingSeconds(), lastShown);
                f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
                QCOMPARE(f.focus->remainingSeconds(), int((endMs - f.world.clock.nowMs()) / 1000));
            }
            if (!pauseDone && ticks == 3000) {
                pauseDone = true;
                const qint64 left = endMs - f.world.clock.nowMs();
                f.focus->pause();
                f.world.clock.advance(300000);
                f.focus->resume();
                // Resume counts from whole seconds, so the end moment is rebuilt the same way:
                // 2345678 ms left at the pause become 2345000. Each pause can shorten a session by
                // less than a second.
                endMs = f.world.clock.nowMs() + (left / 1000) * 1000;
                QCOMPARE(f.focus->remainingSeconds(), int(left / 1000));
            }
        }
        QVERIFY(backgroundDone && pauseDone);
        QTRY_COMPARE(f.world.ends(), 1);
        QTRY_VERIFY(!f.focus->isRunning());
        QCOMPARE(f.world.lastEndBody().value(u"durationMinutes"_s).toInt(), 120);
        f.second(3);
        QCOMPARE(f.world.ends(), 1);
    }

    void recordsOfToday()
    {
        Fixture f;
        const QString today = DateUtil::formatDate(f.world.clock.now());
        // The very first request, sent on creation, already limits both ends of the range to
        // today.
        const FakeRequest first = f.world.api().requestsTo(u"/api/focus/records"_s).constFirst();
        QCOMPARE(first.query.queryItemValue(u"startDate"_s), today);
        QCOMPARE(first.query.queryItemValue(u"endDate"_s), today);

        f.world.serveRecords({FocusWorld::record(1, u"高等数学"_s, u"2026-01-01T09:00:00"_s, 25, true),
                              FocusWorld::record(2, QJsonValue(), u"2026-01-01T10:00:00"_s, 5, false)});
        f.focus->refreshRecords();
        // The loading flag rises within the call itself, so the wait after it cannot pass before
        // the reload has begun.
        QVERIFY(f.focus->isLoadingRecords());
        QTRY_VERIFY(!f.focus->isLoadingRecords());
        QCOMPARE(f.focus->records().size(), 2);
        // The second record has no course, so its card carries the free-study title in the list
        // handed to the page too.
        QCOMPARE(f.focus->recordsVariant().at(1).value<FocusRecordCard>().title, u"自由学习"_s);

        // A failed or refused reload keeps the list, silently.
        f.world.api().replyEnvelope("GET", u"/api/focus/records"_s, QJsonValue(), 500, u"忙"_s);
        f.focus->refreshRecords();
        QTRY_VERIFY(!f.focus->isLoadingRecords());
        f.world.api().replyStatus("GET", u"/api/focus/records"_s, 502);
        f.focus->refreshRecords();
        QTRY_VERIFY(!f.focus->isLoadingRecords());
        QCOMPARE(f.focus->records().size(), 2);
        QVERIFY(f.toasts.isEmpty());
    }

    // Leaving the page while a session runs ends it with the minutes studied.
    void leavingEndsTheSession()
    {
        Fixture f;
        f.startSession();
        // 185 seconds are 3 minutes and 5 seconds, reported as 3.
        f.second(185);
        // Destroying the controller is what leaving the page amounts to. The end request must
        // reach the server although its sender is gone.
        f.focus.reset();
        QTRY_COMPARE(f.world.ends(), 1);
        QCOMPARE(f.world.lastEndBody().value(u"durationMinutes"_s).toInt(), 3);
        QCOMPARE(f.world.lastEndBody().value(u"sessionId"_s).toString(), u"s-1"_s);
    }

    void leavingDuringTheEndSendsNoOther()
    {
        Fixture f;
        f.world.api().stall("POST", u"/api/focus/end"_s);
        f.startSession(1);
        f.second(60);
        QTRY_COMPARE(f.world.api().held().size(), 1);
        // The end request is already under way, so the destructor must not send another. The reply
        // below then arrives for a controller that no longer exists.
        f.focus.reset();
        f.world.api().held().first().sendEnvelope(QJsonValue());
        FocusWorld::settle();
        QCOMPARE(f.world.ends(), 1);
        // A page made later starts idle.
        Controller again;
        QVERIFY(!again.isRunning());
        QCOMPARE(again.countdownText(), u"25:00"_s);
    }

    void quittingEndsTheSession_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("no answer: at most two seconds") << false;
    }
    void quittingEndsTheSession()
    {
        QFETCH(bool, answered);
        Fixture f;
        f.startSession();
        f.second(125);
        f.focus->pause();
        // Ten minutes of pause must not count as study: the 125 seconds before it give 2 minutes,
        // where all 725 would give 12.
        f.second(600);
        if (!answered) {
            f.world.api().stall("POST", u"/api/focus/end"_s);
            // Moves the clock once the wait has begun.
            QTimer::singleShot(50, f.focus.get(), [&f] {
                // Goes to one millisecond before the limit and then over it, so the wait ends by
                // its time limit and not by a reply.
                f.world.clock.advance(FocusSessionController::kQuitWaitMs - 1);
                QVERIFY(f.world.api().held().size() == 1);
                f.world.clock.advance(1);
            });
        }
        f.focus->endBeforeQuit();
        // Checked without waiting: the end request must have gone out by the time the call
        // returns, since the app quits right after it.
        QCOMPARE(f.world.ends(), 1);
        QCOMPARE(f.world.lastEndBody().value(u"durationMinutes"_s).toInt(), 2);
        QVERIFY(!f.focus->isRunning());
        // Destruction follows the quit and would end a running session, so the count must stay at
        // 1.
        f.focus.reset();
        FocusWorld::settle();
        QCOMPARE(f.world.ends(), 1);
    }
};

QTEST_MAIN(TestFocusSession)
#include "tst_focus_session.moc"
