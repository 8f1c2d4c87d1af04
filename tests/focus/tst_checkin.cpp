// The daily check-in's state: the month grid (blanks, leap years, fill,
// border, "补"), the counters (at once on the first load, counted on the
// clock later, a new count stopping the earlier one), stale month answers,
// the check-in with its invalidations and celebration, month navigation,
// and the make-up with its outcomes and its guard against double taps.

#include "focus_world.h"
#include "providers/app_providers.h"
#include "screens/checkin/checkin_screen.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// Thursday 12 March 2026, noon, local time.
qint64 march12()
{
    return QDateTime(QDate(2026, 3, 12), QTime(12, 0)).toMSecsSinceEpoch();
}

// Builds the body of a calendar answer. The two lists hold day numbers of the month asked for, and
// a made-up day belongs in both if it is to show as checked.
QJsonObject calendar(int streak, int total, const QJsonArray &checked = {}, const QJsonArray &madeUp = {},
                     int cards = 3)
{
    return {{u"currentStreak"_s, streak},
            {u"totalCheckIns"_s, total},
            {u"checkedDates"_s, checked},
            {u"makeupDates"_s, madeUp},
            {u"makeupQuotaLeft"_s, cards}};
}

// One check-in page that has finished its first load. The world is declared before the page, so
// the page is destroyed while the server, clock and lifecycle it uses are still there.
struct Fixture {
    FocusWorld world;
    std::unique_ptr<CheckInController> page;
    QStringList toasts;

    // By default six days of March are checked, day 2 among them by make-up, and two cards are
    // left. That leaves days 4 to 8 missed, with today, the 12th, not yet checked.
    explicit Fixture(const QJsonObject &first = calendar(4, 20, {1, 2, 3, 9, 10, 11}, {2}, 2))
    {
        // The clock and the answer have to be in place before the page is made, because its
        // constructor already asks for the current month.
        world.clock.setNowMs(march12());
        world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s, first);
        page = std::make_unique<CheckInController>();
        // Errors are recorded with a leading "!", so a single comparison covers both the text and
        // the kind of toast.
        QObject::connect(page.get(), &CheckInController::toastShown, page.get(),
                         [this](const QString &m, bool e) { toasts << (e ? u"!"_s : QString()) + m; });
        QVERIFY(page->loading());
        QTRY_VERIFY(!page->loading());
    }
    int calendarLoads() { return world.api().countTo(u"/api/check-in/calendar"_s); }
    // Searches by day number, since blank cells may stand before day 1 and an index would shift
    // with the month. A missing day ends the run.
    const CalendarDaysModel::Cell &cell(int day) const
    {
        for (const CalendarDaysModel::Cell &c : page->days()->cells()) {
            if (c.day == day)
                return c;
        }
        qFatal("no cell for day %d", day);
    }
};

} // namespace

// The tests drive the controller without its screen. Time moves just when a test advances the fake
// clock, so counters and celebrations can be checked to the millisecond.
class TestCheckIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The week starts on Sunday, so the blanks equal the number of weekdays between Sunday and the
    // 1st: none for February 2026, two for February 2028, whose 1st is a Tuesday, and six for a
    // Saturday.
    void grid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("days");
        QTest::newRow("February 2026 starts on a Sunday") << 2026 << 2 << 0 << 28;
        QTest::newRow("February 2028 has 29 days") << 2028 << 2 << 2 << 29;
        QTest::newRow("August 2026 starts on a Saturday") << 2026 << 8 << 6 << 31;
        QTest::newRow("March 2025") << 2025 << 3 << 6 << 31;
    }
    void grid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, blanks);
        QFETCH(int, days);
        QCOMPARE(CalendarDaysModel::leadingBlanks(year, month), blanks);
        // An empty calendar and a date years later keep the grid apart from checked days, today
        // and the future.
        const auto cells = CalendarDaysModel::cellsFor(year, month, {}, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        // No blanks follow the last day. August 2026, for instance, has 6 + 31 = 37 cells, which
        // is not a multiple of seven.
        QCOMPARE(cells.size(), blanks + days);
        QCOMPARE(cells.at(blanks).day, 1);
        QCOMPARE(cells.constLast().day, days);
    }

    void texts()
    {
        QCOMPARE(CheckInController::monthTitle(2025, 3), u"2025年 三月"_s);
        QCOMPARE(CheckInController::monthTitle(2026, 12), u"2026年 十二月"_s);
        // The server's month and date are padded to two digits, while the text shown to the
        // student is not.
        QCOMPARE(CheckInController::monthParam(2025, 3), u"2025-03"_s);
        QCOMPARE(CheckInController::makeupDate(2025, 3, 5), u"2025-03-05"_s);
        QCOMPARE(CheckInController::makeupMessage(3, 5, 2), u"将 3 月 5 日补为已完成打卡？\n本月剩余补签卡：2 张"_s);
    }

    // The interval depends on the distance, not the direction: counting down by 8 is as slow as
    // counting up by 1. Larger distances step faster, so 30 steps take 1200 ms, and 500 steps at
    // 20 ms take ten seconds.
    void countInterval_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("interval");
        QTest::newRow("one step") << 4 << 5 << 100;
        QTest::newRow("thirty") << 0 << 30 << 40;
        QTest::newRow("down eight") << 10 << 2 << 100;
        QTest::newRow("five hundred") << 0 << 500 << 20;
    }
    void countInterval()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QTEST(CheckInController::countIntervalMs(from, to), "interval");
    }

    void confetti()
    {
        const QList<CheckInConfettiDot> start = CheckInConfettiDot::at(0);
        QCOMPARE(start.size(), 10);
        // The dots start 30 away from the centre at (100, 100), and the first lies straight to its
        // right.
        QCOMPARE(start.at(0).x, 130.0);
        QCOMPARE(start.at(0).y, 100.0);
        QCOMPARE(start.at(0).size, 6.0);
        QCOMPARE(start.at(2).size, 10.0);
        QCOMPARE(start.at(1).color, checkin::kGreen);
        QCOMPARE(start.at(3).color, checkin::kRed);
        QCOMPARE(start.at(0).opacity, 1.0);
        const QList<CheckInConfettiDot> end = CheckInConfettiDot::at(1);
        // Turned by half a circle, 100 out and 40 up, faded.
        QVERIFY(qAbs(end.at(0).x - 0.0) < 1e-9);
        // The lift takes 40 off the centre's 100. The sine of half a circle is not exactly zero in
        // floating point, hence the tolerance.
        QVERIFY(qAbs(end.at(0).y - 60.0) < 1e-9);
        QCOMPARE(end.at(0).opacity, 0.0);
    }

    // The current month: fill, border, text colour and the make-up rule.
    void cells()
    {
        Fixture f;
        QCOMPARE(f.world.api().requestsTo(u"/api/check-in/calendar"_s).constFirst().query.queryItemValue(u"month"_s),
                 u"2026-03"_s);
        QCOMPARE(f.page->monthTitle(), u"2026年 三月"_s);
        QVERIFY(!f.page->canGoForward());
        QVERIFY(!f.page->todayChecked());
        QCOMPARE(f.page->cardsText(), u"2 / 3 张"_s);
        // A made-up day counts as checked too, but takes red where an ordinary checked day is
        // green. Being checked, it cannot be made up again.
        const auto &made = f.cell(2);
        QVERIFY(made.checked && made.madeUp && !made.open);
        // Compared as 8-bit values: 0.12 * 255 + 0.5 is 31.1, so the expected alpha is 31.
        QCOMPARE(CalendarDaysModel::fill(made).rgba(), QColor(0xC7, 0x5B, 0x5B, int(0.12 * 255 + 0.5)).rgba());
        QCOMPARE(CalendarDaysModel::textColor(made), checkin::kRed);
        const auto &checked = f.cell(3);
        QCOMPARE(CalendarDaysModel::textColor(checked), checkin::kGreen);
        // Day 5 is past, unchecked and there are cards left, which together make it open.
        const auto &missed = f.cell(5);
        QVERIFY(missed.open);
        QCOMPARE(CalendarDaysModel::borderWidth(missed), 1.0);
        QCOMPARE(CalendarDaysModel::textColor(missed), checkin::kIndigo);
        // Today is unchecked as well but not open, because it is done with the ordinary check-in
        // and should not cost a card.
        const auto &today = f.cell(12);
        QVERIFY(today.today && !today.open && !today.future);
        QCOMPARE(CalendarDaysModel::borderWidth(today), 1.5);
        QCOMPARE(CalendarDaysModel::borderColor(today), checkin::kIndigo);
        const auto &tomorrow = f.cell(13);
        QVERIFY(tomorrow.future && !tomorrow.open);
        QCOMPARE(CalendarDaysModel::textColor(tomorrow), checkin::kLightGrey);
        QCOMPARE(CalendarDaysModel::fill(tomorrow), QColor(Qt::transparent));

        // No card left: no day is open, missed days are dark grey.
        const auto none = CalendarDaysModel::cellsFor(2026, 3, CheckInCalendar{4, 20, {1}, {}, 0},
                                                      QDateTime::fromMSecsSinceEpoch(march12()));
        // The index is the blanks plus the day minus one, so + 4 is day 5, the day that was open
        // above with two cards left.
        QVERIFY(!none.at(CalendarDaysModel::leadingBlanks(2026, 3) + 4).open);
        QCOMPARE(CalendarDaysModel::textColor(none.at(CalendarDaysModel::leadingBlanks(2026, 3) + 4)),
                 checkin::kDarkGrey);
        // A made-up day that is not checked shows as not checked.
        const auto odd = CalendarDaysModel::cellsFor(2026, 3, CheckInCalendar{0, 0, {}, {4}, 1},
                                                     QDateTime::fromMSecsSinceEpoch(march12()));
        QVERIFY(!odd.at(CalendarDaysModel::leadingBlanks(2026, 3) + 3).checked);
        // With a card left the day can still be made up, so the student is not locked out by the
        // contradictory answer.
        QVERIFY(odd.at(CalendarDaysModel::leadingBlanks(2026, 3) + 3).open);
    }

    void counters()
    {
        Fixture f;
        // The first load shows the numbers at once.
        QCOMPARE(f.page->displayedStreak(), 4);
        QCOMPARE(f.page->displayedTotal(), 20);

        // A later load counts: 4 → 5 in one step of 100 ms, 20 → 50 in
        // thirty steps of 40 ms.
        f.world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s, calendar(5, 50));
        bm::test::waitFor(f.page->loadCalendar());
        // The answer is in, but the clock has not moved, so the count still stands at its start.
        QCOMPARE(f.page->displayedStreak(), 4);
        f.world.clock.advance(40);
        QCOMPARE(f.page->displayedTotal(), 21);
        // Now at 99 ms: the streak's single step is due at 100, while the total has already
        // stepped at 40 and 80.
        f.world.clock.advance(59);
        QCOMPARE(f.page->displayedStreak(), 4);
        f.world.clock.advance(1);
        QCOMPARE(f.page->displayedStreak(), 5);
        QCOMPARE(f.page->displayedTotal(), 22);

        // A new count stops the earlier one: from the number on screen.
        f.world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s, calendar(5, 14));
        bm::test::waitFor(f.page->loadCalendar());
        // The way from 22 down to 14 is 8 steps of 100 ms, done after 800 ms.
        f.world.clock.advance(2000);
        QCOMPARE(f.page->displayedTotal(), 14);
        // An earlier count still running towards 50 would move the number during this second wait.
        f.world.clock.advance(2000);
        QCOMPARE(f.page->displayedTotal(), 14);
        QCOMPARE(f.page->displayedStreak(), 5);
    }

    // A month's answer that arrives after another month was asked for
    // changes nothing.
    void staleMonth()
    {
        Fixture f;
        // Checks the signals of the day model while the grid is replaced, and fails the test when
        // they do not fit the rows.
        QAbstractItemModelTester tester(f.page->days(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Requests are held open from here on, so the test can choose the order in which they are
        // answered.
        f.world.api().stall("GET", u"/api/check-in/calendar"_s);
        // The title follows the tap at once, without waiting for the month's data.
        f.page->prevMonth();
        QCOMPARE(f.page->monthTitle(), u"2026年 二月"_s);
        QVERIFY(f.page->canGoForward());
        QTRY_COMPARE(f.world.api().held().size(), 1);
        f.page->nextMonth();
        QTRY_COMPARE(f.world.api().held().size(), 2);
        // The older request is still open, so its answer really can arrive late.
        QCOMPARE(f.world.api().held().at(0).isOpen(), true);
        // The newer request is answered first, with values that differ from the late answer in
        // cards and total, so a mix-up would show.
        f.world.api().held()[1].sendEnvelope(calendar(4, 20, {1, 2, 3, 9}, {2}, 1));
        QTRY_VERIFY(!f.page->loading());
        f.world.api().held()[0].sendEnvelope(calendar(0, 99, {1, 2, 3, 4, 5}, {}, 3));
        FocusWorld::settle();
        // Long enough for a count towards 99 to have begun, had the late answer been taken.
        f.world.clock.advance(5000);
        QCOMPARE(f.page->displayedTotal(), 20);
        QCOMPARE(f.page->cardsLeft(), 1);
        QVERIFY(!f.page->loading());
        // The forward button stops at the current month; back has no limit.
        f.page->nextMonth();
        QCOMPARE(f.page->monthTitle(), u"2026年 三月"_s);
        // Three months back from March 2026 crosses the turn of the year.
        for (int i = 0; i < 3; ++i)
            f.page->prevMonth();
        QCOMPARE(f.page->monthTitle(), u"2025年 十二月"_s);
    }

    void loadFailure()
    {
        Fixture f;
        // A failure the server answers itself is passed over in silence; the dropped connection
        // below does raise a toast.
        f.world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s, QJsonValue(), 500, u"忙"_s);
        bm::test::waitFor(f.page->loadCalendar());
        QVERIFY(f.toasts.isEmpty());
        f.world.api().dropOn("GET", u"/api/check-in/calendar"_s);
        bm::test::waitFor(f.page->loadCalendar());
        QCOMPARE(f.toasts.size(), 1);
        QVERIFY(f.toasts.constFirst().startsWith(u"!加载打卡数据失败: "_s));
        // The two cards are those of the first load: a failed reload keeps the data on screen.
        QCOMPARE(f.page->cardsLeft(), 2);
        QVERIFY(!f.page->loading());
    }

    void checkIn_data()
    {
        QTest::addColumn<bool>("already");
        QTest::addColumn<QString>("toast");
        QTest::newRow("new") << false << u"打卡成功！连续 5 天"_s;
        QTest::newRow("already") << true << u"今天已经打卡了，连续 5 天"_s;
    }
    void checkIn()
    {
        QFETCH(bool, already);
        QFETCH(QString, toast);
        Fixture f;
        ProviderContainer &c = *ProviderContainer::instance();
        // Watching both holders sets off their first loads. With those counted beforehand, a
        // second request further down has to come from the check-in.
        HolderWatch stats = c.statisticsProvider()->watch();
        HolderWatch quota = c.quotaProvider()->watch();
        QTRY_COMPARE(f.world.api().countTo(u"/api/statistics/overview"_s), 1);
        QTRY_COMPARE(f.world.api().countTo(u"/api/quota"_s), 1);
        f.world.api().replyEnvelope("POST", u"/api/check-in"_s,
                                    QJsonObject{{u"alreadyCheckedIn"_s, already}, {u"streakDays"_s, 5}});
        // Set after the first load and before the check-in, so the reload it triggers finds day 12
        // checked.
        f.world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s,
                                    calendar(5, 21, {1, 2, 3, 9, 10, 11, 12}, {2}, 2));
        f.page->checkIn();
        // Checked before events run: the busy state has to be set within the call, so that a
        // second tap meets a disabled button.
        QVERIFY(f.page->checkingIn());
        QCOMPARE(f.page->buttonLabel(), u"打卡中..."_s);
        QVERIFY(!f.page->buttonEnabled());
        QTRY_VERIFY(!f.page->checkingIn());
        QCOMPARE(f.toasts, QStringList{toast});
        // A check-in makes statistics, quota and today's tasks out of date. The first two were
        // loaded once before, the tasks not at all, hence 2, 2 and 1.
        QTRY_COMPARE(f.world.api().countTo(u"/api/statistics/overview"_s), 2);
        QTRY_COMPARE(f.world.api().countTo(u"/api/quota"_s), 2);
        QTRY_COMPARE(f.world.api().countTo(u"/api/tasks/today"_s), 1);
        QCOMPARE(f.calendarLoads(), 2);
        QVERIFY(f.page->todayChecked());
        QCOMPARE(f.page->buttonLabel(), u"已打卡!"_s);
        QVERIFY(!f.page->buttonEnabled());
        // Being told that today was already done updates the page and the toast but brings no
        // confetti and no heavy haptic.
        QCOMPARE(f.page->showConfetti(), !already);
        QCOMPARE(f.world.haptics.events.contains(u"heavy"_s), !already);
        if (!already) {
            QCOMPARE(f.page->confettiDots().size(), 10);
            QCOMPARE(f.page->captionStreak(), 5);
            f.world.clock.advance(600);
            QCOMPARE(f.page->bounceScale(), 1.0);
            // With the 600 ms above this makes 2999, the last millisecond of the confetti; the
            // next one completes the three seconds and hides it.
            f.world.clock.advance(2399);
            QVERIFY(f.page->showConfetti());
            f.world.clock.advance(1);
            QVERIFY(!f.page->showConfetti());
        }
    }

    void checkInFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toast");
        // When the server gives a reason, it is shown as it is, without the prefix used in the
        // other two rows.
        QTest::newRow("refused") << 0 << u"!今日打卡已关闭"_s;
        QTest::newRow("no data") << 1 << u"!打卡失败: 服务器未返回打卡结果"_s;
        // The rest of this text comes from the network layer, so the row holds just the prefix and
        // the test compares with startsWith.
        QTest::newRow("dropped") << 2 << u"!打卡失败: "_s;
    }
    void checkInFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, toast);
        Fixture f;
        const QString path = u"/api/check-in"_s;
        if (kind == 0)
            f.world.api().replyEnvelope("POST", path, QJsonValue(), 403, u"今日打卡已关闭"_s);
        else if (kind == 1)
            f.world.api().replyEnvelope("POST", path, QJsonValue());
        else
            f.world.api().dropOn("POST", path);
        // Waits for the whole run, so the busy state must be over and the button usable again for
        // another try.
        bm::test::waitFor(f.page->runCheckIn());
        QCOMPARE(f.toasts.size(), 1);
        QVERIFY2(f.toasts.constFirst().startsWith(toast), qPrintable(f.toasts.constFirst()));
        QVERIFY(!f.page->showConfetti());
        QVERIFY(!f.page->checkingIn());
        QVERIFY(f.page->buttonEnabled());
        // Just the first load: a failed check-in does not fetch the calendar again.
        QCOMPARE(f.calendarLoads(), 1);
    }

    void makeup()
    {
        Fixture f;
        QAbstractItemModelTester dialogs(DialogStack::instance(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        DialogStack::instance()->attachPresenter();
        // A failing check returns early from the test, so the guard is what keeps the presenter
        // from staying attached for the next one.
        const auto detach = qScopeGuard([] { DialogStack::instance()->detachPresenter(); });
        f.world.api().replyEnvelope("POST", u"/api/check-in/makeup"_s, QJsonObject{{u"ok"_s, true}});
        // The answer for the reload after the make-up: day 5 is in both lists and one card is
        // gone.
        f.world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s,
                                    calendar(4, 21, {1, 2, 3, 5, 9, 10, 11}, {2, 5}, 1));
        // Not open: checked, today, future.
        f.page->tapDay(3);
        f.page->tapDay(12);
        f.page->tapDay(20);
        QCOMPARE(DialogStack::instance()->count(), 0);

        f.page->tapDay(5);
        QTRY_COMPARE(DialogStack::instance()->count(), 1);
        DialogRequest *dialog = DialogStack::instance()->top();
        QCOMPARE(dialog->title(), u"补签确认"_s);
        QCOMPARE(dialog->message(), u"将 3 月 5 日补为已完成打卡？\n本月剩余补签卡：2 张"_s);
        QCOMPARE(dialog->confirmText(), u"补签（2/3）"_s);
        // A second tap while the first is asked does nothing.
        f.page->tapDay(6);
        QCOMPARE(DialogStack::instance()->count(), 1);
        dialog->confirm();
        QTRY_COMPARE(f.world.api().countTo(u"/api/check-in/makeup"_s), 1);
        // The day alone is tapped; the year and month sent come from the month on display.
        QCOMPARE(f.world.api().requestsTo(u"/api/check-in/makeup"_s).constFirst().json().toObject(),
                 (QJsonObject{{u"date"_s, u"2026-03-05"_s}}));
        QTRY_COMPARE(f.calendarLoads(), 2);
        // The cells and the cards change when the reload ends, so they are read after it.
        QTRY_VERIFY(!f.page->loading());
        QCOMPARE(f.toasts, QStringList{u"补签成功"_s});
        QVERIFY(f.world.haptics.events.contains(u"light"_s));
        QVERIFY(f.cell(5).madeUp);
        QCOMPARE(f.page->cardsLeft(), 1);

        // "取消" sends nothing.
        f.page->tapDay(6);
        QTRY_COMPARE(DialogStack::instance()->count(), 1);
        DialogStack::instance()->top()->cancel();
        QTRY_COMPARE(DialogStack::instance()->count(), 0);
        // Gives a request sent by mistake the chance to go out before the count is checked.
        FocusWorld::settle();
        QCOMPARE(f.world.api().countTo(u"/api/check-in/makeup"_s), 1);
    }

    void makeupInFlightBlocksTaps()
    {
        Fixture f;
        f.world.api().stall("POST", u"/api/check-in/makeup"_s);
        // The held request keeps the make-up for day 5 unfinished, so both the direct call for day
        // 6 and the tap on day 7 have to be turned away.
        f.page->runMakeup(5);
        f.page->runMakeup(6);
        f.page->tapDay(7);
        QTRY_COMPARE(f.world.api().held().size(), 1);
        FocusWorld::settle();
        QCOMPARE(f.world.api().countTo(u"/api/check-in/makeup"_s), 1);
        QCOMPARE(DialogStack::instance()->count(), 0);
        f.world.api().held().first().sendEnvelope(QJsonValue(), 400, u"本月补签卡已用完"_s);
        // The server's reason is shown as it came. A dropped connection, below, has none to give
        // and gets a fixed text.
        QTRY_COMPARE(f.toasts, QStringList{u"!本月补签卡已用完"_s});
        QCOMPARE(f.calendarLoads(), 1);
        f.world.api().dropOn("POST", u"/api/check-in/makeup"_s);
        // That this call gets as far as the connection shows the guard is released after a failure
        // too.
        bm::test::waitFor(f.page->runMakeup(6));
        QCOMPARE(f.toasts.constLast(), u"!补签失败，请重试"_s);
    }

    void reloadsOnResume()
    {
        Fixture f;
        // Goes through Paused first, so that the move to Resumed is a real change of state.
        f.world.lifecycle.moveTo(AppLifecycle::State::Paused);
        f.world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        QTRY_COMPARE(f.calendarLoads(), 2);
        QTRY_VERIFY(!f.page->loading());
    }

    // The screen gone: answers and timers change nothing.
    void goneMidway()
    {
        Fixture f;
        f.world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s, calendar(9, 90));
        // Leaves counts from 4 to 9 and from 20 to 90 waiting on the clock, as no time has passed
        // since the answer.
        bm::test::waitFor(f.page->loadCalendar());
        f.world.api().stall("POST", u"/api/check-in"_s);
        f.page->checkIn();
        QTRY_COMPARE(f.world.api().held().size(), 1);
        // Destroys the page with a check-in in flight and the counters pending. The answer and the
        // clock then move on, and neither may reach the destroyed page.
        f.page.reset();
        f.world.api().held().first().sendEnvelope(QJsonObject{{u"streakDays"_s, 10}});
        FocusWorld::settle();
        f.world.clock.advance(5000);
        // The list belongs to the fixture and outlives the page, so it can still be read here.
        QVERIFY(f.toasts.isEmpty());
    }
};

QTEST_MAIN(TestCheckIn)
#include "tst_checkin.moc"
