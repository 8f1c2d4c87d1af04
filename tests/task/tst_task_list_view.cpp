// The task list as drawn, driven with the mouse: the scope segments, a
// course chip, the add dialog (its priority drop-down too), the circle of a done task and the row of an
// open task, which opens the study sheet.

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/task/task_list_screen.h"
#include "support/list_rows.h"
#include "support/screen_window.h"
#include "support/wait_for.h"
#include "task_world.h"
#include "widgets/sheet_host.h"

#include <QColor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <limits>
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

// The rows the list shows, top to bottom: the delegates the list holds for
// its model's rows (itemAtIndex), shown and at least partly inside its
// viewport. A delegate the list keeps in its pool for reuse is only culled:
// it stays a visible child of the list, where it was, with the name of the
// task it showed last, so a lookup by name could take it for a shown row.
QList<QQuickItem *> shownRows(const Screen &screen)
{
    QList<QQuickItem *> rows;
    QQuickItem *list = screen.named(QStringLiteral("taskList"));
    if (!list)
        return rows;
    const QRectF viewport(list->property("contentX").toDouble(), list->property("contentY").toDouble(), list->width(),
                          list->height());
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *row = listRowAt(list, i);
        if (row && row->isVisible() && QRectF(row->position(), row->size()).intersects(viewport))
            rows.append(row);
    }
    return rows;
}

// The ids of the tasks the list shows, top to bottom.
QList<qint64> shownIds(const Screen &screen)
{
    QList<qint64> ids;
    const auto rows = shownRows(screen);
    for (QQuickItem *row : rows)
        ids.append(qint64(row->property("taskId").toDouble()));
    return ids;
}

// The row the list shows for task `id`, or null.
QQuickItem *shownRow(const Screen &screen, qint64 id)
{
    const auto rows = shownRows(screen);
    for (QQuickItem *row : rows) {
        if (row->objectName() == QStringLiteral("taskRow_%1").arg(id))
            return row;
    }
    return nullptr;
}

// Clicks the row of task `id`, or its part named `part`, once a drawn frame
// shows it, within 5 s. The row is looked up again after each frame: a
// reload takes the rows away for a while, and a delegate that went back to
// the pool meanwhile is still alive where it was.
bool clickShownRow(Screen &screen, qint64 id, const QString &part = {})
{
    return QTest::qWaitFor(
        [&] {
            screen.settle();
            QQuickItem *row = shownRow(screen, id);
            QQuickItem *target = row && !part.isEmpty() ? findItem(row, part) : row;
            if (!target)
                return false;
            QTest::mouseClick(&screen.window, Qt::LeftButton, Qt::NoModifier, centreOf(target).toPoint());
            return true;
        },
        5000);
}

// Whether `row` shows a visible text item reading `text`.
bool rowShowsText(QQuickItem *row, const QString &text)
{
    return findVisible(row, [&](QQuickItem *i) { return i->property("text").toString() == text; }) != nullptr;
}

// Every row the list shows draws the model's row it stands for: its name,
// title, meta line, done circle and card edges, and the shown rows follow the
// model's order without a gap or a repeat. Fails the test otherwise.
void checkShownRows(const Screen &screen, const TaskRowListModel &model)
{
    const auto rows = shownRows(screen);
    const QList<TaskRowListModel::Row> &modelRows = model.shownRows();
    QVERIFY2(!rows.isEmpty() || modelRows.isEmpty(), "the list shows no row");
    qsizetype at = -1;
    qreal below = std::numeric_limits<qreal>::lowest();
    for (QQuickItem *row : rows) {
        QVERIFY(row->y() >= below);
        below = row->y() + row->height();
        const qint64 id = qint64(row->property("taskId").toDouble());
        QCOMPARE(row->objectName(), QStringLiteral("taskRow_%1").arg(id));
        const auto expected = std::find_if(modelRows.cbegin(), modelRows.cend(),
                                           [id](const TaskRowListModel::Row &r) { return r.taskId == id; });
        QVERIFY2(expected != modelRows.cend(), qPrintable(QStringLiteral("task %1 is not in the list").arg(id)));
        const qsizetype index = expected - modelRows.cbegin();
        if (at >= 0)
            QCOMPARE(index, at + 1);
        at = index;
        QCOMPARE(row->property("title").toString(), expected->title);
        QCOMPARE(row->property("done").toBool(), expected->done);
        QCOMPARE(row->property("first").toBool(), expected->first);
        QCOMPARE(row->property("last").toBool(), expected->last);
        const QString meta = TaskRowListModel::metaLine(expected->course, expected->minutes);
        QCOMPARE(row->property("meta").toString(), meta);
        QVERIFY(rowShowsText(row, expected->title));
        if (!meta.isEmpty())
            QVERIFY(rowShowsText(row, meta));
        QQuickItem *circle = findItem(row, QStringLiteral("taskCircle_%1").arg(id));
        QVERIFY(circle);
        QCOMPARE(circle->property("color").value<QColor>() == QColor(QStringLiteral("#3E9B63")), expected->done);
    }
}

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
        QTRY_COMPARE(shownIds(screen), QList<qint64>({1, 2}));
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
        QTRY_COMPARE(shownIds(screen), QList<qint64>({2}));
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
        QVERIFY(clickShownRow(screen, 2, QStringLiteral("taskCircle_2")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks/2/status")), 1);

        // The row of an open task opens its study sheet.
        QVERIFY(clickShownRow(screen, 1));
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
        QTRY_VERIFY(shownRow(screen, 1) != nullptr);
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
        QTRY_COMPARE(shownIds(screen), QList<qint64>({1, 2, 3}));
        const QPointer<QQuickItem> second = shownRow(screen, 2);
        const QPointer<QQuickItem> third = shownRow(screen, 3);
        QVERIFY(second && third);
        QVERIFY(!second->property("first").toBool());

        for (int round = 0; round < 2; ++round) {
            QVERIFY(screen.click(QStringLiteral("courseChip_1"))); // 高等数学
            QTRY_COMPARE(shownIds(screen), QList<qint64>({2, 3}));
            QCOMPARE(shownRow(screen, 2), second.data());
            QCOMPARE(shownRow(screen, 3), third.data());
            QTRY_VERIFY(second->property("first").toBool());
            QVERIFY(screen.withText(QStringLiteral("进行中 · 2")) != nullptr);
            QVERIFY(screen.withText(QStringLiteral("0/2")) != nullptr);

            QVERIFY(screen.click(QStringLiteral("allCoursesChip")));
            QTRY_COMPARE(shownIds(screen), QList<qint64>({1, 2, 3}));
            QCOMPARE(shownRow(screen, 2), second.data());
            QTRY_VERIFY(!second->property("first").toBool());
            QTRY_VERIFY(screen.withText(QStringLiteral("进行中 · 3")) != nullptr);
        }
    }

    // More tasks than the view holds, in three courses, some done, some
    // with minutes: the rows a chip takes away go back to the list's pool and
    // come out again for other tasks. Every shown row draws its own task, in
    // the model's order, after each chip and after scrolling to the end.
    void reusedRowsDrawTheirOwnTask()
    {
        TaskWorld world;
        const QStringList courses{QStringLiteral("大学英语"), QStringLiteral("高等数学"), QStringLiteral("数据结构")};
        QJsonArray tasks;
        for (int i = 0; i < 40; ++i) {
            QJsonObject task = TaskWorld::task(100 + i, QStringLiteral("任务 %1").arg(i),
                                               i % 4 == 0 ? QStringLiteral("DONE") : QStringLiteral("TODO"),
                                               QStringLiteral("2026-01-07"), courses.at(i % 3));
            if (i % 2 == 0)
                task.insert(QStringLiteral("estimatedMinutes"), 10 + i);
            tasks.append(task);
        }
        world.serveToday(tasks);
        Screen screen;
        TaskListController *ctl = screen.state();
        QVERIFY(ctl);
        QTRY_VERIFY(shownRows(screen).size() >= 8);
        checkShownRows(screen, *ctl->rows());
        if (QTest::currentTestFailed())
            return;

        // Which task each delegate drew first.
        QList<std::pair<QPointer<QQuickItem>, qint64>> firstDrawn;
        const auto firstRows = shownRows(screen);
        for (QQuickItem *row : firstRows)
            firstDrawn.append({row, qint64(row->property("taskId").toDouble())});

        bool reused = false;
        const QStringList chips{QStringLiteral("courseChip_1"), QStringLiteral("courseChip_2"),
                                QStringLiteral("allCoursesChip"), QStringLiteral("courseChip_0")};
        for (const QString &chip : chips) {
            QVERIFY(screen.click(chip));
            const qsizetype count = ctl->rows()->rowCount();
            QTRY_VERIFY(!shownRows(screen).isEmpty()
                        && shownRows(screen).first()->property("taskId").toDouble()
                            == double(ctl->rows()->shownRows().first().taskId));
            screen.settle();
            QVERIFY(count > 0);
            checkShownRows(screen, *ctl->rows());
            if (QTest::currentTestFailed())
                return;
            const auto rows = shownRows(screen);
            for (const auto &[row, id] : std::as_const(firstDrawn)) {
                if (row && rows.contains(row.data()) && qint64(row->property("taskId").toDouble()) != id)
                    reused = true;
            }
        }
        // The list did take rows back from its pool for other tasks: what
        // was checked above is the reuse.
        QVERIFY(reused);

        // To the end of the whole list and back, rows made and reused on the way.
        QQuickItem *list = screen.named(QStringLiteral("taskList"));
        QVERIFY(list);
        QVERIFY(screen.click(QStringLiteral("allCoursesChip")));
        QTRY_COMPARE(ctl->rows()->rowCount(), 40);
        QTRY_VERIFY(!ctl->filtered());
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        screen.settle();
        QTRY_VERIFY(shownRows(screen).size() >= 8
                    && shownRows(screen).last()->property("taskId").toDouble()
                        == double(ctl->rows()->shownRows().last().taskId));
        checkShownRows(screen, *ctl->rows());
        if (QTest::currentTestFailed())
            return;
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        screen.settle();
        QTRY_VERIFY(!shownRows(screen).isEmpty()
                    && shownRows(screen).first()->property("taskId").toDouble()
                        == double(ctl->rows()->shownRows().first().taskId));
        checkShownRows(screen, *ctl->rows());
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
