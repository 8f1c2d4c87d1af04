// The load and failure rule of every asynchronous holder of the container,
// read the way QML reads them: the container's property by the holder's
// name, its value, loading and error.

#include "providers/app_providers.h"
#include "server_answers.h"
#include "support/gadget_json.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QJsonDocument>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Signs in, builds a container over a scratch settings notifier and gives
// the holder of that name.
struct World {
    // Signing in comes before the container is built, so the holders never see a signed-out
    // session.
    World()
    {
        env.signIn(7, QStringLiteral("t7"), QStringLiteral("r7"));
        container = std::make_unique<ProviderContainer>(&settings);
    }
    // Looks the holder up by property name, as a QML binding would. An unknown name, or a property
    // that is not a holder, gives a null pointer, so the caller has to check the result before
    // using it.
    AsyncHolderBase *holder(const QString &name) const
    {
        return container->property(name.toUtf8().constData()).value<AsyncHolderBase *>();
    }

    // The member order matters. The container is built with a pointer to settings, and members are
    // destroyed in reverse order, so the container goes first while settings and env still exist.
    SessionEnv env;
    SettingsNotifier settings;
    std::unique_ptr<ProviderContainer> container;
};

// The holder's value as JSON, after its load settled.
QJsonValue settledValue(AsyncHolderBase *holder)
{
    // Going through JSON lets one expected column describe numbers, texts, lists, null and whole
    // objects alike. The caller must have waited for the load to end, because nothing here waits.
    return bm::test::gadgetJson(holder->variantValue());
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Each run builds its own World, so no holder keeps a
// value from the row before. Q_OBJECT inside a .cpp file is why the .moc file is included at the
// end.
class TstAsyncHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadAndFailureRules_data();
    void loadAndFailureRules();
    void dailyWordPlanAsksForTheStoredStage();
    void goalCurriculumAsksTheFirstFourInOrder();
    void goalCurriculumRules_data();
    void goalCurriculumRules();
    void unreadBadges_data();
    void unreadBadges();
    void everyHolderIsNamedForQml();
};

void TstAsyncHolders::loadAndFailureRules_data()
{
    // Each row must stream its cells in this column order and with these types. QFETCH finds them
    // again by column name, so renaming a column means renaming the variable in
    // loadAndFailureRules() as well.
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QJsonValue>("expected"); // undefined: the holder holds an error
    QTest::addColumn<QString>("errorText");   // checked when not empty
    QTest::addColumn<QString>("query");       // checked when not empty

    // Undefined marks an expected error because null is already taken: for some holders, such as
    // the model and today's study, null is a proper value that arrives without an error.
    const QJsonValue error = QJsonValue::Undefined;
    const QJsonObject stats = statisticsJson(30);
    // The comparison is exact, so a key that the holder reads but does not pass on has to be taken
    // out of the expected object.
    QJsonObject statsSeen = stats;
    statsSeen.remove(QStringLiteral("monthlyStudyMinutes")); // read, not kept

    const QString overview = QStringLiteral("/api/statistics/overview");
    QTest::newRow("statistics") << "statisticsProvider" << overview << Answer::ok(stats) << QJsonValue(statsSeen) << ""
                                << "";
    // The failing answer carries complete statistics on purpose: the holder must go by the code
    // and report an error, not show the data that came along.
    QTest::newRow("statistics, business failure")
        << "statisticsProvider" << overview << Answer::business(500, stats) << error << "Failed to load statistics"
        << "";
    QTest::newRow("statistics, null data")
        << "statisticsProvider" << overview << Answer::ok(QJsonValue::Null) << error << "Failed to load statistics"
        << "";
    // The error text is left empty because only the fact of the error is fixed for an HTTP
    // failure, not its wording.
    QTest::newRow("statistics, HTTP failure") << "statisticsProvider" << overview << Answer::http(503) << error << ""
                                              << "";

    const QString trend = QStringLiteral("/api/statistics/trend");
    const QJsonArray days{
        QJsonObject{{QStringLiteral("date"), QStringLiteral("2027-01-01")}, {QStringLiteral("studyMinutes"), 40}}};
    QTest::newRow("trend") << "weeklyTrendProvider" << trend << Answer::ok(days) << QJsonValue(days) << ""
                           << "type=week&days=7";
    // Unlike the statistics, a trend refused by the server becomes an empty list without an error,
    // and the days sent along are dropped. Only the HTTP failure below counts as an error.
    QTest::newRow("trend, business failure")
        << "weeklyTrendProvider" << trend << Answer::business(500, days) << QJsonValue(QJsonArray()) << ""
        << "";
    QTest::newRow("trend, null data") << "weeklyTrendProvider" << trend << Answer::ok(QJsonValue::Null)
                                      << QJsonValue(QJsonArray()) << ""
                                      << "";
    QTest::newRow("trend, HTTP failure") << "weeklyTrendProvider" << trend << Answer::http(500) << error << ""
                                         << "";

    const QString quota = QStringLiteral("/api/quota");
    const QJsonObject quotaJson{{QStringLiteral("admin"), false},
                                {QStringLiteral("checkedInToday"), true},
                                {QStringLiteral("allowance"), 20},
                                {QStringLiteral("used"), 5},
                                {QStringLiteral("remaining"), 15}};
    // The answer leaves out three numbers, and the holder's value still has them, as 0. The
    // expected object therefore has eight keys where the answer has five.
    QJsonObject quotaSeen = quotaJson;
    quotaSeen.insert(QStringLiteral("paidBalance"), 0);
    quotaSeen.insert(QStringLiteral("carry"), 0);
    quotaSeen.insert(QStringLiteral("baseQuota"), 0);
    // What remains of a quota when the answer has no data at all: both flags false and each number
    // 0, with no error raised.
    const QJsonObject zeroQuota{{QStringLiteral("admin"), false}, {QStringLiteral("checkedInToday"), false},
                                {QStringLiteral("allowance"), 0}, {QStringLiteral("used"), 0},
                                {QStringLiteral("remaining"), 0}, {QStringLiteral("paidBalance"), 0},
                                {QStringLiteral("carry"), 0},     {QStringLiteral("baseQuota"), 0}};
    QTest::newRow("quota") << "quotaProvider" << quota << Answer::ok(quotaJson) << QJsonValue(quotaSeen) << ""
                           << "";
    // The same data gives the same value under code 500 as under success. This holder looks at the
    // data alone, so a refusal is not visible in it.
    QTest::newRow("quota, code not looked at")
        << "quotaProvider" << quota << Answer::business(500, quotaJson) << QJsonValue(quotaSeen) << ""
        << "";
    QTest::newRow("quota, business failure without data")
        << "quotaProvider" << quota << Answer::business(403) << QJsonValue(zeroQuota) << ""
        << "";
    QTest::newRow("quota, HTTP failure") << "quotaProvider" << quota << Answer::http(503) << error << ""
                                         << "";

    const QString models = QStringLiteral("/api/agent/models");
    const QJsonArray modelList{QJsonObject{{QStringLiteral("key"), QStringLiteral("fast")},
                                           {QStringLiteral("name"), QStringLiteral("快速")},
                                           {QStringLiteral("default"), true}}};
    QTest::newRow("models") << "agentModelsProvider" << models << Answer::ok(modelList) << QJsonValue(modelList) << ""
                            << "";
    // The model list never ends in an error in these rows: refusal, null data, a malformed item
    // and a lost connection each give an empty list.
    QTest::newRow("models, business failure")
        << "agentModelsProvider" << models << Answer::business(500, modelList) << QJsonValue(QJsonArray()) << ""
        << "";
    QTest::newRow("models, null data") << "agentModelsProvider" << models << Answer::ok(QJsonValue::Null)
                                       << QJsonValue(QJsonArray()) << ""
                                       << "";
    // The list itself is valid, but its item is a number where an object is expected. One such
    // item empties the whole list.
    QTest::newRow("models, malformed") << "agentModelsProvider" << models << Answer::ok(QJsonArray{1})
                                       << QJsonValue(QJsonArray()) << ""
                                       << "";
    QTest::newRow("models, server unreachable")
        << "agentModelsProvider" << models << Answer::unreachable() << QJsonValue(QJsonArray()) << ""
        << "";

    // The chosen model has three outcomes that must stay apart: a text, null when the answer names
    // no model, and an error when the answer cannot be read or does not arrive.
    const QString model = QStringLiteral("/api/agent/model");
    const auto modelJson = [](const QJsonValue &m) { return QJsonObject{{QStringLiteral("model"), m}}; };
    QTest::newRow("model") << "agentModelProvider" << model << Answer::ok(modelJson(QStringLiteral("fast")))
                           << QJsonValue(QStringLiteral("fast")) << ""
                           << "";
    QTest::newRow("model, code not looked at")
        << "agentModelProvider" << model << Answer::business(500, modelJson(QStringLiteral("fast")))
        << QJsonValue(QStringLiteral("fast")) << ""
        << "";
    QTest::newRow("model, null data") << "agentModelProvider" << model << Answer::ok(QJsonValue::Null)
                                      << QJsonValue(QJsonValue::Null) << ""
                                      << "";
    QTest::newRow("model, no key") << "agentModelProvider" << model << Answer::ok(QJsonObject())
                                   << QJsonValue(QJsonValue::Null) << ""
                                   << "";
    // A number is not turned into the text "3". A value of the wrong type is an error, while an
    // absent key is just null.
    QTest::newRow("model, not a text") << "agentModelProvider" << model << Answer::ok(modelJson(3)) << error << ""
                                       << "";
    // The same lost connection that gives the model list an empty value gives this holder an
    // error.
    QTest::newRow("model, server unreachable") << "agentModelProvider" << model << Answer::unreachable() << error << ""
                                               << "";

    const QString studyToday = QStringLiteral("/api/study/today");
    const QJsonObject todayJson{{QStringLiteral("dueReviews"), 3}};
    QTest::newRow("study today") << "studyTodayProvider" << studyToday << Answer::ok(todayJson) << QJsonValue(todayJson)
                                 << ""
                                 << "";
    // Each failure of this holder ends in null without an error, even when usable data came with
    // the refusal. A reader has to test the value for null, since hasError() stays false.
    QTest::newRow("study today, business failure")
        << "studyTodayProvider" << studyToday << Answer::business(500, todayJson) << QJsonValue(QJsonValue::Null) << ""
        << "";
    QTest::newRow("study today, null data")
        << "studyTodayProvider" << studyToday << Answer::ok(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << ""
        << "";
    QTest::newRow("study today, HTTP failure")
        << "studyTodayProvider" << studyToday << Answer::http(503) << QJsonValue(QJsonValue::Null) << ""
        << "";

    const QString suggestions = QStringLiteral("/api/agent/suggestions");
    const QJsonArray texts{QStringLiteral("复习导数"), QStringLiteral("背 20 个单词")};
    QTest::newRow("suggestions") << "aiSuggestionsProvider" << suggestions << Answer::ok(texts) << QJsonValue(texts)
                                 << ""
                                 << "";
    // The texts sent with the refusal must not show up. Refusal, null data and HTTP failure all
    // give the same empty list, so a reader cannot tell them from an answer with no suggestions.
    QTest::newRow("suggestions, business failure")
        << "aiSuggestionsProvider" << suggestions << Answer::business(500, texts) << QJsonValue(QJsonArray()) << ""
        << "";
    QTest::newRow("suggestions, null data")
        << "aiSuggestionsProvider" << suggestions << Answer::ok(QJsonValue::Null) << QJsonValue(QJsonArray()) << ""
        << "";
    QTest::newRow("suggestions, HTTP failure")
        << "aiSuggestionsProvider" << suggestions << Answer::http(503) << QJsonValue(QJsonArray()) << ""
        << "";

    const QString upcoming = QStringLiteral("/api/exams/upcoming");
    const QJsonArray exams{examJson(4, QStringLiteral("高数期末"))};
    // Written out in full because the comparison is exact: an exam must show these five keys and
    // no others.
    const QJsonArray examsSeen{QJsonObject{{QStringLiteral("id"), 4},
                                           {QStringLiteral("name"), QStringLiteral("高数期末")},
                                           {QStringLiteral("examDate"), QStringLiteral("2027-01-10")},
                                           {QStringLiteral("examType"), QStringLiteral("OTHER")},
                                           {QStringLiteral("status"), QStringLiteral("UPCOMING")}}};
    QTest::newRow("exams") << "upcomingExamsProvider" << upcoming << Answer::ok(exams) << QJsonValue(examsSeen) << ""
                           << "";
    // A refusal hides the exams and gives an empty list, but an HTTP failure is reported as an
    // error, the same split as for the trend.
    QTest::newRow("exams, business failure")
        << "upcomingExamsProvider" << upcoming << Answer::business(403, exams) << QJsonValue(QJsonArray()) << ""
        << "";
    QTest::newRow("exams, HTTP failure") << "upcomingExamsProvider" << upcoming << Answer::http(502) << error << ""
                                         << "";

    const QString unread = QStringLiteral("/api/notifications/unread-count");
    // The scope in the query matters, because unreadBadges() has the same path asked with
    // scope=community.
    QTest::newRow("unread") << "unreadNotificationCountProvider" << unread << Answer::ok(5) << QJsonValue(5) << ""
                            << "scope=all";
    QTest::newRow("unread, business failure")
        << "unreadNotificationCountProvider" << unread << Answer::business(500, 5) << QJsonValue(0) << ""
        << "";
    QTest::newRow("unread, null data") << "unreadNotificationCountProvider" << unread << Answer::ok(QJsonValue::Null)
                                       << QJsonValue(0) << ""
                                       << "";
    // The text "5" is not parsed into a number. Null data counts as 0, but a value of the wrong
    // type is an error.
    QTest::newRow("unread, not a number")
        << "unreadNotificationCountProvider" << unread << Answer::ok(QStringLiteral("5")) << error << ""
        << "";
    QTest::newRow("unread, HTTP failure")
        << "unreadNotificationCountProvider" << unread << Answer::http(503) << error << ""
        << "";

    const QString stages = QStringLiteral("/api/words/stages");
    // The sum is 3 + 4.7, with nothing added for the stage that has no count and the one whose
    // count is null. The expected 7 shows that the fraction is dropped: rounding 7.7 would give 8.
    const QJsonArray learned{QJsonObject{{QStringLiteral("learnedCount"), 3}},
                             QJsonObject{{QStringLiteral("learnedCount"), 4.7}},
                             QJsonObject{{QStringLiteral("stage"), QStringLiteral("CET4")}},
                             QJsonObject{{QStringLiteral("learnedCount"), QJsonValue::Null}}};
    QTest::newRow("learned words") << "cetTotalLearnedProvider" << stages << Answer::ok(learned) << QJsonValue(7) << ""
                                   << "";
    QTest::newRow("learned words, business failure")
        << "cetTotalLearnedProvider" << stages << Answer::business(500, learned) << QJsonValue(0) << ""
        << "";
    QTest::newRow("learned words, null data")
        << "cetTotalLearnedProvider" << stages << Answer::ok(QJsonValue::Null) << QJsonValue(0) << ""
        << "";
    // A bare 3 in place of a stage object fails the whole load. It is neither skipped nor taken as
    // a count.
    QTest::newRow("learned words, stage not a map")
        << "cetTotalLearnedProvider" << stages << Answer::ok(QJsonArray{3}) << error << ""
        << "";
    QTest::newRow("learned words, count not a number")
        << "cetTotalLearnedProvider" << stages
        << Answer::ok(QJsonArray{QJsonObject{{QStringLiteral("learnedCount"), QStringLiteral("3")}}}) << error << ""
        << "";
    // Each count is a valid double, and so is their sum of 2e300, but no 64-bit integer can hold
    // it. The load has to end in an error instead of a meaningless number.
    QTest::newRow("learned words, sum beyond the integer range")
        << "cetTotalLearnedProvider" << stages
        << Answer::ok(QJsonArray{QJsonObject{{QStringLiteral("learnedCount"), 1e300}},
                                 QJsonObject{{QStringLiteral("learnedCount"), 1e300}}})
        << error << ""
        << "";
    QTest::newRow("learned words, HTTP failure")
        << "cetTotalLearnedProvider" << stages << Answer::http(503) << error << ""
        << "";

    const QString today = QStringLiteral("/api/words/today");
    // New words and reviews are added and the fraction is dropped: 20 + 12.9 gives 32, not 33. No
    // stage is stored in this row, and the request then asks for level=BASIC.
    QTest::newRow("word plan") << "cetDailyWordPlanProvider" << today
                               << Answer::ok(QJsonObject{{QStringLiteral("newCount"), 20},
                                                         {QStringLiteral("reviewCount"), 12.9}})
                               << QJsonValue(32) << ""
                               << "level=BASIC";
    QTest::newRow("word plan, counts absent")
        << "cetDailyWordPlanProvider" << today << Answer::ok(QJsonObject()) << QJsonValue(0) << ""
        << "";
    // The refusal carries newCount 20, yet the plan must be 0, which shows that the code is
    // checked before the counts are read.
    QTest::newRow("word plan, business failure")
        << "cetDailyWordPlanProvider" << today << Answer::business(500, QJsonObject{{QStringLiteral("newCount"), 20}})
        << QJsonValue(0) << ""
        << "";
    QTest::newRow("word plan, HTTP failure") << "cetDailyWordPlanProvider" << today << Answer::http(503) << error << ""
                                             << "";

    const QString mastery = QStringLiteral("/api/statistics/mastery");
    const QJsonObject summary{{QStringLiteral("total"), 4},
                              {QStringLiteral("mastered"), 1},
                              {QStringLiteral("dueReview"), 2}};
    // The answer has no points, and the holder's value shows them as an empty list, so QML can go
    // through them without testing for absence.
    const QJsonObject summarySeen{{QStringLiteral("total"), 4},
                                  {QStringLiteral("mastered"), 1},
                                  {QStringLiteral("dueReview"), 2},
                                  {QStringLiteral("points"), QJsonArray()}};
    const QJsonObject emptySummary{{QStringLiteral("total"), 0},
                                   {QStringLiteral("mastered"), 0},
                                   {QStringLiteral("dueReview"), 0},
                                   {QStringLiteral("points"), QJsonArray()}};
    QTest::newRow("mastery") << "masteryProvider" << mastery << Answer::ok(summary) << QJsonValue(summarySeen) << ""
                             << "";
    QTest::newRow("mastery, code not looked at")
        << "masteryProvider" << mastery << Answer::business(500, summary) << QJsonValue(summarySeen) << ""
        << "";
    QTest::newRow("mastery, null data") << "masteryProvider" << mastery << Answer::ok(QJsonValue::Null)
                                        << QJsonValue(emptySummary) << ""
                                        << "";
    // This holder hides its failures: null data, an HTTP failure and a malformed answer all give
    // the empty summary with no error.
    QTest::newRow("mastery, HTTP failure")
        << "masteryProvider" << mastery << Answer::http(503) << QJsonValue(emptySummary) << ""
        << "";
    // One unreadable field is enough to fall back to the empty summary.
    QTest::newRow("mastery, malformed") << "masteryProvider" << mastery
                                        << Answer::ok(QJsonObject{{QStringLiteral("total"), QStringLiteral("x")}})
                                        << QJsonValue(emptySummary) << ""
                                        << "";

    const QString profile = QStringLiteral("/api/user/profile-summary");
    const QJsonObject social{{QStringLiteral("postCount"), 3}, {QStringLiteral("followerCount"), 8}};
    QTest::newRow("profile summary") << "profileSummaryProvider" << profile << Answer::ok(social) << QJsonValue(social)
                                     << ""
                                     << "";
    // A refusal with data and an answer without data lead to the same fixed error text. For the
    // HTTP failure below, the wording is left open.
    QTest::newRow("profile summary, business failure")
        << "profileSummaryProvider" << profile << Answer::business(500, social) << error
        << "Failed to load profile summary"
        << "";
    QTest::newRow("profile summary, null data") << "profileSummaryProvider" << profile << Answer::ok(QJsonValue::Null)
                                                << error << "Failed to load profile summary"
                                                << "";
    QTest::newRow("profile summary, HTTP failure")
        << "profileSummaryProvider" << profile << Answer::http(503) << error << ""
        << "";
}

void TstAsyncHolders::loadAndFailureRules()
{
    QFETCH(QString, holder);
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(QJsonValue, expected);
    QFETCH(QString, errorText);
    QFETCH(QString, query);

    World world;
    // The answer is registered before the holder is watched, so it is in place whenever the load
    // sends its request.
    serve(world.env.api, "GET", path, answer);
    AsyncHolderBase *h = world.holder(holder);
    // Stops here when the holder column has a name the container does not know; the calls below
    // would otherwise go through a null pointer.
    QVERIFY(h);
    // The watch is kept in a local variable so that the holder stays watched until the last check
    // of the row.
    HolderWatch watch = h->watch();
    // Runs the event loop until the load ends, or fails after the timeout of Qt Test.
    QTRY_VERIFY(!h->loading());
    if (answer.status != 0) // a dropped connection may be tried again
        QCOMPARE(world.env.api.countTo(path), 1);
    // The decoded query is compared as one string, so the order of its parameters counts too:
    // type=week&days=7 would not match days=7&type=week. The rows that set a query all use a
    // successful answer, so the check above has already made sure that there is a first request.
    if (!query.isEmpty())
        QCOMPARE(world.env.api.requestsTo(path).first().query.toString(QUrl::FullyDecoded), query);

    // Undefined stands for an expected error. The holder must then have no value either, since
    // this was its first load and there is no earlier value to keep.
    if (expected.isUndefined()) {
        QVERIFY(h->hasError());
        QVERIFY(!h->hasValue());
        if (!errorText.isEmpty())
            QCOMPARE(h->errorText(), errorText);
    } else {
        // Checked before the value so that an unexpected failure prints its own error text instead
        // of a bare mismatch.
        QVERIFY2(!h->hasError(), qPrintable(h->errorText()));
        QCOMPARE(settledValue(h), expected);
    }
}

void TstAsyncHolders::dailyWordPlanAsksForTheStoredStage()
{
    World world;
    // The write has to be finished before the holder is asked for, or the load could still read
    // the old stage.
    bm::test::waitFor(StorageUtil::setCetStage(QStringLiteral("CET6")));
    serve(world.env.api, "GET", QStringLiteral("/api/words/today"), Answer::ok(QJsonObject()));
    // Waiting on the future gives the typed value directly, without a watch. The empty answer has
    // no counts, so the plan is 0 and the test is really about the query.
    const qint64 plan = bm::test::waitFor(world.container->cetDailyWordPlanProvider()->future());
    QCOMPARE(plan, 0);
    QCOMPARE(world.env.api.last().query.toString(), QStringLiteral("level=CET6"));
}

void TstAsyncHolders::goalCurriculumAsksTheFirstFourInOrder()
{
    World world;
    // Six subjects, of which the first four are to be asked. The third is the number 3, which must
    // be turned into the text "3" and not skipped, so the last two are the ones left out.
    serve(world.env.api, "GET", QStringLiteral("/api/study-profile"),
          Answer::ok(QJsonObject{{QStringLiteral("subjects"),
                                  QJsonArray{QStringLiteral("高数"), QStringLiteral("线代"), 3, QStringLiteral("英语"),
                                             QStringLiteral("政治"), QStringLiteral("物理")}}}));
    QStringList asked;
    // The responders are kept instead of being answered in the handler, so the loop below decides
    // when each answer goes out.
    QList<FakeResponder> held;
    int answered = 0;
    bool overlapped = false; // a request came before the one ahead of it was answered
    world.env.api.on("GET", QStringLiteral("/api/study/curriculum"), [&](const FakeRequest &request, FakeResponder r) {
        // When a request arrives, held has one entry for each earlier request. The second one
        // finds size 1 and needs answered to be 1; if it came too early, answered would still be
        // 0. The flag stays set once it has been raised.
        overlapped = overlapped || answered != held.size();
        asked << request.query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
        held << r;
    });
    const auto status = [](const char *s) { return QJsonObject{{QStringLiteral("status"), QLatin1String(s)}}; };
    // One answer per subject, in request order. LEARNED and MASTERED count as done, LEARNING does
    // not, so the first gives 2 of 3. Null and an empty list give 0 of 0. In the last, lower-case
    // "learned" does not match and an item without a status counts only towards the total, giving
    // 0 of 2.
    const QList<QJsonValue> curricula{
        QJsonArray{status("LEARNED"), status("MASTERED"), status("LEARNING")},
        QJsonValue::Null,
        QJsonArray(),
        QJsonArray{status("learned"), QJsonObject()},
    };

    auto *progress = world.container->goalCurriculumProgressProvider();
    HolderWatch watch = progress->watch();
    for (int i = 0; i < 4; ++i) {
        QTRY_COMPARE(held.size(), i + 1);
        // Counted before the answer goes out, so that a request set off by this answer finds the
        // new number.
        ++answered;
        held[i].sendEnvelope(curricula.at(i));
    }
    QTRY_VERIFY(!progress->loading());
    QVERIFY(!overlapped); // the next one only after this one answered
    // The load has ended, so it asks nothing more.
    QCOMPARE(
        asked,
        QStringList({QStringLiteral("高数"), QStringLiteral("线代"), QStringLiteral("3"), QStringLiteral("英语")}));
    const auto row = [](const QString &name, int done, int total) {
        return QJsonObject{{QStringLiteral("name"), name},
                           {QStringLiteral("done"), done},
                           {QStringLiteral("total"), total}};
    };
    // The rows keep the order of the subjects, and those without any curriculum items stay in the
    // list as 0 of 0.
    QCOMPARE(settledValue(progress),
             QJsonValue(QJsonArray{row(QStringLiteral("高数"), 2, 3), row(QStringLiteral("线代"), 0, 0),
                                   row(QStringLiteral("3"), 0, 0), row(QStringLiteral("英语"), 0, 2)}));
}

void TstAsyncHolders::goalCurriculumRules_data()
{
    QTest::addColumn<Answer>("profile");
    QTest::addColumn<Answer>("curriculum");
    QTest::addColumn<QJsonValue>("expected"); // undefined: an error

    // Takes any JSON value, so the rows below can also put null or a text where the list belongs.
    const auto subjects = [](const QJsonValue &list) { return QJsonObject{{QStringLiteral("subjects"), list}}; };
    const QJsonArray one{QStringLiteral("高数")};
    const QJsonArray learned{QJsonObject{{QStringLiteral("status"), QStringLiteral("MASTERED")}}};
    const QJsonArray row{QJsonObject{{QStringLiteral("name"), QStringLiteral("高数")},
                                     {QStringLiteral("done"), 1},
                                     {QStringLiteral("total"), 1}}};
    const QJsonValue error = QJsonValue::Undefined;

    QTest::newRow("one subject") << Answer::ok(subjects(one)) << Answer::ok(learned) << QJsonValue(row);
    // Neither request has its code checked: with 404 on the profile and 500 on the curriculum, the
    // data still gives the normal row.
    QTest::newRow("profile code not looked at")
        << Answer::business(404, subjects(one)) << Answer::business(500, learned) << QJsonValue(row);
    // Without a profile there is nothing to ask about, so the result is an empty list and not an
    // error, even though a curriculum answer is ready.
    QTest::newRow("no profile") << Answer::ok(QJsonValue::Null) << Answer::ok(learned) << QJsonValue(QJsonArray());
    QTest::newRow("no subjects") << Answer::ok(QJsonObject()) << Answer::ok(learned) << QJsonValue(QJsonArray());
    QTest::newRow("null subjects") << Answer::ok(subjects(QJsonValue::Null)) << Answer::ok(learned)
                                   << QJsonValue(QJsonArray());
    // A null list counts as no subjects, but a text in its place is an error.
    QTest::newRow("subjects not a list") << Answer::ok(subjects(QStringLiteral("高数"))) << Answer::ok(learned)
                                         << error;
    QTest::newRow("profile fails") << Answer::http(503) << Answer::ok(learned) << error;
    // A failed curriculum request fails the whole load; the subject is not shown as 0 of 0.
    QTest::newRow("curriculum fails") << Answer::ok(subjects(one)) << Answer::http(503) << error;
    // A number as an item is an error, unlike an object without a status, which is merely not
    // counted as done.
    QTest::newRow("curriculum item not a map") << Answer::ok(subjects(one)) << Answer::ok(QJsonArray{1}) << error;
}

void TstAsyncHolders::goalCurriculumRules()
{
    QFETCH(Answer, profile);
    QFETCH(Answer, curriculum);
    QFETCH(QJsonValue, expected);

    World world;
    serve(world.env.api, "GET", QStringLiteral("/api/study-profile"), profile);
    // Served in every row, including those whose load ends before it asks for a curriculum. This
    // test makes no check on the number of requests.
    serve(world.env.api, "GET", QStringLiteral("/api/study/curriculum"), curriculum);
    auto *progress = world.container->goalCurriculumProgressProvider();
    HolderWatch watch = progress->watch();
    QTRY_VERIFY(!progress->loading());
    if (expected.isUndefined()) {
        QVERIFY(progress->hasError());
    } else {
        QVERIFY2(!progress->hasError(), qPrintable(progress->errorText()));
        QCOMPARE(settledValue(progress), expected);
    }
}

void TstAsyncHolders::unreadBadges_data()
{
    QTest::addColumn<Answer>("partner");
    QTest::addColumn<Answer>("community");
    // The counts are 64-bit, and a cell must have exactly the type of its column, hence the
    // qint64(...) around each number in the rows.
    QTest::addColumn<qint64>("partnerUnread");
    QTest::addColumn<qint64>("communityUnread");

    // The two answers differ in shape: the buddy count sits under a "count" key, while the
    // community count is the bare number.
    const auto count = [](const QJsonValue &n) { return QJsonObject{{QStringLiteral("count"), n}}; };
    QTest::newRow("both known") << Answer::ok(count(3)) << Answer::ok(4) << qint64(3) << qint64(4);
    QTest::newRow("codes not looked at") << Answer::business(500, count(2)) << Answer::business(500, 6) << qint64(2)
                                         << qint64(6);
    // A missing buddy count is 0 on its own side only, and the community's 4 is kept. Compare the
    // failing requests below, where both sides drop to 0.
    QTest::newRow("buddy data null") << Answer::ok(QJsonValue::Null) << Answer::ok(4) << qint64(0) << qint64(4);
    QTest::newRow("buddy count absent") << Answer::ok(QJsonObject()) << Answer::ok(4) << qint64(0) << qint64(4);
    // Fractions are cut off, so 2.9 gives 2, and null community data gives 0 without touching the
    // buddy count.
    QTest::newRow("buddy count fraction")
        << Answer::ok(count(2.9)) << Answer::ok(QJsonValue::Null) << qint64(2) << qint64(0);
    // One failure clears both numbers: the community count would have been 4 but is expected as 0.
    QTest::newRow("buddy request fails") << Answer::http(503) << Answer::ok(4) << qint64(0) << qint64(0);
    QTest::newRow("buddy count not a number")
        << Answer::ok(count(QStringLiteral("3"))) << Answer::ok(4) << qint64(0) << qint64(0);
    // It works the other way round as well: the buddy count of 3 has already arrived and is still
    // given up when the second request fails.
    QTest::newRow("community request fails") << Answer::ok(count(3)) << Answer::http(500) << qint64(0) << qint64(0);
}

void TstAsyncHolders::unreadBadges()
{
    QFETCH(Answer, partner);
    QFETCH(Answer, community);
    QFETCH(qint64, partnerUnread);
    QFETCH(qint64, communityUnread);

    World world;
    serve(world.env.api, "GET", QStringLiteral("/api/partners/unread-count"), partner);
    serve(world.env.api, "GET", QStringLiteral("/api/notifications/unread-count"), community);
    AsyncHolder<UnreadBadges> *badges = world.container->unreadBadgesProvider();
    const UnreadBadges value = bm::test::waitFor(badges->future());
    QCOMPARE(value.partnerUnread, partnerUnread);
    QCOMPARE(value.communityUnread, communityUnread);
    QVERIFY(!badges->hasError()); // every failure becomes zeros

    // The buddy count first, then, after it answered, the community count.
    const QList<FakeRequest> requests = world.env.api.requests();
    // Needed before first() below, which must not be called on an empty list.
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().path, QStringLiteral("/api/partners/unread-count"));
    // An unreadable buddy count ends the load before the second request.
    if (partner.status == 200 && QByteArray(QTest::currentDataTag()) != "buddy count not a number") {
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.last().path, QStringLiteral("/api/notifications/unread-count"));
        QCOMPARE(requests.last().query.toString(), QStringLiteral("scope=community"));
    }
    // Reads the value again through the variant, the way QML gets it, and checks the total there:
    // 3 and 4 give 7.
    const UnreadBadges seen = badges->variantValue().value<UnreadBadges>();
    QCOMPARE(seen.total(), partnerUnread + communityUnread);
    // The total must also be visible by name in the JSON form, not only through the C++ method.
    QCOMPARE(bm::test::gadgetJson(badges->variantValue()).toObject().value(QStringLiteral("total")).toInteger(),
             partnerUnread + communityUnread);
}

void TstAsyncHolders::everyHolderIsNamedForQml()
{
    World world;
    QList<AsyncHolderBase *> named;
    const QMetaObject *meta = world.container->metaObject();
    // Starting at propertyOffset() leaves out inherited properties such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        // A property that holds something other than a holder converts to a null pointer and is
        // passed over.
        if (auto *holder = meta->property(i).read(world.container.get()).value<AsyncHolderBase *>())
            named << holder;
    }
    // Equal sizes together with the search below show that both lists hold the same holders. A
    // holder added without a property, or a property whose holder is not in asyncHolders(), makes
    // the test fail.
    QCOMPARE(named.size(), world.container->asyncHolders().size());
    for (AsyncHolderBase *holder : world.container->asyncHolders())
        QVERIFY(named.contains(holder));
}

// Starts a core application without a GUI. Its event loop is what lets the waits in these tests
// make progress.
QTEST_GUILESS_MAIN(TstAsyncHolders)
#include "tst_async_holders.moc"
