// The task list as drawn, driven with the mouse: the scope segments, a
// course chip, the add dialog (its priority drop-down too), the circle of a done task and the row of an
// open task, which opens the study sheet.

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/task/task_list_screen.h"
#include "support/screen_window.h"
#include "support/wait_for.h"
#include "task_world.h"
#include "widgets/sheet_host.h"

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

namespace {

struct Screen : ScreenWindow {
    Screen()
        : ScreenWindow("TaskListScreen { anchors.fill: parent } SheetLayer {} ToastLayer {}", QSize(1100, 800))
    {
        mustLoad();
    }
    ~Screen() { closeChecked(&TaskWorld::settle); }

    TaskListController *state() const { return stateOf<TaskListController>(); }
};

QJsonArray demoToday()
{
    return {TaskWorld::task(1, QStringLiteral("高数习题"), QStringLiteral("TODO"), QStringLiteral("2026-01-07"),
                            QStringLiteral("高等数学")),
            TaskWorld::task(2, QStringLiteral("背单词"), QStringLiteral("DONE"), QStringLiteral("2026-01-07"),
                            QStringLiteral("大学英语"))};
}

} // namespace

class TestTaskListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drivenByMouse()
    {
        TaskWorld world;
        world.clock.setNowMs(QDateTime(QDate(2026, 1, 7), QTime(12, 0)).toMSecsSinceEpoch());
        world.serveToday(demoToday());
        world.serveTasks(demoToday());
        world.api().replyEnvelope("POST", QStringLiteral("/api/tasks"), TaskWorld::task(9, QStringLiteral("Read")));
        world.api().replyEnvelope("PUT", QStringLiteral("/api/tasks/2/status"),
                                  TaskWorld::task(2, QStringLiteral("背单词")));
        world.servePack(1, TaskWorld::pack(1, {0}));
        Screen screen;
        TaskListController *ctl = screen.state();
        QVERIFY(ctl);
        QTRY_VERIFY(screen.named(QStringLiteral("taskRow_1")) != nullptr);
        QCOMPARE(screen.withText(QStringLiteral("进行中 · 1")) != nullptr, true);
        QVERIFY(screen.withText(QStringLiteral("1/2")) != nullptr);

        // "本周" in the segmented control: one request per tap.
        QQuickItem *segments = screen.named(QStringLiteral("scopeSegments"));
        QVERIFY(segments);
        const int before = world.api().countTo(QStringLiteral("/api/tasks"));
        screen.clickAt(segments, QPointF(segments->width() / 2, segments->height() / 2));
        screen.clickAt(segments, QPointF(segments->width() / 2, segments->height() / 2));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks")), before + 2);
        QCOMPARE(ctl->scope(), int(TaskListController::Week));
        QTRY_VERIFY(!ctl->rangeLoading());

        // A course chip filters (the chips stay as they are, the tapped one
        // selected); "全部" clears.
        const QPointer<QQuickItem> chip = screen.named(QStringLiteral("courseChip_1"));
        QVERIFY(chip);
        QVERIFY(screen.click(QStringLiteral("courseChip_1")));
        QCOMPARE(ctl->courseFilter(), QStringLiteral("大学英语"));
        QTRY_VERIFY(screen.named(QStringLiteral("taskRow_1")) == nullptr);
        QVERIFY(chip);
        QCOMPARE(screen.named(QStringLiteral("courseChip_1")), chip.data());
        QVERIFY(chip->property("selected").toBool());
        QVERIFY(screen.click(QStringLiteral("allCoursesChip")));
        QVERIFY(!ctl->filtered());

        // The add dialog: a title, the minutes cleared, "创建".
        QVERIFY(screen.click(QStringLiteral("addChip")));
        QTRY_VERIFY(screen.named(QStringLiteral("taskTitleField")) != nullptr);
        QQuickItem *title = screen.named(QStringLiteral("taskTitleField"));
        QTRY_VERIFY(title->hasActiveFocus());
        for (const char c : {'R', 'e', 'a', 'd'})
            QTest::keyClick(&screen.window, c);
        QQuickItem *minutes = screen.named(QStringLiteral("minutesField"));
        screen.clickAt(minutes);
        QTRY_VERIFY(minutes->hasActiveFocus());
        QTest::keyClick(&screen.window, Qt::Key_End);
        QTest::keyClick(&screen.window, Qt::Key_Backspace);
        QTest::keyClick(&screen.window, Qt::Key_Backspace);
        QVERIFY(screen.click(QStringLiteral("createTaskButton")));
        const auto post = [&] {
            FakeRequest found;
            const QList<FakeRequest> sent = world.api().requestsTo(QStringLiteral("/api/tasks"));
            for (const FakeRequest &r : sent) {
                if (r.method == "POST")
                    found = r;
            }
            return found;
        };
        QTRY_VERIFY(!post().body.isEmpty());
        QCOMPARE(
            post().body,
            QByteArray(
                R"({"title":"Read","priority":"MEDIUM","plannedDate":"2026-01-07","estimatedMinutes":null,"taskType":"STUDY"})"));
        QTRY_VERIFY(!ctl->addDialogOpen());
        QTRY_VERIFY(!ctl->rangeLoading());

        // The circle of the done task sets it back.
        QTRY_VERIFY(screen.named(QStringLiteral("taskCircle_2")) != nullptr);
        QVERIFY(screen.click(QStringLiteral("taskCircle_2")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks/2/status")), 1);

        // The row of an open task opens its study sheet.
        QVERIFY(screen.click(QStringLiteral("taskRow_1")));
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks/1/study-pack")), 1);
        SheetHost::instance()->dismissAll();
    }

    // The priority is picked from the kit's drop-down; the minutes keep
    // their text meanwhile.
    void priorityFromTheDropDown()
    {
        TaskWorld world;
        world.clock.setNowMs(QDateTime(QDate(2026, 1, 7), QTime(12, 0)).toMSecsSinceEpoch());
        world.serveToday(demoToday());
        world.api().replyEnvelope("POST", QStringLiteral("/api/tasks"), TaskWorld::task(9, QStringLiteral("Plan")));
        Screen screen;
        QTRY_VERIFY(screen.named(QStringLiteral("taskRow_1")) != nullptr);
        QVERIFY(screen.click(QStringLiteral("addChip")));
        QTRY_VERIFY(screen.named(QStringLiteral("taskTitleField")) != nullptr);
        QTRY_VERIFY(screen.named(QStringLiteral("taskTitleField"))->hasActiveFocus());
        for (const char c : {'P', 'l', 'a', 'n'})
            QTest::keyClick(&screen.window, c);
        QQuickItem *box = screen.named(QStringLiteral("priorityBox"));
        QVERIFY(box);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("中优先级"));
        QVERIFY(screen.click(QStringLiteral("priorityBox")));
        QTRY_VERIFY(screen.named(QStringLiteral("priorityBoxChoice_2")) != nullptr);
        QVERIFY(screen.withText(QStringLiteral("低优先级")));
        QVERIFY(screen.click(QStringLiteral("priorityBoxChoice_0")));
        QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("高优先级"));
        QTRY_VERIFY(screen.named(QStringLiteral("priorityBoxChoice_0")) == nullptr);
        QVERIFY(screen.state()->addDialogOpen());
        QCOMPARE(screen.named(QStringLiteral("minutesField"))->property("text").toString(), QStringLiteral("30"));
        QVERIFY(screen.click(QStringLiteral("createTaskButton")));
        const auto posted = [&world] {
            QByteArray body;
            for (const FakeRequest &r : world.api().requestsTo(QStringLiteral("/api/tasks"))) {
                if (r.method == "POST")
                    body = r.body;
            }
            return body;
        };
        QTRY_VERIFY(!posted().isEmpty());
        QCOMPARE(
            posted(),
            QByteArray(
                R"({"title":"Plan","priority":"HIGH","plannedDate":"2026-01-07","estimatedMinutes":30,"taskType":"STUDY"})"));
    }

    // A course chip keeps the drawn rows of the tasks that stay: the same
    // items, told when they now begin their section.
    void chipKeepsTheRowsThatStay()
    {
        TaskWorld world;
        const QString day = QStringLiteral("2026-01-07");
        world.serveToday(
            {TaskWorld::task(1, QStringLiteral("单词"), QStringLiteral("TODO"), day, QStringLiteral("大学英语")),
             TaskWorld::task(2, QStringLiteral("极限"), QStringLiteral("TODO"), day, QStringLiteral("高等数学")),
             TaskWorld::task(3, QStringLiteral("导数"), QStringLiteral("TODO"), day, QStringLiteral("高等数学"))});
        Screen screen;
        QTRY_VERIFY(screen.named(QStringLiteral("taskRow_3")) != nullptr);
        const QPointer<QQuickItem> second = screen.named(QStringLiteral("taskRow_2"));
        const QPointer<QQuickItem> third = screen.named(QStringLiteral("taskRow_3"));
        QVERIFY(second && third);
        QVERIFY(!second->property("first").toBool());

        for (int round = 0; round < 2; ++round) {
            QVERIFY(screen.click(QStringLiteral("courseChip_1"))); // 高等数学
            QTRY_VERIFY(screen.named(QStringLiteral("taskRow_1")) == nullptr);
            QCOMPARE(screen.named(QStringLiteral("taskRow_2")), second.data());
            QCOMPARE(screen.named(QStringLiteral("taskRow_3")), third.data());
            QTRY_VERIFY(second->property("first").toBool());
            QVERIFY(screen.withText(QStringLiteral("进行中 · 2")) != nullptr);
            QVERIFY(screen.withText(QStringLiteral("0/2")) != nullptr);

            QVERIFY(screen.click(QStringLiteral("allCoursesChip")));
            QTRY_VERIFY(screen.named(QStringLiteral("taskRow_1")) != nullptr);
            QCOMPARE(screen.named(QStringLiteral("taskRow_2")), second.data());
            QTRY_VERIFY(!second->property("first").toBool());
            QTRY_VERIFY(screen.withText(QStringLiteral("进行中 · 3")) != nullptr);
        }
    }

    void emptyState()
    {
        TaskWorld world;
        world.serveToday({});
        Screen screen;
        QTRY_VERIFY(screen.named(QStringLiteral("taskEmptyState")) != nullptr);
        QVERIFY(screen.withText(QStringLiteral("今天还没有任务")) != nullptr);
        QVERIFY(screen.click(QStringLiteral("askAchengChip")));
        QCOMPARE(world.router.location(), QStringLiteral("/ai-chat"));
        QCOMPARE(world.router.stack().last().state.extra, QVariant(QStringLiteral("帮我安排今日学习任务")));
    }
};

QTEST_MAIN(TestTaskListView)
#include "tst_task_list_view.moc"
