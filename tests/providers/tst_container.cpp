// The container as a whole: the notifiers' operations, the account change
// that resets every account-bound holder, and the QML singleton.

#include "models/auth_response.h"
#include "providers/app_providers.h"
#include "server_answers.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Runs a ProviderContainer against a fake API and checks what its notifiers and holders keep after
// each answer. A test scripts an answer per method and path, drives one operation to its end, then
// compares the state with the requests the fake recorded. The table-driven list and profile tests
// first load a known state and then serve a second answer on the same route, so each row shows
// whether the old state was replaced, emptied or kept. The account tests change the session
// through SessionEnv and StorageUtil, and rely on the container to react by itself. Answers have
// to be scripted before the call that needs them.
const QString kProfile = QStringLiteral("/api/user/profile");
const QString kToday = QStringLiteral("/api/tasks/today");

// Gives a payload with just the two fields the profile tests compare, so a row can vary the id and
// the background independently of the rest of a profile.
QJsonObject userJson(qint64 id, const QString &background)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("backgroundUrl"), background}};
}

// The signed-in fixture of most tests. Members are destroyed in reverse order, so the container
// goes before the settings it points to, and both go before the environment. Keep the declaration
// order when adding members.
struct World {
    World()
    {
        // The session must exist before the container is built, because the container starts out
        // with the account it finds; sameAccountKeepsItsValues expects that to be "1". This is
        // also why the container is a unique_ptr: a plain member would be constructed before this
        // body runs.
        env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
        bm::test::waitFor(settings.init());
        container = std::make_unique<ProviderContainer>(&settings);
    }

    SessionEnv env;
    SettingsNotifier settings;
    std::unique_ptr<ProviderContainer> container;
};

// Derives both tokens from the id: 2 gives t2 and r2. For id 1 the result is exactly the session
// World starts with, which sameAccountKeepsItsValues uses.
void signInAs(SessionEnv &env, qint64 id)
{
    env.signIn(id, QStringLiteral("t%1").arg(id), QStringLiteral("r%1").arg(id));
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and calls it once per
// row. Every call builds its own environment, so rows do not see each other's requests or state.
class TstContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchProfile_data();
    void fetchProfile();
    void logoutSendsNothing();
    void fetchTodayTasks_data();
    void fetchTodayTasks();
    void updateStatus_data();
    void updateStatus();
    void fetchCourses_data();
    void fetchCourses();
    void courseOperations_data();
    void courseOperations();
    void accountChangeResetsAccountState();
    void answerForThePreviousAccountIsDropped();
    void sameAccountKeepsItsValues();
    void instanceHoldersKeepOneObject();
    void qmlSingleton();
};

void TstContainer::fetchProfile_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<qint64>("userId");      // 0: no profile afterwards
    QTest::addColumn<QString>("background"); // the settings' background afterwards
    QTest::addColumn<bool>("fails");

    QTest::newRow("code 200") << Answer::ok(userJson(9, QStringLiteral("/bg/new.png"))) << qint64(9) << "/bg/new.png"
                              << false;
    QTest::newRow("code 200 without background")
        << Answer::ok(QJsonObject{{QStringLiteral("id"), 9}}) << qint64(9) << "" << false;
    // A success code without a profile clears the user and also throws, whereas a business failure
    // keeps user 5 and returns normally. The settings keep the old background in both cases.
    QTest::newRow("code 200, null data") << Answer::ok(QJsonValue::Null) << qint64(0) << "/bg/old.png" << true;
    // The failure carries a complete profile on purpose: if the data were applied in spite of the
    // code, id 9 and the new background would show up.
    QTest::newRow("business failure") << Answer::business(500, userJson(9, QStringLiteral("/bg/new.png"))) << qint64(5)
                                      << "/bg/old.png" << false;
    QTest::newRow("HTTP failure") << Answer::http(503) << qint64(5) << "/bg/old.png" << true;
    // The payload has no id, and its nickname is a number. The call has to throw before it touches
    // the user loaded earlier.
    QTest::newRow("malformed profile") << Answer::ok(QJsonObject{{QStringLiteral("nickname"), 1}}) << qint64(5)
                                       << "/bg/old.png" << true;
}

void TstContainer::fetchProfile()
{
    QFETCH(Answer, answer);
    QFETCH(qint64, userId);
    QFETCH(QString, background);
    QFETCH(bool, fails);

    World world;
    UserNotifier *user = world.container->userProvider().read();
    QVERIFY(!user->hasUser()); // none at first
    // The starting profile uses id 5 and its own background, values no row sends, so a kept
    // profile can be told from a new one.
    serve(world.env.api, "GET", kProfile, Answer::ok(userJson(5, QStringLiteral("/bg/old.png"))));
    bm::test::waitFor(user->fetchProfile());
    QCOMPARE(user->state()->id, 5);
    QTRY_COMPARE(world.settings.backgroundUrlText(), QStringLiteral("/bg/old.png"));

    // Serving the same route again replaces the answer for the next fetch.
    serve(world.env.api, "GET", kProfile, answer);
    QSignalSpy changed(user, &UserNotifier::changed);
    bool failed = false;
    // Some rows expect an exception and others do not, so it is turned into a flag and compared
    // with the row. Left uncaught, it would end the test before the state checks.
    try {
        bm::test::waitFor(user->fetchProfile());
    } catch (const std::exception &) {
        failed = true;
    }
    QCOMPARE(failed, fails);
    QCOMPARE(user->state() ? user->state()->id : 0, userId);
    QCOMPARE(user->hasUser(), userId != 0);
    // Reads the state again through the meta-object, the way QML does. Without a profile the
    // variant does not convert to UserModel, which gives the same 0 as above.
    const QVariant seen = user->property("state");
    QCOMPARE(seen.canConvert<UserModel>() ? seen.value<UserModel>().id : 0, userId);
    // The background is applied as the profile arrives, without waiting.
    QCOMPARE(world.settings.backgroundUrlText(), background);
}

void TstContainer::logoutSendsNothing()
{
    World world;
    serve(world.env.api, "GET", kProfile, Answer::ok(userJson(5, QStringLiteral("/bg.png"))));
    UserNotifier *user = world.container->userProvider().read();
    bm::test::waitFor(user->fetchProfile());
    QTRY_COMPARE(world.settings.backgroundUrlText(), QStringLiteral("/bg.png"));
    // Forgets the profile request made above; otherwise the check for an empty request list would
    // fail whatever logout does.
    world.env.api.clearRequests();

    user->logout();
    QVERIFY(!user->hasUser());
    QCoreApplication::processEvents(); // logout is synchronous: anything it started is under way now
    QVERIFY(world.env.api.requests().isEmpty());
    QVERIFY(StorageUtil::authenticatedUserId());                             // the session stays
    QCOMPARE(world.settings.backgroundUrlText(), QStringLiteral("/bg.png")); // and so do the settings
}

void TstContainer::fetchTodayTasks_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QList<qint64>>("ids"); // after the first list (1, 2)
    QTest::addColumn<bool>("fails");

    // A list of one task whose id is 3, not three tasks. The business failure row sends it too, so
    // a 3 in the result would mean that a refused answer was applied.
    const QJsonArray three{taskJson(3, QStringLiteral("背单词"))};
    QTest::newRow("code 200") << Answer::ok(three) << QList<qint64>{3} << false;
    QTest::newRow("code 200, empty list") << Answer::ok(QJsonArray()) << QList<qint64>{} << false;
    // Null data is not an empty list: an empty array empties the state, while null leaves tasks 1
    // and 2 in place without an error.
    QTest::newRow("code 200, null data") << Answer::ok(QJsonValue::Null) << QList<qint64>{1, 2} << false;
    QTest::newRow("business failure") << Answer::business(500, three) << QList<qint64>{1, 2} << false;
    QTest::newRow("HTTP failure") << Answer::http(500) << QList<qint64>{1, 2} << true;
}

void TstContainer::fetchTodayTasks()
{
    QFETCH(Answer, answer);
    QFETCH(QList<qint64>, ids);
    QFETCH(bool, fails);

    World world;
    TodayTasksNotifier *tasks = world.container->todayTasksProvider().read();
    QVERIFY(tasks->state().isEmpty());
    serve(world.env.api, "GET", kToday,
          Answer::ok(QJsonArray{taskJson(1, QStringLiteral("一")), taskJson(2, QStringLiteral("二"))}));
    bm::test::waitFor(tasks->fetchTodayTasks());
    QCOMPARE(tasks->state().size(), 2);

    serve(world.env.api, "GET", kToday, answer);
    bool failed = false;
    try {
        bm::test::waitFor(tasks->fetchTodayTasks());
    } catch (const std::exception &) {
        failed = true;
    }
    QCOMPARE(failed, fails);
    // Collecting the ids in order makes the comparison cover order and duplicates as well as
    // membership.
    QList<qint64> seen;
    for (const TaskModel &task : tasks->state())
        seen << task.id;
    QCOMPARE(seen, ids);
    QCOMPARE(tasks->property("state").toList().size(), ids.size());
}

void TstContainer::updateStatus_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("result");
    // The number of list requests after the status change: one after a success, none after a
    // refusal.
    QTest::addColumn<int>("reloads");

    QTest::newRow("code 200") << Answer::ok(taskJson(3, QStringLiteral("x"))) << true << 1;
    // The result follows the code alone; an answer without a task still counts as success and
    // still triggers the reload.
    QTest::newRow("code 200, null data") << Answer::ok(QJsonValue::Null) << true << 1;
    QTest::newRow("business failure") << Answer::business(400) << false << 0;
}

void TstContainer::updateStatus()
{
    QFETCH(Answer, answer);
    QFETCH(bool, result);
    QFETCH(int, reloads);

    World world;
    serve(world.env.api, "PUT", QStringLiteral("/api/tasks/3/status"), answer);
    serve(world.env.api, "GET", kToday, Answer::ok(QJsonArray{taskJson(3, QStringLiteral("x"))}));
    // The list is deliberately not fetched first, so a request for today's tasks can only come
    // from updateStatus.
    TodayTasksNotifier *tasks = world.container->todayTasksProvider().read();
    QCOMPARE(bm::test::waitFor(tasks->updateStatus(3)), result);
    QCOMPARE(world.env.api.countTo(kToday), reloads);
    // The row's number serves twice, because the served list holds one task: one reload leaves one
    // task, and no reload leaves the list as empty as it began.
    QCOMPARE(tasks->state().size(), reloads);
    // The call names only the task, so this pins down the status sent when the caller gives none.
    const FakeRequest put = world.env.api.requestsTo(QStringLiteral("/api/tasks/3/status")).first();
    QCOMPARE(put.json().toObject(), QJsonObject({{QStringLiteral("status"), QStringLiteral("TODO")}}));
}

void TstContainer::fetchCourses_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QList<qint64>>("ids"); // after the first list (1, 2)

    // Courses arrive inside an object under "items", unlike tasks, which come as a bare array.
    const QJsonObject page{{QStringLiteral("items"), QJsonArray{courseJson(5, QStringLiteral("线代"))}}};
    QTest::newRow("code 200") << Answer::ok(page) << QList<qint64>{5};
    QTest::newRow("code 200, null data") << Answer::ok(QJsonValue::Null) << QList<qint64>{1, 2};
    QTest::newRow("business failure") << Answer::business(500, page) << QList<qint64>{1, 2};
}

void TstContainer::fetchCourses()
{
    QFETCH(Answer, answer);
    QFETCH(QList<qint64>, ids);

    World world;
    CoursesNotifier *courses = world.container->coursesProvider().read();
    QVERIFY(courses->state().isEmpty());
    serve(world.env.api, "GET", QStringLiteral("/api/courses"),
          Answer::ok(
              QJsonObject{{QStringLiteral("items"),
                           QJsonArray{courseJson(1, QStringLiteral("高数")), courseJson(2, QStringLiteral("英语"))}}}));
    bm::test::waitFor(courses->fetchCourses());
    // A fetch without arguments asks for the first page of 20. This looks at the most recent
    // request, so it has to stay directly after the fetch.
    QCOMPARE(world.env.api.last().query.toString(), QStringLiteral("page=1&size=20"));

    serve(world.env.api, "GET", QStringLiteral("/api/courses"), answer);
    bm::test::waitFor(courses->fetchCourses());
    QList<qint64> seen;
    for (const CourseModel &course : courses->state())
        seen << course.id;
    QCOMPARE(seen, ids);
    QCOMPARE(courses->property("state").toList().size(), ids.size());
}

void TstContainer::courseOperations_data()
{
    QTest::addColumn<QString>("operation"); // add, update (of id 1) or delete (of id 1)
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<qint64>>("ids"); // the list was 2, 1, 1, 4

    // Id 1 appears twice so that update and delete must treat every match, not just the first.
    const QList<qint64> before{2, 1, 1, 4};
    // Id 9 is not in the list, so a 9 in the result can only come from the server's answer.
    const QJsonObject created = courseJson(9, QStringLiteral("新课"));
    QTest::newRow("add goes to the top") << "add" << Answer::ok(created) << true << QList<qint64>{9, 2, 1, 1, 4};
    // Without a course in the answer there is nothing to insert, so add reports false even with
    // code 200. Delete needs no data and accepts the same answer as success.
    QTest::newRow("add, null data") << "add" << Answer::ok(QJsonValue::Null) << false << before;
    QTest::newRow("add, business failure") << "add" << Answer::business(400, created) << false << before;
    // Entries are matched by the id given to the call and replaced by the course in the answer,
    // whose id may differ: 2, 1, 1, 4 with id 1 and an answer of 9 becomes 2, 9, 9, 4.
    QTest::newRow("update replaces the id passed in")
        << "update" << Answer::ok(created) << true << QList<qint64>{2, 9, 9, 4};
    QTest::newRow("update, null data") << "update" << Answer::ok(QJsonValue::Null) << false << before;
    QTest::newRow("update, business failure") << "update" << Answer::business(500, created) << false << before;
    QTest::newRow("delete, null data") << "delete" << Answer::ok(QJsonValue::Null) << true << QList<qint64>{2, 4};
    QTest::newRow("delete, business failure") << "delete" << Answer::business(500) << false << before;
}

void TstContainer::courseOperations()
{
    QFETCH(QString, operation);
    QFETCH(Answer, answer);
    QFETCH(bool, result);
    QFETCH(QList<qint64>, ids);

    World world;
    // Served in the same order as the list in the data function; the expected positions depend on
    // it.
    serve(
        world.env.api, "GET", QStringLiteral("/api/courses"),
        Answer::ok(QJsonObject{{QStringLiteral("items"),
                                QJsonArray{courseJson(2, QStringLiteral("B")), courseJson(1, QStringLiteral("A")),
                                           courseJson(1, QStringLiteral("A2")), courseJson(4, QStringLiteral("D"))}}}));
    CoursesNotifier *courses = world.container->coursesProvider().read();
    bm::test::waitFor(courses->fetchCourses());

    CourseModel course;
    course.name = QStringLiteral("新课");
    course.teacher = QStringLiteral("王老师");
    bool answered = false;
    if (operation == QLatin1String("add")) {
        serve(world.env.api, "POST", QStringLiteral("/api/courses"), answer);
        answered = bm::test::waitFor(courses->addCourse(course));
    } else if (operation == QLatin1String("update")) {
        serve(world.env.api, "PUT", QStringLiteral("/api/courses/1"), answer);
        answered = bm::test::waitFor(courses->updateCourse(1, course));
    } else {
        serve(world.env.api, "DELETE", QStringLiteral("/api/courses/1"), answer);
        answered = bm::test::waitFor(courses->deleteCourse(1));
    }
    QCOMPARE(answered, result);
    QList<qint64> seen;
    for (const CourseModel &item : courses->state())
        seen << item.id;
    QCOMPARE(seen, ids);
    // Delete passes no course, so there is no body to compare. For the other two, the check also
    // requires that the operation's request is the last one recorded, so a list reload sent after
    // it would fail here.
    if (operation != QLatin1String("delete"))
        QCOMPARE(world.env.api.last().body, course.toJson().toJson()); // the course's own body
}

// Goes through three phases: load everything as account 1, sign out, sign in as account 2. The
// values of the first phase are kept by holder and compared later, which works only because the
// fake server gives each account different data.
void TstContainer::accountChangeResetsAccountState()
{
    World world;
    serveAccounts(world.env.api);
    ProviderContainer &c = *world.container;
    UserNotifier *user = c.userProvider().read();
    TodayTasksNotifier *tasks = c.todayTasksProvider().read();
    CoursesNotifier *courses = c.coursesProvider().read();

    // Everything loaded for account 1; one holder stays watched.
    bm::test::waitFor(user->fetchProfile());
    bm::test::waitFor(tasks->fetchTodayTasks());
    bm::test::waitFor(courses->fetchCourses());
    QCOMPARE(courses->state().size(), 1);
    // This handle lives until the end of the test, so the statistics holder is still watched when
    // the account changes and has to reload without being read.
    HolderWatch watched = c.statisticsProvider()->watch();
    QHash<AsyncHolderBase *, QVariant> first;
    for (AsyncHolderBase *holder : c.asyncHolders()) {
        // The watch starts the load and ends with the iteration. The other holders are therefore
        // unwatched again at sign-out.
        HolderWatch w = holder->watch();
        QTRY_VERIFY(!holder->loading());
        QVERIFY2(holder->hasValue(), qPrintable(holder->errorText()));
        first.insert(holder, holder->variantValue());
    }
    // A holder that is not tied to the account, set away from its default so that an unwanted
    // reset would be noticed.
    c.drawerToggleProvider()->setValue(true);
    runTimelineProvider().beginRun(41);
    runTimelineProvider().complete(41);
    runTimelineHistoryProvider().record(runTimelineProvider().state());
    // Run 41 is finished and recorded, while 42 is left open. The sign-out thus meets both a
    // history entry and a current run, and must clear each.
    runTimelineProvider().beginRun(42);
    QCOMPARE(runTimelineHistoryProvider().count(), 1);

    QStringList bootListener; // the boot's own listener is still told
    // Assigned after the container exists, so this also shows that replacing the callback does not
    // cut the container off from account changes. A sign-out arrives as an empty optional and is
    // noted as "none".
    StorageUtil::onAccountChanged = [&](const std::optional<QString> &account) {
        bootListener << account.value_or(QStringLiteral("none"));
    };

    // Sign-out: nothing of account 1 stays readable.
    bm::test::waitFor(StorageUtil::clear());
    QVERIFY(!user->hasUser());
    QVERIFY(tasks->state().isEmpty());
    QVERIFY(courses->state().isEmpty());
    // A holder may be empty or may already hold something loaded since the sign-out; only account
    // 1's value is a failure.
    for (AsyncHolderBase *holder : c.asyncHolders())
        QVERIFY2(!holder->hasValue() || holder->variantValue() != first.value(holder),
                 qPrintable(holder->metaObject()->className()));
    QVERIFY(!runTimelineProvider().state().runId);
    QCOMPARE(runTimelineHistoryProvider().count(), 0);
    QCOMPARE(c.drawerToggleProvider()->value(), QVariant(true)); // not account-bound

    // Sign-in as account 2: the watched holder reloads at once, the others
    // at their next read, and every value is account 2's.
    signInAs(world.env, 2);
    QTRY_VERIFY(!c.statisticsProvider()->loading());
    QCOMPARE(c.statisticsProvider()->current()->todayStudyMinutes, 20);
    // The change empties the notifiers, and the test then fetches again explicitly. Only holders
    // reload through a watch or a read.
    bm::test::waitFor(user->fetchProfile());
    bm::test::waitFor(tasks->fetchTodayTasks());
    bm::test::waitFor(courses->fetchCourses());
    QCOMPARE(user->state()->id, 2);
    QCOMPARE(tasks->state().first().id, 2);
    QCOMPARE(courses->state().first().id, 2);
    for (AsyncHolderBase *holder : c.asyncHolders()) {
        HolderWatch w = holder->watch();
        QTRY_VERIFY(!holder->loading());
        QVERIFY(holder->hasValue());
        QVERIFY(holder->variantValue() != first.value(holder));
    }
    // Exactly one call per change, in order: the sign-out, then account 2.
    QCOMPARE(bootListener, QStringList({QStringLiteral("none"), QStringLiteral("2")}));
}

void TstContainer::answerForThePreviousAccountIsDropped()
{
    World world;
    // Stalled routes record requests and hold them unanswered. They must be set up before the
    // calls below, so that all four loads are still open when the account changes.
    world.env.api.stall("GET", kProfile);
    world.env.api.stall("GET", kToday);
    world.env.api.stall("POST", QStringLiteral("/api/courses"));
    world.env.api.stall("GET", QStringLiteral("/api/statistics/overview"));
    ProviderContainer &c = *world.container;
    UserNotifier *user = c.userProvider().read();
    TodayTasksNotifier *tasks = c.todayTasksProvider().read();
    CoursesNotifier *courses = c.coursesProvider().read();

    bool fetched = false;
    // The flag is set only if fetchProfile returns normally, so a dropped answer must not surface
    // as an exception. The lambda needs its name: a coroutine reaches its captures through the
    // closure object, which has to outlive it.
    auto profile = [&]() -> QCoro::Task<void> {
        co_await user->fetchProfile();
        fetched = true;
    };
    // QCoro tasks start running when called, so the requests go out although nothing is awaited
    // yet.
    auto pendingProfile = profile();
    auto pendingTasks = tasks->fetchTodayTasks();
    auto pendingCourse = courses->addCourse(CourseModel{});
    HolderWatch watch = c.statisticsProvider()->watch();
    // All four requests must have arrived before the sign-in, since the watched statistics holder
    // then sends a fifth. Indexes 0 to 3 are thus account 1's requests.
    QVERIFY(world.env.api.waitForRequests(4));

    signInAs(world.env, 2);
    // The answers for account 1 arrive after the change.
    for (int i = 0; i < 4; ++i) {
        // Every request so far was held, so the same index finds the responder and its path in
        // both lists.
        FakeResponder held = world.env.api.held().at(i);
        const QString path = world.env.api.requests().at(i).path;
        held.sendEnvelope(path == QLatin1String("/api/courses") ? QJsonValue(courseJson(1, QStringLiteral("A")))
                                                                : accountData(path, 1));
    }
    QTRY_VERIFY(fetched);
    // Tasks can only be moved. Waiting for them also shows that both calls finish without an
    // exception.
    bm::test::waitFor(std::move(pendingTasks));
    QVERIFY(bm::test::waitFor(std::move(pendingCourse))); // the server did create it
    // The checks below are about things that must not happen, which cannot be polled for, so late
    // effects get a moment to show.
    QTest::qWait(50);
    QVERIFY(!user->hasUser());
    QVERIFY(tasks->state().isEmpty());
    QVERIFY(courses->state().isEmpty());
    // The watched holder went on with account 2's load, still unanswered.
    QVERIFY(c.statisticsProvider()->loading());
    QVERIFY(!c.statisticsProvider()->hasValue());
    // One load for account 1 and one for account 2.
    QCOMPARE(world.env.api.countTo(QStringLiteral("/api/statistics/overview")), 2);
}

void TstContainer::sameAccountKeepsItsValues()
{
    World world;
    serveAccounts(world.env.api);
    ProviderContainer &c = *world.container;
    QCOMPARE(c.account(), std::optional<QString>(QStringLiteral("1")));
    bm::test::waitFor(c.profileSummaryProvider()->future());
    // Signing in again as the same account (a second sign-in screen) is no
    // change of account.
    signInAs(world.env, 1);
    // No watch is held here, so if the second sign-in had reset the holder, nothing would have
    // refilled it and the value would be gone.
    QVERIFY(c.profileSummaryProvider()->hasValue());
    QVERIFY(!c.profileSummaryProvider()->loading());
}

void TstContainer::instanceHoldersKeepOneObject()
{
    World world;
    ProviderContainer &c = *world.container;
    QVERIFY(!c.taskApiProvider().isCreated()); // made on the first read
    // Compares addresses, not contents: callers that keep the reference must go on seeing the same
    // object.
    TaskApi *first = &c.taskApiProvider().read();
    QCOMPARE(&c.taskApiProvider().read(), first);
    bm::test::waitFor(StorageUtil::clear()); // endpoint objects belong to no account
    QCOMPARE(&c.taskApiProvider().read(), first);
    QCOMPARE(c.userProvider().read(), c.userProvider().read());
    QCOMPARE(c.settingsProvider(), &world.settings);
}

void TstContainer::qmlSingleton()
{
    SessionEnv env;
    // Uses no World, because create() brings its own settings, the shared SettingsNotifier.
    // Repeated calls return the same object.
    ProviderContainer *shared = ProviderContainer::create();
    QCOMPARE(ProviderContainer::create(), shared);
    QCOMPARE(ProviderContainer::instance(), shared);
    QCOMPARE(shared->settingsProvider(), SettingsNotifier::instance());

    {
        // The inner scope destroys the view, the component and the engine, in that order, before
        // the container is deleted. The container has to survive its engine, since the test
        // deletes it afterwards.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
        import QtQml
        import Brenmoor
        QtObject {
            property bool drawer: ProviderContainer.drawerToggleProvider.value
            property bool hasUser: ProviderContainer.userProvider.hasUser
            property bool badgesLoading: ProviderContainer.unreadBadgesProvider.loading
            function openDrawer() { ProviderContainer.drawerToggleProvider.value = true }
        })",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("drawer").toBool(), false);
        QCOMPARE(view->property("hasUser").toBool(), false);
        // No wait comes before this check, so it sees the load while it is still running.
        QCOMPARE(view->property("badgesLoading").toBool(), true);
        // Within one thread invokeMethod calls the function directly, so the write and the binding
        // update are complete when it returns and need no waiting.
        QMetaObject::invokeMethod(view.get(), "openDrawer");
        QCOMPARE(shared->drawerToggleProvider()->value(), QVariant(true));
        QCOMPARE(view->property("drawer").toBool(), true);
    }
    delete shared;
    // Deleting the container also clears the shared pointer, and asking for the instance does not
    // create a new one.
    QCOMPARE(ProviderContainer::instance(), nullptr);
}

// Runs on a QCoreApplication, which supplies the event loop the waits need without a display.
QTEST_GUILESS_MAIN(TstContainer)
#include "tst_container.moc"
