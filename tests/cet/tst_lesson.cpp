// One lesson's page: the id from the path, loading and its failures,
// marking the lesson learnt with the delayed close on the fake clock, and
// going back with the learnt state.

#include "cet_world.h"
#include "screens/cet/cet_lesson_controller.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The learnt flag is the one thing that varies. The category TENSE differs from the 语法 label shown
// without a lesson, so a label of 时态 proves that the lesson was read.
QJsonObject lessonJson(bool done)
{
    return {{QStringLiteral("id"), 5},
            {QStringLiteral("title"), QStringLiteral("现在完成时")},
            {QStringLiteral("category"), QStringLiteral("TENSE")},
            {QStringLiteral("done"), done},
            {QStringLiteral("content"),
             QJsonObject{{QStringLiteral("intro"), QStringLiteral("过去的动作对现在的影响")},
                         {QStringLiteral("points"), QJsonArray{QStringLiteral("have + 过去分词")}}}}};
}

// Opens "/cet/lesson/<id>" above the home, as the home does.
void openLessonPage(CetWorld &world, qint64 id)
{
    // Leaves two entries on the stack, the home and the lesson. A size of 1 afterwards means that
    // the page has closed, and 2 that it is still open.
    world.router.pushPage(QStringLiteral("/cet/lesson/%1").arg(id));
}

} // namespace

// The slots drive the controller directly, without building its screen. The router holds just the
// route entry, so closing is judged by the stack's size and by the value handed to whoever pushed
// the page.
class TestCetLesson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Text that is not a whole number gives 0 instead of an error, and 4.5 is not cut down to 4.
    void pathGivesTheId_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<qint64>("id");
        QTest::newRow("a number") << "/cet/lesson/42" << qint64(42);
        QTest::newRow("not a number") << "/cet/lesson/abc" << qint64(0);
        QTest::newRow("a fraction") << "/cet/lesson/4.5" << qint64(0);
    }
    void pathGivesTheId()
    {
        QFETCH(QString, location);
        QFETCH(qint64, id);
        const QVariantMap entry = AppRouter::resolve(location).toVariant();
        QCOMPARE(entry.value(QStringLiteral("component")).toString(), QStringLiteral("CetLessonScreen"));
        QCOMPARE(entry.value(QStringLiteral("args")).toMap().value(QStringLiteral("lessonId")).toLongLong(), id);
    }

    // An id of 0, which is what an unreadable path yields, is not caught before the request. The
    // host is asked and its refusal leads to the usual state without a lesson.
    void lessonZeroIsRequestedAsZero()
    {
        CetWorld world;
        world.api().on("GET", QStringLiteral("/api/study/lesson/0"), [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonValue(), 404, QStringLiteral("课程不存在"));
        });
        CetLessonController lesson;
        lesson.setLessonId(0);
        bm::test::waitFor(lesson.load());
        QCOMPARE(world.count(QStringLiteral("/api/study/lesson/0")), 1);
        QVERIFY(!lesson.loading());
        QVERIFY(!lesson.hasLesson());
    }

    // The refused row sends a complete, learnt lesson along with code 500. Since hasLesson() and
    // done() must still be false, the code has to be checked before the data is used.
    void loadFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << "refused";
        QTest::newRow("no answer") << "drop";
        QTest::newRow("data not an object") << "list";
        QTest::newRow("no data") << "none";
    }
    void loadFailures()
    {
        QFETCH(QString, failure);
        CetWorld world;
        const QString path = QStringLiteral("/api/study/lesson/5");
        if (failure == QLatin1String("drop")) {
            world.api().dropOn("GET", path);
        } else {
            world.api().on("GET", path, [failure](const FakeRequest &, FakeResponder r) {
                if (failure == QLatin1String("refused"))
                    r.sendEnvelope(lessonJson(true), 500, QStringLiteral("x"));
                else if (failure == QLatin1String("list"))
                    r.sendEnvelope(QJsonArray{1});
                else
                    r.sendEnvelope(QJsonValue());
            });
        }
        openLessonPage(world, 5);
        CetLessonController lesson;
        lesson.setLessonId(5);
        lesson.start();
        QTRY_VERIFY(!lesson.loading());
        QVERIFY(!lesson.hasLesson());
        QVERIFY(!lesson.done());
        QCOMPARE(lesson.categoryLabel(), QStringLiteral("语法"));
        // Going back must work without a loaded lesson too, so that a failed load does not trap
        // the user on the page.
        lesson.back();
        QCOMPARE(world.router.stack().size(), 1);
    }

    void markingLearntClosesAfterADelay()
    {
        CetWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/lesson/5"), lessonJson(false));
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/lesson/5/complete"), QJsonObject{});
        QVariant closedWith;
        // Stands in for the home, waiting for the page's result. The lambda captures nothing and
        // takes its references as parameters, because the lambda object is gone after this
        // statement while the coroutine is still suspended. The router and closedWith must outlive
        // it. A QCoro task starts at once, so the page is already pushed here.
        auto waiter = [](AppRouter &router, QVariant &out) -> QCoro::Task<void> {
            out = co_await router.push(QStringLiteral("/cet/lesson/5"));
        }(world.router, closedWith);
        CetLessonController lesson;
        QSignalSpy toasts(&lesson, &CetLessonController::toastShown);
        lesson.setLessonId(5);
        lesson.start();
        QTRY_VERIFY(lesson.hasLesson());
        QCOMPARE(lesson.categoryLabel(), QStringLiteral("时态"));
        QCOMPARE(lesson.lesson().points, QStringList{QStringLiteral("have + 过去分词")});
        QVERIFY(!lesson.done());

        // The first call sets completing() before it returns, and that makes the second call do
        // nothing: one request and one toast in the end.
        lesson.markComplete();
        lesson.markComplete(); // a second tap while the first runs
        QVERIFY(lesson.completing());
        QTRY_VERIFY(lesson.done());
        QVERIFY(!lesson.completing());
        QCOMPARE(world.count(QStringLiteral("/api/study/lesson/5/complete")), 1);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("已完成本讲，继续加油"));
        QVERIFY(world.haptics.events.contains(QStringLiteral("medium")));

        // The close is due 600 ms after success on the fake clock. At 599 the page is still there,
        // and one more millisecond closes it with true.
        world.clock.advance(599);
        QCOMPARE(world.router.stack().size(), 2);
        world.clock.advance(1);
        QCOMPARE(world.router.stack().size(), 1);
        bm::test::waitFor(std::move(waiter));
        QCOMPARE(closedWith, QVariant(true));

        lesson.markComplete(); // learnt: nothing more
        QCOMPARE(world.count(QStringLiteral("/api/study/lesson/5/complete")), 1);
    }

    void backWithinTheDelayClosesOnce()
    {
        CetWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/lesson/5"), lessonJson(false));
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/lesson/5/complete"), QJsonObject{});
        // With this page the stack is three deep. back() takes it to 2, and a delayed close that
        // was still active would then remove this page as well and leave 1. With just the home
        // beneath, a second close could go unnoticed, because the last page is not popped.
        world.router.pushPage(QStringLiteral("/cet/lesson/4")); // one page more beneath
        openLessonPage(world, 5);
        CetLessonController lesson;
        lesson.setLessonId(5);
        lesson.start();
        QTRY_VERIFY(lesson.hasLesson());
        // The task ends when the lesson is marked, not when the page closes, so back() below runs
        // within the delay.
        bm::test::waitFor(lesson.runMarkComplete());
        QVERIFY(lesson.done());
        lesson.back();
        QCOMPARE(world.router.stack().size(), 2);
        world.clock.advance(600);
        QCOMPARE(world.router.stack().size(), 2); // the delayed close did nothing
    }

    void markFailures_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("refused") << false;
        QTest::newRow("no answer") << true;
    }
    void markFailures()
    {
        QFETCH(bool, drop);
        CetWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/lesson/5"), lessonJson(false));
        if (drop) {
            world.api().dropOn("POST", QStringLiteral("/api/study/lesson/5/complete"));
        } else {
            world.api().on(
                "POST", QStringLiteral("/api/study/lesson/5/complete"),
                [](const FakeRequest &, FakeResponder r) { r.sendEnvelope(QJsonValue(), 500, QStringLiteral("x")); });
        }
        openLessonPage(world, 5);
        CetLessonController lesson;
        QSignalSpy toasts(&lesson, &CetLessonController::toastShown);
        lesson.setLessonId(5);
        lesson.start();
        QTRY_VERIFY(lesson.hasLesson());
        bm::test::waitFor(lesson.runMarkComplete());
        QVERIFY(!lesson.done());
        QVERIFY(!lesson.completing());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("网络不太顺畅，稍后再试"));
        // Goes well past the 600 ms of the success case to show that a failure schedules no close.
        world.clock.advance(1000);
        QCOMPARE(world.router.stack().size(), 2);
        // It can be tapped again.
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/lesson/5/complete"), QJsonValue());
        // The answer now has null data, which is enough: marking depends on the envelope being a
        // success, not on its content.
        bm::test::waitFor(lesson.runMarkComplete());
        QVERIFY(lesson.done());
    }

    // The page returns true although nothing was marked during this visit: the result reflects the
    // learnt state, not the action. The home will therefore reload after such a visit as well.
    void learntOnLoadIgnoresTapsAndGoesBackTrue()
    {
        CetWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/lesson/5"), lessonJson(true));
        QVariant closedWith;
        auto waiter = [](AppRouter &router, QVariant &out) -> QCoro::Task<void> {
            out = co_await router.push(QStringLiteral("/cet/lesson/5"));
        }(world.router, closedWith);
        CetLessonController lesson;
        lesson.setLessonId(5);
        lesson.start();
        QTRY_VERIFY(lesson.done());
        lesson.markComplete();
        QCOMPARE(world.count(QStringLiteral("/api/study/lesson/5/complete")), 0);
        lesson.back();
        bm::test::waitFor(std::move(waiter));
        QCOMPARE(closedWith, QVariant(true));
    }

    void withoutAPageBeneathNothingCloses()
    {
        CetWorld world;
        // go() leaves the lesson as the sole entry, unlike a push. Neither the delayed close nor
        // back() may then remove it, as the stack would end up empty.
        world.router.go(QStringLiteral("/cet/lesson/5"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/lesson/5"), lessonJson(false));
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/lesson/5/complete"), QJsonObject{});
        CetLessonController lesson;
        lesson.setLessonId(5);
        lesson.start();
        QTRY_VERIFY(lesson.hasLesson());
        bm::test::waitFor(lesson.runMarkComplete());
        world.clock.advance(600);
        lesson.back();
        QCOMPARE(world.router.stack().size(), 1);
        QCOMPARE(world.router.location(), QStringLiteral("/cet/lesson/5"));
    }

    void lateAnswersChangeNothing()
    {
        CetWorld world;
        world.api().stall("GET", QStringLiteral("/api/study/lesson/5"));
        // Held by pointer so that the controller can be destroyed while its request is still open.
        // The answer arrives afterwards, and the load must not go on to use the object that is
        // gone.
        auto lesson = std::make_unique<CetLessonController>();
        lesson->setLessonId(5);
        lesson->start();
        QTRY_COMPARE(world.api().held().size(), 1);
        lesson.reset();
        FakeResponder held = world.api().held().at(0);
        held.sendEnvelope(lessonJson(false));
        CetWorld::settle();
        QCOMPARE(world.router.stack().size(), 1);
    }
};

// Runs with a QCoreApplication, without the GUI classes. A slot that needs windows or fonts would
// call for QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestCetLesson)
#include "tst_lesson.moc"
