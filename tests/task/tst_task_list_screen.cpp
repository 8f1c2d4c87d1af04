// The task list's state: scopes and their sources, this week's bounds, the
// course chips and the filter kept across scopes, the headings, stale
// answers of GET "/tasks", the add dialog's body and its failures, the date
// chip, and the circle of a done task.

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/task/task_list_screen.h"
#include "support/wait_for.h"
#include "task_world.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Tasks 1 and 3 are open and task 2 is done, which gives the progress 1/3. Task 3 has no course,
// so the three tasks yield two course chips.
QJsonArray todayTasks()
{
    return {TaskWorld::task(1, QStringLiteral("高数习题"), QStringLiteral("TODO"), QStringLiteral("2026-01-07"),
                            QStringLiteral("高等数学")),
            TaskWorld::task(2, QStringLiteral("背单词"), QStringLiteral("DONE"), QStringLiteral("2026-01-07"),
                            QStringLiteral("大学英语")),
            TaskWorld::task(3, QStringLiteral("读书"), QStringLiteral("TODO"), QStringLiteral("2026-01-07"))};
}

// Keeps the list's order, so comparing the result checks the sorting as well as the membership.
QList<qint64> ids(const QList<TaskModel> &tasks)
{
    QList<qint64> out;
    for (const TaskModel &t : tasks)
        out << t.id;
    return out;
}

// Wednesday 7 January 2026, noon, local time.
qint64 wednesdayNoon()
{
    return QDateTime(QDate(2026, 1, 7), QTime(12, 0)).toMSecsSinceEpoch();
}

// Registers the answer and then fetches it to the end, so a controller made afterwards starts with
// these tasks. Called while a controller exists, it acts as a reload, because the controller reads
// the same shared notifier.
void loadToday(TaskWorld &world, const QJsonArray &tasks)
{
    world.serveToday(tasks);
    // The name is qualified because the argument is a QCoro::Task: argument-dependent lookup would
    // otherwise bring in QCoro::waitFor as well.
    bm::test::waitFor(ProviderContainer::instance()->todayTasksNotifier()->fetchTodayTasks());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test it is named after. Tests that use a controller declare the TaskWorld first, so the
// controller is destroyed before the clock, router and fake server it works with.
class TestTaskListScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The week runs from Monday to Sunday, both included: for Wednesday 7 January 2026 that is 5
    // to 11 January. The rows sit on both edges and one day outside each of them, on the 4th and
    // the 12th.
    void inThisWeek_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QJsonValue>("planned");
        QTest::addColumn<bool>("inWeek");
        const QDateTime wed(QDate(2026, 1, 7), QTime(12, 0));
        // A Sunday tells the two week conventions apart. If weeks began on Sunday, the 11th would
        // open a new week and Monday the 5th would fall outside it.
        const QDateTime sun(QDate(2026, 1, 11), QTime(23, 0));
        QTest::newRow("monday") << wed << QJsonValue(QStringLiteral("2026-01-05")) << true;
        QTest::newRow("sunday") << wed << QJsonValue(QStringLiteral("2026-01-11")) << true;
        // A planned date may carry a time. One minute before midnight on the last day still
        // counts, so the upper bound cannot be the start of Sunday.
        QTest::newRow("sunday evening") << wed << QJsonValue(QStringLiteral("2026-01-11T23:59:00")) << true;
        QTest::newRow("next monday") << wed << QJsonValue(QStringLiteral("2026-01-12")) << false;
        QTest::newRow("sunday before") << wed << QJsonValue(QStringLiteral("2026-01-04")) << false;
        QTest::newRow("from a sunday, its monday") << sun << QJsonValue(QStringLiteral("2026-01-05")) << true;
        // The null value makes TaskWorld::task() leave plannedDate out, whereas the next row sends
        // a string that does not parse as a date. Neither may count as this week.
        QTest::newRow("no date") << wed << QJsonValue() << false;
        QTest::newRow("not a date") << wed << QJsonValue(QStringLiteral("下周")) << false;
    }
    void inThisWeek()
    {
        QFETCH(QDateTime, now);
        QFETCH(QJsonValue, planned);
        QFETCH(bool, inWeek);
        // The task goes through fromJson, so the reading of the date string is tested together
        // with the bounds.
        const TaskModel task =
            TaskModel::fromJson(TaskWorld::task(1, QStringLiteral("t"), QStringLiteral("TODO"), planned));
        QCOMPARE(TaskListController::inThisWeek(task, now), inWeek);
    }

    // Today from the shared holder; this week and all from GET "/tasks" at
    // every tap; chips from the unfiltered source; the filter kept.
    void scopesChipsAndFilter()
    {
        TaskWorld world;
        // The sample tasks are planned for 7 January 2026, so the clock has to stand in that week
        // for the week scope to keep them.
        world.clock.setNowMs(wednesdayNoon());
        loadToday(world, todayTasks());
        TaskListController ctl;
        // The tester listens to the model for the whole test and fails it when a change breaks the
        // item model contract, such as a row count that does not match the announced insertions.
        QAbstractItemModelTester tester(ctl.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(ids(ctl.openTasks()), (QList<qint64>{1, 3}));
        QCOMPARE(ids(ctl.doneTasks()), QList<qint64>{2});
        QCOMPARE(ctl.openHeading(), QStringLiteral("进行中 · 2"));
        QCOMPARE(ctl.doneHeading(), QStringLiteral("已完成 · 1"));
        QCOMPARE(ctl.progressText(), QStringLiteral("1/3"));
        // Chips come in the order in which courses first appear in the tasks; task 3 has no course
        // and adds none.
        QCOMPARE(ctl.courseNames(), (QStringList{QStringLiteral("高等数学"), QStringLiteral("大学英语")}));
        QCOMPARE(TaskRowListModel::metaLine(ctl.openTasks().first()), QStringLiteral("高等数学"));

        // A filter keeps the chips (their names stay as they were).
        QSignalSpy chips(&ctl, &TaskListController::courseNamesChanged);
        ctl.selectCourse(QStringLiteral("大学英语"));
        QVERIFY(ctl.openTasks().isEmpty());
        QCOMPARE(ids(ctl.doneTasks()), QList<qint64>{2});
        // Progress counts the filtered tasks: one task of this course, and it is done. The chips
        // come from the unfiltered ones, which is why their signal stays silent below.
        QCOMPARE(ctl.progressText(), QStringLiteral("1/1"));
        QCOMPARE(ctl.rows()->rowCount(), 1);
        QCOMPARE(ctl.rows()->index(0).data(TaskRowListModel::TitleRole).toString(), QStringLiteral("背单词"));
        QCOMPARE(chips.size(), 0);

        // This week: the list waits for the answer, then only this week's
        // tasks of the filtered course; the chips name every fetched course.
        world.api().stall("GET", QStringLiteral("/api/tasks"));
        // The stall is set before the scope changes, because changing the scope is what sends the
        // request. Holding the answer back makes the loading state observable.
        ctl.setScope(TaskListController::Week);
        QVERIFY(ctl.rangeLoading());
        // Today's tasks are loaded and one of them matches the filter, yet nothing is listed: the
        // week scope does not fall back on them while it waits.
        QVERIFY(ctl.empty());
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks")), 1);
        QJsonArray range = todayTasks();
        // Friday 2 January lies in the week before, so this task must drop out of the list while
        // its course still gets a chip.
        range.append(TaskWorld::task(4, QStringLiteral("上周作业"), QStringLiteral("TODO"),
                                     QStringLiteral("2026-01-02"), QStringLiteral("线性代数")));
        range.append(TaskWorld::task(5, QStringLiteral("无日期"), QStringLiteral("TODO"), QJsonValue(),
                                     QStringLiteral("大学英语")));
        // The envelope carries no total, so the list has to work from the items alone.
        world.api().held().last().sendEnvelope(QJsonObject{{QStringLiteral("items"), range}});
        QTRY_VERIFY(!ctl.rangeLoading());
        QCOMPARE(world.api().requestsTo(QStringLiteral("/api/tasks")).last().target,
                 QByteArray("/api/tasks?page=1&size=200"));
        // Of the five fetched tasks, the week drops 4 and 5 (last week and undated), and the
        // English filter then drops 1 and 3, which leaves the done task 2.
        QCOMPARE(ids(ctl.doneTasks()), QList<qint64>{2});
        QVERIFY(ctl.openTasks().isEmpty());
        QCOMPARE(ctl.courseNames(),
                 (QStringList{QStringLiteral("高等数学"), QStringLiteral("大学英语"), QStringLiteral("线性代数")}));
        QVERIFY(!chips.isEmpty());

        // All: the undated task is listed.
        world.serveTasks(range);
        ctl.setScope(TaskListController::All);
        QTRY_VERIFY(!ctl.rangeLoading());
        // The filter is still on English. Task 2 is done, so the undated task 5 is the one open
        // task left; the other three belong to another course or to none.
        QCOMPARE(ids(ctl.openTasks()), QList<qint64>{5});

        // A filter on a course that the scope lacks: nothing listed, no chip.
        ctl.selectCourse(QStringLiteral("线性代数"));
        // Today's tasks are already in the shared notifier, so the checks follow at once without
        // waiting for a request.
        ctl.setScope(TaskListController::Today);
        QVERIFY(ctl.empty());
        QVERIFY(ctl.filtered());
        QVERIFY(!ctl.courseNames().contains(ctl.courseFilter()));
        ctl.clearCourseFilter();
        QCOMPARE(ids(ctl.openTasks()), (QList<qint64>{1, 3}));

        // Two taps on "本周", two requests.
        const int before = world.api().countTo(QStringLiteral("/api/tasks"));
        ctl.setScope(TaskListController::Week);
        // Setting the scope it already has must still fetch again. A shortcut for an unchanged
        // value would break this and leave the count at one more instead of two.
        ctl.setScope(TaskListController::Week);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks")), before + 2);
    }

    // Chip taps, back and forth: each lands on the same rows and headings,
    // row by row (no reset), and a task shown before and after keeps its
    // row (a view's delegate for it stays).
    void chipSwitches_data()
    {
        QTest::addColumn<QString>("from"); // "" is the chip "全部"
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<qint64>>("open");
        QTest::addColumn<QList<qint64>>("done");
        QTest::addColumn<QString>("progress");
        const QString maths = QStringLiteral("高等数学");
        const QString english = QStringLiteral("大学英语");
        // Maths has tasks 1, 3 and 6, of which 3 is done, hence 1/3. Over all seven tasks 2 and 3
        // are done, hence 2/7 in the next row.
        QTest::newRow("all to a course") << QString() << maths << QList<qint64>{1, 6} << QList<qint64>{3}
                                         << QStringLiteral("1/3");
        QTest::newRow("a course to all") << maths << QString() << QList<qint64>{1, 4, 5, 6, 7} << QList<qint64>{2, 3}
                                         << QStringLiteral("2/7");
        QTest::newRow("course to course")
            << maths << english << QList<qint64>{5} << QList<qint64>{2} << QStringLiteral("1/2");
        QTest::newRow("to a course with only open tasks")
            << english << QStringLiteral("线性代数") << QList<qint64>{7} << QList<qint64>{} << QStringLiteral("0/1");
        // No task has this course, so both sections are empty and the progress reads 0/0. The
        // filter is accepted all the same.
        QTest::newRow("to a course the scope lacks")
            << maths << QStringLiteral("概率论") << QList<qint64>{} << QList<qint64>{} << QStringLiteral("0/0");
    }
    void chipSwitches()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<qint64>, open);
        QFETCH(QList<qint64>, done);
        QFETCH(QString, progress);
        TaskWorld world;
        const QString maths = QStringLiteral("高等数学");
        const QString english = QStringLiteral("大学英语");
        const QString day = QStringLiteral("2026-01-07");
        // Courses and states are interleaved so that rows come and go between rows that stay. From
        // maths to all, the rows 1, 6, 3 become 1, 4, 5, 6, 7, 2, 3: two are inserted between 1
        // and 6, and two more before 3. Task 4 has no course and shows up without a filter only.
        loadToday(
            world,
            {TaskWorld::task(1, QStringLiteral("极限"), QStringLiteral("TODO"), day, maths),
             TaskWorld::task(2, QStringLiteral("单词"), QStringLiteral("DONE"), day, english),
             TaskWorld::task(3, QStringLiteral("导数"), QStringLiteral("DONE"), day, maths),
             TaskWorld::task(4, QStringLiteral("读书"), QStringLiteral("TODO"), day),
             TaskWorld::task(5, QStringLiteral("听力"), QStringLiteral("TODO"), day, english),
             TaskWorld::task(6, QStringLiteral("积分"), QStringLiteral("TODO"), day, maths),
             TaskWorld::task(7, QStringLiteral("矩阵"), QStringLiteral("TODO"), day, QStringLiteral("线性代数"))});
        TaskListController ctl;
        TaskRowListModel *rows = ctl.rows();
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty name stands for the chip without a filter, which has its own call on the
        // controller.
        const auto pick = [&ctl](const QString &course) {
            if (course.isEmpty())
                ctl.clearCourseFilter();
            else
                ctl.selectCourse(course);
        };
        // Finds a task's current row by its id, or -1 when it is not listed.
        const auto rowOf = [rows](qint64 taskId) {
            for (int r = 0; r < rows->rowCount(); ++r) {
                if (rows->index(r).data(TaskRowListModel::TaskIdRole).toLongLong() == taskId)
                    return r;
            }
            return -1;
        };
        // The starting filter is set before the spies exist, so that they record the switches
        // under test and nothing earlier.
        pick(from);
        const QList<qint64> before = ids(ctl.visibleTasks());
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy chips(&ctl, &TaskListController::courseNamesChanged);

        // Each round goes there and back again. Repeating it shows that rows updated in place do
        // not drift from the expected lists over several switches.
        for (int round = 0; round < 3; ++round) {
            // A task listed on both sides keeps its row.
            QList<QPersistentModelIndex> kept;
            // The indexes are taken while the starting filter is still active. A persistent index
            // follows its row through insertions and removals, but becomes invalid if that row is
            // removed or the model is reset. From maths to all, the index of task 6 has to move
            // from row 1 to row 3, and that of task 3 from row 2 to row 6.
            for (const qint64 id : open + done) {
                if (before.contains(id))
                    kept << QPersistentModelIndex(rows->index(rowOf(id)));
            }
            pick(to);
            QCOMPARE(ids(ctl.openTasks()), open);
            QCOMPARE(ids(ctl.doneTasks()), done);
            QCOMPARE(ctl.openHeading(), QStringLiteral("进行中 · %1").arg(open.size()));
            QCOMPARE(ctl.doneHeading(), QStringLiteral("已完成 · %1").arg(done.size()));
            QCOMPARE(ctl.progressText(), progress);
            QCOMPARE(ctl.empty(), open.isEmpty() && done.isEmpty());
            QCOMPARE(rows->rowCount(), int(open.size() + done.size()));
            for (int r = 0; r < rows->rowCount(); ++r) {
                const QModelIndex at = rows->index(r);
                // The model is one flat list with the open rows first and the done rows after
                // them; k is the position within the section. With two open tasks and one done,
                // row 2 is k = 0 of the done section, and so both its first and its last row.
                const bool inOpen = r < open.size();
                const QList<qint64> &section = inOpen ? open : done;
                const int k = inOpen ? r : r - int(open.size());
                QCOMPARE(at.data(TaskRowListModel::TaskIdRole).toLongLong(), section.at(k));
                QCOMPARE(at.data(TaskRowListModel::SectionRole).toString(),
                         inOpen ? QStringLiteral("open") : QStringLiteral("done"));
                QCOMPARE(at.data(TaskRowListModel::FirstRole).toBool(), k == 0);
                QCOMPARE(at.data(TaskRowListModel::LastRole).toBool(), k == section.size() - 1);
            }
            for (const QPersistentModelIndex &index : kept) {
                QVERIFY(index.isValid());
                // Being valid is not enough: the index must also sit on the row where its own task
                // is now listed.
                QCOMPARE(index.row(), rowOf(index.data(TaskRowListModel::TaskIdRole).toLongLong()));
            }
            // The chip "全部" is selected exactly when no filter is set; a
            // filter the scope lacks selects no chip.
            QCOMPARE(ctl.filtered(), !to.isEmpty());
            QCOMPARE(ctl.courseNames().contains(ctl.courseFilter()), !to.isEmpty() && to != QStringLiteral("概率论"));

            pick(from);
            // The way back must restore the same tasks in the same order, since the next round
            // takes its indexes from this state.
            QCOMPARE(ids(ctl.visibleTasks()), before);
        }
        // Checked once after the three rounds, so a single reset in either direction fails the
        // test. The course names stay the same because they do not depend on the filter, even for
        // a course that no task has.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(chips.size(), 0);
    }

    // A reload in which a task was done moves its row to the done section;
    // the rows that stay keep theirs.
    void reloadMovesADoneTask()
    {
        TaskWorld world;
        const QString day = QStringLiteral("2026-01-07");
        QJsonArray tasks{TaskWorld::task(1, QStringLiteral("极限"), QStringLiteral("TODO"), day),
                         TaskWorld::task(2, QStringLiteral("单词"), QStringLiteral("DONE"), day),
                         TaskWorld::task(3, QStringLiteral("导数"), QStringLiteral("TODO"), day)};
        loadToday(world, tasks);
        TaskListController ctl;
        TaskRowListModel *rows = ctl.rows();
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The rows start as 1 and 3 open, then 2 done, so row 1 is task 3.
        const QPersistentModelIndex third(rows->index(1));
        QCOMPARE(third.data(TaskRowListModel::TaskIdRole).toLongLong(), 3);
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);

        tasks[0] = TaskWorld::task(1, QStringLiteral("极限"), QStringLiteral("DONE"), day);
        // The controller is not told about the reload. It has to notice the change in the shared
        // notifier by itself.
        loadToday(world, tasks);
        QCOMPARE(ids(ctl.openTasks()), QList<qint64>{3});
        // Done tasks keep the server's order. Task 1 comes before task 2 although it was finished
        // later.
        QCOMPARE(ids(ctl.doneTasks()), (QList<qint64>{1, 2}));
        QCOMPARE(ctl.openHeading(), QStringLiteral("进行中 · 1"));
        QCOMPARE(ctl.progressText(), QStringLiteral("2/3"));
        // Row 1 is now task 1, which takes over the first place in the done section; task 2 on row
        // 2 has to give it up even though its own data did not change.
        QCOMPARE(rows->index(1).data(TaskRowListModel::SectionRole).toString(), QStringLiteral("done"));
        QVERIFY(rows->index(1).data(TaskRowListModel::FirstRole).toBool());
        QVERIFY(!rows->index(2).data(TaskRowListModel::FirstRole).toBool());
        QVERIFY(third.isValid());
        // Task 3 moves up from row 1 to row 0 because task 1 left the open section. It is now the
        // first row there as well as the last, so its flags must be refreshed along with its
        // position.
        QCOMPARE(third.row(), 0);
        QVERIFY(third.data(TaskRowListModel::FirstRole).toBool());
        QVERIFY(third.data(TaskRowListModel::LastRole).toBool());
        QCOMPARE(resets.size(), 0);
    }

    // An older answer to GET "/tasks" never replaces a newer one.
    void olderRangeAnswerLoses()
    {
        TaskWorld world;
        world.api().stall("GET", QStringLiteral("/api/tasks"));
        TaskListController ctl;
        ctl.setScope(TaskListController::All);
        ctl.setScope(TaskListController::All);
        // Both requests must have arrived before either is answered, because the answers are then
        // sent in reverse order by their place in the held list.
        QTRY_COMPARE(world.api().held().size(), qsizetype(2));
        FakeResponder newer = world.api().held().at(1);
        newer.sendEnvelope(
            QJsonObject{{QStringLiteral("items"), QJsonArray{TaskWorld::task(2, QStringLiteral("新"))}}});
        // The newer answer ends the loading state by itself, although the older request is still
        // open.
        QTRY_VERIFY(!ctl.rangeLoading());
        FakeResponder older = world.api().held().at(0);
        older.sendEnvelope(
            QJsonObject{{QStringLiteral("items"), QJsonArray{TaskWorld::task(1, QStringLiteral("旧"))}}});
        TaskWorld::settle();
        QTRY_COMPARE(ids(ctl.openTasks()), QList<qint64>{2});
        // A single task shows that the two answers were not merged either.
        QCOMPARE(ctl.rangeTasks().size(), qsizetype(1));
    }

    // A failed fetch leaves an empty list and no message.
    void failedRangeIsEmpty()
    {
        TaskWorld world;
        world.api().replyStatus("GET", QStringLiteral("/api/tasks"), 500);
        TaskListController ctl;
        QSignalSpy toasts(&ctl, &TaskListController::toastShown);
        // Awaited directly, because waitFor() rethrows: an exception that left loadRange() would
        // fail the test here. The scope change below then takes the same failure through the path
        // of a tap.
        bm::test::waitFor(ctl.loadRange());
        ctl.setScope(TaskListController::All);
        // The loading flag has to fall after a failure too, or the list would wait for ever.
        QTRY_VERIFY(!ctl.rangeLoading());
        QVERIFY(ctl.empty());
        QCOMPARE(toasts.count(), 0);
    }

    // The dialog's body, in its order; a blank title sends nothing.
    void createBody_data()
    {
        // An empty body means that no request is expected. The other bodies are compared byte for
        // byte, so the order of the keys and the absence of spaces count. Priorities are positions
        // in the dialog: 0 is HIGH, 1 is MEDIUM and 2 is LOW.
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<QByteArray>("body");
        // The minutes are valid here, so it is the blank title alone that stops the request.
        QTest::newRow("blank") << "   " << 1 << QVariant(30) << QByteArray();
        // An empty minutes field is sent as an explicit null; the key is not dropped.
        QTest::newRow("minutes cleared")
            << "Read" << 1 << TaskListController::minutesValue(QString())
            << QByteArray(
                   R"({"title":"Read","priority":"MEDIUM","plannedDate":"2026-01-07","estimatedMinutes":null,"taskType":"STUDY"})");
        QTest::newRow("high, trimmed")
            << "  复习  " << 0 << TaskListController::minutesValue(QStringLiteral("45"))
            << QByteArray(
                   R"({"title":"复习","priority":"HIGH","plannedDate":"2026-01-07","estimatedMinutes":45,"taskType":"STUDY"})");
        // Minutes must be a whole number. "4.5" is neither rounded nor cut to 4 but treated like
        // an empty field.
        QTest::newRow("low, not a number")
            << "x" << 2 << TaskListController::minutesValue(QStringLiteral("4.5"))
            << QByteArray(
                   R"({"title":"x","priority":"LOW","plannedDate":"2026-01-07","estimatedMinutes":null,"taskType":"STUDY"})");
    }
    void createBody()
    {
        QFETCH(QString, title);
        QFETCH(int, priority);
        QFETCH(QVariant, minutes);
        QFETCH(QByteArray, body);
        TaskWorld world;
        // The planned date in the expected bodies comes from this clock.
        world.clock.setNowMs(wednesdayNoon());
        world.serveToday({});
        world.api().replyEnvelope("POST", QStringLiteral("/api/tasks"), TaskWorld::task(9, QStringLiteral("x")));
        TaskListController ctl;
        ctl.openAddDialog();
        QVERIFY(ctl.addDialogOpen());
        bm::test::waitFor(ctl.runCreate(title, priority, minutes));
        // The dialog closes in every row, including the blank title that sends nothing.
        QVERIFY(!ctl.addDialogOpen());
        // This path takes the creation as well as the range fetch. The controller stays on today's
        // tasks here, so a single POST is all that may turn up.
        const QList<FakeRequest> posts = world.api().requestsTo(QStringLiteral("/api/tasks"));
        if (body.isEmpty()) {
            QVERIFY(posts.isEmpty());
            return;
        }
        QCOMPARE(posts.size(), qsizetype(1));
        QCOMPARE(posts.first().body, body);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks/today")), 1);
    }

    // A refused creation shows the server's words and refreshes as after a
    // success; a failed request shows the mapped error and refreshes nothing.
    void createFailures()
    {
        TaskWorld world;
        world.serveToday({});
        world.serveTasks({});
        // The refusal is an envelope without data, with code 400 and a message that the toast has
        // to repeat word for word.
        world.api().replyEnvelope("POST", QStringLiteral("/api/tasks"), QJsonValue(), 400,
                                  QStringLiteral("任务标题不能为空"));
        TaskListController ctl;
        QSignalSpy toasts(&ctl, &TaskListController::toastShown);
        // With this scope open, the refresh after a creation includes GET "/tasks". The counts are
        // taken after the first load has ended, so they measure the creation alone.
        ctl.setScope(TaskListController::All);
        QTRY_VERIFY(!ctl.rangeLoading());
        const int rangeBefore = world.api().countTo(QStringLiteral("/api/tasks"));
        bm::test::waitFor(ctl.runCreate(QStringLiteral("x"), 1, QVariant()));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("任务标题不能为空"));
        QVERIFY(toasts.last().at(1).toBool());
        QCOMPARE(world.api().countTo(QStringLiteral("/api/tasks")), rangeBefore + 2); // the POST and the reload

        world.api().dropOn("POST", QStringLiteral("/api/tasks"));
        // Taken after the refused creation, whose refresh may have asked for today's tasks
        // already.
        const int todayBefore = world.api().countTo(QStringLiteral("/api/tasks/today"));
        bm::test::waitFor(ctl.runCreate(QStringLiteral("y"), 1, QVariant()));
        QCOMPARE(toasts.count(), 2);
        QVERIFY(toasts.last().at(1).toBool());
        QCOMPARE(world.api().countTo(QStringLiteral("/api/tasks/today")), todayBefore);
    }

    // A picked date is the next task's planned date and reloads today's
    // tasks; the picker's range holds it, also after 2030.
    void pickDate()
    {
        TaskWorld world;
        world.clock.setNowMs(wednesdayNoon());
        loadToday(world, todayTasks());
        TaskListController ctl;
        QCOMPARE(ctl.dateText(), QStringLiteral("2026-01-07"));
        // A month key is year * 12 plus the month counted from zero, so 2030 * 12 = 24360 is
        // January 2030. That is the picker's last month as long as the clock is before it.
        QCOMPARE(ctl.lastMonthKey(), 2030 * 12);
        const int before = world.api().countTo(QStringLiteral("/api/tasks/today"));
        ctl.openDatePicker();
        QVERIFY(ctl.inPickerRange(2026, 1, 20));
        QVERIFY(!ctl.inPickerRange(2019, 12, 31));
        ctl.pickDay(2026, 1, 20);
        QVERIFY(!ctl.datePickerOpen());
        QCOMPARE(ctl.dateText(), QStringLiteral("2026-01-20"));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks/today")), before + 1);
        // The picked date does not filter the list: the tasks planned for 7 January are still
        // shown after the 20th was picked.
        QCOMPARE(ids(ctl.openTasks()), (QList<qint64>{1, 3}));

        // The clock moves before the second controller is made, so that one starts from 4 March
        // 2031.
        world.clock.setNowMs(QDateTime(QDate(2031, 3, 4), QTime(9, 0)).toMSecsSinceEpoch());
        TaskListController later;
        // March is month 2 from zero, so the key is 24374. Once today is past the fixed end, the
        // range ends today: the 4th can be picked and the 5th cannot.
        QCOMPARE(later.lastMonthKey(), 2031 * 12 + 2);
        QVERIFY(later.inPickerRange(2031, 3, 4));
        QVERIFY(!later.inPickerRange(2031, 3, 5));
    }

    // The circle of a done task sets it back to "TODO"; the row of a done
    // task does nothing.
    void circleOfDoneTask()
    {
        TaskWorld world;
        loadToday(world, todayTasks());
        world.api().replyEnvelope("PUT", QStringLiteral("/api/tasks/2/status"),
                                  TaskWorld::task(2, QStringLiteral("背单词")));
        // The list keeps answering with task 2 as done even after the change. The test looks at
        // the requests sent and not at the resulting rows.
        world.serveTasks(todayTasks());
        TaskListController ctl;
        ctl.setScope(TaskListController::All);
        QTRY_VERIFY(!ctl.rangeLoading());
        // Counts requests to any path, so opening the done task may not send even an unrelated
        // one.
        const int requests = int(world.api().requests().size());
        bm::test::waitFor(ctl.runOpenTask(2));
        QCOMPARE(int(world.api().requests().size()), requests);

        const int rangeBefore = world.api().countTo(QStringLiteral("/api/tasks"));
        bm::test::waitFor(ctl.runToggleDone(2));
        const FakeRequest put = world.api().requestsTo(QStringLiteral("/api/tasks/2/status")).last();
        QCOMPARE(put.body, QByteArray(R"({"status":"TODO"})"));
        // Compared without retrying: the reload has to be part of what runToggleDone() awaits.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/tasks")), rangeBefore + 1);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it;
// without that the test would not link.
QTEST_MAIN(TestTaskListScreen)
#include "tst_task_list_screen.moc"
