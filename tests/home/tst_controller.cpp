// The home's state against the fake server and the fake clock: the start
// and its loads, the goal check (the form only for an accepted answer
// without a profile), the 2-s update check and its cancellation, pull to
// refresh, the return to the foreground, and the task toggle.

#include "home_world.h"
#include "providers/app_providers.h"
#include "screens/home/home_controller.h"
#include "services/version_check_service.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

const QString kCheck = QStringLiteral("/api/version/check");
const QString kProfile = QStringLiteral("/api/study-profile");

// Starts a home and lets its queued first loads go out.
std::unique_ptr<HomeController> startedHome()
{
    // Needs a HomeWorld to exist already. The result is on the heap so that a test can end the
    // page in mid-test with reset(). settle() sends the requests but does not wait for answers, so
    // callers read loaded values through QTRY macros.
    auto home = std::make_unique<HomeController>();
    home->start();
    HomeWorld::settle();
    return home;
}

} // namespace

// Each test builds its own HomeWorld and then the home, in that order, so the home is destroyed
// while the fakes are still installed. Two kinds of time are at work: world.clock moves timers and
// animations by hand, while QTRY and qWait spend real time on the fake server's answers.
class TestHomeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one start through its loads, the texts derived from them and the entrance
    // animations.
    void startLoadsTasksCoursesAndHolders()
    {
        HomeWorld world;
        // Three open and two done tasks: the section shows three rows, and the hero line counts 3
        // left and 2 done.
        world.serveTasks(
            {HomeWorld::task(1, QStringLiteral("背单词"), false, 30), HomeWorld::task(2, QStringLiteral("复习"), false),
             HomeWorld::task(3, QStringLiteral("预习"), false), HomeWorld::task(4, QStringLiteral("实验"), true),
             HomeWorld::task(5, QStringLiteral("作业"), true)});
        world.serveStatistics(45, 150, 4);
        world.serveUnread(7);
        auto home = startedHome();
        QTRY_COMPARE(int(home->taskSection().rows.size()), 3);
        // The rows above prove the answer has arrived, so the count can be compared without
        // waiting; one start sends one request.
        QCOMPARE(world.count(QStringLiteral("/api/tasks/today")), 1);
        QTRY_COMPARE(world.count(QStringLiteral("/api/courses")), 1);
        QCOMPARE(home->hero().taskLine(), QStringLiteral("今天还有 3 项任务 · 已完成 2"));
        QCOMPARE(home->taskSection().linkText(), QStringLiteral("开始下一件"));
        QTRY_COMPARE(home->hero().focusText, QStringLiteral("45m"));
        QVERIFY(!home->statisticsLoading());
        QTRY_COMPARE(home->badgeText(), QStringLiteral("7"));
        QCOMPARE(home->topBarDate(), QStringLiteral("2026年1月7日 周三"));
        // The goal courses are read only once the narrow layout shows them.
        QCOMPARE(world.count(QStringLiteral("/api/study/curriculum")), 0);
        // The request count above shows that nothing was sent; this also rules out a load that was
        // started but had not reached the host yet.
        QCOMPARE(ProviderContainer::instance()->goalCurriculumProgressProvider()->loadsStarted(), 0);
        // The bars start growing 600 ms after the start.
        QCOMPARE(home->chartController()->value(), 0.0);
        world.clock.advance(599);
        QCOMPARE(home->chartController()->value(), 0.0);
        // 599 + 700 puts the clock at 1299 ms, that is 699 ms into the growth, where the value
        // must have left 0.
        world.clock.advance(700);
        QVERIFY(home->chartController()->value() > 0.0);
        // At 3299 ms the bars, the sections and the hero have all reached their end value of 1.
        world.clock.advance(2000);
        QCOMPARE(home->chartController()->value(), 1.0);
        QCOMPARE(home->sectionController()->value(), 1.0);
        QCOMPARE(home->heroController()->value(), 1.0);
    }

    // The skeletons' shimmer stops with the loads it stands for, whatever
    // they end with: a list, an empty list or a failure.
    void shimmerEndsWithTheLoads_data()
    {
        QTest::addColumn<QString>("courses");
        // The text picks the reply inside the test. "empty" matches no branch there, since
        // HomeWorld already serves an empty course list.
        QTest::newRow("courses") << QStringLiteral("courses");
        QTest::newRow("no courses") << QStringLiteral("empty");
        QTest::newRow("courses failed") << QStringLiteral("failed");
    }
    void shimmerEndsWithTheLoads()
    {
        QFETCH(QString, courses);
        HomeWorld world;
        world.serveStatistics(45, 150, 4);
        if (courses == QLatin1String("courses"))
            world.serveCourses({HomeWorld::course(1, QStringLiteral("高等数学"), QJsonValue(), QJsonArray{})});
        else if (courses == QLatin1String("failed"))
            world.api().replyStatus("GET", QStringLiteral("/api/courses"), 500);
        auto home = startedHome();
        // start() itself sets the shimmer going. The fake clock stands still during the wait
        // below, so what stops the shimmer is the end of the loads and not the passing of time.
        QVERIFY(home->shimmerController()->isAnimating());
        QTRY_VERIFY(!home->shimmerController()->isAnimating());
        // Checked right after the stop: the shimmer may not end while the statistics or the exams
        // are still loading.
        QVERIFY(!home->statisticsLoading());
        QVERIFY(!home->examsLoading());
        // Three more seconds on the clock must not set it going again.
        world.clock.advance(3000);
        QVERIFY(!home->shimmerController()->isAnimating());
    }

    // Both conditions are needed to open the form: code 200 and null data. The last two rows keep
    // the null data and change the code, so a refused read is not mistaken for a missing goal.
    void goalForm_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("opened");
        QTest::newRow("no profile: the form opens") << QJsonValue(QJsonValue::Null) << 200 << 1;
        QTest::newRow("a profile: nothing")
            << QJsonValue(QJsonObject{{QStringLiteral("subjects"), QJsonArray{}}}) << 200 << 0;
        QTest::newRow("code 500: nothing") << QJsonValue(QJsonValue::Null) << 500 << 0;
        QTest::newRow("code 401 in the envelope: nothing") << QJsonValue(QJsonValue::Null) << 401 << 0;
    }
    void goalForm()
    {
        QFETCH(QJsonValue, data);
        QFETCH(int, code);
        HomeWorld world;
        world.serveProfile(data, code);
        auto home = startedHome();
        // This shows that the read was sent, not that its answer has been handled; the two
        // branches below wait for that in their own way.
        QTRY_COMPARE(world.count(kProfile), 1);
        QFETCH(int, opened);
        if (opened > 0) {
            QTRY_COMPARE(world.goalFormsOpened, opened);
        } else {
            QTest::qWait(50); // an answer that would open it has had its chance
            QCOMPARE(world.goalFormsOpened, 0);
        }
    }

    // Awaits ensureGoalSet() directly, so the counter is final when it is read and no fixed wait
    // is needed. First the connection drops, then the host answers with HTTP status 502 instead of
    // an envelope.
    void goalFormNotOnTransportFailure()
    {
        HomeWorld world;
        world.api().dropOn("GET", kProfile);
        auto home = startedHome();
        bm::test::waitFor(home->ensureGoalSet());
        QCOMPARE(world.goalFormsOpened, 0);
        world.api().replyStatus("GET", kProfile, 502);
        bm::test::waitFor(home->ensureGoalSet());
        QCOMPARE(world.goalFormsOpened, 0);
    }

    // Steps the clock to one millisecond before the two seconds and then onto them, so a delay
    // that is too short or too long fails.
    void updateOfferedTwoSecondsAfterStart()
    {
        HomeWorld world;
        world.api().replyEnvelope(
            "GET", kCheck,
            QJsonObject{{QStringLiteral("hasUpdate"), true},
                        {QStringLiteral("version"), QStringLiteral("9.9.0")},
                        {QStringLiteral("versionCode"), 9900},
                        {QStringLiteral("changelog"), QStringLiteral("修复若干问题")},
                        {QStringLiteral("downloadUrl"), QStringLiteral("https://downloads.example/Brenmoor-Setup.exe")},
                        {QStringLiteral("forceUpdate"), false},
                        {QStringLiteral("fileSize"), 1048576}});
        auto home = startedHome();
        QVERIFY(home->versionTimerActive());
        world.clock.advance(1999);
        // Gives a check sent too early the chance to go out; without it the zero below could pass
        // merely because the request was still queued.
        HomeWorld::settle();
        QCOMPARE(world.count(kCheck), 0);
        world.clock.advance(1);
        QTRY_COMPARE(world.count(kCheck), 1);
        // The offer appears after the answer has been read, hence a second wait after the request
        // count.
        QTRY_VERIFY(VersionCheckService::instance()->offerShown());
        QCOMPARE(VersionCheckService::instance()->offerTitle().contains(QStringLiteral("9.9.0")), true);
        world.clock.advance(10000);
        QCOMPARE(world.count(kCheck), 1); // once per page
    }

    // The page goes at 1500 ms and the clock then runs to 6500 ms, well past the two seconds, so a
    // timer that survived the page would fire.
    void leavingWithinTwoSecondsSendsNoCheck()
    {
        HomeWorld world;
        auto home = startedHome();
        world.clock.advance(1500);
        home.reset(); // the page goes
        world.clock.advance(5000);
        HomeWorld::settle();
        // Sending needs real event loop time, which moving the fake clock does not give.
        QTest::qWait(20);
        QCOMPARE(world.count(kCheck), 0);
    }

    // Covers the other half of leaving: the check is already on its way when the page is
    // destroyed. stall() keeps the request unanswered, so the test decides that the answer comes
    // after the page has gone.
    void checkAnsweredAfterThePageWent()
    {
        HomeWorld world;
        world.api().stall("GET", kCheck);
        auto home = startedHome();
        world.clock.advance(2000);
        QTRY_COMPARE(world.count(kCheck), 1);
        home.reset();
        // The held request is the one counted above; it is answered here with an update that would
        // otherwise be offered.
        const QList<FakeResponder> held = world.api().held();
        QCOMPARE(int(held.size()), 1);
        FakeResponder responder = held.first();
        responder.sendEnvelope(
            QJsonObject{{QStringLiteral("hasUpdate"), true},
                        {QStringLiteral("version"), QStringLiteral("9.9.0")},
                        {QStringLiteral("downloadUrl"), QStringLiteral("https://downloads.example/a.exe")}});
        // The expected result is that nothing happens, which cannot be polled for, so the answer
        // gets a fixed time to arrive.
        QTest::qWait(50);
        QVERIFY(!VersionCheckService::instance()->offerShown());
    }

    // Listens to the changed signal of six holders and compares the order of their first signals
    // with the order of the names. Tasks and courses are not among the holders and are checked by
    // their request counts.
    void refreshInvalidatesInOrderAndRegrowsTheBars()
    {
        HomeWorld world;
        auto home = startedHome();
        // Lets the first growth finish, so that the 0.0 after the refresh can only come from a
        // restart.
        world.clock.advance(3000);
        QCOMPARE(home->chartController()->value(), 1.0);
        ProviderContainer *c = ProviderContainer::instance();
        QList<AsyncHolderBase *> holders{
            c->statisticsProvider(),  c->upcomingExamsProvider(), c->unreadNotificationCountProvider(),
            c->weeklyTrendProvider(), c->studyTodayProvider(),    c->goalCurriculumProgressProvider()};
        QStringList order;
        QList<QMetaObject::Connection> connections;
        // Runs parallel to holders: entry i names holder i, and the list doubles as the expected
        // order. Change both together.
        const QStringList names{QStringLiteral("statistics"), QStringLiteral("exams"), QStringLiteral("unread"),
                                QStringLiteral("trend"),      QStringLiteral("today"), QStringLiteral("goal")};
        for (int i = 0; i < holders.size(); ++i) {
            connections << QObject::connect(holders.at(i), &AsyncHolderBase::changed, holders.at(i),
                                            [&order, name = names.at(i)] {
                                                // A holder may signal more than once, for instance
                                                // when its new load starts and ends; only its first
                                                // signal fixes its place.
                                                if (!order.contains(name))
                                                    order << name;
                                            });
        }
        // The first loads have reached the host before the counts are taken.
        QTRY_VERIFY(world.count(QStringLiteral("/api/tasks/today")) >= 1);
        QTRY_VERIFY(world.count(QStringLiteral("/api/courses")) >= 1);
        const int tasksBefore = world.count(QStringLiteral("/api/tasks/today"));
        const int coursesBefore = world.count(QStringLiteral("/api/courses"));
        // A first load that answered while the test waited has already
        // counted its holder; only what the refresh itself invalidates counts.
        order.clear();
        // No events are processed between the clearing and the comparison, so the order holds what
        // refresh() signalled before it returned. Cutting the connections straight away keeps late
        // answers out of it.
        home->refresh();
        for (const auto &connection : connections)
            QObject::disconnect(connection);
        QCOMPARE(order, names);
        QCOMPARE(home->chartController()->value(), 0.0);
        // The whole list is compared, so the start may not have caused a haptic event and the
        // refresh causes exactly one.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("medium")});
        QTRY_COMPARE(world.count(QStringLiteral("/api/tasks/today")), tasksBefore + 1);
        QTRY_COMPARE(world.count(QStringLiteral("/api/courses")), coursesBefore + 1);
        // After 1200 ms the bars have regrown fully.
        world.clock.advance(1200);
        QCOMPARE(home->chartController()->value(), 1.0);
    }

    // The new count is served before the lifecycle moves, and 150 shows as "99+", so the changed
    // text proves a fresh read. An unchanged statistics count shows that the resume did not reload
    // the other figures seen here.
    void resumeReloadsTheBadgeOnly()
    {
        HomeWorld world;
        world.serveUnread(3);
        auto home = startedHome();
        QTRY_COMPARE(home->badgeText(), QStringLiteral("3"));
        const int statistics = world.count(QStringLiteral("/api/statistics/overview"));
        world.serveUnread(150);
        // Goes through Paused so that Resumed is a real change of state.
        world.lifecycle.moveTo(AppLifecycle::State::Paused);
        world.lifecycle.moveTo(AppLifecycle::State::Resumed);
        QTRY_COMPARE(home->badgeText(), QStringLiteral("99+"));
        QCOMPARE(world.count(QStringLiteral("/api/statistics/overview")), statistics);
    }

    // The code is the one in the PUT's envelope. An accepted toggle says nothing, and a refused
    // one shows one toast.
    void doneTaskToggle_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("accepted") << 200 << QStringList{};
        QTest::newRow("refused") << 500 << QStringList{QStringLiteral("没取消掉，检查一下网络")};
    }
    void doneTaskToggle()
    {
        QFETCH(int, code);
        HomeWorld world;
        world.serveTasks({HomeWorld::task(4, QStringLiteral("实验"), true)});
        world.api().replyEnvelope("PUT", QStringLiteral("/api/tasks/4/status"), QJsonValue(), code,
                                  code == 200 ? QStringLiteral("success") : QStringLiteral("失败"));
        auto home = startedHome();
        QTRY_VERIFY(home->hasTasks());
        QStringList toasts;
        connect(home.get(), &HomeController::toastShown, this, [&toasts](const QString &t) { toasts << t; });
        // Taken before the toggle. The check at the end asks for more loads than this, not for an
        // exact number.
        const int statisticsLoads = ProviderContainer::instance()->statisticsProvider()->loadsStarted();
        const TaskModel task = ProviderContainer::instance()->todayTasksProvider().read()->state().first();
        // Returns when the toggle has run to its end, so the toasts are complete and can be
        // compared without waiting.
        bm::test::waitFor(home->toggleTask(task));
        QTEST(toasts, "toasts");
        const QList<FakeRequest> puts = world.api().requestsTo(QStringLiteral("/api/tasks/4/status"));
        QCOMPARE(int(puts.size()), 1);
        QCOMPARE(puts.first().json().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("TODO"));
        // The statistics are invalidated either way (watched: they reload).
        QTRY_VERIFY(ProviderContainer::instance()->statisticsProvider()->loadsStarted() > statisticsLoads);
    }

    // Counterpart of the refused row above: there the host answers with code 500 and a toast
    // appears, here the connection drops and none may. Awaiting the toggle makes the empty list
    // final.
    void doneTaskToggleTransportFailureIsSilent()
    {
        HomeWorld world;
        world.serveTasks({HomeWorld::task(4, QStringLiteral("实验"), true)});
        world.api().dropOn("PUT", QStringLiteral("/api/tasks/4/status"));
        auto home = startedHome();
        QTRY_VERIFY(home->hasTasks());
        QStringList toasts;
        connect(home.get(), &HomeController::toastShown, this, [&toasts](const QString &t) { toasts << t; });
        const TaskModel task = ProviderContainer::instance()->todayTasksProvider().read()->state().first();
        bm::test::waitFor(home->toggleTask(task));
        QVERIFY(toasts.isEmpty());
    }

    // A list with one done task has tasks but no rows, which is the case where the link leads to
    // the task page instead of starting a task.
    void linkWithoutRowsOpensTheTaskPage()
    {
        HomeWorld world;
        world.serveTasks({HomeWorld::task(4, QStringLiteral("实验"), true)});
        auto home = startedHome();
        QTRY_VERIFY(home->hasTasks());
        QCOMPARE(home->taskSection().linkText(), QStringLiteral("去任务页看看"));
        home->tapTaskLink();
        QTRY_COMPARE(world.router.location(), QStringLiteral("/tasks"));
    }

    // Action 1 is pushed, so there is a page to go back to; action 3 replaces the location. These
    // are the same entries whose route and useGo flag TestHomeModels checks.
    void quickActions()
    {
        HomeWorld world;
        auto home = startedHome();
        home->openQuickAction(1);
        QTRY_COMPARE(world.router.location(), QStringLiteral("/question-banks"));
        QVERIFY(world.router.canPop());
        // Back to a single page first, so that canPop() below speaks for action 3 alone and not
        // for the page pushed before.
        world.router.go(QStringLiteral("/home"));
        home->openQuickAction(3);
        QTRY_COMPARE(world.router.location(), QStringLiteral("/cet"));
        QVERIFY(!world.router.canPop()); // replaced, not pushed
    }

    // Of three slots the Tuesday one is left out. "10:00" comes before "9:30" because the times
    // are compared as text, where "1" sorts before "9". The null colour becomes the default blue.
    void slotsOfToday()
    {
        HomeWorld world; // a Wednesday
        world.serveCourses({HomeWorld::course(1, QStringLiteral("高数"), QJsonValue(),
                                              {HomeWorld::slot(3, QStringLiteral("10:00"), QStringLiteral("11:40")),
                                               HomeWorld::slot(3, QStringLiteral("9:30"), QStringLiteral("10:10")),
                                               HomeWorld::slot(2, QStringLiteral("08:00"), QStringLiteral("09:40"))})});
        auto home = startedHome();
        QTRY_COMPARE(int(home->todayCourseItems().size()), 2);
        QCOMPARE(home->todayCourseItems().at(0).startTime, QStringLiteral("10:00"));
        QCOMPARE(home->todayCourseItems().at(0).qColor(), QColor(QStringLiteral("#007AFF")));
    }
};

QTEST_MAIN(TestHomeController)
#include "tst_controller.moc"
