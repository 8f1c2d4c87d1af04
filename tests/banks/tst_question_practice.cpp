// The practice page's state: picks per kind, the check lock, the confirm
// label and its refusals, paging forward only, the wrong-book chip, the
// submit with its result or its local count, and leaving.

#include "bank_world.h"
#include "models/practice_answer.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"
#include "widgets/question_practice.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Built through fromJson, so the answers keep the form the JSON gives them, such as "a, c", and
// the state has to cope with that form.
QList<BankQuestionModel> questions(const QJsonArray &json)
{
    QList<BankQuestionModel> out;
    for (const QJsonValue &q : json)
        out << BankQuestionModel::fromJson(q);
    return out;
}

// The right picks by position are B, AC, B, D and A: the judge question's "错误" is its second
// option. Tests that count right answers depend on this order.
QList<BankQuestionModel> fiveQuestions()
{
    return questions({BankWorld::question(1, "SINGLE", "B"), BankWorld::question(2, "MULTIPLE", "a, c"),
                      BankWorld::question(3, "JUDGE", "错误", {"正确", "错误"}), BankWorld::question(4, "SINGLE", "D"),
                      BankWorld::question(5, "SINGLE", "A")});
}

// Picks `letters` (positions from A) on the current question, checks it and
// moves on.
void answer(QuestionPracticeState &state, const QString &letters)
{
    // Letters become option indexes in the order given: "CA" selects 2 and then 0. A repeated
    // letter would undo itself on a multiple-choice question.
    for (const QChar c : letters)
        state.selectOption(c.unicode() - u'A');
    state.confirm();
    // A failed check in a helper returns from the helper alone; the calling test carries on with
    // its next statement.
    QVERIFY(state.isChecked());
    const int before = state.currentIndex();
    QSignalSpy advance(&state, &QuestionPracticeState::advanceRequested);
    state.next();
    // On a question before the last, next() asks for a page change, and pageShown() plays the part
    // of the pager reporting that page. On the last question no page follows, so nothing is
    // reported.
    if (before + 1 < state.count()) {
        QCOMPARE(advance.count(), 1);
        state.pageShown(advance.at(0).at(0).toInt());
    }
}

} // namespace

class TestQuestionPractice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void multipleChoiceTogglesAndLabels()
    {
        BankWorld world;
        QuestionPracticeState state(9, questions({BankWorld::question(1, "MULTIPLE", "a, c")}));
        // Watches the pages model for the whole test and fails it if the model's signals and
        // contents contradict each other.
        QAbstractItemModelTester tester(state.pages());
        QCOMPARE(state.typeLabel(), QStringLiteral("多选"));
        QCOMPARE(state.confirmLabel(), QStringLiteral("确认答案"));
        state.selectOption(2);
        state.selectOption(0);
        // Selecting C a second time removes it, so only A remains and the label counts one item.
        state.selectOption(2);
        QCOMPARE(state.answerOf(1), QStringLiteral("A"));
        QCOMPARE(state.confirmLabel(), QStringLiteral("确认答案（已选 1 项）"));
        state.selectOption(2);
        // C was picked after A was already there, and gradedSubmitShowsTheServersCount picks C
        // first; both give "AC", so the answer follows the options' order, not the order of
        // picking.
        QCOMPARE(state.answerOf(1), QStringLiteral("AC"));
        state.confirm();
        // "AC" matches "a, c": case, commas and spaces do not count in the comparison. The text
        // shown to the user below keeps the original spelling.
        QVERIFY(state.answeredCorrectly());
        QCOMPARE(state.correctAnswerText(), QStringLiteral("正确答案：a, c"));
        // Checked: picks no longer change.
        state.selectOption(1);
        QCOMPARE(state.answerOf(1), QStringLiteral("AC"));
        // Four picks came before the check, the one that removed C included. The fifth, after the
        // check, was refused and must give no feedback.
        QCOMPARE(world.haptics.events.count(QStringLiteral("selection")), 4);
        QCOMPARE(world.haptics.events.count(QStringLiteral("light")), 1);
    }

    void confirmNeedsAPick_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("toast");
        QTest::newRow("single") << "SINGLE"
                                << "请先选择答案 !";
        QTest::newRow("judge") << "JUDGE"
                               << "请先选择答案 !";
        // Multiple choice has a wording of its own, since one pick may not be the complete answer.
        QTest::newRow("multiple") << "MULTIPLE"
                                  << "请选择所有正确选项 !";
    }
    void confirmNeedsAPick()
    {
        QFETCH(QString, type);
        QFETCH(QString, toast);
        BankWorld world;
        QuestionPracticeState state(9, questions({BankWorld::question(1, type, "A")}));
        QSignalSpy toasts(&state, &QuestionPracticeState::toastShown);
        state.confirm();
        QCOMPARE(BankWorld::toasts(toasts), QStringList{toast});
        // A refused check must not lock the question, or the user could no longer pick an answer.
        QVERIFY(!state.isChecked());
    }

    void singleChoiceReplacesAndNextOnlyForward()
    {
        BankWorld world;
        QuestionPracticeState state(9, fiveQuestions());
        state.selectOption(0);
        state.selectOption(1);
        // The second pick replaces the first, where a multiple-choice question would now hold
        // "AB".
        QCOMPARE(state.answerOf(1), QStringLiteral("B"));
        QCOMPARE(state.nextLabel(), QStringLiteral("下一题"));
        QSignalSpy advance(&state, &QuestionPracticeState::advanceRequested);
        state.next(); // not checked yet
        QCOMPARE(advance.count(), 0);
        state.confirm();
        QVERIFY(state.answeredCorrectly());
        state.next();
        QCOMPARE(advance.count(), 1);
        // The state moves on when the page is reported as shown; the counter is one-based, so
        // index 1 reads as question 2.
        state.pageShown(1);
        QCOMPARE(state.counterText(), QStringLiteral("第 2 / 5 题"));
        state.pageShown(0); // no way back
        QCOMPARE(state.currentIndex(), 1);
        // The check belongs to the question, not the pass: question 1 was checked, question 2
        // starts unlocked.
        QVERIFY(!state.isChecked());
    }

    void gradedSubmitShowsTheServersCount()
    {
        BankWorld world;
        world.api().replyEnvelope("POST", "/api/question-banks/9/submit", QJsonObject{{"total", 5}, {"correct", 3}});
        QuestionPracticeState state(9, fiveQuestions());
        answer(state, "B");
        answer(state, "CA");
        answer(state, "A"); // the judge answer is "错误", B
        answer(state, "D");
        QCOMPARE(state.nextLabel(), QStringLiteral("查看成绩"));
        // The last question is answered by hand instead of through answer(), so that the submit
        // can be observed from its start. C is wrong here; the right answer is A.
        for (const QChar c : QStringLiteral("C"))
            state.selectOption(c.unicode() - u'A');
        state.confirm();
        QSignalSpy finished(&state, &QuestionPracticeState::finishedChanged);
        state.next();
        // Checked before the event loop runs again, so the reply cannot have arrived: the flag has
        // to be set within next() itself.
        QVERIFY(state.submitting());
        QTRY_VERIFY(state.finished());
        QVERIFY(!state.submitting());
        QVERIFY(state.graded());
        QCOMPARE(state.resultLine(), QStringLiteral("答对 3 / 5 题"));
        QCOMPARE(state.resultRatio(), 0.6);
        // The state's own count: B, AC and D are right, while A on the judge question and C on the
        // last one are wrong, which makes 3 of 5.
        QCOMPARE(state.localCorrect(), 3);
        const QJsonValue body = world.api().last().json();
        // The items are sent in question order, with the second answer as "AC" although it was
        // picked as "CA".
        QCOMPARE(body.toObject().value("items").toArray(),
                 PracticeAnswer::toJsonArray({{1, "B"}, {2, "AC"}, {3, "A"}, {4, "D"}, {5, "C"}}));
        QSignalSpy closed(&state, &QuestionPracticeState::closed);
        state.done();
        QCOMPARE(closed.count(), 1);
        // A graded pass hands its result to whoever opened it. Ungraded and abandoned passes close
        // with an invalid variant instead, so receivers must test isValid() first.
        QCOMPARE(closed.at(0).at(0).value<PracticeResultModel>().correct, 3);
    }

    void failedSubmitCountsLocally_data()
    {
        QTest::addColumn<int>("mode"); // 0 refused, 1 no data, 2 transport
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 0 << "成绩上传失败，错题可能未同步错题本 !";
        // A successful reply without data counts as a failed upload too, because it brings no
        // count to show.
        QTest::newRow("no data") << 1 << "成绩上传失败，错题可能未同步错题本 !";
        QTest::newRow("dropped") << 2 << "提交失败: ";
    }
    void failedSubmitCountsLocally()
    {
        QFETCH(int, mode);
        QFETCH(QString, toast);
        BankWorld world;
        const QString path = "/api/question-banks/9/submit";
        if (mode == 0)
            world.api().replyEnvelope("POST", path, QJsonValue(), 500, "服务繁忙");
        else if (mode == 1)
            world.api().replyEnvelope("POST", path, QJsonValue());
        else
            world.api().dropOn("POST", path);
        QuestionPracticeState state(
            9, questions({BankWorld::question(1, "SINGLE", "B"), BankWorld::question(2, "SINGLE", "C")}));
        QSignalSpy toasts(&state, &QuestionPracticeState::toastShown);
        answer(state, "B");
        // Option A is wrong here, since the answer is C. With the first question right, the local
        // count is 1 of 2 and the ratio 0.5.
        state.selectOption(0);
        state.confirm();
        state.next();
        QTRY_VERIFY(state.finished());
        QVERIFY(!state.graded()); // no "答错的题已自动加入错题本"
        QCOMPARE(state.resultLine(), QStringLiteral("答对 1 / 2 题"));
        QCOMPARE(state.resultRatio(), 0.5);
        // Compares the beginning only, because the transport failure's toast carries further text
        // after its prefix. The last toast is the one that belongs to the submit.
        QVERIFY2(BankWorld::toasts(toasts).last().startsWith(toast), qPrintable(BankWorld::toasts(toasts).join('|')));
        QSignalSpy closed(&state, &QuestionPracticeState::closed);
        state.done();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!closed.at(0).at(0).isValid());
    }

    void wrongBookChip()
    {
        BankWorld world;
        const QString path = "/api/question-banks/9/questions/1/wrong-book";
        // A refusal, even one saying that the question is already in the book, shows the server's
        // message and leaves the question unmarked, so adding can be tried again as it is below.
        world.api().replyEnvelope("POST", path, QJsonValue(), 409, "已在错题本中");
        QuestionPracticeState state(9, questions({BankWorld::question(1, "SINGLE", "B")}));
        QSignalSpy toasts(&state, &QuestionPracticeState::toastShown);
        // Option 2 is C, a wrong pick. It has to be wrong, as a question answered correctly cannot
        // be added, and the same letter must arrive as "userAnswer".
        state.selectOption(2);
        state.confirm();
        QVERIFY(!state.answeredCorrectly());
        bm::test::waitFor(state.addToWrongBook(1));
        QCOMPARE(BankWorld::toasts(toasts), QStringList{"已在错题本中 !"});
        QVERIFY(!state.inWrongBook());
        QVERIFY(!state.adding());
        QCOMPARE(world.api().last().json().toObject().value("userAnswer").toString(), QStringLiteral("C"));

        // Here success without data is enough to mark the question as added, unlike the submit,
        // which needs data in its reply.
        world.api().replyEnvelope("POST", path, QJsonValue());
        state.addCurrentToWrongBook();
        QTRY_VERIFY(state.inWrongBook());
        QCOMPARE(BankWorld::toasts(toasts).last(), QStringLiteral("已加入错题本"));
        // Remembered so that the repeated call can be shown to send nothing; the refused and the
        // accepted request are already in this number.
        const int sent = int(world.paths("POST").size());
        state.addCurrentToWrongBook(); // added: does nothing
        BankWorld::settle();
        QCOMPARE(world.paths("POST").size(), sent);
    }

    void rightAnswerOffersNoChip()
    {
        BankWorld world;
        QuestionPracticeState state(9, questions({BankWorld::question(1, "SINGLE", "B")}));
        state.selectOption(1);
        state.confirm();
        // Called directly, as if the chip were there: the state itself must refuse, not just the
        // page that would hide the chip. Settling gives a stray request time to appear.
        state.addCurrentToWrongBook();
        BankWorld::settle();
        QVERIFY(world.paths("POST").isEmpty());
    }

    void leavingAsksFirst()
    {
        BankWorld world;
        QuestionPracticeState state(9, fiveQuestions());
        QSignalSpy closed(&state, &QuestionPracticeState::closed);
        state.selectOption(1);
        state.requestLeave();
        // The helper joins the dialog's title and message with "|".
        QTRY_COMPARE(BankWorld::openDialogText(), QStringLiteral("退出练习？|本次作答进度将不会保存"));
        QCOMPARE(DialogStack::instance()->top()->cancelText(), QStringLiteral("继续做题"));
        QCOMPARE(DialogStack::instance()->top()->confirmText(), QStringLiteral("退出"));
        QVERIFY(BankWorld::answerDialog(false));
        BankWorld::settle();
        QCOMPARE(closed.count(), 0);
        // Declining keeps the pass as it was, the unconfirmed pick included.
        QCOMPARE(state.answerOf(1), QStringLiteral("B"));
        // Asks again after the first refusal, so one declined dialog must not block the next.
        // Confirming closes the pass once, without a result.
        state.requestLeave();
        QVERIFY(BankWorld::answerDialog(true));
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!closed.at(0).at(0).isValid());
    }
};

QTEST_MAIN(TestQuestionPractice)
#include "tst_question_practice.moc"
