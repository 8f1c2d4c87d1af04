// The study-plan page's state: the list under its tabs, the generation
// sheet and request, the preview's results, select mode with batch delete,
// the swipe delete after the flight, and the detail dialog.

#include "models/course_model.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/plan/plan_detail_controller.h"
#include "screens/plan/study_plan_controller.h"
#include "study_world.h"
#include "support/wait_for.h"
#include "widgets/flying_card.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// Turns each recorded toast into one string: the text, plus " !" when the signal's second
// argument, the error flag, is true. A single list comparison then checks wording, kind, order and
// number at once, so "删除失败 !" is an error toast and "已删除" a plain one.
QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? u" !"_s : QString());
    return out;
}

// An Undefined status leaves the key out of the object altogether, which is not the same as
// sending null. Plan 3 of threePlans() uses this to stand for a plan the server sent without a
// status.
QJsonObject plan(qint64 id, const QJsonValue &status, const QString &goal = u"计划"_s)
{
    QJsonObject o{{u"id"_s, id}, {u"goal"_s, goal}, {u"startDate"_s, u"2024-05-01"_s}, {u"endDate"_s, u"2024-05-07"_s}};
    if (!status.isUndefined())
        o.insert(u"status"_s, status);
    return o;
}

// The total is taken from the array, so the two figures in the answer cannot disagree when a test
// changes the list.
void servePlans(StudyWorld &world, const QJsonArray &plans)
{
    world.api().replyEnvelope("GET", u"/api/plans"_s, QJsonObject{{u"items"_s, plans}, {u"total"_s, plans.size()}});
}

QJsonArray threePlans()
{
    return {plan(1, u"ACTIVE"_s), plan(2, u"COMPLETED"_s), plan(3, QJsonValue::Undefined)};
}

// Returns the DELETE paths in the order the requests came in. Only a path equal to the one just
// before it is folded: 3, 3, 1 gives 3, 1, while 3, 1, 3 stays as it is.
QStringList deletes(StudyWorld &world)
{
    QStringList out;
    // Qt's network layer sends a request once more when its kept-alive
    // connection closes without an answer; that is the same delete.
    for (const FakeRequest &r : world.api().requests()) {
        if (r.method == "DELETE" && (out.isEmpty() || out.last() != r.path))
            out << r.path;
    }
    return out;
}

// Starts on the plans page, so a test can tell by the router's location whether a preview was
// pushed on top or the page stayed where it was.
struct PlansWorld : StudyWorld {
    PlansWorld() { router.go(u"/plans"_s); }
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot named x_data first to fill the rows for
// x. Where a test needs the server, the world is declared before the controller, so the controller
// is destroyed first and never outlives the world it talks to.
class TestStudyPlans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- list --------------------------------------------------------------

    void tabsAndCardLabels()
    {
        PlansWorld world;
        QJsonObject budget = plan(4, u"ARCHIVED"_s);
        budget.insert(u"dailyAvailableMinutes"_s, 90);
        QJsonObject untitled = plan(5, u"PAUSED"_s);
        untitled.remove(u"goal"_s);
        servePlans(world,
                   {plan(1, u"ACTIVE"_s), plan(2, u"COMPLETED"_s), plan(3, QJsonValue::Undefined), budget, untitled});
        StudyPlanController state;
        // A new controller counts as loading before loadPlans() is called, so having no plans yet
        // can be told apart from a finished, empty list.
        QVERIFY(state.loading());
        QVERIFY(!state.hasPlans());
        // Attached before the first load, so the model's signals and indexes are checked through
        // the load, both tab changes and the switch to select mode. A broken model contract fails
        // the test by itself.
        QAbstractItemModelTester tester(state.plans(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        bm::test::waitFor(state.loadPlans());
        QVERIFY(!state.loading());
        QVERIFY(state.hasPlans());
        QCOMPARE(state.plans()->shownIds(), (QList<qint64>{1, 2, 3, 4, 5}));
        QStringList labels;
        for (const PlanCard &card : state.plans()->shown())
            labels << card.title + u':' + card.statusLabel + u':' + card.minutesText;
        // A plan with no status and one with ARCHIVED both read 进行中 on a card. The missing goal of
        // plan 5 falls back to 学习计划, and without a daily budget the minutes text is empty, which
        // leaves the trailing colon.
        QCOMPARE(labels,
                 (QStringList{u"计划:进行中:"_s, u"计划:已完成:"_s, u"计划:进行中:"_s, u"计划:进行中:每日90分钟"_s,
                              u"学习计划:已暂停:"_s}));
        // Index 1 is the completed plan. The value is in ARGB order, so the leading FF means fully
        // opaque.
        QCOMPARE(state.plans()->shown().at(1).statusColor.rgba(), 0xFF3E9B63u);
        state.setTabIndex(1);
        // The tab goes by the status that was sent, not by the label: plans 3 and 4 also read 进行中
        // on their cards, yet only plan 1, which really carries ACTIVE, is listed.
        QCOMPARE(state.plans()->shownIds(), QList<qint64>{1});
        state.setTabIndex(2);
        QCOMPARE(state.plans()->shownIds(), QList<qint64>{2});
        // Select mode lists every plan whatever the tab.
        state.toggleSelectMode();
        QCOMPARE(state.plans()->count(), 5);
    }

    void failedLoadKeepsTheList()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        StudyPlanController state;
        bm::test::waitFor(state.loadPlans());
        // The first failure is a request without any answer, the second below an error envelope
        // with code 500. Both must end the loading state or keep the three rows already shown,
        // rather than emptying the page.
        world.api().dropOn("GET", u"/api/plans"_s);
        bm::test::waitFor(state.loadPlans());
        QVERIFY(!state.loading());
        QCOMPARE(state.plans()->count(), 3);
        world.api().replyEnvelope("GET", u"/api/plans"_s, QJsonValue(), 500, u"服务异常"_s);
        bm::test::waitFor(state.loadPlans());
        QCOMPARE(state.plans()->count(), 3);
    }

    // ---- generation sheet ----------------------------------------------------

    void sheetDefaultsAndCourseIds()
    {
        PlansWorld world;
        // The notifier belongs to the process-wide container and is shared with the other tests,
        // so it is cleared here and again at the end. Courses left over from elsewhere would
        // otherwise show up in courseIds.
        CoursesNotifier *courses = ProviderContainer::instance()->coursesNotifier();
        courses->clearForAccount();
        // The default dates come from this clock: today, and seven days later, hence 2026-01-01
        // and 2026-01-08. Noon UTC falls on the same calendar day in zones from UTC-12 up to just
        // under UTC+12.
        world.clock.setNowMs(1767268800000); // 2026-01-01 12:00 UTC
        StudyPlanController state;
        state.openGenerateSheet();
        QVERIFY(state.sheetOpen());
        QCOMPARE(state.property("sheetGoal").toString(), QString());
        QCOMPARE(state.property("sheetStartDate").toString(), u"2026-01-01"_s);
        QCOMPARE(state.property("sheetEndDate").toString(), u"2026-01-08"_s);
        QCOMPARE(state.property("sheetMinutes").toString(), u"120"_s);
        state.setProperty("sheetGoal", u" 期末复习 "_s);
        // No screen has loaded the courses: an empty list.
        QCOMPARE(state.sheetRequest()->body().toJson(),
                 QByteArray(R"({"goal":"期末复习","startDate":"2026-01-01","endDate":"2026-01-08",)"
                            R"("dailyAvailableMinutes":120,"courseIds":[]})"));

        world.serveCourses({StudyWorld::course(11, u"高数"_s), StudyWorld::course(12, u"英语"_s)});
        bm::test::waitFor(courses->fetchCourses());
        QCOMPARE(state.sheetRequest()->courseIds, QList<qint64>{}); // read when the sheet opened
        state.openGenerateSheet();
        QVERIFY(!state.sheetRequest()); // a fresh sheet has no goal
        state.setProperty("sheetGoal", u"x"_s);
        QCOMPARE(state.sheetRequest()->courseIds, (QList<qint64>{11, 12}));
        courses->clearForAccount();
    }

    // The text is trimmed and must then be a whole number in full; anything else gives 120, the
    // sheet's own default. There is no lower bound: "-5" and "0" are valid numbers and are sent
    // unchanged, while "1.5" is not cut to 1 but replaced by 120.
    void minutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("sent");
        QTest::newRow("letters") << u"abc"_s << qint64(120);
        QTest::newRow("minus five") << u"-5"_s << qint64(-5);
        QTest::newRow("blank around") << u" 90 "_s << qint64(90);
        QTest::newRow("empty") << QString() << qint64(120);
        QTest::newRow("a fraction") << u"1.5"_s << qint64(120);
        QTest::newRow("zero") << u"0"_s << qint64(0);
    }
    void minutes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, sent);
        QCOMPARE(StudyPlanController::parseMinutes(text), sent);
    }

    void blankGoalSendsNothing()
    {
        PlansWorld world;
        StudyPlanController state;
        QSignalSpy toast(&state, &StudyPlanController::toastShown);
        state.openGenerateSheet();
        state.setProperty("sheetGoal", u"   "_s);
        state.submitSheet();
        // No " !" here: a missing goal is a hint, not an error toast. The sheet stays open, so
        // what was typed is not lost.
        QCOMPARE(toasts(toast), QStringList{u"请输入学习目标"_s});
        QVERIFY(state.sheetOpen());
        // A request is sent asynchronously, so the zero below means something only after a stray
        // one has had time to arrive.
        StudyWorld::settle();
        QCOMPARE(world.api().countTo(u"/api/ai/generate-plan"_s), 0);
    }

    // ---- generation and the preview's result -----------------------------------

    void previewResult_data()
    {
        // The value the preview route is popped with. Only the string "regenerate" brings the
        // sheet back; true, false and an invalid QVariant all lead to a reload of the list
        // instead.
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("regenerate") << QVariant(u"regenerate"_s) << true;
        QTest::newRow("adopted") << QVariant(true) << false;
        QTest::newRow("discarded") << QVariant(false) << false;
        QTest::newRow("back") << QVariant() << false;
    }
    void previewResult()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, reopens);
        PlansWorld world;
        servePlans(world, threePlans());
        world.api().replyEnvelope("POST", u"/api/ai/generate-plan"_s,
                                  QJsonObject{{u"planId"_s, 77}, {u"rawResponse"_s, u"```json\n{}\n```"_s}});
        StudyPlanController state;
        bm::test::waitFor(state.loadPlans());
        state.openGenerateSheet();
        state.setProperty("sheetGoal", u" 四级 "_s);
        state.setProperty("sheetStartDate", u" 2024-05-01 "_s);
        // Dates are sent as typed apart from trimming, with no check that they are dates, so "明天"
        // reaches the server unchanged.
        state.setProperty("sheetEndDate", u"明天"_s);
        state.setProperty("sheetMinutes", u"abc"_s);
        QSignalSpy generating(&state, &StudyPlanController::generatingChanged);
        state.submitSheet();
        // submitSheet() returns while the request is still running: the sheet is already closed
        // and the generating flag is set. The flag has been cleared again by the time the preview
        // is on the stack.
        QVERIFY(!state.sheetOpen());
        QVERIFY(state.generating());
        QTRY_COMPARE(world.router.location(), u"/plans/preview"_s);
        QVERIFY(!state.generating());
        // Read before the route is popped, because popping can start a list reload, which would
        // then be the last request.
        QCOMPARE(
            world.api().last().body,
            QByteArray(
                R"({"goal":"四级","startDate":"2024-05-01","endDate":"明天","dailyAvailableMinutes":120,"courseIds":[]})"));
        // The preview gets its input from the route's extra map. It carries the cleaned values,
        // with the goal trimmed and the minutes as the parsed 120, and the raw answer with its
        // code fence still in place.
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        QCOMPARE(extra.value(u"planId"_s).toLongLong(), 77);
        QCOMPARE(extra.value(u"goal"_s).toString(), u"四级"_s);
        QCOMPARE(extra.value(u"dailyMinutes"_s).toLongLong(), 120);
        QCOMPARE(extra.value(u"aiContent"_s).toString(), u"```json\n{}\n```"_s);

        // Counted just before the pop, so only loads caused by the preview's result make a
        // difference below.
        const int loads = world.api().countTo(u"/api/plans"_s);
        world.router.pop(result);
        if (reopens) {
            QTRY_VERIFY(state.sheetOpen());
            QCOMPARE(state.property("sheetGoal").toString(), u"四级"_s);
            QCOMPARE(state.property("sheetStartDate").toString(), u"2024-05-01"_s);
            QCOMPARE(state.property("sheetEndDate").toString(), u"明天"_s);
            // The sheet is refilled from the request that was sent, not from the raw fields, so
            // the typed "abc" comes back as 120 and the goal without its blanks.
            QCOMPARE(state.property("sheetMinutes").toString(), u"120"_s);
            // Gives an unwanted reload time to reach the server before the count is compared;
            // regenerating must not touch the list.
            StudyWorld::settle();
            QCOMPARE(world.api().countTo(u"/api/plans"_s), loads);
        } else {
            QTRY_COMPARE(world.api().countTo(u"/api/plans"_s), loads + 1);
            QVERIFY(!state.sheetOpen());
        }
    }

    void generationFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("toast"); // the error toast, or its beginning when it ends in ": "
        QTest::newRow("refused") << u"refuse"_s << u"额度不足"_s;
        QTest::newRow("no data: the answer's message") << u"nodata"_s << u"AI 服务繁忙"_s;
        QTest::newRow("no planId") << u"noid"_s << u"生成失败: "_s;
        QTest::newRow("no answer") << u"drop"_s << u"生成失败: "_s;
    }
    void generationFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, toast);
        PlansWorld world;
        const QString path = u"/api/ai/generate-plan"_s;
        // The server's message is shown as it stands both for a refusal and for a success code
        // with null data. Data without a planId and a dropped connection have no such message to
        // show, so those toasts start with 生成失败 and a detail follows.
        if (how == u"refuse")
            world.api().replyEnvelope("POST", path, QJsonValue(), 403, u"额度不足"_s);
        else if (how == u"nodata")
            world.api().replyEnvelope("POST", path, QJsonValue(), 200, u"AI 服务繁忙"_s);
        else if (how == u"noid")
            world.api().replyEnvelope("POST", path, QJsonObject{{u"rawResponse"_s, u"x"_s}});
        else
            world.api().dropOn("POST", path);
        StudyPlanController state;
        QSignalSpy toasted(&state, &StudyPlanController::toastShown);
        PlanRequestInput input;
        input.goal = u"目标"_s;
        // Calls generate() directly, without the sheet, so only the goal is set and the other
        // inputs keep their defaults.
        bm::test::waitFor(state.generate(input));
        QVERIFY(!state.generating());
        // Still on the plans page: a failed generation must not push a preview.
        QCOMPARE(world.router.location(), u"/plans"_s);
        QCOMPARE(toasted.count(), 1);
        QVERIFY(toasted.at(0).at(1).toBool());
        const QString shown = toasted.at(0).at(0).toString();
        // For a row ending in ": " only the prefix is fixed. The detail after it may vary, but it
        // must not be empty, hence the size check.
        if (toast.endsWith(u": "))
            QVERIFY2(shown.startsWith(toast) && shown.size() > toast.size(), qPrintable(shown));
        else
            QCOMPARE(shown, toast);
    }

    // ---- select mode and batch delete ----------------------------------------------

    void selectAllToggles()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        StudyPlanController state;
        bm::test::waitFor(state.loadPlans());
        state.enterSelectMode();
        state.enterSelectMode(); // only when off
        QVERIFY(state.selectMode());
        state.toggleSelect(2);
        QCOMPARE(state.selectionTitle(), u"已选择 1 项"_s);
        // With one of three plans ticked, selectAll() completes the selection. It clears only when
        // everything is already selected, as the second call below shows.
        state.selectAll();
        QCOMPARE(state.selection().ids(), (QList<qint64>{1, 2, 3}));
        QVERIFY(state.allSelected());
        QCOMPARE(state.selectedCountText(), u"已选 3 项"_s);
        state.selectAll();
        QCOMPARE(state.selectedCount(), 0);
        state.toggleSelect(3);
        // Leaving select mode drops the ticks too, so an old selection cannot return when the mode
        // is entered again.
        state.toggleSelectMode();
        QVERIFY(!state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
    }

    void batchDelete_data()
    {
        QTest::addColumn<QList<int>>("codes"); // per plan 1, 2, 3; 0: no answer
        QTest::addColumn<QString>("toast");
        // One failure does not stop the batch: the toast counts the deletes that worked, so 200,
        // 500, 200 gives 2. Only when none works does the error toast appear, and the server's own
        // message is not shown in it.
        QTest::newRow("one refused") << QList<int>{200, 500, 200} << u"已删除 2 个计划"_s;
        QTest::newRow("one without answer") << QList<int>{0, 200, 200} << u"已删除 2 个计划"_s;
        QTest::newRow("all refused") << QList<int>{500, 403, 500} << u"删除失败 !"_s;
    }
    void batchDelete()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QString, toast);
        PlansWorld world;
        servePlans(world, threePlans());
        for (int i = 0; i < 3; ++i) {
            const QString path = u"/api/plans/"_s + QString::number(i + 1);
            if (codes.at(i) == 0)
                world.api().dropOn("DELETE", path);
            else
                world.api().replyEnvelope("DELETE", path, QJsonValue(), codes.at(i), u"不能删除"_s);
        }
        StudyPlanController state;
        QSignalSpy toasted(&state, &StudyPlanController::toastShown);
        bm::test::waitFor(state.loadPlans());
        state.enterSelectMode();
        // Ticked out of list order on purpose: the deletes are expected as 3, 1, 2, the order of
        // the ticks, not that of the rows.
        state.toggleSelect(3);
        state.toggleSelect(1);
        state.toggleSelect(2);
        QVERIFY(state.canBatchDelete());
        // The run is held back by the confirmation dialog, so it is kept in a variable and the
        // dialog is answered first. Waiting on it straight away would wait for an answer that the
        // test had not yet given.
        auto run = state.runBatchDelete();
        QVERIFY(StudyWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(toasts(toasted), QStringList{toast});
        QCOMPARE(deletes(world), (QStringList{u"/api/plans/3"_s, u"/api/plans/1"_s, u"/api/plans/2"_s}));
        // These hold for every row, including the one where all deletes fail: select mode ends,
        // the selection is emptied and the list is loaded again.
        QVERIFY(!state.selectMode());
        QVERIFY(!state.deleting());
        QCOMPARE(state.selectedCount(), 0);
        QCOMPARE(world.api().countTo(u"/api/plans"_s), 2); // reloaded
    }

    void batchDeleteAsksFirst()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        StudyPlanController state;
        bm::test::waitFor(state.loadPlans());
        state.enterSelectMode();
        state.toggleSelect(1);
        state.toggleSelect(2);
        auto run = state.runBatchDelete();
        // The dialog may open only after control returns to the event loop, so its presence is
        // polled before the title and message are read.
        QTRY_VERIFY(DialogStack::instance()->top());
        QCOMPARE(DialogStack::instance()->top()->title(), u"批量删除"_s);
        QCOMPARE(DialogStack::instance()->top()->message(), u"确定删除选中的 2 个计划吗？"_s);
        QVERIFY(StudyWorld::answerDialog(false));
        bm::test::waitFor(std::move(run));
        QVERIFY(deletes(world).isEmpty());
        // Declining leaves the user in select mode and sends nothing.
        QVERIFY(state.selectMode());
    }

    // ---- swipe delete ---------------------------------------------------------------

    void swipeDeletesOnceAfterTheFlight()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        world.api().replyEnvelope("DELETE", u"/api/plans/2"_s, QJsonValue());
        StudyPlanController state;
        QSignalSpy toasted(&state, &StudyPlanController::toastShown);
        bm::test::waitFor(state.loadPlans());
        // The same call with false as its third argument is turned down and starts no flight; the
        // count of 2 further down confirms that it left nothing behind.
        QVERIFY(!state.flyToDelete(2, QRectF(0, 100, 300, 80), false, QPointF(500, 10)));
        QVERIFY(state.flyToDelete(2, QRectF(0, 100, 300, 80), true, QPointF(500, 10)));
        world.clock.advance(100);
        QVERIFY(state.flyToDelete(2, QRectF(0, 100, 300, 80), true, QPointF(500, 10))); // the same plan again
        QCOMPARE(state.flights()->count(), 2);
        // The first flight began at 0 and the second at 100. This step brings the clock to 549,
        // one millisecond before the first one lands, and no delete may have gone out yet.
        world.clock.advance(449);
        StudyWorld::settle();
        QVERIFY(deletes(world).isEmpty());
        world.clock.advance(1);
        QTRY_COMPARE(toasted.count(), 1);
        // At 550 both flights are gone, although the second, begun at 100, would have run until
        // 650: the first landing settles every flight of that plan.
        QCOMPARE(state.flights()->count(), 0);
        // Moves well past 650, when the second flight would have landed. The single toast below
        // shows that it did not start another delete.
        world.clock.advance(1000);
        StudyWorld::settle();
        QCOMPARE(deletes(world), QStringList{u"/api/plans/2"_s});
        QCOMPARE(toasts(toasted), QStringList{u"已删除"_s});
        QTRY_COMPARE(world.api().countTo(u"/api/plans"_s), 2);
    }

    void swipeRefusedKeepsThePlan()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        world.api().replyEnvelope("DELETE", u"/api/plans/1"_s, QJsonValue(), 500, u"x"_s);
        StudyPlanController state;
        QSignalSpy toasted(&state, &StudyPlanController::toastShown);
        bm::test::waitFor(state.loadPlans());
        QVERIFY(state.flyToDelete(1, QRectF(0, 0, 300, 80), true, QPointF(500, 10)));
        world.clock.advance(550);
        QTRY_COMPARE(toasts(toasted), QStringList{u"删除失败 !"_s});
        // The refused plan is still on the server, so the list is not fetched again: the one load
        // is the test's own.
        QCOMPARE(world.api().countTo(u"/api/plans"_s), 1);
    }

    void leavingDuringTheFlightDeletesNothing()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        // Held by pointer so that it can be destroyed in mid-flight, at 300 of the 550
        // milliseconds.
        auto state = std::make_unique<StudyPlanController>();
        bm::test::waitFor(state->loadPlans());
        QVERIFY(state->flyToDelete(3, QRectF(0, 0, 300, 80), true, QPointF(500, 10)));
        world.clock.advance(300);
        state.reset();
        // Goes past the landing time. The delete hangs on the landing, so it must die with the
        // controller rather than fire later.
        world.clock.advance(1000);
        StudyWorld::settle();
        QVERIFY(deletes(world).isEmpty());
    }

    void noFlightInSelectMode()
    {
        PlansWorld world;
        servePlans(world, threePlans());
        StudyPlanController state;
        bm::test::waitFor(state.loadPlans());
        state.enterSelectMode();
        // The arguments are of the kind accepted in the other tests, so it is select mode alone
        // that turns the swipe down.
        QVERIFY(!state.flyToDelete(1, QRectF(0, 0, 300, 80), true, QPointF(500, 10)));
        QCOMPARE(state.flights()->count(), 0);
    }

    // ---- detail dialog -----------------------------------------------------------------

    void detailGroupsAndLabels()
    {
        PlansWorld world;
        // The tasks are deliberately out of date order, with one that has no date in the middle,
        // and the plan has a title but neither a goal nor dates, to exercise the sorting and the
        // fallbacks together.
        world.api().replyEnvelope(
            "GET", u"/api/plans/9"_s,
            QJsonObject{{u"id"_s, 9},
                        {u"title"_s, u"旧标题"_s},
                        {u"status"_s, u"ARCHIVED"_s},
                        {u"dailyAvailableMinutes"_s, 45},
                        {u"tasks"_s,
                         QJsonArray{QJsonObject{{u"scheduledDate"_s, u"2024-05-02"_s}, {u"taskTitle"_s, u"b"_s}},
                                    QJsonObject{{u"taskTitle"_s, u"u"_s}},
                                    QJsonObject{{u"scheduledDate"_s, u"2024-05-01"_s},
                                                {u"taskTitle"_s, u"a"_s},
                                                {u"taskStatus"_s, u"DONE"_s}},
                                    QJsonObject{{u"scheduledDate"_s, u"2024-05-02"_s}, {u"taskTitle"_s, u"c"_s}}}}});
        // The controller gets a plain pointer to the api, so the api is declared first and is
        // destroyed last.
        PlanApi api;
        PlanDetailController detail(&api, 9);
        QVERIFY(detail.loading());
        bm::test::waitFor(detail.load());
        QVERIFY(!detail.loading());
        QVERIFY(!detail.failed());
        QCOMPARE(detail.title(), u"旧标题"_s);
        // The dialog has a label of its own for ARCHIVED, unlike the list's card, which shows 进行中
        // for the same status. The minutes also lack the card's 每日 prefix.
        QCOMPARE(detail.statusLabel(), u"已归档"_s);
        QCOMPARE(detail.startText(), u"-"_s);
        QCOMPARE(detail.minutesText(), u"45分钟"_s);
        QStringList groups;
        for (const PlanTaskGroup &group : detail.taskGroups()) {
            QStringList titles;
            for (const PlanDetailTaskRow &row : group.tasks)
                titles << row.title + (row.done ? u"✓"_s : QString());
            groups << group.label + u':' + titles.join(u',');
        }
        // Groups run by ascending date, with undated tasks last under 未安排. Within a day the
        // server's order is kept, so b stays before c, and the tick comes from the status DONE.
        QCOMPARE(groups, (QStringList{u"2024-05-01:a✓"_s, u"2024-05-02:b,c"_s, u"未安排:u"_s}));
        QVERIFY(!detail.hasAiContent());
        // Having tasks is enough to suppress the empty note, even without generated content.
        QVERIFY(!detail.showEmptyNote());
    }

    void detailTitleAndContent_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("structured");
        QTest::addColumn<bool>("emptyNote");
        // The goal wins over the title. With neither tasks nor generated content the empty note is
        // shown.
        QTest::newRow("goal first") << QJsonObject{{u"goal"_s, u"目标"_s}, {u"title"_s, u"标题"_s}} << u"目标"_s
                                    << false << true;
        // Plain prose counts as content, so there is no empty note, but it is not structured.
        QTest::newRow("neither") << QJsonObject{{u"aiGeneratedContent"_s, u"随便写写"_s}} << u"学习计划"_s << false
                                 << false;
        // A goal sent as a number is shown as its text, "3". The JSON is recognised as structured
        // although it is wrapped in a code fence.
        QTest::newRow("fenced json") << QJsonObject{{u"goal"_s, 3},
                                                    {u"aiGeneratedContent"_s,
                                                     u"```json\n{\"summary\":\"s\",\"dailyTasks\":[]}\n```"_s}}
                                     << u"3"_s << true << false;
        QTest::newRow("empty content") << QJsonObject{{u"aiGeneratedContent"_s, u""_s}} << u"学习计划"_s << false
                                       << true;
    }
    void detailTitleAndContent()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(QString, title);
        QFETCH(bool, structured);
        QFETCH(bool, emptyNote);
        PlansWorld world;
        world.api().replyEnvelope("GET", u"/api/plans/4"_s, plan);
        PlanApi api;
        PlanDetailController detail(&api, 4);
        bm::test::waitFor(detail.load());
        QCOMPARE(detail.title(), title);
        QCOMPARE(detail.aiStructured(), structured);
        QCOMPARE(detail.showEmptyNote(), emptyNote);
        // None of the rows carries a status, and a missing one reads as in progress, just as on
        // the cards.
        QCOMPARE(detail.statusLabel(), u"进行中"_s);
    }

    void detailFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        // Only a refusal has a message to put after the prefix. A success without data, a dropped
        // connection and a body that is not JSON all end in the same 未知错误.
        QTest::newRow("refused") << u"refuse"_s << u"加载失败: 计划不存在"_s;
        QTest::newRow("no data") << u"nodata"_s << u"加载失败: 未知错误"_s;
        QTest::newRow("no answer") << u"drop"_s << u"加载失败: 未知错误"_s;
        QTest::newRow("not an envelope") << u"html"_s << u"加载失败: 未知错误"_s;
    }
    void detailFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        PlansWorld world;
        const QString path = u"/api/plans/4"_s;
        if (how == u"refuse")
            world.api().replyEnvelope("GET", path, QJsonValue(), 404, u"计划不存在"_s);
        else if (how == u"nodata")
            world.api().replyEnvelope("GET", path, QJsonValue());
        else if (how == u"html")
            world.api().replyStatus("GET", path, 200, "<html>");
        else
            world.api().dropOn("GET", path);
        PlanApi api;
        PlanDetailController detail(&api, 4);
        bm::test::waitFor(detail.load());
        QVERIFY(detail.failed());
        QCOMPARE(detail.failureText(), text);
    }

    void detailIsFetchedOncePerOpening()
    {
        PlansWorld world;
        world.api().replyEnvelope("GET", u"/api/plans/4"_s, QJsonObject{{u"goal"_s, u"g"_s}});
        StudyPlanController state;
        // openDetail() starts the fetch itself, so the test never calls load(). The dialog counts
        // as open at once, before the answer is in.
        state.openDetail(4);
        QVERIFY(state.detailOpen());
        QTRY_VERIFY(!state.detail()->loading());
        // Leaves time for a second fetch to show up before the count is checked.
        StudyWorld::settle();
        QCOMPARE(world.api().countTo(u"/api/plans/4"_s), 1);
        state.closeDetail();
        QVERIFY(!state.detailOpen());
        // Opening the same plan again fetches it afresh instead of reusing the earlier answer, so
        // the count goes from 1 to 2.
        state.openDetail(4);
        QTRY_COMPARE(world.api().countTo(u"/api/plans/4"_s), 2);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included here,
// after the class definition, or the test would not link.
QTEST_MAIN(TestStudyPlans)
#include "tst_study_plans.moc"
