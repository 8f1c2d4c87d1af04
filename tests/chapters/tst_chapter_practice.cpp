// The chapter list: what one answer shows, the taps on its rows, and both
// generation flows polled on the fake clock (5 s after each answer, at most
// 60 polls a phase), with refused requests, bad poll answers and polls that
// run out.

#include "chapter_world.h"
#include "screens/course/chapter_practice_state.h"
#include "screens/course/chapter_question_state.h"
#include "utils/poll_loop.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The data of a notes answer, used for the POST that starts the notes as well as for the GET that
// polls them.
QJsonObject notes(const QString &status)
{
    return QJsonObject{{QStringLiteral("status"), status}};
}

// Unpacks the list the state exposes as variants. QVariant::value gives a default-built ChapterRow
// when a variant holds another type, so such a mistake shows up as wrong fields and not as a
// missing row.
QList<ChapterRow> rowsOf(const ChapterPracticeScreenState &state)
{
    QList<ChapterRow> rows;
    for (const QVariant &v : state.chaptersValue())
        rows << v.value<ChapterRow>();
    return rows;
}

} // namespace

// Each test builds its own ChapterWorld, registers the answers and then calls started(), which
// sends the first GET of the list. That load is request 1 in the counts below, so the first poll
// of a bank flow is request 2. The world is declared before the state and therefore destroyed
// after it. Toast spies are attached after started() and do not see what the load emits.
class TestChapterPractice : public QObject
{
    Q_OBJECT

private:
    // Returns a state whose first load is over. The world parameter is unused in the body; it
    // makes the caller have a world, with its answers registered, before start() sends a request.
    std::unique_ptr<ChapterPracticeScreenState> started(ChapterWorld &)
    {
        auto state = std::make_unique<ChapterPracticeScreenState>();
        state->setCourseIdValue(ChapterWorld::kCourse);
        state->start();
        // QTRY_VERIFY leaves the enclosing function with a plain return on failure, which would
        // not compile in a function that returns a pointer. The lambda takes that return; after a
        // failed wait the test is marked failed but the state is still returned.
        [&] { QTRY_VERIFY(!state->loading()); }();
        ChapterWorld::idle();
        return state;
    }

private Q_SLOTS:
    // The badge is the chapter number until the chapter is done. Then it is the score, 9 of 12
    // giving "9/12", or a check mark when the answer has no counts. Of the statuses listed, READY
    // alone makes a row ready.
    void rows_data()
    {
        QTest::addColumn<QJsonObject>("chapter");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("ready");
        QJsonObject done = ChapterWorld::chapter(2, "READY");
        done.insert("done", true);
        done.insert("correctCount", 9);
        done.insert("totalQuestions", 12);
        // Done without correctCount and totalQuestions: the status line must drop the score as
        // well and not show zeros.
        QJsonObject doneNoCounts = ChapterWorld::chapter(3, "READY");
        doneNoCounts.insert("done", true);
        QJsonObject counted = ChapterWorld::chapter(4, "READY");
        counted.insert("questionCount", 10);
        QTest::newRow("no status") << ChapterWorld::chapter(1, "") << "1"
                                   << "未生成" << false;
        // Without a questionCount the line falls back to 12 questions; the next row sends 10 and
        // must show 10.
        QTest::newRow("ready without count") << ChapterWorld::chapter(5, "READY") << "5"
                                             << "12 道题 · 未开始" << true;
        QTest::newRow("ready with count") << counted << "4"
                                          << "10 道题 · 未开始" << true;
        QTest::newRow("done") << done << "9/12"
                              << "已完成 · 正确 9/12" << true;
        QTest::newRow("done without counts") << doneNoCounts << "✓"
                                             << "已完成" << true;
        QTest::newRow("generating") << ChapterWorld::chapter(6, "GENERATING") << "6"
                                    << "题库生成中…" << false;
        QTest::newRow("failed") << ChapterWorld::chapter(7, "FAILED") << "7"
                                << "生成失败，请重新生成" << false;
        // A status the screen has no text for reads like no status at all: not generated and not
        // ready.
        QTest::newRow("other") << ChapterWorld::chapter(8, "QUEUED") << "8"
                               << "未生成" << false;
    }
    void rows()
    {
        QFETCH(QJsonObject, chapter);
        QFETCH(QString, badge);
        QFETCH(QString, statusLine);
        QFETCH(bool, ready);
        ChapterWorld world;
        // 37.9 must show as "37%": the percent is cut down to a whole number, as rounding would
        // give 38.
        world.api().replyEnvelope("GET", ChapterWorld::practicePath(), ChapterWorld::overview({chapter}, 37.9));
        auto state = started(world);
        QCOMPARE(state->percentText(), QStringLiteral("37%"));
        const QList<ChapterRow> rows = rowsOf(*state);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).badge, badge);
        QCOMPARE(rows.at(0).statusLine, statusLine);
        QCOMPARE(rows.at(0).ready, ready);
    }

    // Taps on rows that are not ready each give a toast of their own and open no quiz; the READY
    // row opens one. The percent of 140 is out of range on purpose, and the progress ratio must
    // stop at 1.0.
    void generateControlAndTaps()
    {
        ChapterWorld world;
        world.api().replyEnvelope(
            "GET", ChapterWorld::practicePath(),
            ChapterWorld::overview({ChapterWorld::chapter(1, ""), ChapterWorld::chapter(2, "GENERATING"),
                                    ChapterWorld::chapter(3, "FAILED"), ChapterWorld::chapter(4, "READY")},
                                   140));
        auto state = started(world);
        QVERIFY(state->materialReady());
        // Chapters 1 and 3, without a status and FAILED, still need a bank, so the control shows
        // although chapter 2 is generating.
        QVERIFY(state->showGenerate());
        QCOMPARE(state->progressRatio(), 1.0);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        for (int i = 0; i < 3; ++i)
            state->tapChapter(i);
        QCOMPARE(ScreenWorld::toasts(toasts),
                 (QStringList{"先点右上角「生成题库」", "该章节题库正在生成，请稍候",
                              "生成失败，点右上角「生成题库」重试"}));
        QVERIFY(!state->quiz());
        // Taps take the zero-based row, while the quiz reports the chapterIndex of the answer: row
        // 3 holds chapter 4.
        state->tapChapter(3);
        QVERIFY(state->quiz());
        QCOMPARE(state->quiz()->chapterIndex(), 4);
        QCOMPARE(state->quiz()->title(), QStringLiteral("第4章"));
        // One light haptic for four taps: the refused ones must not add any.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("light")});
        ChapterWorld::idle();
        state->quiz()->close();
        QVERIFY(!state->quiz());
    }

    // READY and GENERATING chapters both count as having nothing to start, so one of each hides
    // the control.
    void noGenerateControlWhenAllReadyOrGenerating()
    {
        ChapterWorld world;
        world.api().replyEnvelope(
            "GET", ChapterWorld::practicePath(),
            ChapterWorld::overview({ChapterWorld::chapter(1, "READY"), ChapterWorld::chapter(2, "GENERATING")}));
        auto state = started(world);
        QVERIFY(!state->showGenerate());
    }

    // Three ways to get no list: success with null data, HTTP 200 whose envelope carries code 500,
    // and HTTP 503 with an empty body. In all of them loading must still end, or started() fails
    // its wait.
    void loadWithoutDataOrFailing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200,"message":"ok","data":null})");
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":500,"message":"忙","data":null})");
        QTest::newRow("down") << 503 << QByteArray();
    }
    void loadWithoutDataOrFailing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ChapterWorld world;
        world.api().replyStatus("GET", ChapterWorld::practicePath(), status, body);
        auto state = started(world);
        QVERIFY(!state->materialReady());
        QCOMPARE(state->percentText(), QStringLiteral("0%"));
        QVERIFY(state->chaptersValue().isEmpty());
    }

    // _generate: a poll 5 s after each answer; the first answer without a
    // generating chapter ends it with the notice.
    void generatePollsUntilNothingGenerates()
    {
        ChapterWorld world;
        // Request 1 is the load, 2 and 3 are polls that still generate, and 4 is the poll that
        // ends the flow. From request 2 on the material status is NONE while the load said READY,
        // which shows whether a poll overwrites it.
        world.serveOverview([](int n) -> QJsonValue {
            if (n == 1)
                return ChapterWorld::overview({ChapterWorld::chapter(1, "NONE")}, 10);
            if (n <= 3)
                return ChapterWorld::overview({ChapterWorld::chapter(1, "GENERATING")}, 10, "NONE");
            return ChapterWorld::overview({ChapterWorld::chapter(1, "READY")}, 12, "NONE");
        });
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateBanks();
        // The second call comes while the flow is running and must be ignored; the single POST
        // counted below proves it.
        state->generateBanks();
        QVERIFY(state->generating());
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::generatePath()), 1);
        // One millisecond short of the interval: the count must still be 1, the load alone. The
        // next poll() then moves the clock past the mark.
        world.clock.advance(4999);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), 1);
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QCOMPARE(rowsOf(*state).at(0).statusLine, QStringLiteral("题库生成中…"));
        QVERIFY(state->materialReady()); // this flow leaves it as it was
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        // The third poll reads READY, so generating drops and the percent moves from 10 to 12.
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QVERIFY(!state->generating());
        QCOMPARE(state->percentText(), QStringLiteral("12%"));
        QCOMPARE(ScreenWorld::toasts(toasts),
                 (QStringList{"正在生成章节题库，每章 12 题，约需 1~3 分钟", "章节题库生成完成"}));
        // Sixty seconds would hold twelve more intervals; the count stays at 4, the load and three
        // polls.
        world.clock.advance(60000);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), 4);
    }

    // A refused or failed generate request ends the flow at once: an error
    // toast and no poll.
    void refusedGenerateSendsNoPoll_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused with reason")
            << 200 << QByteArray(R"({"code":400,"message":"请先生成课程讲义","data":null})") << "请先生成课程讲义 !";
        QTest::newRow("refused without reason")
            << 200 << QByteArray(R"({"code":400,"message":"","data":null})") << "触发生成失败，请重试 !";
        QTest::newRow("server error") << 500 << QByteArray("x") << "触发生成失败，请重试 !";
    }
    void refusedGenerateSendsNoPoll()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        ChapterWorld world;
        world.api().replyEnvelope("GET", ChapterWorld::practicePath(),
                                  ChapterWorld::overview({ChapterWorld::chapter(1, "FAILED")}));
        world.api().replyStatus("POST", ChapterWorld::generatePath(), status, body);
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateBanks();
        QTRY_VERIFY(!state->generating());
        // Time for six polls, so a flow that had gone on would raise the count above the one load.
        world.clock.advance(30000);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), 1);
        // The error is the sole toast, so the notice that generation has begun must wait until the
        // request has been accepted.
        QCOMPARE(ScreenWorld::toasts(toasts), QStringList{toast});
        QCOMPARE(rowsOf(*state).at(0).statusLine, QStringLiteral("生成失败，请重新生成"));
    }

    // A poll answered without data, refused or failing counts and changes
    // nothing: the list stays and no completion is announced.
    void badPollAnswersChangeNothing()
    {
        ChapterWorld world;
        // Requests 2 and 3 are the bad polls: null data, then a chapters array that holds a number
        // where an object belongs. Request 4 is the first usable poll and has both chapters READY.
        world.serveOverview([](int n) -> QJsonValue {
            if (n == 1)
                return ChapterWorld::overview({ChapterWorld::chapter(1, "NONE"), ChapterWorld::chapter(2, "NONE")}, 30);
            if (n == 2)
                return QJsonValue(QJsonValue::Undefined); // data null
            if (n == 3)
                return QJsonObject{{"chapters", QJsonArray{1}}}; // unreadable
            return ChapterWorld::overview({ChapterWorld::chapter(1, "READY"), ChapterWorld::chapter(2, "READY")}, 30);
        });
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateBanks();
        QVERIFY(ChapterWorld::idle());
        // An answer without data also names no generating chapter. If it were read as an empty
        // list, the rows would vanish and the flow would announce completion here.
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QCOMPARE(rowsOf(*state).size(), 2);
        QVERIFY(state->generating());
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QCOMPARE(rowsOf(*state).size(), 2);
        // Bad answers use up the poll limit like good ones, so a server that keeps sending them
        // cannot hold the flow open for ever.
        QCOMPARE(state->poll()->counted(), 2);
        // The one toast so far is the starting notice.
        QCOMPARE(ScreenWorld::toasts(toasts).size(), 1);
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QVERIFY(!state->generating());
        QCOMPARE(ScreenWorld::toasts(toasts).last(), QStringLiteral("章节题库生成完成"));
    }

    // A poll that gets no answer ends the flow with its error toast, at
    // once and without asking again.
    void generatePollWithoutAnswerSaysSo()
    {
        ChapterWorld world;
        auto polls = std::make_shared<int>(0);
        // Counts every GET of the list, retries included: 1 is the load, 2 a poll that still
        // generates, and from 3 on the connection is dropped. Testing for exactly 3 would let a
        // retry get an answer and hide the failure.
        world.api().on("GET", ChapterWorld::practicePath(), [polls](const FakeRequest &, FakeResponder r) {
            if (++*polls >= 3)
                r.drop(); // and every retry after it
            else
                r.sendEnvelope(ChapterWorld::overview({ChapterWorld::chapter(1, *polls == 1 ? "NONE" : "GENERATING")}));
        });
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateBanks();
        QVERIFY(ChapterWorld::idle());
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QVERIFY(state->generating());
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QVERIFY(!state->generating());
        QCOMPARE(ScreenWorld::toasts(toasts).last(), QStringLiteral("触发生成失败，请重试 !"));
        QCOMPARE(rowsOf(*state).size(), 1); // the list keeps its last chapters
        // Taken from the counter and not written as a number, because retries of the dropped
        // request may add to it. What matters is that four further intervals leave it unchanged.
        const int asked = world.api().countTo(ChapterWorld::practicePath());
        world.clock.advance(20000);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), asked);
    }

    // The one-tap road: a notes poll or a bank poll without an answer ends
    // it with "生成失败，请稍后重试".
    void generateAllPollWithoutAnswerSaysSo_data()
    {
        // The flag picks which phase loses its connection; the other phase is answered normally.
        QTest::addColumn<bool>("inNotes");
        QTest::newRow("notes phase") << true;
        QTest::newRow("bank phase") << false;
    }
    void generateAllPollWithoutAnswerSaysSo()
    {
        QFETCH(bool, inNotes);
        ChapterWorld world;
        auto banks = std::make_shared<int>(0);
        // Request 1 is the load and must be answered in both rows, so drops start at request 2,
        // the first bank poll.
        world.api().on("GET", ChapterWorld::practicePath(), [banks, inNotes](const FakeRequest &, FakeResponder r) {
            if (++*banks >= 2 && !inNotes)
                r.drop(); // and every retry after it
            else
                r.sendEnvelope(ChapterWorld::overview({}, 0, "NONE"));
        });
        auto notesPolls = std::make_shared<int>(0);
        // The first notes poll says GENERATING. The second is dropped in the notes row and says
        // READY in the bank row, which lets the flow move on.
        world.api().on("GET", ChapterWorld::notesPath(), [notesPolls, inNotes](const FakeRequest &, FakeResponder r) {
            if (++*notesPolls >= 2 && inNotes)
                r.drop(); // and every retry after it
            else
                r.sendEnvelope(notes(*notesPolls < 2 ? "GENERATING" : "READY"));
        });
        world.api().replyEnvelope("POST", ChapterWorld::notesPath(), notes("GENERATING"));
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateAll();
        QVERIFY(ChapterWorld::idle());
        QVERIFY(world.poll(ChapterWorld::notesPath()));
        QVERIFY(world.poll(ChapterWorld::notesPath()));
        if (!inNotes) {
            // The bank request follows from the READY answer, so it is waited for. Polling the
            // list before it has been accepted would move the clock with no bank poll due.
            QTRY_COMPARE(world.api().countTo(ChapterWorld::generatePath()), 1);
            QVERIFY(ChapterWorld::idle());
            QVERIFY(world.poll(ChapterWorld::practicePath()));
        }
        QVERIFY(!state->generating());
        QCOMPARE(ScreenWorld::toasts(toasts).last(), QStringLiteral("生成失败，请稍后重试 !"));
        // A failure in the notes phase must not start the banks: 0 requests there, 1 in the bank
        // row.
        QCOMPARE(world.api().countTo(ChapterWorld::generatePath()), inNotes ? 0 : 1);
        const int asked = world.api().countTo(ChapterWorld::notesPath());
        world.clock.advance(30000);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::notesPath()), asked); // no poll after the failure
    }

    // 60 polls that all still generate: the flow ends silently.
    void generateRunsOutSilently()
    {
        ChapterWorld world;
        world.serveOverview([](int n) -> QJsonValue {
            return ChapterWorld::overview({ChapterWorld::chapter(1, n == 1 ? "NONE" : "GENERATING")});
        });
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateBanks();
        QVERIFY(ChapterWorld::idle());
        // Uses up the whole limit. The message gives the index of the poll that failed, since all
        // sixty share one line.
        for (int i = 0; i < ChapterPracticeScreenState::pollLimit; ++i)
            QVERIFY2(world.poll(ChapterWorld::practicePath()), qPrintable(QString::number(i)));
        QVERIFY(!state->generating());
        world.clock.advance(20000);
        QVERIFY(ChapterWorld::idle());
        // One load and 60 polls. The literal pins the value of pollLimit, which the loop above
        // would follow wherever it went.
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), 1 + 60);
        // Just the starting notice: running out brings neither a success nor an error toast.
        QCOMPARE(ScreenWorld::toasts(toasts).size(), 1);
    }

    // The one-tap road: notes first, then the banks; the list appears with
    // the first answer that reports the notes.
    void generateAllWalksBothPhases()
    {
        ChapterWorld world;
        // The load reports no notes. Request 2, the first bank poll, brings READY notes with a
        // generating chapter, and request 3 has the chapter READY and ends the flow.
        world.serveOverview([](int n) -> QJsonValue {
            if (n == 1)
                return ChapterWorld::overview({}, 0, "NONE");
            if (n == 2)
                return ChapterWorld::overview({ChapterWorld::chapter(1, "GENERATING")}, 0, "READY");
            return ChapterWorld::overview({ChapterWorld::chapter(1, "READY")}, 0, "READY");
        });
        auto notesPolls = std::make_shared<int>(0);
        world.api().on("GET", ChapterWorld::notesPath(), [notesPolls](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(notes(++*notesPolls < 2 ? "GENERATING" : "READY"));
        });
        world.api().replyEnvelope("POST", ChapterWorld::notesPath(), notes("GENERATING"));
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QVERIFY(!state->materialReady());
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateAll();
        // Both flows share one running state, so this call must do nothing. Had it started a flow,
        // its POST would show in the zero count after the first notes poll.
        state->generateBanks();
        QVERIFY(ChapterWorld::idle());
        QVERIFY(world.poll(ChapterWorld::notesPath()));
        QCOMPARE(world.api().countTo(ChapterWorld::generatePath()), 0);
        // The second notes poll says READY, and that answer alone triggers the bank request.
        QVERIFY(world.poll(ChapterWorld::notesPath()));
        QTRY_COMPARE(world.api().countTo(ChapterWorld::generatePath()), 1);
        QVERIFY(ChapterWorld::idle());
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        // Here a bank poll does update the material status, unlike in the flow of generateBanks(),
        // which leaves it alone.
        QVERIFY(state->materialReady());
        QVERIFY(state->generating());
        QVERIFY(world.poll(ChapterWorld::practicePath()));
        QVERIFY(!state->generating());
        // The comparison is with the complete list: this road has no starting notice, and the
        // ignored generateBanks() call left no toast either.
        QCOMPARE(ScreenWorld::toasts(toasts), QStringList{"讲义与章节题库已就绪，开始学习吧"});
        QCOMPARE(world.haptics.events, QStringList{"light"});
    }

    // FAILED is a proper answer about the notes and has its own text, different from the one for a
    // poll that gets no answer. Two polls say GENERATING and the third FAILED; the flow must stop
    // there and request no banks.
    void generateAllNotesFailAtThirdPoll()
    {
        ChapterWorld world;
        world.api().replyEnvelope("GET", ChapterWorld::practicePath(), ChapterWorld::overview({}, 0, "NONE"));
        auto notesPolls = std::make_shared<int>(0);
        world.api().on("GET", ChapterWorld::notesPath(), [notesPolls](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(notes(++*notesPolls < 3 ? "GENERATING" : "FAILED"));
        });
        world.api().replyEnvelope("POST", ChapterWorld::notesPath(), notes("GENERATING"));
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateAll();
        QVERIFY(ChapterWorld::idle());
        for (int i = 0; i < 3; ++i)
            QVERIFY(world.poll(ChapterWorld::notesPath()));
        QVERIFY(!state->generating());
        world.clock.advance(30000);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::notesPath()), 3 + 1); // the POST shares the path
        QCOMPARE(world.api().countTo(ChapterWorld::generatePath()), 0);
        QCOMPARE(ScreenWorld::toasts(toasts), QStringList{"讲义生成失败，请稍后重试 !"});
        QVERIFY(!state->materialReady());
    }

    // The two requests of the road refused in turn. The notes refusal has a server message, which
    // is shown; the bank request fails with a 502 and no readable envelope, which gives the
    // general text.
    void generateAllRefused_data()
    {
        QTest::addColumn<bool>("notesRefused");
        QTest::newRow("notes request") << true;
        QTest::newRow("bank request") << false;
    }
    void generateAllRefused()
    {
        QFETCH(bool, notesRefused);
        ChapterWorld world;
        world.api().replyEnvelope("GET", ChapterWorld::practicePath(), ChapterWorld::overview({}, 0, "NONE"));
        world.api().replyEnvelope("GET", ChapterWorld::notesPath(), notes("READY"));
        if (notesRefused)
            world.api().replyEnvelope("POST", ChapterWorld::notesPath(), QJsonValue(), 429, "今日生成次数已用完");
        else
            world.api().replyEnvelope("POST", ChapterWorld::notesPath(), notes("GENERATING"));
        // Registered for both rows but reached in the bank row alone, as refused notes end the
        // flow before it.
        world.api().replyStatus("POST", ChapterWorld::generatePath(), 502, "bad gateway");
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateAll();
        QVERIFY(ChapterWorld::idle());
        // After refused notes no poll is sent, so poll() would wait out its time and return false.
        if (!notesRefused)
            QVERIFY(world.poll(ChapterWorld::notesPath()));
        QTRY_VERIFY(!state->generating());
        world.clock.advance(30000);
        QVERIFY(ChapterWorld::idle());
        // Neither row gets as far as a bank poll, so the load is the one GET of the list.
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), 1);
        QCOMPARE(ScreenWorld::toasts(toasts),
                 QStringList{notesRefused ? QStringLiteral("今日生成次数已用完 !")
                                          : QStringLiteral("生成失败，请稍后重试 !")});
    }

    // A bank phase still generating after its 60th poll ends without the
    // success notice; the list shows the chapter still generating.
    void generateAllBankPhaseRunsOut()
    {
        ChapterWorld world;
        // One READY chapter beside a generating one: a single chapter still at work must keep the
        // phase going.
        world.serveOverview([](int n) -> QJsonValue {
            if (n == 1)
                return ChapterWorld::overview({}, 0, "NONE");
            return ChapterWorld::overview({ChapterWorld::chapter(1, "READY"), ChapterWorld::chapter(2, "GENERATING")},
                                          0, "READY");
        });
        world.api().replyEnvelope("GET", ChapterWorld::notesPath(), notes("READY"));
        world.api().replyEnvelope("POST", ChapterWorld::notesPath(), notes("GENERATING"));
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        QSignalSpy toasts(state.get(), &ChapterPracticeScreenState::toastShown);
        state->generateAll();
        QVERIFY(ChapterWorld::idle());
        QVERIFY(world.poll(ChapterWorld::notesPath()));
        QTRY_COMPARE(world.api().countTo(ChapterWorld::generatePath()), 1);
        QVERIFY(ChapterWorld::idle());
        // The notes poll before this must not count towards the limit. With one limit for both
        // phases the flow would end after 59 bank polls, and the last poll() here would fail.
        for (int i = 0; i < ChapterPracticeScreenState::pollLimit; ++i)
            QVERIFY(world.poll(ChapterWorld::practicePath()));
        QVERIFY(!state->generating());
        // No toast at all, as this road does not announce its start and running out is silent.
        QVERIFY(toasts.isEmpty());
        QCOMPARE(rowsOf(*state).at(1).statusLine, QStringLiteral("题库生成中…"));
    }

    // Closing the screen mid-flow ends the flow at its next step, silently.
    void closingEndsTheFlow()
    {
        ChapterWorld world;
        world.api().replyEnvelope("GET", ChapterWorld::practicePath(),
                                  ChapterWorld::overview({ChapterWorld::chapter(1, "NONE")}));
        world.api().replyEnvelope("POST", ChapterWorld::generatePath(), QJsonObject{});
        auto state = started(world);
        state->generateBanks();
        QVERIFY(ChapterWorld::idle());
        // Makes sure the flow is between two polls when the screen goes; otherwise the check below
        // would pass without testing anything.
        QVERIFY(state->poll()->isRunning());
        // Destroys the state while its next poll is pending. The clock then passes six intervals,
        // and a loop that outlived its owner would send another GET.
        state.reset();
        world.clock.advance(30000);
        QVERIFY(ChapterWorld::idle());
        QCOMPARE(world.api().countTo(ChapterWorld::practicePath()), 1);
    }

    // A graded quiz reloads the list while the quiz still shows its result.
    void gradedQuizReloadsTheList()
    {
        ChapterWorld world;
        // The score and the 25 percent come with the second list answer, so they are tied to a
        // reload and not to the first load.
        world.serveOverview([](int n) -> QJsonValue {
            QJsonObject c = ChapterWorld::chapter(1, "READY");
            if (n > 1) {
                c.insert("done", true);
                c.insert("correctCount", 1);
                c.insert("totalQuestions", 1);
            }
            return ChapterWorld::overview({c}, n > 1 ? 25 : 0);
        });
        world.api().replyEnvelope(
            "GET", ChapterWorld::questionsPath(1),
            QJsonObject{{"questions", QJsonArray{QJsonObject{{"stem", "q"}, {"options", QJsonArray{"a", "b"}}}}}});
        world.api().replyEnvelope("POST", ChapterWorld::submitPath(1),
                                  QJsonObject{{"correctCount", 1}, {"totalCount", 1}, {"coursePercent", 25}});
        auto state = started(world);
        state->tapChapter(0);
        ChapterQuestionScreenState *quiz = state->quiz();
        QVERIFY(quiz);
        // The questions arrive asynchronously, and there is nothing to choose from before they are
        // in.
        QTRY_VERIFY(!quiz->loading());
        quiz->choose(0, 1);
        quiz->submit();
        QTRY_VERIFY(quiz->hasResult());
        // The reload runs after the result is in, so the new percent has to be waited for.
        QTRY_COMPARE(state->percentText(), QStringLiteral("25%"));
        QCOMPARE(rowsOf(*state).at(0).badge, QStringLiteral("1/1"));
        // Compares the pointer: the reload must keep the same quiz object, not close it or put a
        // new one in its place.
        QCOMPARE(state->quiz(), quiz);
    }
};

// Supplies main() and runs the private slots as tests, with each _data slot filling the rows of
// the test it is named after. The .moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(TestChapterPractice)
#include "tst_chapter_practice.moc"
