// The notification centre: its type table, the list loaded from the server,
// taps that mark and navigate, "全部已读", a pull to reload, and the daily
// reminder card, which shows only where a scheduler exists. The page is
// driven through its real items.

#include "api/transfer_count.h"
#include "design/icons.h"
#include "providers/app_providers.h"
#include "screens/notification/notification_screen_state.h"
#include "screens/notification/notification_style.h"
#include "services/notification_service.h"
#include "support/quick_items.h"
#include "support/screen_window.h"
#include "support/screen_world.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Builds one list entry as JSON. The title follows from the id, so id 3 gives "通知 3", which list()
// compares. A caller passes QJsonValue() for the content or the time to send JSON null; leaving
// the argument out sends the default text instead.
QJsonObject notice(qint64 id, const QString &type, bool read, const QJsonValue &content = QStringLiteral("内容"),
                   const QJsonValue &createdAt = QStringLiteral("2026-03-05T08:30:00"))
{
    return QJsonObject{{"id", id},           {"title", QStringLiteral("通知 %1").arg(id)},
                       {"content", content}, {"notificationType", type},
                       {"isRead", read},     {"createdAt", createdAt}};
}

// The total is the number of items given, so an answer built here never announces more entries
// than it carries.
QJsonObject page(const QJsonArray &items)
{
    return QJsonObject{{"items", items}, {"total", items.size()}};
}

// A scheduler that can, recording what it was asked.
class FakeScheduler : public DailyReminderScheduler
{
public:
    // Read each time permission is asked, so a test can change it between two requests; reminder()
    // does that to have a later one refused.
    bool grant = true;
    // One entry per call, in order. Tests read last() for the newest request and compare size() to
    // prove that nothing was asked.
    QStringList calls;

    QCoro::Task<bool> requestPermission() override
    {
        calls << QStringLiteral("permission");
        co_return grant;
    }
    // The numbers are written without padding: hour 8 and minute 0 give "schedule 8:0", not
    // "schedule 08:00". The strings expected in reminder() depend on this.
    QCoro::Task<void> scheduleDailyReminder(int hour, int minute) override
    {
        calls << QStringLiteral("schedule %1:%2").arg(hour).arg(minute);
        co_return;
    }
    QCoro::Task<void> cancelDailyReminder() override
    {
        calls << QStringLiteral("cancel");
        co_return;
    }
};

// The screen in a window of its own. Tests declare it after the ScreenWorld, so it is destroyed
// first and the page does not outlive the world it talks to.
struct Page : ScreenWindow {
    Page()
        : ScreenWindow("NotificationScreen { anchors.fill: parent }", QSize(1000, 900))
    {
    }
    NotificationScreenState *state() { return stateOf<NotificationScreenState>(); }
    // Closes the page and waits until no request of it is left open.
    void close()
    {
        // The page goes first, so it can start nothing new while the open requests run out.
        // Waiting before the reset could see zero transfers and still miss one that the page sends
        // afterwards.
        root.reset();
        ScreenWorld::settle();
        QTRY_COMPARE(transfersInFlight(), 0);
        ScreenWorld::settle();
    }
};

// A missing item counts as not shown, and isVisible() is also false when a parent is hidden. A
// negated check therefore passes for a name that does not exist, so each name needs a positive
// check in some test as well.
bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

} // namespace

class TestNotificationScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is one run of styleTable(). The last three rows share the grey fallback style,
    // which is what a type outside the table must get.
    void styleTable_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("community");
        // The colours are 0xAARRGGBB: 0xFFF44336 is red 244, green 67 and blue 54.
        QTest::newRow("exam") << "EXAM_REMINDER"
                              << "event" << QColor(0xFFF44336) << false;
        QTest::newRow("task") << "TASK_REMINDER"
                              << "check_circle_outline" << QColor(0xFF3E9B63) << false;
        QTest::newRow("plan") << "PLAN_REMINDER"
                              << "event" << QColor(0xFF6B7FD7) << false;
        // The community flag marks the types whose tap leaves for "/community"; taps() checks that
        // with "FOLLOW" and markOutlivesThePage() with "COMMENT".
        QTest::newRow("follow") << "FOLLOW"
                                << "person_add" << QColor(0xFF6B7FD7) << true;
        QTest::newRow("comment") << "COMMENT"
                                 << "chat_bubble" << QColor(0xFF007AFF) << true;
        QTest::newRow("reply") << "REPLY"
                               << "chat_bubble" << QColor(0xFF007AFF) << true;
        QTest::newRow("post like") << "POST_LIKE"
                                   << "favorite" << QColor(0xFFFF3B30) << true;
        QTest::newRow("comment like") << "COMMENT_LIKE"
                                      << "favorite" << QColor(0xFFFF3B30) << true;
        QTest::newRow("mention") << "MENTION"
                                 << "alternate_email" << QColor(0xFFFF9500) << true;
        QTest::newRow("system") << "SYSTEM"
                                << "info_outline" << QColor(0xFFFF9800) << false;
        // "LIKE" is close to "POST_LIKE" and "COMMENT_LIKE" but is no type itself, so a match on
        // part of the name would fail here. taps() uses it as its unknown type.
        QTest::newRow("unknown") << "LIKE"
                                 << "notifications_none" << QColor(0xFF9E9E9E) << false;
        QTest::newRow("lower case is unknown") << "follow"
                                               << "notifications_none" << QColor(0xFF9E9E9E) << false;
        QTest::newRow("empty") << ""
                               << "notifications_none" << QColor(0xFF9E9E9E) << false;
    }
    void styleTable()
    {
        QFETCH(QString, type);
        const NotificationStyle style = notificationStyle(type);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        QFETCH(bool, community);
        QCOMPARE(style.icon, icon);
        QCOMPARE(style.color, color);
        QCOMPARE(style.community, community);
        // The icon font draws it.
        QVERIFY(!Icons::glyphFor(style.icon, QStringLiteral("material")).isEmpty());
    }

    // The time is shown as the server wrote it: seconds, fraction and offset are dropped, and
    // nothing is converted to the local zone. "2026-03-05T08:30:45.123+08:00" has to read
    // "2026-03-05 08:30" on a machine in any zone.
    void timeText_data()
    {
        QTest::addColumn<QVariant>("createdAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << QVariant(QStringLiteral("2026-03-05T08:30:45.123+08:00")) << "2026-03-05 08:30";
        QTest::newRow("no seconds") << QVariant(QStringLiteral("2026-03-05T08:30")) << "2026-03-05 08:30";
        QTest::newRow("date only") << QVariant(QStringLiteral("2026-03-05")) << "2026-03-05";
        QTest::newRow("none") << QVariant() << "";
    }
    void timeText()
    {
        QFETCH(QVariant, createdAt);
        // A null QVariant stands for a time the server did not send and becomes nullopt, which has
        // to give an empty text.
        const std::optional<QString> at = createdAt.isNull() ? std::nullopt : std::optional(createdAt.toString());
        QFETCH(QString, text);
        QCOMPARE(notificationTimeText(at), text);
    }

    // The list in the server's order with plain texts, the first page of 20
    // only, and "全部已读" only while one of them is unread.
    void list()
    {
        ScreenWorld world(QStringLiteral("/notifications"));
        // The first entry has null for both content and time, the second an unknown type and
        // markup in its content. Together they cover the missing texts and the plain-text rule
        // below.
        QJsonArray items{notice(3, "SYSTEM", false, QJsonValue(), QJsonValue()),
                         notice(9, "WHATEVER", true, QStringLiteral("<b>粗体</b>"))};
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"), page(items));
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // Waits for the last card, so both are there before any is examined.
        QTRY_VERIFY(shown(p.item("notificationCard1")));
        // Moves the world's clock past the cards' entrance; from then on the card has to be fully
        // opaque.
        world.clock.advance(1000);
        QCOMPARE(p.item("notificationCard1")->childItems().first()->opacity(), 1.0);
        const FakeRequest request = world.api().requestsTo(QStringLiteral("/api/notifications")).first();
        QCOMPARE(request.query.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(request.query.queryItemValue("size"), QStringLiteral("20"));
        QVERIFY(shown(p.item("markAllButton")));
        QVERIFY(!shown(p.item("emptyText")));
        // No scheduler is set in this test, and reminder() puts null back when it ends, so the
        // card has to be absent or hidden whichever test ran before.
        QVERIFY(!shown(p.item("reminderCard")));

        QQuickItem *first = p.item("notificationCard0");
        QCOMPARE(findItem(first, "notificationTitle")->property("text").toString(), QStringLiteral("通知 3"));
        // JSON null has to arrive as an empty text, not as the word "null".
        QCOMPARE(findItem(first, "notificationContent")->property("text").toString(), QString());
        QCOMPARE(findItem(first, "notificationTime")->property("text").toString(), QString());
        QVERIFY(shown(findItem(first, "unreadDot")));
        QQuickItem *second = p.item("notificationCard1");
        QCOMPARE(findItem(second, "notificationContent")->property("text").toString(), QStringLiteral("<b>粗体</b>"));
        // The text property holds the same string whatever the format, so the comparison above
        // would pass even if the tags were rendered as bold. Only the format proves that they are
        // shown literally.
        QCOMPARE(findItem(second, "notificationContent")->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(findItem(second, "notificationTime")->property("text").toString(), QStringLiteral("2026-03-05 08:30"));
        QVERIFY(!shown(findItem(second, "unreadDot")));

        // All read: no "全部已读".
        items = QJsonArray{notice(3, "SYSTEM", true), notice(9, "FOLLOW", true)};
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"), page(items));
        p.state()->reload();
        // This wait relies on loading() being true as soon as reload() returns. If it were set
        // later, the check would pass at once and the next line would look at the old list.
        QTRY_VERIFY(!p.state()->loading());
        QVERIFY(!shown(p.item("markAllButton")));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // An unread "SYSTEM" card: marked read, the list reloaded and the unread
    // count fetched again; the page stays. A read "FOLLOW" card sends nothing
    // and goes to "/community"; an unknown type only marks.
    void taps()
    {
        ScreenWorld world(QStringLiteral("/home"));
        // The page lies on top of "/home", so a tap that wrongly went back or elsewhere would
        // change the location compared below.
        world.router.pushPage(QStringLiteral("/notifications"));
        // One card for each case: 0 is unread and stays on the page, 1 is read and navigates, 2 is
        // unread with an unknown type. The reloads get this same answer, so the indexes hold for
        // all three taps.
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/notifications"),
            page({notice(5, "SYSTEM", false), notice(6, "FOLLOW", true), notice(7, "LIKE", false)}));
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notifications/5/read"), QJsonValue());
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notifications/7/read"), QJsonValue());
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications/unread-count"), 2);
        AsyncHolder<qint64> *unread = ProviderContainer::instance()->unreadNotificationCountProvider();
        HolderWatch watch = unread->watch();
        // The first fetch of the count is finished with before the page exists, so the step from 1
        // to 2 below has to come from the tap. The watch is kept until the test ends.
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications/unread-count")), 1);

        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(shown(p.item("notificationCard2")));
        // The cards' entrance.
        world.clock.advance(1000);
        QVERIFY(clickItem(p.window, p.item("notificationCard0")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications/5/read")), 1);
        // Requests are counted by exact path, so the mark sent to ".../5/read" is not part of this
        // number: 1 is the first load and 2 the reload after the mark.
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications")), 2);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications/unread-count")), 2);
        QCOMPARE(world.router.location(), QStringLiteral("/notifications"));

        QTRY_VERIFY(!p.state()->loading());
        // The reload's cards replace the old ones; let those go first.
        ScreenWorld::settle();
        QVERIFY(clickItem(p.window, p.item("notificationCard2")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications/7/read")), 1);
        QCOMPARE(world.router.location(), QStringLiteral("/notifications"));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications")), 3);

        QTRY_VERIFY(!p.state()->loading());
        ScreenWorld::settle();
        // From here on the total must not grow: the last card is already read, so its tap has
        // nothing to mark and nothing to reload.
        const int before = world.api().requests().size();
        QVERIFY(clickItem(p.window, p.item("notificationCard1")));
        // Compared without waiting, so the navigation has to happen while the click is being
        // handled.
        QCOMPARE(world.router.location(), QStringLiteral("/community"));
        ScreenWorld::settle();
        // A request sent late would slip past the comparison below, so everything pending gets its
        // chance to run first.
        QTRY_COMPARE(transfersInFlight(), 0);
        QCOMPARE(world.api().requests().size(), before);
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // A community card that is unread: the mark still reaches the server
    // after the tap left for "/community".
    void markOutlivesThePage()
    {
        ScreenWorld world(QStringLiteral("/notifications"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"), page({notice(8, "COMMENT", false)}));
        // The answer to the mark is held back, which leaves the request open while the page is
        // destroyed.
        world.api().stall("PUT", QStringLiteral("/api/notifications/8/read"));
        Page p;
        // The state may not exist on the first tries, so the pointer is tested before it is used.
        QTRY_VERIFY(p.state() && !p.state()->loading());
        p.state()->open(0);
        QCOMPARE(world.router.location(), QStringLiteral("/community"));
        p.root.reset();
        ScreenWorld::settle();
        QTRY_COMPARE(world.api().held().size(), 1);
        // The answer arrives when the page is already gone, so whatever runs after the mark must
        // not reach for the page or its state.
        world.api().held().first().sendEnvelope(QJsonValue());
        QTRY_COMPARE(transfersInFlight(), 0);
        // The page is gone: no reload.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notifications")), 1);
        p.close();
    }

    // "全部已读" sends the server-wide mark and reloads; a failed mark
    // changes nothing.
    void markAll()
    {
        ScreenWorld world(QStringLiteral("/notifications"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"),
                                  page({notice(1, "SYSTEM", false), notice(2, "MENTION", true)}));
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notifications/read-all"), 0, 500,
                                  QStringLiteral("服务繁忙"));
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(shown(p.item("markAllButton")));
        QVERIFY(clickItem(p.window, p.item("markAllButton")));
        // Both waits are needed. Before the request is sent the transfers are also 0, so the count
        // proves that it went out, and the second wait that its answer came back. Only then does
        // an unchanged list count of 1 mean that no reload followed.
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications/read-all")), 1);
        QTRY_COMPARE(transfersInFlight(), 0);
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notifications")), 1);

        world.api().replyEnvelope("PUT", QStringLiteral("/api/notifications/read-all"), 7);
        // Both answers are exchanged before the click, because the reload follows the mark without
        // a pause for the test to step in.
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"),
                                  page({notice(1, "SYSTEM", true), notice(2, "MENTION", true)}));
        QVERIFY(clickItem(p.window, p.item("markAllButton")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notifications")), 2);
        QTRY_VERIFY(!shown(p.item("markAllButton")));
        // The card is looked up again, since a reload replaces the cards and a pointer taken
        // earlier would be stale.
        QVERIFY(!shown(findItem(p.item("notificationCard0"), "unreadDot")));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // A reload shows only the indicator until the answer; a failed one keeps
    // the list; a first load that fails shows "暂无通知".
    void reloadAndFailures()
    {
        ScreenWorld world(QStringLiteral("/notifications"));
        world.api().replyStatus("GET", QStringLiteral("/api/notifications"), 503);
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(shown(p.item("emptyText")));
        QVERIFY(!shown(p.item("loadingIndicator")));

        // A failed first load must not be final: the next reload fills the list.
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"), page({notice(4, "SYSTEM", true)}));
        p.state()->reload();
        QTRY_VERIFY(shown(p.item("notificationCard0")));

        // Holding the answer back keeps the page in its loading state long enough to be examined.
        world.api().stall("GET", QStringLiteral("/api/notifications"));
        // A pull past the top reloads.
        QQuickItem *list = p.item("notificationList");
        // The drag starts 40 below the top edge of the list, in the middle of its width, and goes
        // down 200 in 20 steps of 10. Small steps make it a drag that the list can follow, where a
        // single jump might not be taken as one.
        QPoint from = list->mapToScene(QPointF(list->width() / 2, 40)).toPoint();
        QTest::mousePress(&p.window, Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 200; dy += 10)
            QTest::mouseMove(&p.window, from + QPoint(0, dy), 10);
        QTest::mouseRelease(&p.window, Qt::LeftButton, {}, from + QPoint(0, 200), 10);
        QTRY_COMPARE(world.api().held().size(), 1);
        QVERIFY(shown(p.item("loadingIndicator")));
        QVERIFY(!shown(p.item("notificationList")));
        world.api().held().first().send(500, QByteArray());
        QTRY_VERIFY(!p.state()->loading());
        // The card seen before the pull is back, so the list was only hidden during the reload and
        // not emptied.
        QVERIFY(shown(p.item("notificationCard0")));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }

    // With a scheduler that can: the card shows, the switch opens on when
    // permission is granted, off cancels, a new time re-schedules, the same
    // time does nothing, and a refused permission turns the switch back off.
    void reminder()
    {
        FakeScheduler scheduler;
        // Set before the page is created, so the page finds a scheduler from the start.
        NotificationService::instance().setDailyReminderScheduler(&scheduler);
        // The service would otherwise keep a pointer to a local object. The guard also runs when a
        // failed check returns early, and as it is declared after the scheduler it clears the
        // pointer before the scheduler is destroyed.
        auto restore = qScopeGuard([] { NotificationService::instance().setDailyReminderScheduler(nullptr); });
        ScreenWorld world(QStringLiteral("/notifications"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/notifications"), page({}));
        Page p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QTRY_VERIFY(shown(p.item("reminderCard")));
        QTRY_VERIFY(p.state()->reminderEnabled());
        // Opening the page asks for permission and nothing else: the switch is on, yet no schedule
        // was sent.
        QCOMPARE(scheduler.calls, QStringList{"permission"});
        QVERIFY(shown(p.item("emptyText")));

        QVERIFY(clickItem(p.window, p.item("dailyReminderSwitch")));
        QTRY_VERIFY(!p.state()->reminderEnabled());
        QCOMPARE(scheduler.calls.last(), QStringLiteral("cancel"));

        // The time row opens the picker at 08:00; the same time changes nothing.
        QVERIFY(clickItem(p.window, p.item("reminderTimeRow")));
        QObject *picker = p.root->findChild<QObject *>(QStringLiteral("reminderTimePicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("hour").toInt(), 8);
        QMetaObject::invokeMethod(picker, "accept");
        QTRY_VERIFY(!picker->property("visible").toBool());
        // Still the two entries "permission" and "cancel": accepting 08:00 again sent nothing.
        QCOMPARE(scheduler.calls.size(), 2);
        QCOMPARE(p.state()->reminderTimeText(), QStringLiteral("08:00"));

        QVERIFY(clickItem(p.window, p.item("dailyReminderSwitch")));
        QTRY_COMPARE(scheduler.calls.last(), QStringLiteral("schedule 8:0"));
        p.state()->pickReminderTime(21, 30);
        // Compared at once, so the new schedule has to be requested before pickReminderTime()
        // returns.
        QCOMPARE(scheduler.calls.last(), QStringLiteral("schedule 21:30"));
        QCOMPARE(p.state()->reminderTimeText(), QStringLiteral("21:30"));
        const int calls = scheduler.calls.size();
        p.state()->pickReminderTime(21, 30);
        QCOMPARE(scheduler.calls.size(), calls);

        scheduler.grant = false;
        // Switched off first, so that switching on is a real change and asks for permission again,
        // this time with a refusal.
        p.state()->setReminderEnabled(false);
        p.state()->setReminderEnabled(true);
        QTRY_VERIFY(!p.state()->reminderEnabled());
        // Whether a cancel follows the refusal is left open; only a schedule as the last call
        // would be wrong.
        QVERIFY(!scheduler.calls.last().startsWith(QStringLiteral("schedule")));
        p.close();
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
    }
};

// The windows need a GUI application, which this main creates. The class with Q_OBJECT lives in a
// .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestNotificationScreen)
#include "tst_notification_screen.moc"
