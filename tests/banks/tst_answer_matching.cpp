// Matching answers on the device: normalising answer texts, the letters of
// a stored answer (judge answers written as option texts), and the marks of
// the option tiles.

#include "utils/answer_normalizer.h"
#include "widgets/question_practice.h"

#include <QTest>

using namespace bm;

// Checks how a stored answer and a pick are reduced to option letters, compared, and turned into
// the marks of the tiles. Qt Test runs a slot once for each row that its _data twin adds, and the
// rows share no state. The cases build on each other: normalising yields sorted ASCII letters up
// to a limit, the verdict compares such letter strings, and the tile marks show the same letters
// per option. Judge questions differ, as their stored answer may be the option's text instead of a
// letter.
class TestAnswerMatching : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lower with comma") << "a, c"
                                          << "AC";
        QTest::newRow("spaced") << " A C "
                                << "AC";
        QTest::newRow("reversed") << "CA"
                                  << "AC";
        QTest::newRow("fifth letter kept") << "e,b"
                                           << "BE";
        // The limit for four options is E, so A stays and only F falls out.
        QTest::newRow("beyond the options dropped") << "AF"
                                                    << "A";
        QTest::newRow("no letter at all") << "正确"
                                          << "";
        // The full-width Ａ is another character than the ASCII A: it is expected to be dropped
        // with the separators, not folded, which leaves B and D.
        QTest::newRow("full-width punctuation") << "Ａ、B；D"
                                                << "BD";
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The limit is taken for four options in every row, which is why "e,b" may keep its E.
        QCOMPARE(AnswerNormalizer::normalize(text, AnswerNormalizer::lastLetter(4)), expected);
    }

    // The limit never goes below E, so 0 and 4 options both give E. Above that it follows the
    // count, 7 giving G, and it stops at Z for 40.
    void lastLetterCoversEveryOption()
    {
        QCOMPARE(AnswerNormalizer::lastLetter(0), QChar(u'E'));
        QCOMPARE(AnswerNormalizer::lastLetter(4), QChar(u'E'));
        QCOMPARE(AnswerNormalizer::lastLetter(7), QChar(u'G'));
        QCOMPARE(AnswerNormalizer::lastLetter(40), QChar(u'Z'));
    }

    void verdict_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("correct");
        const QStringList four{"A. 甲", "B. 乙", "C. 丙", "D. 丁"};
        // These options carry no letters, so their position decides: 正确 stands for A and 错误 for B.
        const QStringList judge{"正确", "错误"};
        QTest::newRow("multiple, any order") << "MULTIPLE"
                                             << "a, c" << four << "AC" << true;
        QTest::newRow("multiple, one missing") << "MULTIPLE"
                                               << "ACD" << four << "AC" << false;
        QTest::newRow("single right") << "SINGLE"
                                      << "B" << four << "B" << true;
        QTest::newRow("no pick") << "SINGLE"
                                 << "B" << four << "" << false;
        // 错误 holds no letter, so it is looked up among the options. It is the second one, which
        // makes B the right pick.
        QTest::newRow("judge written as text, right") << "JUDGE"
                                                      << "错误" << judge << "B" << true;
        QTest::newRow("judge written as text, wrong") << "JUDGE"
                                                      << "错误" << judge << "A" << false;
        // The label has to be taken off before comparing: 对 equals "A. 对" only without its "A. ".
        QTest::newRow("judge with labelled options") << "JUDGE"
                                                     << "对" << QStringList{"A. 对", "B. 错"} << "A" << true;
        QTest::newRow("judge by letter") << "JUDGE"
                                         << "B" << judge << "B" << true;
        // 正确 is the first option's text, but only judge questions look texts up. For a single
        // choice the answer yields no letter, so picking A is not right.
        QTest::newRow("single with a word answer stays unmatched") << "SINGLE"
                                                                   << "正确" << judge << "A" << false;
        QTest::newRow("fifth option counts")
            << "MULTIPLE"
            << "ACE" << QStringList{"A. 1", "B. 2", "C. 3", "D. 4", "E. 5"} << "ACE" << true;
    }
    void verdict()
    {
        QFETCH(QString, type);
        QFETCH(QString, answer);
        QFETCH(QStringList, options);
        QFETCH(QString, picked);
        QFETCH(bool, correct);
        // The type reaches the check only as a judge flag, so SINGLE and MULTIPLE rows follow the
        // same rule: all letters must agree.
        QCOMPARE(AnswerNormalizer::isCorrect(picked, answer, options, type == QLatin1String("JUDGE")), correct);
    }

    void tileMarks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QStringList>("marks");
        // Before checking, only the pick C is marked. The answer B must stay neutral, or the tiles
        // would give it away.
        QTest::newRow("picking") << "B"
                                 << "C" << false << QStringList{"neutral", "neutral", "selected", "neutral", "neutral"};
        QTest::newRow("checked wrong") << "B"
                                       << "C" << true
                                       << QStringList{"neutral", "correct", "wrong", "neutral", "neutral"};
        // With the answer AE and only A picked, E is marked correct too, so a missed option shows
        // up after checking.
        QTest::newRow("checked, right E marked though not picked")
            << "AE"
            << "A" << true << QStringList{"correct", "neutral", "neutral", "neutral", "correct"};
        // No letter comes out of 正确 because the question below is a MULTIPLE one. The picked A is
        // therefore wrong and no tile is marked correct.
        QTest::newRow("word answer marks nothing")
            << "正确"
            << "A" << true << QStringList{"wrong", "neutral", "neutral", "neutral", "neutral"};
    }
    void tileMarks()
    {
        QFETCH(QString, answer);
        QFETCH(QString, picked);
        QFETCH(bool, checked);
        QFETCH(QStringList, marks);
        BankQuestionModel q;
        q.id = 1;
        q.questionType = QStringLiteral("MULTIPLE");
        // Each option separates its label differently. The first three separators are stripped
        // with the letter, while "D 4" has only a space and keeps its whole text.
        q.options = QStringList{"A. 1", "B、2", "C．3", "D 4", "E. 5"};
        q.answer = answer;
        const QList<PracticeOption> tiles = QuestionPracticeState::optionsFor(q, picked, checked);
        QStringList got;
        for (const PracticeOption &o : tiles)
            got << o.mark;
        QCOMPARE(got, marks);
        // A failed QCOMPARE leaves the function, so reaching this line means there are as many
        // tiles as marks, five in each row, and the fixed indexes are in range.
        QCOMPARE(tiles.at(1).text, QStringLiteral("2"));
        QCOMPARE(tiles.at(2).text, QStringLiteral("3"));
        QCOMPARE(tiles.at(3).text, QStringLiteral("D 4"));
        QCOMPARE(tiles.at(4).letter, QStringLiteral("E"));
    }
};

QTEST_MAIN(TestAnswerMatching)
#include "tst_answer_matching.moc"
