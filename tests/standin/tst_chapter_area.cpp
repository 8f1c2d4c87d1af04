// The stand-in's lecture-notes content and chapter practice as the viewer,
// the chapter list and the quiz read them: 高等数学 has notes from the start;
// a course without notes is walked through the one-tap road (notes, then
// banks that read GENERATING for two list reads), a quiz is graded, the
// chapter is marked done and its wrong answers reach the wrong-answer book.

#include "api/course_api.h"
#include "api/wrong_question_api.h"
#include "models/course_chapters.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// A reply without data becomes an empty object instead of ending the program, so a missing field
// shows up as a failed check or, in the status loop, as one more read.
QJsonObject dataOf(QCoro::Task<ApiResponse<QJsonObject>> call)
{
    ApiResponse<QJsonObject> response = bm::test::waitFor(std::move(call));
    return response.data.value_or(QJsonObject());
}

} // namespace

// Two courses carry the tests: 101 already has notes, while 105 has none until a test generates
// them.
class TestChapterArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readyNotesAndTheirChapters()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<MaterialChapter> chapters =
            MaterialChapter::listFromContent(dataOf(CourseApi().getMaterialContent(101)));
        QVERIFY(chapters.size() >= 3);
        QVERIFY(chapters.at(0).lines().size() >= 7);
        QVERIFY(!chapters.at(0).points.isEmpty());
        // Asking for the content of a course without notes is refused, unlike the practice
        // overview below, which answers for the same course.
        QVERIFY(bm::test::refusalOf(CourseApi().getMaterialContent(105)));

        const ChapterPracticeOverview o =
            ChapterPracticeOverview::fromJson(dataOf(CourseApi().getChapterPractice(101)));
        QVERIFY(o.materialReady);
        // The practice has one entry for each chapter of the notes.
        QCOMPARE(o.chapters.size(), chapters.size());
        QVERIFY(o.chapters.at(0).done);
        QVERIFY(o.anyToGenerate());
        // Without notes the overview is still a normal reply, only not ready and with no chapters.
        // Generating banks from that state is what gets refused.
        const ChapterPracticeOverview none =
            ChapterPracticeOverview::fromJson(dataOf(CourseApi().getChapterPractice(105)));
        QVERIFY(!none.materialReady);
        QVERIFY(none.chapters.isEmpty());
        QVERIFY(bm::test::refusalOf(CourseApi().generateChapterPractice(105)));
    }

    void oneTapRoadThenAQuiz()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // The notes have to be there before the banks are asked for, since generating practice for
        // a course without notes is refused.
        bm::test::waitFor(CourseApi().generateMaterials(105));
        // Reads at most ten times and stops at READY. If the notes never get there, the last
        // status read is kept and appears in the failed comparison.
        QString status;
        for (int i = 0; i < 10 && status != QLatin1String("READY"); ++i)
            status = dataOf(CourseApi().getMaterialsStatus(105)).value(QStringLiteral("status")).toString();
        QCOMPARE(status, QStringLiteral("READY"));
        bm::test::waitFor(CourseApi().generateChapterPractice(105));
        // The reads themselves count: the first two must show GENERATING and the third, after the
        // loop, must be ready. One more overview read before or inside this loop would upset the
        // sequence.
        for (int read = 0; read < 2; ++read) {
            const auto o = ChapterPracticeOverview::fromJson(dataOf(CourseApi().getChapterPractice(105)));
            QVERIFY(o.materialReady);
            QVERIFY2(o.anyGenerating(), qPrintable(QString::number(read)));
        }
        const auto ready = ChapterPracticeOverview::fromJson(dataOf(CourseApi().getChapterPractice(105)));
        QVERIFY(!ready.anyGenerating());
        QVERIFY(ready.chapters.at(0).isReady());
        QCOMPARE(ready.chapters.at(0).questionCount, 12);

        const qint64 chapter = ready.chapters.at(0).chapterIndex;
        const QList<ChapterQuestion> questions =
            ChapterQuestion::listFromJson(dataOf(CourseApi().getChapterQuestions(105, chapter)));
        QCOMPARE(questions.size(), 12);
        // Options are served in two forms, with the letter in front for question 0 and without it
        // for question 1, so a reader has to cope with both.
        QVERIFY(questions.at(0).options.at(0).startsWith(QLatin1String("A")));
        QVERIFY(!questions.at(1).options.at(0).startsWith(QLatin1String("A")));

        // Answers every question with A, indexes 0 to 11. How many are right is left open; only
        // the sum is fixed, so 5 right must come with 7 wrong.
        QJsonArray answers;
        for (int i = 0; i < 12; ++i)
            answers.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("answer"), QStringLiteral("A")}});
        const ChapterGrading g =
            ChapterGrading::fromJson(dataOf(CourseApi().submitChapterPractice(105, chapter, answers)));
        QCOMPARE(g.totalCount, 12);
        QCOMPARE(g.correctCount + g.wrong.size(), 12);
        // The percentage is optional and is tested before it is read. It must be above 22 once
        // this chapter is graded.
        QVERIFY(g.coursePercent && *g.coursePercent > 22);
        const auto after = ChapterPracticeOverview::fromJson(dataOf(CourseApi().getChapterPractice(105)));
        QVERIFY(after.chapters.at(0).done);
        QCOMPARE(after.chapters.at(0).correctCount, std::optional<qint64>(g.correctCount));
        QCOMPARE(after.percent, int(*g.coursePercent));

        // If A happened to be right everywhere, nothing would reach the book, so the check depends
        // on there being a wrong answer. The entry is expected first in the book and takes the
        // chapter's title as its knowledge point.
        if (!g.wrong.isEmpty()) {
            const auto book =
                bm::test::waitFor(WrongQuestionApi().getWrongQuestions()).data.value_or(QList<WrongQuestionModel>());
            QVERIFY(!book.isEmpty());
            QCOMPARE(book.at(0).source, std::optional<QString>(QStringLiteral("章节练习")));
            QCOMPARE(book.at(0).knowledgePoint, std::optional<QString>(ready.chapters.at(0).title));
        }

        // An answer for a question the chapter does not have is refused.
        const QJsonObject bad{{QStringLiteral("index"), 40}, {QStringLiteral("answer"), QStringLiteral("A")}};
        // The chapter has 12 questions, so index 40 does not exist. Any standard exception raised
        // by the call counts as the refusal.
        bool refused = false;
        try {
            bm::test::waitFor(CourseApi().submitChapterPractice(105, chapter, QJsonArray{bad}));
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

// Unlike the guiless main of the other tests, this one creates a GUI or widgets application when
// the test is built with those Qt modules.
QTEST_MAIN(TestChapterArea)
#include "tst_chapter_area.moc"
