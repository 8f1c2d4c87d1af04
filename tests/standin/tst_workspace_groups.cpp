// The stand-in's wrong-question and course-file areas as the workbench's
// explorer reads them through its sources: records that parse, a page
// limited by its size, and a signed-out request refused.

#include "api/course_file_api.h"
#include "api/wrong_question_api.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

class TestWorkspaceGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrongQuestionsByPage()
    {
        StandInEnv env;
        bm::test::signInStudent();
        auto all = bm::test::waitFor(WrongQuestionApi().getWrongQuestions(std::nullopt, 100));
        QVERIFY(all.data);
        QCOMPARE(all.data->size(), 5);
        QCOMPARE(all.data->first().questionContent, QStringLiteral("求极限 lim(x→0) (sin x - x) / x³"));
        auto two = bm::test::waitFor(WrongQuestionApi().getWrongQuestions(std::nullopt, 2));
        QVERIFY(two.data);
        QCOMPARE(two.data->size(), 2);
    }

    void courseFiles()
    {
        StandInEnv env;
        bm::test::signInStudent();
        auto files = bm::test::waitFor(CourseFileApi().getUserFiles());
        QVERIFY(files.data);
        QCOMPARE(files.data->size(), 5);
        QCOMPARE(files.data->at(3).fileSizeDisplay(), QStringLiteral("912 B"));
    }

    void signedOutIsRefused()
    {
        StandInEnv env;
        QVERIFY_THROWS_EXCEPTION(std::exception, bm::test::waitFor(CourseFileApi().getUserFiles()));
    }
};

QTEST_MAIN(TestWorkspaceGroups)
#include "tst_workspace_groups.moc"
