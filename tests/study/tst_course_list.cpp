// The course list's state: first load, select mode and batch delete with
// its counts, the swipe delete after the flight, the refetch after the
// form.

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/course/course_list_screen_state.h"
#include "study_world.h"
#include "support/wait_for.h"
#include "widgets/animation_controller.h"
#include "widgets/flying_card.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

QJsonArray threeCourses()
{
    return {StudyWorld::course(1, QStringLiteral("高等数学")), StudyWorld::course(2, QStringLiteral("线性代数")),
            StudyWorld::course(3, QStringLiteral("大学物理"))};
}

// Turns each toast into one string, with " !" added when its second argument is true, so a single
// comparison checks the texts, their order and that flag.
QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

} // namespace

// Each test sets up the fake answers before it builds the state, because the state is already
// loading once constructed. The courses can be relied on only after firstLoad() has been awaited.
class TestCourseList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three courses, the server refusing one: the acceptance case.
    void batchDeleteCountsFailures()
    {
        // Locals are destroyed in reverse order, so the world, declared first, outlives the state
        // that uses its API, router and clock.
        StudyWorld world;
        world.serveCourses(threeCourses());
        world.api().on("DELETE", QStringLiteral("/api/courses/2"), [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonValue(), 500, QStringLiteral("删除失败"));
        });
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/courses/1"), QJsonValue());
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/courses/3"), QJsonValue());

        CourseListScreenState state;
        QSignalSpy toast(&state, &CourseListScreenState::toastShown);
        // Checks the model's signals and row changes during the load and the deletes, and reports
        // a broken model rule as a test failure.
        QAbstractItemModelTester tester(state.courses(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Has to be read before anything runs the event loop, while the answer cannot have been
        // handled yet.
        QVERIFY(state.loading());
        bm::test::waitFor(state.firstLoad());
        QVERIFY(!state.loading());
        QCOMPARE(state.courses()->count(), 3);

        state.enterSelectMode();
        QVERIFY(!state.canBatchDelete()); // nothing selected
        state.toggleSelectAll();
        QCOMPARE(state.selectedCount(), 3);
        QVERIFY(state.allSelected());
        QCOMPARE(state.selectionTitle(), QStringLiteral("已选 3 项"));
        QCOMPARE(state.batchCountText(), QStringLiteral("已选 3/3"));

        // The run stops at the confirmation dialog. It is answered before the wait, since waiting
        // first would leave nobody to answer and the run would not end.
        auto run = state.runBatchDelete();
        QVERIFY(StudyWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        // The refusal of course 2 does not stop the batch: course 3 is still deleted, which gives
        // two successes and one failure, each count in its own toast.
        QCOMPARE(toasts(toast), (QStringList{QStringLiteral("已删除 2 门课程"), QStringLiteral("1 门课程删除失败 !")}));
        QVERIFY(!state.selectMode());
        QVERIFY(!state.deleting());
        // Only courses the server confirmed leave the list; the refused one stays.
        QCOMPARE(state.courses()->ids(), QList<qint64>{2});
        // One after the other, in selection order.
        const auto deletes = world.api().requests();
        // The recorded requests include the list's GET as well, so they are filtered by method
        // before the order is compared.
        QStringList order;
        for (const FakeRequest &r : deletes) {
            if (r.method == "DELETE")
                order << r.path;
        }
        QCOMPARE(order, (QStringList{"/api/courses/1", "/api/courses/2", "/api/courses/3"}));
    }

    void batchDeleteWithoutAnswerCountsAsFailed()
    {
        StudyWorld world;
        world.serveCourses(threeCourses());
        // The request gets no reply at all, unlike an error status, and must still be counted as a
        // failure and let the run finish.
        world.api().dropOn("DELETE", QStringLiteral("/api/courses/1"));
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/courses/3"), QJsonValue());
        CourseListScreenState state;
        QSignalSpy toast(&state, &CourseListScreenState::toastShown);
        bm::test::waitFor(state.firstLoad());
        state.enterSelectMode();
        // Selected as 3 then 1, so the delete that succeeds comes before the one left without an
        // answer. Course 2 is not selected and needs no answer set up.
        state.toggleSelect(3);
        state.toggleSelect(1);
        auto run = state.runBatchDelete();
        QVERIFY(StudyWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(toasts(toast), (QStringList{QStringLiteral("已删除 1 门课程"), QStringLiteral("1 门课程删除失败 !")}));
        QVERIFY(!state.deleting());
        QVERIFY(!state.selectMode());
    }

    void cancelledConfirmationDeletesNothing()
    {
        StudyWorld world;
        world.serveCourses(threeCourses());
        CourseListScreenState state;
        bm::test::waitFor(state.firstLoad());
        state.enterSelectMode();
        state.toggleSelect(1);
        auto run = state.runBatchDelete();
        QVERIFY(StudyWorld::answerDialog(false));
        bm::test::waitFor(std::move(run));
        // Cancelling leaves the select mode and the selection as they were, so the same batch can
        // be started again.
        QVERIFY(state.selectMode());
        QCOMPARE(state.selectedCount(), 1);
    }

    void firstLoadWithoutAnswerOffersRetry()
    {
        StudyWorld world;
        world.api().dropOn("GET", QStringLiteral("/api/courses"));
        // Empties the shared notifier before the state is built, so that the load starts with no
        // courses held from before.
        ProviderContainer::instance()->coursesNotifier()->clearForAccount();
        CourseListScreenState state;
        // The placeholders shimmer only while the list loads.
        QVERIFY(state.shimmer()->isAnimating());
        bm::test::waitFor(state.firstLoad());
        QVERIFY(!state.loading());
        QVERIFY(!state.loadError().isEmpty());
        QVERIFY(!state.shimmer()->isAnimating());
        world.serveCourses(threeCourses());
        state.retry();
        // The retry must restart the shimmer within the call itself: this is checked before the
        // event loop gets to run.
        QVERIFY(state.shimmer()->isAnimating());
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.loadError().isEmpty());
        QCOMPARE(state.courses()->count(), 3);
        QVERIFY(!state.shimmer()->isAnimating());
    }

    void cardsShowTheirFields()
    {
        StudyWorld world;
        // Here the color is a JSON number, not the default "#4F46E5" string. The value is above
        // the int range, and QJsonValue has no unsigned constructor, hence the double.
        QJsonObject full = StudyWorld::course(1, QStringLiteral("高等数学"), double(0xFF10B981u));
        full.insert(QStringLiteral("teacher"), QStringLiteral("王老师"));
        full.insert(QStringLiteral("credit"), 3);
        full.insert(QStringLiteral("upcomingExam"),
                    QJsonObject{{QStringLiteral("id"), 9},
                                {QStringLiteral("name"), QStringLiteral("期中")},
                                {QStringLiteral("examDate"), QStringLiteral("2026-01-05")}});
        world.serveCourses({full, StudyWorld::course(2, QStringLiteral("英语"), QJsonValue())});
        CourseListScreenState state;
        bm::test::waitFor(state.firstLoad());
        const QList<CourseCard> &cards = state.courses()->cards();
        // The whole number 3 is shown with one decimal.
        QCOMPARE(cards.at(0).creditText, QStringLiteral("3.0学分"));
        QCOMPARE(cards.at(0).examText, QStringLiteral("考试0天后"));
        QCOMPARE(cards.at(0).color.rgba(), 0xFF10B981u);
        // Course 2 was served without a color key and falls back to this opaque one.
        QCOMPARE(cards.at(1).color.rgba(), 0xFF4F46E5u);
        // Missing fields give empty texts, not a zero credit or a placeholder.
        QVERIFY(cards.at(1).teacher.isEmpty());
        QVERIFY(cards.at(1).creditText.isEmpty());
    }

    // Each swiped card deletes its course when its own flight lands.
    void swipeDeletesAfterTheFlight()
    {
        StudyWorld world;
        world.serveCourses(threeCourses());
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/courses/1"), QJsonValue());
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/courses/3"), QJsonValue(), 403,
                                  QStringLiteral("不能删除"));
        CourseListScreenState state;
        QSignalSpy toast(&state, &CourseListScreenState::toastShown);
        bm::test::waitFor(state.firstLoad());
        // With false as the third argument the swipe is turned down: no flight is made, and the
        // same course can still be flown by the next call.
        QVERIFY(!state.flyToDelete(1, QRectF(0, 0, 100, 60), false, QPointF(500, 0)));
        QCOMPARE(state.flights()->count(), 0);
        QVERIFY(state.flyToDelete(1, QRectF(0, 0, 100, 60), true, QPointF(500, 0)));
        // Puts the first flight 200 ms ahead. After the next 400 ms it has run 600 and should have
        // landed, while the second has run only 400; the last step takes the second to 800.
        world.clock.advance(200);
        QVERIFY(state.flyToDelete(3, QRectF(0, 100, 100, 60), true, QPointF(500, 0)));
        // No request may go out while the card is still flying.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/courses/1")), 0);
        world.clock.advance(400);
        QTRY_COMPARE(toast.count(), 1);
        world.clock.advance(400);
        QTRY_COMPARE(toast.count(), 2);
        // The failure toast is the app's own text, not the message the server sent with the 403.
        QCOMPARE(toasts(toast),
                 (QStringList{QStringLiteral("已删除「高等数学」"), QStringLiteral("删除失败，请重试 !")}));
        // The refused course 3 is in the list once both flights are over.
        QCOMPARE(state.courses()->ids(), (QList<qint64>{2, 3}));
        QCOMPARE(state.flights()->count(), 0);
    }

    void addButtonRefetchesOnlyOnTrue()
    {
        StudyWorld world;
        world.serveCourses(threeCourses());
        CourseListScreenState state;
        bm::test::waitFor(state.firstLoad());
        // Taken after the first load, so that only later refetches make a difference.
        const int before = world.api().countTo(QStringLiteral("/api/courses"));
        auto first = state.createAndRefetch();
        QCOMPARE(world.router.location(), QStringLiteral("/courses/create"));
        world.router.pop();
        // The run has to finish before the count is compared, or a refetch still to come would be
        // missed.
        bm::test::waitFor(std::move(first));
        QCOMPARE(world.api().countTo(QStringLiteral("/api/courses")), before);
        auto second = state.createAndRefetch();
        // Only a page result of true causes a refetch, and exactly one; the plain pop above
        // carried no result.
        world.router.pop(true);
        bm::test::waitFor(std::move(second));
        QCOMPARE(world.api().countTo(QStringLiteral("/api/courses")), before + 1);
    }

    void entranceEndsFullyShown()
    {
        StudyWorld world;
        QJsonArray many;
        // Fourteen cards make the last index 13, the one whose staggered start falls beyond the
        // end of the plain formula.
        for (int i = 1; i <= 14; ++i)
            many.append(StudyWorld::course(i, QStringLiteral("课程%1").arg(i)));
        world.serveCourses(many);
        CourseListScreenState state;
        bm::test::waitFor(state.firstLoad());
        QVERIFY(!state.entranceDone());
        world.clock.advance(CourseListScreenState::entranceMs + 50);
        QVERIFY(state.entranceDone());
        // Without the finish rule the 14th card would still be at 0.
        QCOMPARE(CourseListScreenState::cardProgress(1.0, 13), 0.0);
        // The second argument is the card's index from zero; the first card reaches full progress
        // by the formula alone.
        QCOMPARE(CourseListScreenState::cardProgress(1.0, 0), 1.0);
    }

    void shimmerFormula()
    {
        // At phase 0 the factor 0.85 gives an opacity of 0.108; at a quarter of the cycle the
        // factor is 1.0 and gives 0.12.
        QCOMPARE(CourseListScreenState::shimmerOpacity(0, 0), 0.85 * 0.08 + 0.04);
        QVERIFY(qAbs(CourseListScreenState::shimmerOpacity(0.25, 0) - (1.0 * 0.08 + 0.04)) < 1e-9);
        // The second argument shifts the phase: 0.1 + 0.15 must match 0.25 without a shift. The
        // tolerance absorbs the rounding of that sum.
        QVERIFY(qAbs(CourseListScreenState::shimmerOpacity(0.1, 0.15) - CourseListScreenState::shimmerOpacity(0.25, 0))
                < 1e-9);
    }
};

QTEST_MAIN(TestCourseList)
#include "tst_course_list.moc"
