// The goal course library's state: the goal prompt and a profile that cannot
// be read, the default subject on reload, chapters and badges, quick subject
// taps, a generation for a subject no longer shown, and an atom's study task
// with what follows the study sheet.

#include "goal_world.h"
#include "providers/app_providers.h"
#include "screens/study/goal_library_state.h"
#include "support/wait_for.h"
#include "widgets/sheet_host.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Used both to register replies and to count requests. kToday and kGenerate begin with
// kCurriculum, so a count of 0 for kCurriculum after a "today" request relies on paths being
// matched whole and not by prefix.
const QString kProfile = QStringLiteral("/api/study-profile");
const QString kCurriculum = QStringLiteral("/api/study/curriculum");
const QString kToday = QStringLiteral("/api/study/curriculum/today");
const QString kGenerate = QStringLiteral("/api/study/curriculum/generate");

// A stored goal as the server answers it. The target year is text here, while the plan in
// todayAnswer carries it as a number.
QJsonObject profile(const QJsonArray &subjects)
{
    return {{"goalType", "EXAM_POSTGRAD"}, {"targetYear", "2027"}, {"subjects", subjects}};
}

// One curriculum row. The title is built from the id, so atom 5 is 点5, and the status is NEW
// unless a test gives another.
QJsonObject atom(qint64 id, const QString &chapter, const QString &status = QStringLiteral("NEW"))
{
    return {{"id", id}, {"chapter", chapter}, {"title", QStringLiteral("点%1").arg(id)}, {"status", status}};
}

// A plan with 4 of 10 atoms learned and, by default, no tasks for today.
QJsonObject todayAnswer(const QJsonArray &tasks = {})
{
    return {{"plan", QJsonObject{{"totalAtoms", 10}, {"learnedAtoms", 4}, {"targetYear", 2027}}}, {"tasks", tasks}};
}

// Answers for the three requests of a full load: profile, today, curriculum. The same atoms come
// back whichever subject is asked for. A test can register a path again afterwards to change its
// answer for the next load.
void serveLibrary(GoalWorld &world, const QJsonArray &subjects, const QJsonArray &atoms)
{
    world.api().replyEnvelope("GET", kProfile, profile(subjects));
    world.api().replyEnvelope("POST", kToday, todayAnswer());
    world.api().replyEnvelope("GET", kCurriculum, atoms);
}

// Goes through fromJson, so the static helpers are tested with records parsed like those of a real
// answer.
CurriculumAtom atomRecord(qint64 id, const QString &chapter, const QString &status)
{
    return CurriculumAtom::fromJson(atom(id, chapter, status));
}

} // namespace

// Drives GoalLibraryState without any QML. Most state methods come as a plain call and a run...
// form that returns a task; waitFor runs the latter to its end, and the plain calls are followed
// by polling.
class TestGoalLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this after each test and each data row, also after a failed one. SheetHost is one
    // shared instance, so a sheet left open would otherwise be counted by the next test.
    void cleanup()
    {
        SheetHost::instance()->dismissAll();
        GoalWorld::settle();
    }

    void noProfileShowsThePrompt()
    {
        GoalWorld world;
        // A successful answer with null data means that no goal is stored, which is not a failure.
        world.api().replyEnvelope("GET", kProfile, QJsonValue());
        world.api().replyEnvelope("POST", kToday, todayAnswer());
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        QVERIFY(!lib.loading());
        QVERIFY(!lib.hasProfile());
        QVERIFY(!lib.profileFailed());
        QVERIFY(!lib.hasSelectedSubject());
        // The plan comes from the "today" answer and is loaded even when there is no profile.
        QVERIFY(lib.hasPlan());
    }

    // Mend: a profile that cannot be read is an error with a retry, never
    // the prompt that would let a new goal replace the stored one.
    void failedProfileIsAnError_data()
    {
        QTest::addColumn<int>("how"); // 0: lost, 1: refused
        QTest::newRow("lost") << 0;
        QTest::newRow("refused") << 1;
    }
    void failedProfileIsAnError()
    {
        QFETCH(int, how);
        GoalWorld world;
        // Two ways to fail: the request gets no answer, or the server answers with status 500.
        // Both must end in the same state.
        if (how == 0)
            world.api().dropOn("GET", kProfile);
        else
            world.api().replyEnvelope("GET", kProfile, QJsonValue(), 500, QStringLiteral("服务繁忙"));
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        QVERIFY(!lib.loading());
        QVERIFY(lib.profileFailed());
        QVERIFY(!lib.hasProfile());
        QVERIFY(!lib.error().isEmpty());
        // Without a profile there is no subject to ask a curriculum for.
        QCOMPARE(world.api().countTo(kCurriculum), 0);
    }

    // Three loads with changing subjects. The first takes the first subject, 高等数学. After 英语 is
    // tapped, a profile of 政治, 英语 keeps 英语 though it is now second. When 英语 is gone from the
    // profile, the selection falls back to the first one left, 政治.
    void reloadKeepsTheSelectedSubject()
    {
        GoalWorld world;
        serveLibrary(world, {"高等数学", "英语"}, {atom(1, "第一章")});
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        QCOMPARE(lib.selectedSubject(), QStringLiteral("高等数学"));
        QCOMPARE(lib.subjectLine(), QStringLiteral("目标科目：高等数学、英语"));
        bm::test::waitFor(lib.runSelectSubject(QStringLiteral("英语")));
        world.api().replyEnvelope("GET", kProfile, profile({"政治", "英语"}));
        bm::test::waitFor(lib.load());
        QCOMPARE(lib.selectedSubject(), QStringLiteral("英语"));
        world.api().replyEnvelope("GET", kProfile, profile({"政治"}));
        bm::test::waitFor(lib.load());
        QCOMPARE(lib.selectedSubject(), QStringLiteral("政治"));
        // The curriculum request must follow the fallback too. The subject is percent-encoded in
        // the query, so it is fully decoded before it is compared.
        QCOMPARE(world.api().requestsTo(kCurriculum).last().query.queryItemValue("subject", QUrl::FullyDecoded),
                 QStringLiteral("政治"));
    }

    // A goal without subjects still counts as a profile, so the prompt is not due, but nothing is
    // selected and no curriculum is requested.
    void profileWithoutSubjects()
    {
        GoalWorld world;
        serveLibrary(world, {}, {});
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        QVERIFY(lib.hasProfile());
        QVERIFY(lib.subjects().isEmpty());
        QCOMPARE(lib.subjectLine(), QString());
        QVERIFY(!lib.hasSelectedSubject());
        QCOMPARE(world.api().countTo(kCurriculum), 0);
    }

    void chaptersInFirstOrder()
    {
        // Chapter A comes back after B, so grouping has to gather atoms that are not adjacent: A
        // gets ids 1, 3 and 4, and B gets 2.
        const QList<CurriculumAtom> atoms{atomRecord(1, "A", "LEARNED"), atomRecord(2, "B", "NEW"),
                                          atomRecord(3, "A", "MASTERED"), atomRecord(4, "A", "NEW")};
        const auto groups = GoalLibraryState::groupByChapter(atoms);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].chapter, QStringLiteral("A"));
        QCOMPARE(groups[0].atoms.size(), 3);
        // Inside a chapter the atoms keep their incoming order: id 3 follows id 1.
        QCOMPARE(groups[0].atoms[1].id, 3);
        // LEARNED and MASTERED both count as learned and NEW does not, so A has 2 of 3.
        QCOMPARE(groups[0].learned, 2);
        QCOMPARE(groups[1].chapter, QStringLiteral("B"));
        QCOMPARE(groups[1].learned, 0);
    }

    // A task for today decides the badge before the atom's own status does: a NEW atom with a DONE
    // task reads 今日已完成, and a MASTERED one with an open task reads 今日任务. Without a task the status
    // decides, and an unknown or missing one falls back to 未学.
    void badges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("taskStatus"); // "": no task today
        QTest::addColumn<QString>("badge");
        QTest::newRow("done today, whatever its status") << "NEW"
                                                         << "DONE"
                                                         << "今日已完成";
        QTest::newRow("a task not done") << "MASTERED"
                                         << "TODO"
                                         << "今日任务";
        QTest::newRow("new") << "NEW"
                             << ""
                             << "新学";
        QTest::newRow("learned") << "LEARNED"
                                 << ""
                                 << "已学";
        QTest::newRow("mastered") << "MASTERED"
                                  << ""
                                  << "已掌握";
        QTest::newRow("other") << "LEARNING"
                               << ""
                               << "未学";
        QTest::newRow("missing") << ""
                                 << ""
                                 << "未学";
    }
    void badges()
    {
        QFETCH(QString, status);
        QFETCH(QString, taskStatus);
        QFETCH(QString, badge);
        QList<TaskModel> tasks;
        // A finished task of another atom is in the list for each row. If tasks were not matched
        // by curriculumAtomId, atom 5 would take its DONE and show 今日已完成.
        TaskModel other;
        other.curriculumAtomId = 99;
        other.status = QStringLiteral("DONE");
        tasks << other;
        if (!taskStatus.isEmpty()) {
            TaskModel t;
            t.curriculumAtomId = 5;
            t.status = taskStatus;
            tasks << t;
        }
        QCOMPARE(GoalLibraryState::badgeFor(atomRecord(5, "A", status), tasks), badge);
    }

    // A total of 0 must give a progress of 0.0 and not a division by zero, even with 3 learned; 2
    // of 4 gives 0.5. The count line shows the raw numbers in either case.
    void planProgress_data()
    {
        QTest::addColumn<int>("learned");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << 0 << 0 << 0.0 << "0/0";
        QTest::newRow("learned without a total") << 3 << 0 << 0.0 << "3/0";
        QTest::newRow("half") << 2 << 4 << 0.5 << "2/4";
    }
    void planProgress()
    {
        QFETCH(int, learned);
        QFETCH(int, total);
        QFETCH(double, progress);
        const CurriculumPlan plan =
            CurriculumPlan::fromJson(QJsonObject{{"learnedAtoms", learned}, {"totalAtoms", total}});
        QCOMPARE(plan.progress(), progress);
        QFETCH(QString, count);
        QCOMPARE(plan.countLine(), count);
        // The plan JSON above has no such field, so this checks its default, which is text and not
        // a number.
        QCOMPARE(plan.todayCompleted, QStringLiteral("0"));
    }

    // A "today" answer whose plan is not a map fails the load: no curriculum.
    void todayWithoutAPlanFailsTheLoad()
    {
        GoalWorld world;
        world.api().replyEnvelope("GET", kProfile, profile({"英语"}));
        // A string stands where the plan object belongs, although the request itself succeeds.
        world.api().replyEnvelope("POST", kToday, QJsonObject{{"plan", "x"}});
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        // The profile read before the failure is kept, so the screen shows an error and not the
        // goal prompt.
        QVERIFY(lib.hasProfile());
        QVERIFY(!lib.error().isEmpty());
        QVERIFY(!lib.hasSelectedSubject());
        QCOMPARE(world.api().countTo(kCurriculum), 0);
    }

    // Quick taps on three chips: the last one's curriculum, whatever order
    // the answers come in.
    void quickTapsShowTheLast()
    {
        GoalWorld world;
        serveLibrary(world, {"A", "B", "C"}, {});
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        // Set after the first load, whose own curriculum request has to be answered for load() to
        // finish.
        world.api().stall("GET", kCurriculum);
        lib.selectSubject(QStringLiteral("A"));
        lib.selectSubject(QStringLiteral("B"));
        lib.selectSubject(QStringLiteral("C"));
        // Each tap sends its own request and a later one does not hold back the earlier ones. They
        // are held in the order of the taps: 0 for A, 1 for B, 2 for C.
        QTRY_COMPARE(world.api().held().size(), 3);
        world.api().held()[2].sendEnvelope(QJsonArray{atom(3, "C章")});
        // The answer for C ends the loading state even though those for A and B are still
        // outstanding.
        QTRY_VERIFY(!lib.loadingCurriculum());
        world.api().held()[0].sendEnvelope(QJsonArray{atom(1, "A章")});
        world.api().held()[1].sendEnvelope(QJsonArray{atom(2, "B章")});
        // The late answers must be processed before the checks. Otherwise the test would pass
        // simply because A and B had not been read yet.
        GoalWorld::settle();
        QTest::qWait(0);
        QCOMPARE(lib.selectedSubject(), QStringLiteral("C"));
        QTRY_COMPARE(lib.curriculum().size(), 1);
        // Atom 3 belongs to C. Id 1 or 2 here would mean that a late answer had overwritten the
        // list.
        QCOMPARE(lib.curriculum().first().id, 3);
    }

    // Left open: an outline that arrives after another subject was chosen
    // is dropped.
    void generationForAnotherSubjectIsDropped()
    {
        GoalWorld world;
        serveLibrary(world, {"A", "B"}, {});
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        QVERIFY(lib.curriculumEmpty());
        world.api().stall("POST", kGenerate);
        // The task is kept and not awaited, because the subject has to change while the generation
        // is still under way.
        auto generating = lib.runGenerate();
        QTRY_COMPARE(world.api().held().size(), 1);
        QVERIFY(lib.generating());
        // The curriculum answer for B is empty, so an atom seen afterwards could only come from
        // the outline for A.
        bm::test::waitFor(lib.runSelectSubject(QStringLiteral("B")));
        world.api().held()[0].sendEnvelope(QJsonArray{atom(9, "A章")});
        bm::test::waitFor(std::move(generating));
        // The flag is cleared for a dropped outline too; if it stayed set, the screen would keep
        // showing a generation that has ended.
        QVERIFY(!lib.generating());
        QVERIFY(lib.curriculumEmpty());
        // For the subject shown it lands.
        world.api().replyEnvelope("POST", kGenerate, QJsonArray{atom(10, "B章")});
        bm::test::waitFor(lib.runGenerate());
        QCOMPARE(lib.curriculum().size(), 1);
        // The request names the subject selected when the generation starts, now B.
        QCOMPARE(world.api().requestsTo(kGenerate).last().json().toObject().value("subject").toString(),
                 QStringLiteral("B"));
    }

    // One atom at a time; a sheet closed without a pass reloads today and
    // the curriculum but not the home screen's tasks; a pass reloads those.
    void studyTaskAndAfter_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::newRow("closed without a pass") << false;
        QTest::newRow("passed") << true;
    }
    void studyTaskAndAfter()
    {
        QFETCH(bool, passed);
        GoalWorld world;
        serveLibrary(world, {"A"}, {atom(5, "A章"), atom(6, "A章")});
        world.api().replyEnvelope("GET", QStringLiteral("/api/tasks/today"), QJsonArray{});
        GoalLibraryState lib;
        bm::test::waitFor(lib.load());
        // There is no SheetLayer in this test, so it attaches as presenter itself and detaches
        // again at the end, since SheetHost is shared with the other tests.
        SheetHost::instance()->attachPresenter();
        // Holding this answer keeps the first atom in its opening state long enough for the second
        // tap.
        world.api().stall("POST", QStringLiteral("/api/study/curriculum/5/study-task"));
        // openAtom takes a position in the curriculum, here 0 for the atom with id 5, whereas
        // runOpenAtom in refusedStudyTask takes the id itself.
        lib.openAtom(0);
        QTRY_VERIFY(lib.opening());
        lib.openAtom(1); // ignored while the first opens
        QTRY_COMPARE(world.api().held().size(), 1);
        QCOMPARE(world.api().countTo(QStringLiteral("/api/study/curriculum/6/study-task")), 0);
        // With the task answered, the study sheet opens and the count of sheets goes to 1.
        world.api().held()[0].sendEnvelope(QJsonObject{{"task",
                                                        QJsonObject{{"id", 41},
                                                                    {"title", "点5"},
                                                                    {"status", "TODO"},
                                                                    {"taskType", "STUDY"},
                                                                    {"priority", "MEDIUM"},
                                                                    {"curriculumAtomId", 5}}}});
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        // Counted with the sheet open and before it closes, so that the differences below come
        // from what follows the sheet and not from the first load.
        const int todayBefore = world.api().countTo(kToday);
        const int curriculumBefore = world.api().countTo(kCurriculum);
        const int homeTasksBefore = world.api().countTo(QStringLiteral("/api/tasks/today"));
        // close(true) reports a pass to the code waiting on the sheet; dismiss() ends it without
        // one.
        if (passed)
            SheetHost::instance()->top()->close(true);
        else
            SheetHost::instance()->top()->dismiss();
        // opening() covers the sheet and the reloads after it. Once it is false the counts are
        // final, so they are compared directly without polling.
        QTRY_VERIFY_WITH_TIMEOUT(!lib.opening(), 10000);
        QCOMPARE(world.api().countTo(kToday), todayBefore + 1);
        QCOMPARE(world.api().countTo(kCurriculum), curriculumBefore + 1);
        // The one count that depends on the outcome: one more after a pass, unchanged otherwise.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/tasks/today")), homeTasksBefore + (passed ? 1 : 0));
        SheetHost::instance()->detachPresenter();
    }

    void refusedStudyTask()
    {
        GoalWorld world;
        serveLibrary(world, {"A"}, {atom(5, "A章")});
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/curriculum/5/study-task"), QJsonValue(), 409,
                                  QString());
        GoalLibraryState lib;
        // The spy must exist before the atom is opened, since it records signals from its creation
        // on.
        QSignalSpy toasts(&lib, &GoalLibraryState::toastShown);
        bm::test::waitFor(lib.load());
        bm::test::waitFor(lib.runOpenAtom(5));
        QCOMPARE(GoalWorld::toasts(toasts), QStringList{QStringLiteral("任务准备失败，请重试 !")});
        // A refusal must release the flag as well; while it is set, further taps on atoms are
        // ignored.
        QVERIFY(!lib.opening());
    }
};

QTEST_MAIN(TestGoalLibrary)
#include "tst_goal_library.moc"
