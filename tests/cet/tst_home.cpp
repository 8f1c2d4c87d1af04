// The course home's state against the fake host: the stage and its
// switch, the first load and its failures, the lessons cache, the ways into
// practice and what happens when they return.

#include "cet_world.h"
#include "providers/app_providers.h"
#include "screens/cet/cet_home_controller.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// An envelope with `code`; -1 drops the connection and a negative status
// answers that HTTP status without an envelope.
void answerOrFail(FakeResponder &r, const QJsonValue &data, int code)
{
    // The order of the tests matters: -1 is also below 0, so without the first branch a dropped
    // connection would go out as HTTP status 1. A code of -502 is negated and sent as HTTP 502
    // with plain text, while 500 stays positive and travels inside an envelope as its code.
    if (code == -1)
        r.drop();
    else if (code < 0)
        r.send(-code, "bad gateway", "text/plain");
    else
        r.sendEnvelope(data, code, QStringLiteral("x"));
}

// Blocks until the write has finished, so a controller built on the next line finds the new stage.
// Call it after the CetWorld exists and before the controller starts; slots that skip it, such as
// mixedQuiz, expect titles beginning with 基础.
void setStage(const QString &code)
{
    bm::test::waitFor(StorageUtil::setCetStage(code));
}

// Starts the controller and waits for its first load.
void startAndLoad(CetHomeController &home)
{
    // loading() is already true on a new controller, so the wait below cannot succeed before the
    // load has run. A timeout records a failure but returns from this helper alone, and the
    // calling slot goes on with its next line.
    home.start();
    QTRY_VERIFY(!home.loading());
}

} // namespace

// Where a slot needs the host, it builds its CetWorld first and the controller after it, so the
// controller is destroyed before the world it talks to. Handlers set after serveCourse() replace
// the ones it installed, which is how a slot makes one endpoint fail and keeps the rest answering.
class TestCetHome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLoadAsksTodayThenChapters()
    {
        CetWorld world;
        world.serveCourse();
        setStage(QStringLiteral("CET4"));
        CetHomeController home;
        QVERIFY(home.loading());
        QVERIFY(home.todayDone()); // nothing yet: counts 0
        startAndLoad(home);
        QCOMPARE(home.level(), QStringLiteral("CET4"));
        QCOMPARE(home.newCount(), 2);
        QCOMPARE(home.reviewCount(), 1);
        QVERIFY(!home.todayDone());
        QCOMPARE(home.chapterList().size(), 3);
        QCOMPARE(home.chapterList().at(0).name, QStringLiteral("CET4"));
        QCOMPARE(world.levelsSentTo(QStringLiteral("/api/words/today")), QStringList{"CET4"});
        QCOMPARE(world.levelsSentTo(QStringLiteral("/api/study/main-chapters")), QStringList{"CET4"});
        // The request log is cut down to the endpoints of interest. The match on "chapters" also
        // takes in /api/study/sub-chapters, so a lessons request sent during the first load would
        // show up as an extra entry and fail the comparison.
        QStringList order;
        for (const FakeRequest &r : world.api().requests()) {
            if (r.path.startsWith(QStringLiteral("/api/words/today")) || r.path.contains(QStringLiteral("chapters")))
                order << r.path;
        }
        QCOMPARE(order, (QStringList{"/api/words/today", "/api/study/main-chapters"}));
        // The first two pills repeat the counts checked above, 2 new and 1 to review, and 待完成 goes
        // with todayDone() being false. The order is part of the check because whole lists are
        // compared.
        QCOMPARE(home.pillTexts(),
                 (QStringList{QStringLiteral("新学 2"), QStringLiteral("复习 1"), QStringLiteral("已累计 15"),
                              QStringLiteral("待完成")}));
    }

    // An unknown stored code is neither corrected nor replaced: level() returns it and the request
    // carries it. What is shown falls back to the CET6 wording, and segment -1 means that no
    // segment is highlighted. From 1 November there are 29 days left in the month plus 8 in
    // December, which gives 37.
    void storedStageOutsideTheFour()
    {
        CetWorld world(QDateTime(QDate(2029, 11, 1), QTime(9, 0)).toMSecsSinceEpoch());
        world.serveCourse();
        setStage(QStringLiteral("XYZ"));
        CetHomeController home;
        startAndLoad(home);
        QCOMPARE(home.level(), QStringLiteral("XYZ"));
        QCOMPARE(home.selectedSegment(), -1);
        QCOMPARE(home.stageLabel(), QStringLiteral("六级"));
        QCOMPARE(home.caption(), QStringLiteral("距离 CET-6 还有"));
        QCOMPARE(home.dayCount(), 37); // to 2029-12-08
        QCOMPARE(world.levelsSentTo(QStringLiteral("/api/words/today")), QStringList{"XYZ"});
    }

    // The countdown goes by calendar dates, not by spans of 24 hours. At 23:30 on 1 November the
    // target's midnight is 52 days and half an hour away, yet the count is 29 + 24 = 53. One hour
    // later the date is 2 November and the count drops to 52. No answer from the host is awaited,
    // since the count needs the stage and the clock alone.
    void countdownFollowsTheClock()
    {
        CetWorld world(QDateTime(QDate(2033, 11, 1), QTime(23, 30)).toMSecsSinceEpoch());
        world.serveCourse();
        setStage(QStringLiteral("KA"));
        CetHomeController home;
        home.start();
        QCOMPARE(home.dayCount(), 53);       // to 2033-12-24
        world.clock.advance(60 * 60 * 1000); // past midnight
        QCOMPARE(home.dayCount(), 52);
    }

    // The two flags span four cases: todayFails picks the endpoint that fails, and refused picks
    // between an envelope with code 500 and a connection dropped without an answer. The page has
    // to treat both kinds of failure alike.
    void failuresGiveZeroCountsAndNoChapters_data()
    {
        QTest::addColumn<bool>("todayFails");
        QTest::addColumn<bool>("refused");
        QTest::newRow("today refused") << true << true;
        QTest::newRow("today without an answer") << true << false;
        QTest::newRow("chapters refused") << false << true;
        QTest::newRow("chapters without an answer") << false << false;
    }
    void failuresGiveZeroCountsAndNoChapters()
    {
        QFETCH(bool, todayFails);
        QFETCH(bool, refused);
        CetWorld world;
        world.serveCourse();
        const QString path =
            todayFails ? QStringLiteral("/api/words/today") : QStringLiteral("/api/study/main-chapters");
        // Set after serveCourse() so that this handler takes the place of the working one for the
        // chosen path. The other endpoint keeps answering, which lets the checks below show that
        // one failure does not spoil the other half of the page.
        if (refused) {
            world.api().on("GET", path, [](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonValue(), 500, QStringLiteral("服务繁忙"));
            });
        } else {
            world.api().dropOn("GET", path);
        }
        CetHomeController home;
        QSignalSpy toasts(&home, &CetHomeController::toastShown);
        startAndLoad(home);
        // If today fails, the counts are 0, todayDone() is true because zero counts read as done,
        // and the chapters are still there. If the chapters fail, the count stays 2, the day is
        // not done and the list is empty. Both flags therefore follow todayFails directly.
        QCOMPARE(home.newCount(), todayFails ? 0 : 2);
        QCOMPARE(home.todayDone(), todayFails);
        QCOMPARE(home.chapterList().isEmpty(), !todayFails);
        QCOMPARE(toasts.size(), 0); // no message
    }

    void switchingStageStoresItAndReloads()
    {
        CetWorld world;
        world.serveCourse();
        setStage(QStringLiteral("CET4"));
        CetHomeController home;
        startAndLoad(home);
        home.toggleMainChapter(QStringLiteral("GRAMMAR"));
        QTRY_VERIFY(home.expandedLoaded());
        // Empties the log so that the counts below cover the switches alone. Without it the
        // requests of the first load and of the expanded chapter would be counted too.
        world.api().clearRequests();

        bm::test::waitFor(home.switchStage(QStringLiteral("CET4"))); // the selected one: nothing
        QCOMPARE(world.api().requests().size(), 0);
        QCOMPARE(home.expandedKey(), QStringLiteral("GRAMMAR"));

        // The task is kept rather than awaited at once, to show that the level and the segment
        // change before the call returns. The stored value is compared after the task has
        // finished, and the reload is waited for separately through loading().
        auto run = home.switchStage(QStringLiteral("KA"));
        QCOMPARE(home.level(), QStringLiteral("KA")); // at once
        QCOMPARE(home.selectedSegment(), 3);
        bm::test::waitFor(std::move(run));
        QCOMPARE(StorageUtil::cetStage(), QStringLiteral("KA"));
        QVERIFY(!home.hasExpanded());
        QVERIFY(!home.cachedLessons(QStringLiteral("GRAMMAR")));
        QTRY_VERIFY(!home.loading());
        QCOMPARE(home.chapterList().at(0).name, QStringLiteral("KA"));
        QCOMPARE(world.levelsSentTo(QStringLiteral("/api/words/today")), QStringList{"KA"});
        // The reload fetches today's words and the chapters but not the lessons of the chapter
        // that was open before. The switch has closed that chapter and emptied its cache, so its
        // lessons are requested again when it is next expanded.
        QCOMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 0);
        QVERIFY(world.haptics.events.contains(QStringLiteral("selection")));
    }

    // A load for the previous stage that answers after the switch changes
    // nothing, and a lessons answer for it does not fill the emptied cache.
    void lateAnswersOfAnotherStageAreDropped()
    {
        CetWorld world;
        world.serveCourse();
        setStage(QStringLiteral("CET4"));
        CetHomeController home;
        startAndLoad(home);
        // Two requests for CET4 are left hanging: the lessons of GRAMMAR here and the chapters
        // asked for by refresh() below. Waiting for each to arrive makes sure they were sent for
        // the old stage before the switch happens.
        world.api().stall("GET", QStringLiteral("/api/study/sub-chapters"));
        home.toggleMainChapter(QStringLiteral("GRAMMAR"));
        QTRY_COMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 1);
        world.api().stall("GET", QStringLiteral("/api/study/main-chapters"));
        home.refresh();
        QTRY_COMPARE(world.api().held().size(), 2);

        // Puts working handlers back so that the load for KA can finish. The two requests already
        // held are not answered by this; they stay open until the loop below replies to them.
        world.serveChapters();
        world.serveLessons();
        bm::test::waitFor(home.switchStage(QStringLiteral("KA")));
        QTRY_VERIFY(!home.loading());
        QCOMPARE(home.chapterList().at(0).name, QStringLiteral("KA"));

        // The held answers for CET4 arrive now.
        for (FakeResponder r : world.api().held()) {
            // A responder whose connection has been closed in the meantime is skipped. Both of the
            // others get the same chapter named OLD, which would appear at index 0 of the list, or
            // fill the GRAMMAR cache, if a late answer were taken over.
            if (r.isOpen())
                r.sendEnvelope(QJsonArray{CetWorld::chapter(QStringLiteral("OLD"), 1, 0)});
        }
        QTest::qWait(0);
        // The three chapter requests are the first load, the refresh() that was held and the load
        // for KA. The list is compared again after settle(), because that nothing changed cannot
        // be polled for: a QTRY check would pass at once, before a late answer had been handled.
        QTRY_COMPARE(world.count(QStringLiteral("/api/study/main-chapters")), 3);
        CetWorld::settle();
        QCOMPARE(home.chapterList().at(0).name, QStringLiteral("KA"));
        QVERIFY(!home.cachedLessons(QStringLiteral("GRAMMAR")));
    }

    void lessonsAreCachedPerChapter()
    {
        CetWorld world;
        world.serveCourse();
        CetHomeController home;
        startAndLoad(home);
        home.tapChapter(QStringLiteral("GRAMMAR"));
        QTRY_VERIFY(home.expandedLoaded());
        QCOMPARE(home.expandedLessons().size(), 2);
        home.tapChapter(QStringLiteral("GRAMMAR")); // collapse: no request
        QVERIFY(!home.hasExpanded());
        // The second expansion is checked with QVERIFY instead of a waiting macro: the lessons
        // must be there as soon as the tap returns, straight from the cache. The request count
        // staying at 1 confirms it.
        home.tapChapter(QStringLiteral("GRAMMAR"));
        QVERIFY(home.expandedLoaded());
        QCOMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 1);
        QCOMPARE(world.api()
                     .requestsTo(QStringLiteral("/api/study/sub-chapters"))
                     .at(0)
                     .query.queryItemValue(QStringLiteral("category")),
                 QStringLiteral("GRAMMAR"));

        // Opening another chapter closes this one.
        home.tapChapter(QStringLiteral("TENSE"));
        QCOMPARE(home.expandedKey(), QStringLiteral("TENSE"));
        // The cache is kept per chapter, so the lessons of GRAMMAR do not serve TENSE and a second
        // request goes out.
        QTRY_COMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 2);
    }

    // Two outcomes must stay apart: no cached entry, which means ask again, and a cached empty
    // list, which means the host has refused and the answer stands. expandedLoaded() is false for
    // the first and true for the second.
    void lessonsFailures()
    {
        CetWorld world;
        world.serveCourse();
        CetHomeController home;
        startAndLoad(home);

        // No usable answer: nothing stored, the next expansion asks again.
        world.api().on("GET", QStringLiteral("/api/study/sub-chapters"),
                       [](const FakeRequest &, FakeResponder r) { r.send(200, "not an envelope"); });
        home.tapChapter(QStringLiteral("GRAMMAR"));
        QTRY_COMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 1);
        CetWorld::settle();
        QTRY_VERIFY(!home.cachedLessons(QStringLiteral("GRAMMAR")));
        QVERIFY(!home.expandedLoaded());
        // This tap closes the chapter again. The next tap, after the handler has been changed, is
        // then an expansion and sends the second request; without this one it would merely
        // collapse the chapter.
        home.tapChapter(QStringLiteral("GRAMMAR"));

        // Refused: an empty list, kept until a forced reload.
        world.api().on("GET", QStringLiteral("/api/study/sub-chapters"), [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonValue(), 404, QStringLiteral("无"));
        });
        home.tapChapter(QStringLiteral("GRAMMAR"));
        QTRY_VERIFY(home.expandedLoaded());
        QCOMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 2);
        QVERIFY(home.expandedLessons().isEmpty());
        // Closing and reopening after the refusal leaves the count at 2, since the empty list
        // counts as loaded.
        home.tapChapter(QStringLiteral("GRAMMAR"));
        home.tapChapter(QStringLiteral("GRAMMAR"));
        QCOMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), 2);
    }

    // Tapping WORDS does not expand anything; it opens a sheet that asks how many words to study.
    // The request waits for the choice, so cancelling with -1 sends nothing and clears opening(),
    // which leaves the entry free for the next tap.
    void wordsChapterOpensCustomStudy()
    {
        CetWorld world;
        world.serveCourse();
        setStage(QStringLiteral("CET6"));
        CetHomeController home;
        startAndLoad(home);

        // Cancelled: no request.
        home.tapChapter(QStringLiteral("WORDS"));
        QVERIFY(!home.hasExpanded());
        QVERIFY(CetWorld::answerSheet(-1));
        QTRY_VERIFY(!home.opening());
        QCOMPARE(world.count(QStringLiteral("/api/words/custom")), 0);

        world.api().replyEnvelope("GET", QStringLiteral("/api/words/custom"),
                                  QJsonArray{CetWorld::word(5, QStringLiteral("alter"))});
        home.tapChapter(QStringLiteral("WORDS"));
        DialogRequest *sheet = nullptr;
        QTRY_VERIFY((sheet = DialogStack::instance()->top()) != nullptr);
        QCOMPARE(sheet->title(), QStringLiteral("自定义学单词"));
        QCOMPARE(sheet->message(), QStringLiteral("从「六级」词库抽词，未学的词优先，学过的词少抽"));
        QCOMPARE(sheet->items().size(), 3);
        // Index 1 is the second of the three items, and the request checked below shows that it
        // stands for count=20. The stage goes into the query as its code, CET6, while the page
        // title uses its label, 六级.
        QVERIFY(CetWorld::answerSheet(1));
        QTRY_COMPARE(world.router.stack().size(), 2);
        const FakeRequest sent = world.api().requestsTo(QStringLiteral("/api/words/custom")).at(0);
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("count")), QStringLiteral("20"));
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("level")), QStringLiteral("CET6"));
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        QCOMPARE(extra.value(QStringLiteral("title")).toString(), QStringLiteral("六级·自定义学"));
        QCOMPARE(extra.value(QStringLiteral("quizType")).toString(), QStringLiteral("choice"));
        // opening() covers the time the pushed page is on the stack, not just the request. The
        // page is therefore popped before waiting for it to clear.
        world.router.pop();
        QTRY_VERIFY(!home.opening());
    }

    // The envelope's code outranks its data: 500 with an empty list is a failed load, while 200
    // with the same list means the stage has no words. A null with 200 counts as a failure as
    // well. Only the dropped connection gives the network message; an HTTP 502 gives the general
    // one.
    void customStudyAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 500 << QByteArray("[]") << "加载失败，请稍后重试";
        QTest::newRow("no data") << 200 << QByteArray("null") << "加载失败，请稍后重试";
        QTest::newRow("no words") << 200 << QByteArray("[]") << "该阶段词库暂无单词";
        // No envelope at all still says why nothing opens.
        QTest::newRow("bad gateway") << -502 << QByteArray() << "加载失败，请稍后重试";
        QTest::newRow("dropped") << -1 << QByteArray() << "网络连接失败，请检查网络设置";
    }
    void customStudyAnswers()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, data);
        QFETCH(QString, toast);
        CetWorld world;
        world.serveCourse();
        // The rows with empty bytes also become an empty array here, but answerOrFail ignores the
        // data for negative codes. Only the row spelling out null yields a null value.
        const QJsonValue value = data == "null" ? QJsonValue() : QJsonValue(QJsonArray());
        world.api().on("GET", QStringLiteral("/api/words/custom"),
                       [code, value](const FakeRequest &, FakeResponder r) { answerOrFail(r, value, code); });
        CetHomeController home;
        QSignalSpy toasts(&home, &CetHomeController::toastShown);
        startAndLoad(home);
        home.openCustomStudy();
        QVERIFY(CetWorld::answerSheet(0));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), toast);
        QCOMPARE(world.router.stack().size(), 1);
        QTRY_VERIFY(!home.opening());
    }

    // Today's task: review words first, the stage's title; the return
    // refetches the shared holders and reloads the page.
    void todaysTaskPushesTheQuizAndReloadsOnReturn()
    {
        CetWorld world;
        world.serveCourse();
        setStage(QStringLiteral("CET4"));
        ProviderContainer *container = ProviderContainer::instance();
        // The watch is held for the whole slot, and the statistics request is counted once before
        // practice. After the return the count has to be 2, which shows that the shared holder was
        // fetched again.
        HolderWatch statistics = container->statisticsProvider()->watch();
        CetHomeController home;
        startAndLoad(home);
        QTRY_COMPARE(home.totalLearned(), 15);
        QTRY_COMPARE(world.count(QStringLiteral("/api/statistics/overview")), 1);
        // Taken after the first load, so the checks at the end compare against what had already
        // been sent: one more request for the stages and one more for today's words.
        const int stagesBefore = world.count(QStringLiteral("/api/words/stages"));
        const int todayBefore = world.count(QStringLiteral("/api/words/today"));

        home.startTodayTask();
        home.startTodayTask(); // a second tap while it opens: ignored
        QCOMPARE(world.router.stack().size(), 2);
        const RouteEntry &top = world.router.stack().last();
        QCOMPARE(top.location, QStringLiteral("/cet/practice"));
        const QVariantMap extra = top.state.extra.toMap();
        QCOMPARE(extra.value(QStringLiteral("level")).toString(), QStringLiteral("CET4"));
        QCOMPARE(extra.value(QStringLiteral("title")).toString(), QStringLiteral("四级·今日任务"));
        QCOMPARE(extra.value(QStringLiteral("quizType")).toString(), QStringLiteral("choice"));
        QStringList order;
        for (const QVariant &w : extra.value(QStringLiteral("words")).toList())
            order << w.toMap().value(QStringLiteral("word")).toString();
        // absorb is the one review word and comes ahead of the two new ones, in line with the
        // counts of 1 and 2 from the first load.
        QCOMPARE(order, (QStringList{"absorb", "abandon", "ability"}));
        QVERIFY(world.haptics.events.contains(QStringLiteral("medium")));

        world.router.pop();
        QTRY_COMPARE(world.count(QStringLiteral("/api/words/stages")), stagesBefore + 1);
        QTRY_COMPARE(world.count(QStringLiteral("/api/statistics/overview")), 2);
        QTRY_COMPARE(world.count(QStringLiteral("/api/words/today")), todayBefore + 1);
        QTRY_VERIFY(!home.opening());
    }

    // This entry works from the words already loaded. With an empty day the toast is there as soon
    // as the call returns, nothing is pushed and opening() stays false, so the checks need no
    // waiting.
    void sentenceFillAndEmptyDays()
    {
        CetWorld world;
        world.serveCourse();
        world.serveToday({}, {});
        CetHomeController home;
        QSignalSpy toasts(&home, &CetHomeController::toastShown);
        startAndLoad(home);
        home.openFillPractice();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("今天的词已学完，明天再来复习吧"));
        QCOMPARE(world.router.stack().size(), 1);
        QVERIFY(!home.opening());

        world.serveToday({CetWorld::word(1, QStringLiteral("abandon"))}, {});
        // New words on the host are not enough: the controller still holds the empty day until
        // loadAll() has finished. After that the same call pushes the page at once.
        bm::test::waitFor(home.loadAll());
        home.openFillPractice();
        QCOMPARE(world.router.stack().size(), 2);
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        QCOMPARE(extra.value(QStringLiteral("title")).toString(), QStringLiteral("基础·句子填空"));
        QCOMPARE(extra.value(QStringLiteral("quizType")).toString(), QStringLiteral("fill"));
        world.router.pop();
        QTRY_VERIFY(!home.opening());
    }

    // Twenty is the limit sent in the query, not the number of words served: the first row answers
    // with three, and the page must get those three. The refused row also carries three words,
    // which shows that the code is looked at before the data.
    void mixedQuiz_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("twenty words") << 200 << 3 << QString() << true;
        QTest::newRow("empty pool") << 200 << 0 << "今天的词已学完，明天再来复习吧" << false;
        QTest::newRow("refused") << 403 << 3 << "加载失败，请稍后重试" << false;
        QTest::newRow("bad gateway") << -502 << 3 << "加载失败，请稍后重试" << false;
        QTest::newRow("dropped") << -1 << 3 << "网络连接失败，请检查网络设置" << false;
    }
    void mixedQuiz()
    {
        QFETCH(int, code);
        QFETCH(int, words);
        QFETCH(QString, toast);
        QFETCH(bool, pushed);
        CetWorld world;
        world.serveCourse();
        QJsonArray pool;
        // For three words this gives the ids 1 to 3 with the texts w0 to w2. For none the pool
        // stays an empty array, which is a valid answer and leads to the message about today's
        // words.
        for (int i = 0; i < words; ++i)
            pool.append(CetWorld::word(i + 1, QStringLiteral("w%1").arg(i)));
        world.api().on("GET", QStringLiteral("/api/words/quiz-pool"),
                       [pool, code](const FakeRequest &, FakeResponder r) { answerOrFail(r, pool, code); });
        CetHomeController home;
        QSignalSpy toasts(&home, &CetHomeController::toastShown);
        startAndLoad(home);
        home.openMixedQuiz();
        home.openMixedQuiz(); // ignored while the first opens
        if (pushed) {
            QTRY_COMPARE(world.router.stack().size(), 2);
            const QVariantMap extra = world.router.stack().last().state.extra.toMap();
            QCOMPARE(extra.value(QStringLiteral("title")).toString(), QStringLiteral("基础·综合测验"));
            QCOMPARE(extra.value(QStringLiteral("quizType")).toString(), QStringLiteral("mixed"));
            QCOMPARE(extra.value(QStringLiteral("words")).toList().size(), words);
            world.router.pop();
        } else {
            QTRY_COMPARE(toasts.size(), 1);
            QCOMPARE(toasts.at(0).at(0).toString(), toast);
        }
        QTRY_VERIFY(!home.opening());
        // One request (a dropped connection may be sent once more).
        if (code == -1)
            QVERIFY(world.count(QStringLiteral("/api/words/quiz-pool")) >= 1);
        else
            QCOMPARE(world.count(QStringLiteral("/api/words/quiz-pool")), 1);
        const FakeRequest sent = world.api().requestsTo(QStringLiteral("/api/words/quiz-pool")).at(0);
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("20"));
    }

    // The page is on the stack when the call returns, so nothing has to be loaded first. It
    // receives the stage's code KA rather than a label.
    void speakingPushesTheStage()
    {
        CetWorld world;
        world.serveCourse();
        setStage(QStringLiteral("KA"));
        CetHomeController home;
        startAndLoad(home);
        home.openSpeaking();
        QCOMPARE(world.router.stack().last().location, QStringLiteral("/cet/speaking"));
        QCOMPARE(world.router.stack().last().state.extra.toMap().value(QStringLiteral("level")).toString(),
                 QStringLiteral("KA"));
    }

    // A plain true from the closed page is the one result here that means the lesson was learnt.
    // Both false and an invalid QVariant, as when the page closes without a result, leave the
    // lists alone.
    void learntLessonReloadsLessonsAndChapters_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("learnt") << QVariant(true) << true;
        QTest::newRow("back without marking") << QVariant(false) << false;
        QTest::newRow("closed another way") << QVariant() << false;
    }
    void learntLessonReloadsLessonsAndChapters()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, reloads);
        CetWorld world;
        world.serveCourse();
        CetHomeController home;
        startAndLoad(home);
        home.tapChapter(QStringLiteral("GRAMMAR"));
        QTRY_VERIFY(home.expandedLoaded());
        const int subBefore = world.count(QStringLiteral("/api/study/sub-chapters"));
        const int mainBefore = world.count(QStringLiteral("/api/study/main-chapters"));
        const int todayBefore = world.count(QStringLiteral("/api/words/today"));

        // The argument is a position in the expanded chapter's lessons, not an id: index 1 opens
        // lesson 102. The chapter must therefore be expanded and loaded first.
        home.openLesson(1);
        home.openLesson(0); // ignored while the first opens
        QCOMPARE(world.router.stack().size(), 2);
        QCOMPARE(world.router.stack().last().location, QStringLiteral("/cet/lesson/102"));
        world.router.pop(result);
        QTRY_VERIFY(!home.opening());
        if (reloads) {
            QTRY_COMPARE(world.count(QStringLiteral("/api/study/main-chapters")), mainBefore + 1);
            // Compared without waiting, right after the chapters request has been seen. This holds
            // the controller to asking for the lessons no later than the chapters; the opposite
            // order could fail here.
            QCOMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), subBefore + 1);
        } else {
            CetWorld::settle();
            QCOMPARE(world.count(QStringLiteral("/api/study/main-chapters")), mainBefore);
            QCOMPARE(world.count(QStringLiteral("/api/study/sub-chapters")), subBefore);
        }
        // A learnt lesson does not touch today's words, so this count stays the same in all three
        // rows, unlike the return from today's task.
        QCOMPARE(world.count(QStringLiteral("/api/words/today")), todayBefore);
    }

    // The rows sit on both sides of each limit. Wide starts at 760 itself, and compact means below
    // 340. Pills wrap below 300 and capsules stack below 320, and both also do so once the text
    // scale passes 1.15, however wide the space: 500 with 1.16 still wraps.
    void layoutRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("holds");
        QTest::newRow("760 is wide") << "wide" << 760.0 << 1.0 << true;
        QTest::newRow("759.5 is narrow") << "wide" << 759.5 << 1.0 << false;
        QTest::newRow("a 340 card is not compact") << "compact" << 340.0 << 1.0 << false;
        QTest::newRow("339 is compact") << "compact" << 339.0 << 1.0 << true;
        QTest::newRow("pills at 300 share a row") << "pills" << 300.0 << 1.15 << false;
        QTest::newRow("pills below 300 wrap") << "pills" << 299.0 << 1.0 << true;
        QTest::newRow("pills wrap with large text") << "pills" << 500.0 << 1.16 << true;
        QTest::newRow("capsules at 320 share a row") << "capsules" << 320.0 << 1.15 << false;
        QTest::newRow("capsules stack with large text") << "capsules" << 320.0 << 1.16 << true;
        QTest::newRow("capsules below 320 stack") << "capsules" << 319.0 << 1.0 << true;
    }
    void layoutRules()
    {
        QFETCH(QString, rule);
        QFETCH(double, width);
        QFETCH(double, scale);
        QFETCH(bool, holds);
        bool got = false;
        // The names are matched against the data rows, and whatever is not wide, compact or pills
        // falls through to the capsules rule. A new rule needs its own branch here, or its rows
        // will test the wrong function.
        if (rule == QLatin1String("wide"))
            got = CetHomeController::isWideLayout(width);
        else if (rule == QLatin1String("compact"))
            got = CetHomeController::isCompactHero(width);
        else if (rule == QLatin1String("pills"))
            got = CetHomeController::pillsWrap(width, scale);
        else
            got = CetHomeController::capsulesStack(width, scale);
        QCOMPARE(got, holds);
    }
};

// The include after this line brings in the moc output. It is needed because the Q_OBJECT class is
// defined in this source file rather than in a header.
QTEST_MAIN(TestCetHome)
#include "tst_home.moc"
