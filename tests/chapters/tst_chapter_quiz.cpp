// The chapter quiz: answers in first-answered order, the submit button's
// label and state, one graded submission and its result texts, and the
// failures that keep the user's choices.

#include "chapter_world.h"
#include "screens/course/chapter_question_state.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Builds a questions payload of the given length. The four options carry different labels ("A. ",
// "B、 ", "C．" and none), so a loaded quiz meets mixed input. No id is sent: a question is known by
// its place in the array, counted from 0, while its stem counts from 1.
QJsonObject questions(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"stem", QStringLiteral("题 %1").arg(i + 1)},
                                {"options", QJsonArray{"A. 甲", "B、 乙", "C．丙", "丁"}}});
    return QJsonObject{{"questions", list}};
}

// The GET reply is registered before start(), so the load has something to find. The result of the
// wait is dropped: a load still running after 5 seconds shows up as a failed check in the calling
// test. Callers declare the world first, which makes the quiz go away before it.
std::unique_ptr<ChapterQuestionScreenState> loaded(ChapterWorld &world, int count)
{
    world.api().replyEnvelope("GET", ChapterWorld::questionsPath(3), questions(count));
    auto quiz = std::make_unique<ChapterQuestionScreenState>(ChapterWorld::kCourse, 3, QStringLiteral("导数"));
    quiz->start();
    (void)QTest::qWaitFor([&] { return !quiz->loading(); }, 5000);
    return quiz;
}

// The cards come out of the state as QVariants, the form QML reads; unpacking them lets a test
// compare single fields.
QList<ChapterWrongCard> cardsOf(const ChapterQuestionScreenState &quiz)
{
    QList<ChapterWrongCard> out;
    for (const QVariant &v : quiz.wrongCards())
        out << v.value<ChapterWrongCard>();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with the suffix _data supplies the
// rows for the test it is named after. The tests build their own ChapterWorld, so replies and
// request counts don't leak from one to the next.
class TestChapterQuiz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAndSubmission()
    {
        ChapterWorld world;
        auto quiz = loaded(world, 12);
        QCOMPARE(quiz->questionList().size(), 12);
        // Questions 1 to 11 are answered while question 0 stays open. The option index is q % 4,
        // so question 1 gets 1 (B) and question 11 gets 3 (D).
        for (int q = 1; q < 12; ++q)
            quiz->choose(q, q % 4);
        QCOMPARE(quiz->submitLabel(), QStringLiteral("提交（11/12）"));
        QVERIFY(!quiz->canSubmit());
        // With one answer missing, submit() must do nothing, and submitting() stays false.
        quiz->submit();
        QCOMPARE(quiz->submitting(), false);
        // Question 0 is answered last, so it must also be sent last, although it stands first on
        // the page.
        quiz->choose(0, 3);
        quiz->choose(1, 0); // a changed choice keeps its place
        // Changing question 1 from B to A must not count as another answer: the label reads 12,
        // not 13.
        QCOMPARE(quiz->submitLabel(), QStringLiteral("提交（12/12）"));
        QVERIFY(quiz->canSubmit());
        QCOMPARE(quiz->selections().at(1), QStringLiteral("A"));

        world.api().replyEnvelope("POST", ChapterWorld::submitPath(3),
                                  QJsonObject{{"correctCount", 9}, {"wrong", QJsonArray{}}, {"coursePercent", 62.5}});
        QSignalSpy submitted(quiz.get(), &ChapterQuestionScreenState::submitted);
        quiz->submit();
        // Read straight after submit(), before the event loop can deliver the reply, so the quiz
        // is still grading. The second submit() below falls in the same gap and must not send
        // again; the request count of 1 proves it.
        QCOMPARE(quiz->submitLabel(), QStringLiteral("判分中…"));
        QVERIFY(!quiz->canSubmit());
        quiz->submit();
        QTRY_VERIFY(quiz->hasResult());
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(world.api().countTo(ChapterWorld::submitPath(3)), 1);
        // The order sent is that of first answers: question 1 leads with its changed letter A,
        // question 11 is at position 10, and question 0 closes the list. The index stays the
        // zero-based place in the quiz.
        const QJsonArray sent = world.api().requestsTo(ChapterWorld::submitPath(3)).at(0).json()["answers"].toArray();
        QCOMPARE(sent.size(), 12);
        QCOMPARE(sent.at(0).toObject(), (QJsonObject{{"index", 1}, {"answer", "A"}}));
        QCOMPARE(sent.at(10).toObject(), (QJsonObject{{"index", 11}, {"answer", "D"}}));
        QCOMPARE(sent.at(11).toObject(), (QJsonObject{{"index", 0}, {"answer", "D"}}));
        QCOMPARE(quiz->verdict(), QStringLiteral("不错哦"));
        QCOMPARE(quiz->scoreLine(), QStringLiteral("正确 9 / 12（75%）"));
        QCOMPARE(quiz->progressLine(), QStringLiteral("课程学习进度已更新至 62.5%"));
        QCOMPARE(quiz->wrongHeading(), QString());
        // One event in total, so neither the 13 choices nor the two ignored submits added any.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("medium")});
        // Once a result is in, choices are locked: question 0 keeps D.
        quiz->choose(0, 0);
        QCOMPARE(quiz->selections().at(0), QStringLiteral("D"));
    }

    void verdicts_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("score");
        // The rows 10 and 9 stand on either side of the top verdict's limit. Percentages are whole
        // numbers: 10 / 12 is 83.3 and shows as 83%, 7 / 12 is 58.3 and shows as 58%.
        QTest::newRow("10 of 12") << 10 << "太棒了！"
                                  << "正确 10 / 12（83%）";
        QTest::newRow("9 of 12") << 9 << "不错哦"
                                 << "正确 9 / 12（75%）";
        QTest::newRow("7 of 12") << 7 << "再接再厉"
                                 << "正确 7 / 12（58%）";
        QTest::newRow("12 of 12") << 12 << "太棒了！"
                                  << "正确 12 / 12（100%）";
    }
    void verdicts()
    {
        QFETCH(int, correct);
        QFETCH(QString, verdict);
        QFETCH(QString, score);
        ChapterWorld world;
        // One question is loaded and the reply has no totalCount, yet the score is expected out of
        // 12. That total therefore comes from neither the reply nor the number of questions.
        auto quiz = loaded(world, 1);
        world.api().replyEnvelope("POST", ChapterWorld::submitPath(3), QJsonObject{{"correctCount", correct}});
        quiz->choose(0, 0);
        quiz->submit();
        QTRY_VERIFY(quiz->hasResult());
        QCOMPARE(quiz->verdict(), verdict);
        QCOMPARE(quiz->scoreLine(), score);
        // Without coursePercent in the reply there is no progress line.
        QCOMPARE(quiz->progressLine(), QString());
    }

    void wrongAnswerCards()
    {
        ChapterWorld world;
        auto quiz = loaded(world, 1);
        // The wrong list holds two entries for a quiz of one question, so the cards follow the
        // reply and not the loaded questions. The second entry lacks both answers and has an empty
        // analysis, to reach the fallbacks.
        world.api().replyEnvelope(
            "POST", ChapterWorld::submitPath(3),
            QJsonObject{
                {"correctCount", 0},
                {"totalCount", 1},
                {"wrong",
                 QJsonArray{
                     QJsonObject{{"stem", "s1"}, {"yourAnswer", "A"}, {"correctAnswer", "C"}, {"analysis", "看定义"}},
                     QJsonObject{{"stem", "s2"}, {"analysis", ""}}}}});
        quiz->choose(0, 0);
        quiz->submit();
        QTRY_VERIFY(quiz->hasResult());
        // The topic in the heading is the chapter title that loaded() passes to the constructor.
        QCOMPARE(quiz->wrongHeading(), QStringLiteral("错题（已自动加入错题本 · 知识点：导数）"));
        const QList<ChapterWrongCard> cards = cardsOf(*quiz);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0).answerLine, QStringLiteral("你的答案：A\u3000正确答案：C"));
        QCOMPARE(cards.at(0).analysisLine, QStringLiteral("解析：看定义"));
        // A missing answer shows as a dash, whereas an empty analysis gives no line at all.
        QCOMPARE(cards.at(1).answerLine, QStringLiteral("你的答案：—\u3000正确答案：—"));
        QCOMPARE(cards.at(1).analysisLine, QString());
    }

    void optionLabelsStripped()
    {
        ChapterWorld world;
        world.api().replyEnvelope(
            "GET", ChapterWorld::questionsPath(3),
            QJsonObject{
                {"questions",
                 QJsonArray{QJsonObject{{"stem", "s"},
                                        {"options", QJsonArray{"A.一", "B、 词组", "C．三", "D. 四", "E. 五"}}}}}});
        auto quiz = std::make_unique<ChapterQuestionScreenState>(ChapterWorld::kCourse, 3, QStringLiteral("导数"));
        quiz->start();
        QTRY_VERIFY(!quiz->loading());
        const auto q = quiz->questionsValue().at(0).value<ChapterQuizQuestion>();
        QCOMPARE(q.heading, QStringLiteral("1. s"));
        // Labels A to D go, with or without a space and with any of the three separators used
        // here. "E. 五" keeps its label, while its letter is still E because letters follow the
        // position.
        QCOMPARE(q.options, (QStringList{"一", "词组", "三", "四", "E. 五"}));
        QCOMPARE(q.letters, (QStringList{"A", "B", "C", "D", "E"}));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Three ways to fail: a good envelope with null data, an envelope that carries an error
        // code inside HTTP 200, and an HTTP error with no body. They must all end the same way for
        // the user.
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200,"message":"ok","data":null})");
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":500,"message":"判分失败","data":null})");
        QTest::newRow("down") << 502 << QByteArray();
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ChapterWorld world;
        auto quiz = loaded(world, 2);
        world.api().replyStatus("POST", ChapterWorld::submitPath(3), status, body);
        QSignalSpy toasts(quiz.get(), &ChapterQuestionScreenState::toastShown);
        QSignalSpy submitted(quiz.get(), &ChapterQuestionScreenState::submitted);
        quiz->choose(0, 1);
        quiz->choose(1, 2);
        quiz->submit();
        QTRY_VERIFY(!quiz->submitting());
        QVERIFY(!quiz->hasResult());
        // The quiz can be submitted again at once with B and C still picked, so a retry needs no
        // new input.
        QVERIFY(quiz->canSubmit());
        QCOMPARE(quiz->selections(), (QStringList{"B", "C"}));
        // The toast is the quiz's own text; the server's message from the "refused" row is not
        // shown.
        QCOMPARE(ScreenWorld::toasts(toasts), QStringList{"提交失败，请重试 !"});
        QCOMPARE(submitted.size(), 0);
    }

    void questionsFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("toast");
        // Null data is the one silent row: the quiz is just empty. In the "unreadable" row the
        // envelope is good but a question is the number 3 instead of an object, which counts as a
        // failed load.
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200,"message":"ok","data":null})") << false;
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":400,"message":"未生成","data":null})") << true;
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"code":200,"message":"ok","data":{"questions":[3]}})")
                                    << true;
        QTest::newRow("down") << 500 << QByteArray() << true;
    }
    void questionsFail()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, toast);
        ChapterWorld world;
        world.api().replyStatus("GET", ChapterWorld::questionsPath(3), status, body);
        // Built here and not through loaded(), because the spy must be connected before start() to
        // catch the toast.
        ChapterQuestionScreenState quiz(ChapterWorld::kCourse, 3, QStringLiteral("导数"));
        QSignalSpy toasts(&quiz, &ChapterQuestionScreenState::toastShown);
        quiz.start();
        QTRY_VERIFY(!quiz.loading());
        QCOMPARE(quiz.submitLabel(), QStringLiteral("提交（0/0）"));
        // Zero of zero answered must not pass for a complete quiz.
        QVERIFY(!quiz.canSubmit());
        QCOMPARE(ScreenWorld::toasts(toasts), toast ? QStringList{"题目加载失败，请稍后再试 !"} : QStringList());
    }
};

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestChapterQuiz)
#include "tst_chapter_quiz.moc"
