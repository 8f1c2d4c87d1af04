// The stand-in's task area as the task screens read it: the demo week
// parses as task records (with and without course or date, one from a
// goal-course item), a task is added and set back, and a study pack is
// fetched, replaced by force and graded by its pass rule, a pass completing
// the task and adding its minutes to today's study time.

#include "api/statistics_api.h"
#include "api/task_api.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

const TaskModel *byId(const QList<TaskModel> &tasks, qint64 id)
{
    for (const TaskModel &task : tasks) {
        if (task.id == id)
            return &task;
    }
    return nullptr;
}

// The answers that get every question right but the ones listed.
QList<std::optional<qint64>> answersFor(const standin::StudyPackState &pack, const QList<int> &wrong = {})
{
    QList<std::optional<qint64>> out;
    for (int i = 0; i < pack.quiz.size(); ++i) {
        const int right = pack.quiz.at(i).answer;
        out << std::optional<qint64>(wrong.contains(i) ? (right + 1) % int(pack.quiz.at(i).options.size()) : right);
    }
    return out;
}

} // namespace

class TestTaskArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoWeek()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<TaskModel> all = data(TaskApi().getTasks());
        QVERIFY(all.size() >= 13);
        QVERIFY(byId(all, 221)->curriculumAtomId);
        QVERIFY(!byId(all, 222)->course);
        QVERIFY(!byId(all, 223)->plannedDate);
        QVERIFY(byId(all, 201)->isDone());
        QVERIFY(!byId(all, 203)->isDone());
        // Undated tasks come last.
        QCOMPARE(all.last().id, 223);
    }

    void addAndSetBack()
    {
        StandInEnv env;
        bm::test::signInStudent();
        QString refusal;
        try {
            bm::test::waitFor(TaskApi().createTask(QJsonObject{{QStringLiteral("title"), QStringLiteral("  ")}}));
        } catch (const ApiError &e) {
            refusal = e.isRefused() ? e.serverMessage() : QString();
        }
        QCOMPARE(refusal, QStringLiteral("任务标题不能为空"));

        const QString day = env.store().today().toString(Qt::ISODate);
        const TaskModel made =
            data(TaskApi().createTask(OrderedJsonWriter()
                                          .add(QStringLiteral("title"), QStringLiteral("Read"))
                                          .add(QStringLiteral("priority"), QStringLiteral("MEDIUM"))
                                          .add(QStringLiteral("plannedDate"), day)
                                          .add(QStringLiteral("estimatedMinutes"), QJsonValue(QJsonValue::Null))
                                          .add(QStringLiteral("taskType"), QStringLiteral("STUDY"))));
        QCOMPARE(made.title, QStringLiteral("Read"));
        QVERIFY(!made.estimatedMinutes);
        QVERIFY(byId(data(TaskApi().getTodayTasks()), made.id));

        QCOMPARE(data(TaskApi().updateTaskStatus(201)).status, QStringLiteral("TODO"));
    }

    void packsAndGrading()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const StudyPack pack = data(TaskApi().getStudyPack(203, false));
        QCOMPARE(pack.passScore, 60);
        QVERIFY(pack.quiz.size() >= 4 && pack.quiz.size() <= 5);
        int hard = 0;
        for (const StudyQuizItem &item : pack.quiz)
            hard += item.isHard();
        QCOMPARE(hard, 1);
        QVERIFY(pack.worked);
        QVERIFY(!pack.review.isEmpty() && !pack.nextStep.isEmpty());

        // The same pack without force; new questions with it.
        QCOMPARE(data(TaskApi().getStudyPack(203, false)).quiz.first().stem, pack.quiz.first().stem);
        const StudyPack fresh = data(TaskApi().getStudyPack(203, true));
        QVERIFY(fresh.quiz.first().stem != pack.quiz.first().stem);

        // The hard question wrong: not passed, the task stays open.
        standin::Account &student = *env.store().account(standin::demo::kStudentId);
        const standin::StudyPackState state = student.studyPacks.value(203);
        int hardAt = 0;
        for (int i = 0; i < state.quiz.size(); ++i)
            hardAt = state.quiz.at(i).hard ? i : hardAt;
        const StudyQuizResult failed = data(TaskApi().submitStudyQuiz(203, answersFor(state, {hardAt})));
        QVERIFY(!failed.passed);
        QCOMPARE(failed.hardCorrect, 0);
        QCOMPARE(failed.wrongAdded, 1);
        QCOMPARE(failed.results.size(), state.quiz.size());

        const qint64 minutesBefore = data(StatisticsApi().getOverview()).todayStudyMinutes;
        const StudyQuizResult passed = data(TaskApi().submitStudyQuiz(203, answersFor(state)));
        QVERIFY(passed.passed);
        QCOMPARE(passed.correct, passed.total);
        QVERIFY(byId(data(TaskApi().getTodayTasks()), 203)->isDone());
        QCOMPARE(data(StatisticsApi().getOverview()).todayStudyMinutes, minutesBefore + 90);

        // A wrong number of answers is a bad request.
        bool rejected = false;
        try {
            bm::test::waitFor(TaskApi().submitStudyQuiz(203, {std::nullopt}));
        } catch (const ApiError &e) {
            rejected = e.status() == 400;
        }
        QVERIFY(rejected);
    }
};

QTEST_MAIN(TestTaskArea)
#include "tst_task_area.moc"
