// The stand-in's exam-English areas as the course reads them: per-stage
// words with every key (some without an example), today's new and review
// words, answers that count right words as learnt and bring wrong ones back
// tomorrow, the main chapters with one that has no lessons, and lessons
// that can be marked learnt.

#include "api/study_api.h"
#include "api/word_api.h"
#include "screens/cet/cet_word_quiz.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Waits for the call and hands back a copy of its data, so the tests can use a result without
// looking at the envelope. A reply without data stops the whole test program through qFatal, not
// just the running test.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

// Fetches the main chapters afresh on every call and takes the count of the first one whose
// isWords() holds. A level without such a chapter gives -1, so a "before + 1" comparison then
// expects 0 and still fails if the chapter is missing both times.
qint64 learnt(const QString &level)
{
    for (const CetMainChapter &c : data(StudyApi().mainChapters(level))) {
        if (c.isWords())
            return c.doneCount;
    }
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test of its own. Every slot here builds its StandInEnv and
// signs the student in before its first call; a new test has to keep that order.
class TestCetAreas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsOfEveryStage()
    {
        StandInEnv env;
        bm::test::signInStudent();
        for (const QString &level : QStringList{"BASIC", "CET4", "CET6", "KA"}) {
            const CetWordList pool = data(WordApi().quizPool(level));
            QCOMPARE(pool.words.size(), 20);
            for (const QVariant &w : pool.words) {
                const QVariantMap map = w.toMap();
                // contains() asks only whether the key is there, so a word with an empty example
                // passes. The key doubles as the failure message and names the one that is
                // missing.
                for (const char *key : {"id", "word", "meaning", "phonetic", "example", "exampleCn", "mnemonic"})
                    QVERIFY2(map.contains(QLatin1String(key)), key);
            }
            const CetWordList custom = data(WordApi().customWords(level, 30));
            QCOMPARE(custom.words.size(), 30);
            // Counts the words whose example is empty. At least one is required, so a list that
            // filled in every example would fail here.
            int withoutExample = 0;
            for (const QVariant &w : custom.words)
                withoutExample += w.toMap().value(QStringLiteral("example")).toString().isEmpty() ? 1 : 0;
            QVERIFY(withoutExample > 0);
        }
        const QList<WordStage> stages = data(WordApi().stages());
        // A failed check returns from the slot, so this size check also guards the index below.
        QCOMPARE(stages.size(), 4);
        QVERIFY(stages[0].learnedCount > 0);
        const QJsonObject example = data(WordApi().example(QStringLiteral("abandon")));
        QVERIFY(example.value(QStringLiteral("example")).toString().contains(QStringLiteral("abandon")));
    }

    // The quizzes show the example and its translation beside the question:
    // neither may give the meaning away, nor the translation the word.
    void examplesHideTheMeaning()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // A failed QVERIFY2 returns from the lambda only: the test is marked as failed, but the
        // loops go on to the next word. An empty example or translation passes, since no meaning
        // can be found in it.
        const auto check = [](const QString &word, const QString &meaning, const QString &en, const QString &cn) {
            // A meaning can hold several senses parted by a full-width semicolon: "放弃；抛弃" is
            // looked for as "放弃" and as "抛弃". Empty parts must be skipped, because every string
            // contains the empty string and the check would fail for no reason.
            for (const QString &part : meaning.split(QChar(u'；'), Qt::SkipEmptyParts)) {
                // With only the brackets taken out, "（使）放弃" is also looked for as "使放弃", the way
                // it would stand in running text.
                QString bare = part;
                bare.remove(QChar(u'（')).remove(QChar(u'）'));
                QVERIFY2(!en.contains(part) && !cn.contains(part) && !cn.contains(bare),
                         qPrintable(word + QStringLiteral(": ") + cn));
            }
            // Case is ignored so that a word capitalised in the translation is found too.
            QVERIFY2(!cn.contains(word, Qt::CaseInsensitive), qPrintable(word + QStringLiteral(": ") + cn));
        };
        // Counts the listed translations. If there were none, the checks on the listed sentences
        // would pass on empty text and prove nothing.
        int withExample = 0;
        for (const QString &level : QStringList{"BASIC", "CET4", "CET6", "KA"}) {
            for (const QVariant &w : data(WordApi().customWords(level, 100)).words) {
                const QVariantMap map = w.toMap();
                const QString word = map.value(QStringLiteral("word")).toString();
                const QString meaning = map.value(QStringLiteral("meaning")).toString();
                check(word, meaning, map.value(QStringLiteral("example")).toString(),
                      map.value(QStringLiteral("exampleCn")).toString());
                withExample += map.value(QStringLiteral("exampleCn")).toString().isEmpty() ? 0 : 1;
                // The example made on request for a word that has none.
                const QJsonObject made = data(WordApi().example(word));
                check(word, meaning, made.value(QStringLiteral("example")).toString(),
                      made.value(QStringLiteral("exampleCn")).toString());
            }
        }
        QVERIFY(withExample > 0);
    }

    // The quizzes ask which word fills an example's blank, with the other
    // words of the stage as options: every word's sentence, listed or made
    // on request, is its own and fits that word alone.
    void everyExampleSinglesOutItsWord()
    {
        StandInEnv env;
        bm::test::signInStudent();
        for (const QString &level : QStringList{"BASIC", "CET4", "CET6", "KA"}) {
            QList<QVariantMap> words;
            for (const QVariant &w : data(WordApi().customWords(level, 100)).words) {
                QVariantMap map = w.toMap();
                // A word listed without an example gets the one made on request, so the check
                // below compares a full set of sentences.
                if (map.value(QStringLiteral("example")).toString().isEmpty()) {
                    const QJsonObject made = data(WordApi().example(map.value(QStringLiteral("word")).toString()));
                    map.insert(QStringLiteral("example"), made.value(QStringLiteral("example")).toString());
                }
                words << map;
            }
            QVERIFY(words.size() > 20);
            // Takes the whole list at once, because a sentence is judged against the other words
            // of the stage. The results are read by the word's own index, and an empty optional
            // fails the test for that word.
            const QList<std::optional<QString>> blanks = WordQuizBuilder::singlingBlanks(words);
            for (qsizetype i = 0; i < words.size(); ++i)
                QVERIFY2(
                    blanks.at(i),
                    qPrintable(level + QStringLiteral(": ") + words.at(i).value(QStringLiteral("example")).toString()));
        }
    }

    void answersMoveWords()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const WordTodayTask before = data(WordApi().todayTask(QStringLiteral("CET4")));
        QCOMPARE(before.newCount, 10);
        QVERIFY(before.reviewCount > 0);
        QCOMPARE(before.newWords.size(), 10);
        // The right answer goes to a new word and the wrong one to a review word, so the effect of
        // each can be told apart in the lists below.
        const qint64 right = before.newWords[0].toMap().value(QStringLiteral("id")).toLongLong();
        const qint64 wrong = before.reviewWords[0].toMap().value(QStringLiteral("id")).toLongLong();
        const qint64 learntBefore = learnt(QStringLiteral("CET4"));

        // Both answers go up in one batch. "correct" is a flag on each answer sent but a count in
        // the reply: 1 for the two answers here.
        const QJsonObject result = data(WordApi().submitAnswers(
            QJsonArray{QJsonObject{{QStringLiteral("wordId"), right}, {QStringLiteral("correct"), true}},
                       QJsonObject{{QStringLiteral("wordId"), wrong},
                                   {QStringLiteral("correct"), false},
                                   {QStringLiteral("typed"), QStringLiteral("x")}}}));
        QCOMPARE(result.value(QStringLiteral("correct")).toInt(), 1);
        QCOMPARE(learnt(QStringLiteral("CET4")), learntBefore + 1);

        const WordTodayTask after = data(WordApi().todayTask(QStringLiteral("CET4")));
        QCOMPARE(after.reviewCount, before.reviewCount - 1); // the wrong one comes back tomorrow
        // A word answered right must leave the new words on the same day.
        for (const QVariant &w : after.newWords)
            QVERIFY(w.toMap().value(QStringLiteral("id")).toLongLong() != right);
        // 86400000 ms is 24 × 60 × 60 × 1000, one day. The function adds it to the real time at
        // each call, so the clock is moved ahead but keeps running.
        env.store().setClock([] { return QDateTime::currentMSecsSinceEpoch() + 86400000LL; });
        const WordTodayTask tomorrow = data(WordApi().todayTask(QStringLiteral("CET4")));
        bool back = false;
        for (const QVariant &w : tomorrow.reviewWords)
            back = back || w.toMap().value(QStringLiteral("id")).toLongLong() == wrong;
        QVERIFY(back);
    }

    void chaptersAndLessons()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<CetMainChapter> chapters = data(StudyApi().mainChapters(QStringLiteral("CET6")));
        QStringList keys;
        for (const CetMainChapter &c : chapters)
            keys << c.key;
        // Fixes the order as well as the keys, and the indexes 1 (GRAMMAR) and 3 (READING) used
        // below rely on it. The inner parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(keys, (QStringList{"WORDS", "GRAMMAR", "TENSE", "READING"}));
        QCOMPARE(chapters[3].itemCount, 0);
        QCOMPARE(chapters[3].unitLabel, QStringLiteral("讲")); // sent without a unit
        // A chapter without lessons answers with an empty list, which still counts as data; a
        // reply with no data at all would stop the program in data().
        QVERIFY(data(StudyApi().subChapters(QStringLiteral("CET6"), QStringLiteral("READING"))).isEmpty());

        const QList<CetSubChapter> grammar =
            data(StudyApi().subChapters(QStringLiteral("CET6"), QStringLiteral("GRAMMAR")));
        QVERIFY(grammar.size() >= 4);
        QVERIFY(grammar[0].done);
        // The lesson to complete must still be open, or the count could not be seen to rise. The
        // list is expected to begin with a finished lesson and end with an open one.
        const CetSubChapter open = grammar.last();
        QVERIFY(!open.done);
        const CetLesson lesson = data(StudyApi().lesson(open.lessonId()));
        QVERIFY(!lesson.done);
        QVERIFY(!lesson.title.isEmpty());
        // Taken from the list fetched before the lesson is completed. That list is a copy and does
        // not change, so the new count has to be fetched again below.
        const qint64 doneBefore = chapters[1].doneCount;
        (void)bm::test::waitFor(StudyApi().completeLesson(open.lessonId()));
        QVERIFY(data(StudyApi().lesson(open.lessonId())).done);
        QCOMPARE(data(StudyApi().mainChapters(QStringLiteral("CET6")))[1].doneCount, doneBefore + 1);

        const QList<CetSubChapter> tense =
            data(StudyApi().subChapters(QStringLiteral("CET6"), QStringLiteral("TENSE")));
        const CetLesson tenseLesson = data(StudyApi().lesson(tense[0].lessonId()));
        QVERIFY(tenseLesson.isTense());
        QVERIFY(tenseLesson.hasIntro());
        QVERIFY(!tenseLesson.points.isEmpty());
        QVERIFY(!tenseLesson.examples.isEmpty());
    }
};

// Builds a main() around QCoreApplication, which needs no display. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCetAreas)
#include "tst_cet_areas.moc"
