// The check-in page as drawn, driven with the mouse: the check-in button
// with its celebration, month navigation, and a make-up day with its
// confirmation.

#include "focus_world.h"
#include "screens/checkin/checkin_screen.h"
#include "support/screen_window.h"
#include "widgets/ios_helpers.h"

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

// Builds the calendar data served to the page. Days are numbers within the month, and a made-up
// day stands in both lists, as day 2 does here and day 5 later.
QJsonObject calendar(int streak, int total, const QJsonArray &checked, const QJsonArray &madeUp, int cards)
{
    return {{u"currentStreak"_s, streak},
            {u"totalCheckIns"_s, total},
            {u"checkedDates"_s, checked},
            {u"makeupDates"_s, madeUp},
            {u"makeupQuotaLeft"_s, cards}};
}

struct Screen : ScreenWindow {
    Screen()
        : ScreenWindow("CheckInScreen { anchors.fill: parent } DialogLayer {} ToastLayer {}", QSize(1100, 800))
    {
        mustLoad();
    }
    ~Screen() { closeChecked(&FocusWorld::settle); }

    CheckInController *state() const { return stateOf<CheckInController>(); }
};

} // namespace

class TestCheckInView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drivenByMouse()
    {
        // Declared before the screen and so destroyed after it; the page needs the fake server and
        // clock until it is closed.
        FocusWorld world;
        // Pins today to 12 March at noon. Day 12 is not yet in the checked list, so the button
        // still offers the check-in.
        world.clock.setNowMs(QDateTime(QDate(2026, 3, 12), QTime(12, 0)).toMSecsSinceEpoch());
        world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s, calendar(4, 20, {1, 2, 3, 9, 10, 11}, {2}, 2));
        Screen screen;
        CheckInController *ctl = screen.state();
        QVERIFY(ctl);
        QTRY_VERIFY(screen.named(u"checkInBody"_s) != nullptr);
        // The streak is the one the reply gives, 4, and is not counted from the checked days 9 to
        // 11.
        QVERIFY(screen.withText(u"连续打卡 4 天"_s));
        QVERIFY(screen.withText(u"点击打卡"_s));
        QVERIFY(screen.withText(u"2026年 三月"_s));
        QVERIFY(screen.withText(u"2 / 3 张"_s));

        // The check-in: the celebration, then the reloaded calendar.
        world.api().replyEnvelope("POST", u"/api/check-in"_s,
                                  QJsonObject{{u"alreadyCheckedIn"_s, false}, {u"streakDays"_s, 5}});
        // Replaces the calendar before the click, because the reload follows the check-in at once
        // and must already find day 12 and the streak of 5.
        world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s,
                                  calendar(5, 21, {1, 2, 3, 9, 10, 11, 12}, {2}, 2));
        QVERIFY(screen.click(u"checkInButton"_s));
        QTRY_VERIFY(!ctl->checkingIn());
        QTRY_VERIFY(screen.named(u"confettiLayer"_s) != nullptr);
        QTRY_VERIFY(screen.withText(u"已打卡!"_s) != nullptr);
        QVERIFY(screen.withText(u"连续打卡 5 天!"_s));
        QTRY_VERIFY(screen.withText(u"打卡成功！连续 5 天"_s) != nullptr);
        // The confetti goes by the virtual clock, while the checked label has to outlast it.
        world.clock.advance(3000);
        QTRY_VERIFY(screen.named(u"confettiLayer"_s) == nullptr);
        QVERIFY(screen.withText(u"已打卡!"_s));

        // A missed day: "补" and its confirmation.
        QVERIFY(screen.named(u"day_5"_s));
        // Day 5 lies before today and is missing from the checked list, which makes it open to a
        // make-up.
        QVERIFY(screen.click(u"day_5"_s));
        QTRY_VERIFY(screen.withText(u"补签确认"_s) != nullptr);
        QVERIFY(screen.withText(u"补签（2/3）"_s));
        world.api().replyEnvelope("POST", u"/api/check-in/makeup"_s, QJsonObject{});
        world.api().replyEnvelope("GET", u"/api/check-in/calendar"_s,
                                  calendar(5, 22, {1, 2, 3, 5, 9, 10, 11, 12}, {2, 5}, 1));
        QQuickItem *confirm = screen.withText(u"补签（2/3）"_s);
        QVERIFY(confirm);
        screen.clickAt(confirm);
        QTRY_COMPARE(world.api().countTo(u"/api/check-in/makeup"_s), 1);
        // The card count falls from 2 to 1 only through the reloaded calendar, since the make-up
        // reply itself is empty.
        QTRY_VERIFY(screen.withText(u"1 / 3 张"_s) != nullptr);

        // Back a month, and forward again.
        QVERIFY(screen.click(u"prevMonth"_s));
        QTRY_VERIFY(screen.withText(u"2026年 二月"_s) != nullptr);
        // February does not hold today, so the button reads unchecked although 12 March is
        // checked.
        QVERIFY(screen.withText(u"点击打卡"_s));
        QTRY_VERIFY(!ctl->loading());
        QVERIFY(screen.click(u"nextMonth"_s));
        QTRY_VERIFY(screen.withText(u"2026年 三月"_s) != nullptr);
    }
};

QTEST_MAIN(TestCheckInView)
#include "tst_checkin_view.moc"
