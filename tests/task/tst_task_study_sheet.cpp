// The task study sheet's state: loading the pack (with and without force),
// the stages, the answers by item position, submitting and the graded
// texts, failures in the body or as toasts, and what a reply after the
// sheet was dismissed may still do.

#include "providers/app_providers.h"
#include "providers/provider_holders.h"
#include "screens/task/task_study_sheet.h"
#include "support/wait_for.h"
#include "task_world.h"
#include "widgets/sheet_host.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

using Stage = TaskStudySheetController::Stage;
using Action = TaskStudySheetController::Action;

// A controller for task `id` on an open sheet request.
struct Sheet {
    // The body runs after all members are built, so the model testers already watch when the
    // request is opened and the task is set.
    explicit Sheet(qint64 id = 7, const QString &title = QStringLiteral("复习第九章"))
    {
        // The host is a singleton shared by the tests in this process, so each attach here is
        // paired with the detach in the destructor.
        SheetHost::instance()->attachPresenter();
        request = SheetHost::instance()->open(QStringLiteral("TaskStudySheet"));
        // The task has to be set before `load()`, since its id is part of the request path.
        ctl.setTask(TaskWorld::taskModel(id, title));
        ctl.setSheet(request);
    }
    ~Sheet() { SheetHost::instance()->detachPresenter(); }

    // In `QtTest` mode a broken model signal or index fails the running test, even where the test
    // itself does not look at the model.
    QAbstractItemModelTester sheetsTester{SheetHost::instance(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest};
    TaskStudySheetController ctl;
    // Must stay below `ctl`: its initialiser calls `ctl.questions()`, and it has to be destroyed
    // before the controller whose model it watches.
    QAbstractItemModelTester questionsTester{ctl.questions(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Does not own the request; it turns null if the request is deleted.
    QPointer<SheetRequest> request;
};

// Builds a grading reply. The score is an integer percentage, so 1 of 2 gives 50 and 2 of 3 gives
// 66; a total of 0 gives 0 instead of a division by zero. Tests insert further fields, such as
// `wrongAdded`, themselves.
QJsonObject result(bool passed, int correct, int total, const QJsonArray &lines = {})
{
    return QJsonObject{{QStringLiteral("passed"), passed},
                       {QStringLiteral("correct"), correct},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("score"), total ? 100 * correct / total : 0},
                       {QStringLiteral("results"), lines}};
}

} // namespace

class TestTaskStudySheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fetch, learn, quiz, submit, a pass, "完成".
    void passingRun()
    {
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {0, 1}));
        world.serveGrade(7, result(true, 2, 2));
        world.serveToday({});
        world.serveStatistics();
        // Held to the end of the test so that the statistics have a watcher when the pass makes
        // them load again.
        HolderWatch statistics = ProviderContainer::instance()->statisticsProvider()->watch();

        Sheet sheet;
        TaskStudySheetController &ctl = sheet.ctl;
        // The controller counts as loading before `load()` is even called, so at first it offers
        // no action.
        QVERIFY(ctl.loading());
        QCOMPARE(ctl.action(), Action::None);
        bm::test::waitFor(ctl.load(false));
        const FakeRequest fetch = world.api().requestsTo(QStringLiteral("/api/tasks/7/study-pack")).last();
        QCOMPARE(fetch.target, QByteArray("/api/tasks/7/study-pack?force=false"));
        QCOMPARE(ctl.stage(), Stage::Learn);
        QCOMPARE(ctl.stageLabel(), QStringLiteral("第一步 · 学"));
        QCOMPARE(ctl.learnButtonText(), QStringLiteral("学完了，开始检验（2 题）"));
        QCOMPARE(ctl.passLine(), QStringLiteral("达标线：60 分且至少答对 1 道提高题"));

        ctl.startQuiz();
        QCOMPARE(ctl.stage(), Stage::Quiz);
        QCOMPARE(ctl.stageLabel(), QStringLiteral("第二步 · 检验"));
        QCOMPARE(ctl.quizIntro(), QStringLiteral("答完 2 题提交判分，达标（60 分）任务才算完成。"));
        // Question 1 has no answer yet, so the quiz is incomplete whatever question 0 holds.
        ctl.choose(0, 2);
        QVERIFY(!ctl.allAnswered());
        ctl.choose(0, 1); // a later choice replaces the earlier one
        ctl.choose(1, 0);
        QVERIFY(ctl.allAnswered());

        // Counted just before submitting, because both routes may have been asked already; only
        // requests beyond these show a refresh caused by the pass.
        const int todayBefore = world.api().countTo(QStringLiteral("/api/tasks/today"));
        const int statsBefore = world.api().countTo(QStringLiteral("/api/statistics/overview"));
        bm::test::waitFor(ctl.runSubmit());
        const FakeRequest post = world.api().requestsTo(QStringLiteral("/api/tasks/7/study-quiz")).last();
        // The replaced choice 2 for question 0 is gone: the body holds 1 and 0, by question
        // position.
        QCOMPARE(post.body, QByteArray(R"({"answers":[1,0]})"));
        QCOMPARE(ctl.stage(), Stage::Graded);
        QCOMPARE(ctl.stageLabel(), QStringLiteral("已完成"));
        QCOMPARE(ctl.bannerText(), QStringLiteral("检验通过 · 对 2/2 · 任务完成"));
        QCOMPARE(ctl.action(), Action::Finish);
        // Polled, since the refreshes may still be on their way when the submission's future is
        // done. More than before is enough; the exact number is left open.
        QVERIFY(QTest::qWaitFor([&] {
            return world.api().countTo(QStringLiteral("/api/tasks/today")) > todayBefore
                && world.api().countTo(QStringLiteral("/api/statistics/overview")) > statsBefore;
        }));

        // The spy has to exist before `finish()`, as it records only signals emitted after it was
        // made.
        QSignalSpy closed(sheet.request.data(), &SheetRequest::closed);
        ctl.finish();
        QCOMPARE(closed.count(), 1);
        // This true is the value that `TaskStudySheet::show` hands to its caller.
        QCOMPARE(sheet.request->result(), std::optional<QVariant>(QVariant(true)));
    }

    // A fetch that fails shows its reason in the body with "重试".
    void fetchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The HTTP status and the envelope's `code` are separate: a 200 reply whose code is 500 is
        // a refusal, and its message is shown as it is.
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":500,"message":"额度不足"})") << "额度不足";
        QTest::newRow("refused silently") << 200 << QByteArray(R"({"code":500,"message":""})") << "生成失败，请重试";
        // A success code without `data` still counts as a failure, because there is no pack to
        // show.
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200,"message":""})") << "生成失败，请重试";
        // `quiz` is a string here where a list belongs, so the pack is rejected as a whole.
        QTest::newRow("malformed pack") << 200
                                        << QByteArray(R"({"code":200,"message":"ok","data":{"taskId":7,"quiz":"x"}})")
                                        << "生成失败，请重试";
        // With an HTTP error the message in the body is still used when there is one.
        QTest::newRow("http error") << 503 << QByteArray(R"({"code":503,"message":"维护中"})") << "维护中";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "生成失败，请重试";
    }
    void fetchFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        TaskWorld world;
        // The handler captures `status` and `body` by reference. That holds because both are
        // declared before `world` and so outlive it.
        world.api().on("GET", QStringLiteral("/api/tasks/7/study-pack"),
                       [&](const FakeRequest &, FakeResponder r) { r.send(status, body); });
        Sheet sheet;
        // The future finishes on failure too; the outcome is read from the controller, not from
        // the future.
        bm::test::waitFor(sheet.ctl.load(false));
        QVERIFY(sheet.ctl.hasError());
        QCOMPARE(sheet.ctl.error(), shown);
        QCOMPARE(sheet.ctl.action(), Action::Retry);
        QVERIFY(!sheet.ctl.loading());

        // Takes the place of the failing handler on the same route, so the retry succeeds.
        world.servePack(7, TaskWorld::pack(7, {0}));
        // `retry()` is not awaited through a future here, so the test polls `loading()`. That
        // relies on loading being set before `retry()` returns; otherwise the wait could end
        // before the reply.
        sheet.ctl.retry();
        QTRY_VERIFY(!sheet.ctl.loading());
        QVERIFY(!sheet.ctl.hasError());
        QCOMPARE(sheet.ctl.stage(), Stage::Learn);
        QCOMPARE(world.api()
                     .requestsTo(QStringLiteral("/api/tasks/7/study-pack"))
                     .last()
                     .query.queryItemValue(QStringLiteral("force")),
                 QStringLiteral("false"));
    }

    // "换题再考" fetches with force into the quiz with the answers cleared;
    // "重试" after it failed fetches without force and stays in the quiz.
    void retakeAndRetry()
    {
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {0, 1}, {false, true}));
        // A failed grade of 1 out of 2 gives the 50 points that the banner below names.
        world.serveGrade(7, result(false, 1, 2));
        Sheet sheet;
        TaskStudySheetController &ctl = sheet.ctl;
        bm::test::waitFor(ctl.load(false));
        ctl.startQuiz();
        ctl.choose(0, 0);
        ctl.choose(1, 0);
        bm::test::waitFor(ctl.runSubmit());
        // The graded stage has two labels: this one after a fail, "已完成" after a pass.
        QCOMPARE(ctl.stageLabel(), QStringLiteral("检验结果"));
        QCOMPARE(ctl.bannerText(), QStringLiteral("还差一点 · 对 1/2，50 分未达标"));
        QCOMPARE(ctl.action(), Action::RelearnOrRetake);

        // "再学一遍" keeps the answers for the next visit to the quiz.
        ctl.relearn();
        QCOMPARE(ctl.stage(), Stage::Learn);
        ctl.startQuiz();
        QCOMPARE(ctl.answers().value(1), 0);

        world.api().replyStatus("GET", QStringLiteral("/api/tasks/7/study-pack"), 500);
        // The stage and the cleared answers are checked without waiting, since `retake()` changes
        // both before any reply comes in. A failed fetch therefore cannot bring the old answers
        // back.
        ctl.retake();
        QCOMPARE(ctl.stage(), Stage::Quiz);
        QVERIFY(ctl.answers().isEmpty());
        QTRY_VERIFY(ctl.hasError());
        QCOMPARE(world.api().requestsTo(QStringLiteral("/api/tasks/7/study-pack")).last().target,
                 QByteArray("/api/tasks/7/study-pack?force=true"));

        // Three questions instead of two, so the row count below shows that the new pack replaced
        // the old one.
        world.servePack(7, TaskWorld::pack(7, {0, 1, 2}));
        ctl.retry();
        QTRY_VERIFY(!ctl.loading());
        // Though the failed request was forced, the retry is not: force belongs to the retake
        // alone.
        QCOMPARE(world.api().requestsTo(QStringLiteral("/api/tasks/7/study-pack")).last().target,
                 QByteArray("/api/tasks/7/study-pack?force=false"));
        QCOMPARE(ctl.stage(), Stage::Quiz);
        QCOMPARE(ctl.questions()->rowCount(), 3);
        QVERIFY(!ctl.allAnswered());
    }

    // An empty quiz never enables the submission.
    void emptyQuiz()
    {
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {}));
        Sheet sheet;
        bm::test::waitFor(sheet.ctl.load(false));
        QCOMPARE(sheet.ctl.learnButtonText(), QStringLiteral("学完了，开始检验（0 题）"));
        sheet.ctl.startQuiz();
        // With no questions, "each one is answered" would hold trivially, so the empty quiz needs
        // this case of its own.
        QVERIFY(!sheet.ctl.allAnswered());
        // The count covers requests to any route, so an unchanged number shows that `runSubmit()`
        // ended without sending anything.
        const int before = int(world.api().requests().size());
        bm::test::waitFor(sheet.ctl.runSubmit());
        QCOMPARE(int(world.api().requests().size()), before);
        QVERIFY(!sheet.ctl.submitting());
    }

    // Items without an index, or sharing one, keep their own answers.
    void answersByPosition()
    {
        TaskWorld world;
        // The first two items have a null index, and the third has index 1, which is the second
        // item's position. Keyed by index, answers would collide or land on the wrong item; keyed
        // by position, they stay apart.
        world.servePack(7, TaskWorld::pack(7, {QJsonValue(), QJsonValue(), 1}));
        world.serveGrade(7, result(false, 0, 3));
        Sheet sheet;
        TaskStudySheetController &ctl = sheet.ctl;
        bm::test::waitFor(ctl.load(false));
        ctl.startQuiz();
        ctl.choose(0, 2);
        QuizItemListModel *items = ctl.questions();
        QCOMPARE(items->data(items->index(0), QuizItemListModel::SelectedRole).toInt(), 2);
        // -1 stands for "no option chosen", since 0 is already the first option.
        QCOMPARE(items->data(items->index(1), QuizItemListModel::SelectedRole).toInt(), -1);
        QVERIFY(!ctl.allAnswered());
        ctl.choose(1, 0);
        ctl.choose(2, 1);
        QCOMPARE(items->data(items->index(0), QuizItemListModel::OptionsRole).toStringList().first(),
                 QStringLiteral("A. 甲"));
        bm::test::waitFor(ctl.runSubmit());
        // `last()` is the submission itself, because a failed grade sets off no refresh of today's
        // tasks after it.
        QCOMPARE(world.api().last().body, QByteArray(R"({"answers":[2,0,1]})"));
    }

    // A failed grading is a toast; the quiz and its answers stay.
    void gradingFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":409,"message":"请先获取学习内容"})")
                                 << "请先获取学习内容";
        // An empty message falls back to the grading text, which differs from the one for a failed
        // fetch.
        QTest::newRow("refused silently") << 200 << QByteArray(R"({"code":409,"message":""})") << "判分失败，请重试";
        // With no body to take a message from, the text is built from the HTTP status.
        QTest::newRow("http error") << 500 << QByteArray() << "服务暂时不可用（500）";
    }
    void gradingFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {0}));
        world.api().on("POST", QStringLiteral("/api/tasks/7/study-quiz"),
                       [&](const FakeRequest &, FakeResponder r) { r.send(status, body); });
        Sheet sheet;
        QSignalSpy toasts(&sheet.ctl, &TaskStudySheetController::toastShown);
        bm::test::waitFor(sheet.ctl.load(false));
        sheet.ctl.startQuiz();
        sheet.ctl.choose(0, 1);
        bm::test::waitFor(sheet.ctl.runSubmit());
        // Exactly one toast: a failure must not be reported twice.
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().at(0).toString(), toast);
        QVERIFY(toasts.first().at(1).toBool());
        QCOMPARE(sheet.ctl.stage(), Stage::Quiz);
        // The choice is 1, not 0, because `value()` gives 0 for a missing key and could not tell a
        // kept answer from a lost one.
        QCOMPARE(sheet.ctl.answers().value(0), 1);
        QVERIFY(!sheet.ctl.submitting());
    }

    // A grading that arrives after a dismissal shows nothing; a pass still
    // refreshes today's tasks (and the statistics).
    void gradingAfterDismissal_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::newRow("pass") << true;
        QTest::newRow("fail") << false;
    }
    void gradingAfterDismissal()
    {
        QFETCH(bool, passed);
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {0}));
        world.serveToday({});
        // The fake server holds this reply back until the test sends it, which leaves room to
        // dismiss the sheet in between.
        world.api().stall("POST", QStringLiteral("/api/tasks/7/study-quiz"));
        Sheet sheet;
        QSignalSpy toasts(&sheet.ctl, &TaskStudySheetController::toastShown);
        bm::test::waitFor(sheet.ctl.load(false));
        sheet.ctl.startQuiz();
        sheet.ctl.choose(0, 0);
        auto submitting = sheet.ctl.runSubmit();
        // Waits until the submission has reached the server; dismissing earlier would test a
        // different case, with no grading under way.
        QVERIFY(world.api().waitForRequests(int(world.api().requests().size()) + 1));
        sheet.request->dismiss();
        // Taken after the dismissal and before the reply, so any further request is due to the
        // grading.
        const int todayBefore = world.api().countTo(QStringLiteral("/api/tasks/today"));
        world.api().held().last().sendEnvelope(result(passed, 1, 1));
        // The future has to finish even though the sheet is gone; otherwise this wait would not
        // end.
        bm::test::waitFor(std::move(submitting));
        QCOMPARE(sheet.ctl.stage(), Stage::Quiz);
        QVERIFY(sheet.ctl.submitting()); // nothing changes once dismissed
        QCOMPARE(toasts.count(), 0);
        // A pass changes the task on the server, so today's list is out of date with or without
        // the sheet. A fail completes nothing and must not cause a request.
        if (passed)
            QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/tasks/today")), todayBefore + 1);
        else
            QCOMPARE(world.api().countTo(QStringLiteral("/api/tasks/today")), todayBefore);
    }

    // The graded texts and marks.
    void gradedTexts()
    {
        TaskWorld world;
        QJsonObject task = TaskWorld::task(7, QStringLiteral("链表"));
        // This field ties the task to the course, which is what adds "课程进度已同步" to the banner; the
        // plain task in `passingRun` gets the text without it.
        task.insert(QStringLiteral("curriculumAtomId"), 3001);
        // The first line has no `correct` field and its choice differs from its answer, so it is
        // shown as wrong.
        const QJsonArray lines{
            QJsonObject{{QStringLiteral("index"), 0},
                        {QStringLiteral("stem"), QStringLiteral("甲题")},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}},
                        {QStringLiteral("choice"), 1},
                        {QStringLiteral("answer"), 0},
                        {QStringLiteral("why"), QStringLiteral("因为")}},
            // Right, without an explanation: no verdict, no wrong mark.
            QJsonObject{{QStringLiteral("index"), 1},
                        {QStringLiteral("stem"), QStringLiteral("乙题")},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}},
                        {QStringLiteral("choice"), 1},
                        {QStringLiteral("answer"), 1},
                        {QStringLiteral("correct"), true}},
            // No answer key: nothing marked correct.
            QJsonObject{{QStringLiteral("index"), 2},
                        {QStringLiteral("stem"), QStringLiteral("丙题")},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}},
                        {QStringLiteral("choice"), 0}}};
        // The totals are taken from the reply and not counted from the lines, which hold only one
        // entry marked correct.
        QJsonObject graded = result(true, 2, 3, lines);
        graded.insert(QStringLiteral("hardTotal"), 1);
        // None of the one hard question is right although the grade is a pass: `hardMissed()` goes
        // by these two counts and not by `passed`.
        graded.insert(QStringLiteral("hardCorrect"), 0);
        graded.insert(QStringLiteral("wrongAdded"), 1);
        world.servePack(7, TaskWorld::pack(7, {0, 1, 2}));
        world.serveGrade(7, graded);
        world.serveToday({});

        Sheet sheet;
        // Replaces the task set by the `Sheet` constructor. The id is 7 again, so the replies set
        // up above still match.
        sheet.ctl.setTask(TaskModel::fromJson(task));
        bm::test::waitFor(sheet.ctl.load(false));
        sheet.ctl.startQuiz();
        // All three answers are sent as 0, while the reply gives the choices as 1, 1 and 0. The
        // marks below follow the reply.
        for (int i = 0; i < 3; ++i)
            sheet.ctl.choose(i, 0);
        bm::test::waitFor(sheet.ctl.runSubmit());
        QCOMPARE(sheet.ctl.bannerText(), QStringLiteral("检验通过 · 对 2/3 · 任务完成，课程进度已同步"));
        QCOMPARE(sheet.ctl.wrongBookLine(), QStringLiteral("已加入错题本 · 1 题，明天会优先排复习"));
        QCOMPARE(sheet.ctl.hardLine(), QStringLiteral("提高题答对 0/1（至少 1 道才算掌握）"));
        QVERIFY(sheet.ctl.hardMissed());
        QVERIFY(sheet.ctl.hasReviewBox());
        QCOMPARE(sheet.ctl.reviewItems(), QStringList{QStringLiteral("· 回想一下")});

        const QVariantList rows = sheet.ctl.gradedLines();
        QCOMPARE(rows.size(), 3);
        // Reduces a graded line to the marks of its options, in option order.
        auto marks = [&](int i) {
            QList<int> out;
            const QVariantList options = rows.at(i).value<GradedLineRow>().options;
            for (const QVariant &o : options)
                out << o.value<GradedOptionRow>().mark;
            return out;
        };
        // Answer 0 and choice 1: the right option is marked even when it was not chosen, and the
        // chosen one is marked wrong.
        QCOMPARE(marks(0), (QList<int>{GradedOptionRow::Correct, GradedOptionRow::Wrong}));
        QCOMPARE(marks(1), (QList<int>{GradedOptionRow::Neutral, GradedOptionRow::Correct}));
        // Without an answer key the chosen option 0 is marked wrong and the other stays neutral.
        QCOMPARE(marks(2), (QList<int>{GradedOptionRow::Wrong, GradedOptionRow::Neutral}));
        const GradedLineRow first = rows.at(0).value<GradedLineRow>();
        QCOMPARE(first.heading, QStringLiteral("1. 甲题"));
        QCOMPARE(first.verdict, QStringLiteral("答错了"));
        QCOMPARE(rows.at(1).value<GradedLineRow>().verdict, QString());
        QCOMPARE(rows.at(0).value<GradedLineRow>().options.first().value<GradedOptionRow>().text,
                 QStringLiteral("A. a"));
    }

    // The wrong-question line by outcome.
    void wrongBookLine_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("wrongAdded");
        QTest::addColumn<QString>("line");
        // With nothing added, the outcome decides: a pass gives no line, a fail says the questions
        // are in the book already. A positive count gives the "added" line, after a pass too, as
        // `gradedTexts` shows.
        QTest::newRow("pass, none added") << true << 0 << "";
        QTest::newRow("fail, none added") << false << 0 << "错题已在错题本，明天会优先排复习";
        QTest::newRow("fail, two added") << false << 2 << "已加入错题本 · 2 题，明天会优先排复习";
    }
    void wrongBookLine()
    {
        QFETCH(bool, passed);
        QFETCH(int, wrongAdded);
        QFETCH(QString, line);
        TaskWorld world;
        // The counts are 1 of 1 in each row, even the failing ones, so the line can depend only on
        // `passed` and `wrongAdded`.
        QJsonObject graded = result(passed, 1, 1);
        graded.insert(QStringLiteral("wrongAdded"), wrongAdded);
        world.servePack(7, TaskWorld::pack(7, {0}));
        world.serveGrade(7, graded);
        world.serveToday({});
        Sheet sheet;
        bm::test::waitFor(sheet.ctl.load(false));
        sheet.ctl.startQuiz();
        sheet.ctl.choose(0, 0);
        bm::test::waitFor(sheet.ctl.runSubmit());
        QCOMPARE(sheet.ctl.wrongBookLine(), line);
        // The reply has no `hardTotal`, so there is no line about hard questions.
        QCOMPARE(sheet.ctl.hardLine(), QString());
    }
};

// Supplies `main()` with an application object, which the event loop behind the waits needs. The
// moc output is included after it because the `Q_OBJECT` class is defined in this source file.
QTEST_MAIN(TestTaskStudySheet)
#include "tst_task_study_sheet.moc"
