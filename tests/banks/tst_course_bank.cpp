// The course question bank's state: the views by status, the 3-second
// poll on the fake clock (no limit, one timer, the last answer wins, ends
// at the first status other than "GENERATING" and with the page),
// regenerating, and the reload only after a graded practice pass.

#include "bank_world.h"
#include "screens/course/question_bank_screen_state.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"
#include "widgets/question_practice.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The 5 has to match setCourseIdValue(5) in the tests below: replies are registered per method and
// path, so a state with another course id would ask for a path that has no prepared reply.
const QString kPath = QStringLiteral("/api/question-banks/course/5");

// Bank 40 while it is being written. Progress and count feed both the text and the ratio: 8 of 20
// shows as "8/20" and 0.4. Passing a count of 0 gives the case without a known total.
QJsonObject generating(int progress, int count = 20)
{
    QJsonObject b = BankWorld::bank(40, "高数 AI 题库", "GENERATING");
    b.insert("progress", progress);
    b.insert("questionCount", count);
    return b;
}

} // namespace

class TestCourseBank : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatingViewAndPollUntilReady()
    {
        // Declared before the state, so it is destroyed after it: the state can still reach the
        // fake clock and API while it is torn down. The same order holds in the tests below.
        BankWorld world(QStringLiteral("/courses/5/bank"));
        world.api().replyEnvelope("GET", kPath, generating(8));
        QuestionBankScreenState state;
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        QCOMPARE(state.view(), QStringLiteral("generating"));
        QCOMPARE(state.progressLine(), QStringLiteral("AI 正在出题 8/20"));
        QCOMPARE(state.generatingRatio(), 0.4);
        QVERIFY(state.polling());

        // Ticks go on without a limit while the bank is written; failures
        // change nothing.
        world.api().replyEnvelope("GET", kPath, QJsonValue(), 500, "忙");
        // The load itself was GET number 1, so after tick i the total is 2 + i, ending at 71.
        // Waiting for the request inside the loop ties one request to one advance of the clock;
        // advancing 70 intervals first would not show that the ticks went out one by one.
        for (int i = 0; i < 70; ++i) {
            world.clock.advance(QuestionBankScreenState::pollIntervalMs);
            QTRY_COMPARE(world.paths("GET").size(), 2 + i);
        }
        QVERIFY(state.polling());
        // Seventy refused polls have neither cleared the bank nor moved its progress; the text
        // still comes from the first load.
        QCOMPARE(state.progressLine(), QStringLiteral("AI 正在出题 8/20"));

        world.api().replyEnvelope("GET", kPath, generating(12));
        world.clock.advance(QuestionBankScreenState::pollIntervalMs);
        QTRY_COMPARE(state.progressLine(), QStringLiteral("AI 正在出题 12/20"));
        QJsonObject ready = BankWorld::bank(40, "高数 AI 题库");
        // A count of 0 selects the "start" label. The same fixture without this override yields
        // "再练一次", as onlyAGradedPassReloads checks.
        ready.insert("practiceCount", 0);
        world.api().replyEnvelope("GET", kPath, ready);
        world.clock.advance(QuestionBankScreenState::pollIntervalMs);
        QTRY_COMPARE(state.view(), QStringLiteral("ready"));
        QVERIFY(!state.polling());
        QCOMPARE(state.practiceLabel(), QStringLiteral("开始练习"));
        // Taken once the view is ready. A timer left running would send more requests during the
        // ten intervals that follow, and settling gives them the chance to show up before the
        // counts are compared.
        const int asked = int(world.paths("GET").size());
        world.clock.advance(10 * QuestionBankScreenState::pollIntervalMs);
        BankWorld::settle();
        QCOMPARE(world.paths("GET").size(), asked);
    }

    void zeroCountIsIndeterminate()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        // Progress 0 of 0 has no meaningful ratio, so the state reports -1.0 as a marker instead
        // of dividing by zero. Code that draws the ratio must treat a negative value as "unknown",
        // not as a length.
        world.api().replyEnvelope("GET", kPath, generating(0, 0));
        QuestionBankScreenState state;
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        QCOMPARE(state.generatingRatio(), -1.0);
    }

    void disposingStopsThePoll()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        world.api().replyEnvelope("GET", kPath, generating(8));
        // Held by pointer so that the state can be destroyed in the middle of the test while the
        // world, its clock and its request log live on.
        auto state = std::make_unique<QuestionBankScreenState>();
        state->setCourseIdValue(5);
        bm::test::waitFor(state->loadBank());
        QVERIFY(state->polling());
        // Destroying the state has to take its timer along. The one GET counted below is the load,
        // so five further intervals have added nothing.
        state.reset();
        world.clock.advance(5 * QuestionBankScreenState::pollIntervalMs);
        BankWorld::settle();
        QCOMPARE(world.paths("GET").size(), 1);
    }

    void slowTicksOverlapAndTheLastAnswerWins()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        world.api().replyEnvelope("GET", kPath, generating(8));
        QuestionBankScreenState state;
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        // Stalling starts after the load was answered, so the held list contains just the poll
        // requests.
        world.api().stall("GET", kPath);
        world.clock.advance(QuestionBankScreenState::pollIntervalMs);
        // The second tick fires while the first request is still unanswered, and both end up held:
        // a tick does not wait for the previous answer, nor does it cancel it.
        world.clock.advance(QuestionBankScreenState::pollIntervalMs);
        QTRY_COMPARE(world.api().held().size(), 2);
        // The held requests are answered in reverse, the second one first.
        world.api().held()[1].sendEnvelope(generating(16));
        QTRY_COMPARE(state.progressLine(), QStringLiteral("AI 正在出题 16/20"));
        // The request held first is answered last and still replaces 16 with 12. Answers are
        // applied as they arrive, without comparing the order of sending, so the progress shown
        // can step backwards.
        world.api().held()[0].sendEnvelope(generating(12));
        QTRY_COMPARE(state.progressLine(), QStringLiteral("AI 正在出题 12/20"));
    }

    void failedLoadLeavesNoBank()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        world.api().replyEnvelope("GET", kPath, QJsonValue(), 404, "题库不存在");
        QuestionBankScreenState state;
        QSignalSpy toasts(&state, &QuestionBankScreenState::toastShown);
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        QVERIFY(!state.loading());
        QVERIFY(!state.hasBank());
        // The server's message becomes the toast. Refusals read with a trailing " !" here, while
        // the plain notice in regenerateRestartsThePoll has none, so the expected strings must
        // keep that difference.
        QCOMPARE(BankWorld::toasts(toasts), QStringList{"题库不存在 !"});
    }

    void regenerateRestartsThePoll()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        QJsonObject failed = BankWorld::bank(40, "x", "FAILED");
        failed.insert("errorMessage", "资料不足");
        world.api().replyEnvelope("GET", kPath, failed);
        // The GET reply stays "FAILED", so the generating view checked below cannot come from
        // loading the bank again. The answer to this POST is itself a bank with the status
        // "GENERATING".
        world.api().replyEnvelope("POST", kPath + "/regenerate", generating(0));
        QuestionBankScreenState state;
        QSignalSpy toasts(&state, &QuestionBankScreenState::toastShown);
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        QCOMPARE(state.view(), QStringLiteral("failed"));
        QCOMPARE(state.errorMessage(), QStringLiteral("资料不足"));
        QVERIFY(!state.polling());
        bm::test::waitFor(state.regenerateBank());
        QCOMPARE(BankWorld::toasts(toasts), QStringList{"正在重新生成题库..."});
        QCOMPARE(state.view(), QStringLiteral("generating"));
        // The failed bank had ended the polling, so regenerating has to start it again; otherwise
        // the page would stay on the generating view.
        QVERIFY(state.polling());
        QVERIFY(world.api().last().body.isEmpty());
    }

    void onlyAGradedPassReloads()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        world.api().replyEnvelope("GET", kPath, BankWorld::bank(40, "x"));
        QJsonObject withQuestions = BankWorld::bank(40, "x");
        withQuestions.insert("questions", QJsonArray{BankWorld::question(1, "SINGLE", "A")});
        // This path uses the bank's id, 40, taken from the loaded bank, not the course id 5. It
        // answers with the bank again, now with its questions inside.
        world.api().replyEnvelope("GET", "/api/question-banks/40/questions", withQuestions);
        world.api().replyEnvelope("POST", "/api/question-banks/40/submit", QJsonObject{{"total", 1}, {"correct", 1}});
        QuestionBankScreenState state;
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        QCOMPARE(state.practiceLabel(), QStringLiteral("再练一次"));

        bm::test::waitFor(state.openPractice());
        QVERIFY(state.practice());
        // An unfinished pass: nothing was submitted, so confirming the dialog drops the practice
        // without a result.
        state.practice()->requestLeave();
        QVERIFY(BankWorld::answerDialog(true));
        QTRY_VERIFY(!state.practice());
        BankWorld::settle();
        // Counts requests to the course path alone, so fetching the questions does not disturb it.
        // Settling first gives an unwanted reload time to appear.
        QCOMPARE(world.api().requestsTo(kPath).size(), 1);

        bm::test::waitFor(state.openPractice());
        // Fetched again because the first pass is gone: practice() was null after leaving.
        QuestionPracticeState *practice = state.practice();
        practice->selectOption(0);
        practice->confirm();
        // The bank has a single question, so this next() submits the pass instead of paging. The
        // graded reply then finishes it, and done() closes it with a result, which brings the
        // second request to the course path.
        practice->next();
        QTRY_VERIFY(practice->finished());
        practice->done();
        QTRY_COMPARE(world.api().requestsTo(kPath).size(), 2);
    }

    void emptyBankRefusesPractice()
    {
        BankWorld world(QStringLiteral("/courses/5/bank"));
        world.api().replyEnvelope("GET", kPath, BankWorld::bank(40, "x"));
        QJsonObject empty = BankWorld::bank(40, "x");
        // The request succeeds but brings an empty list. That must be refused with a toast, since
        // a pass without questions would have no page to show.
        empty.insert("questions", QJsonArray());
        world.api().replyEnvelope("GET", "/api/question-banks/40/questions", empty);
        QuestionBankScreenState state;
        QSignalSpy toasts(&state, &QuestionBankScreenState::toastShown);
        state.setCourseIdValue(5);
        bm::test::waitFor(state.loadBank());
        bm::test::waitFor(state.openPractice());
        QCOMPARE(BankWorld::toasts(toasts).last(), QStringLiteral("题库为空，请重新生成 !"));
        QVERIFY(!state.practice());
    }
};

QTEST_MAIN(TestCourseBank)
#include "tst_course_bank.moc"
