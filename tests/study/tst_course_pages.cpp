// The course form, the course detail and the timetable: what they send,
// show and open, with the server played by the fake host.

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/course/course_detail_state.h"
#include "screens/course/course_form_state.h"
#include "screens/course/course_schedule_state.h"
#include "study_world.h"
#include "support/wait_for.h"
#include "utils/poll_loop.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Flattens the recorded emissions so that one list comparison covers text, flag and number of
// toasts. Argument 0 is the text and argument 1 the error flag, which adds " !": a failed download
// reads "下载失败，请重试 !".
QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

// The data part of a materials answer. `running` is independent of `status`, so a test can send
// NONE while the server still works. The links come without the "/api" prefix; the download test
// serves them under "/api/files/...", which is where the state has to ask.
QJsonObject materials(const QString &status, bool running = false, bool links = false)
{
    QJsonObject o{{QStringLiteral("status"), status}, {QStringLiteral("running"), running}};
    if (links) {
        o.insert(QStringLiteral("docUrl"), QStringLiteral("/files/doc"));
        o.insert(QStringLiteral("pptUrl"), QStringLiteral("/files/ppt"));
    }
    return o;
}

} // namespace

// Qt Test runs each private slot as one test. Apart from timeFieldReading, which calls static
// functions, each test builds its own StudyWorld first, so the world is destroyed after the states
// that use it.
class TestCoursePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- form ---------------------------------------------------------------

    void createSendsTrimmedFields()
    {
        StudyWorld world;
        world.api().replyEnvelope("POST", QStringLiteral("/api/courses"),
                                  StudyWorld::course(50, QStringLiteral("数学")));
        // Without this push the location check after saving would prove nothing, since a fresh
        // world already stands on "/courses".
        world.router.push(QStringLiteral("/courses/create"));
        CourseFormState form;
        QSignalSpy toast(&form, &CourseFormState::toastShown);
        form.setProperty("name", QStringLiteral(" 数学 "));
        // Text that is no number leaves the credit out of the body; it is not sent as 0 or null.
        form.setProperty("credit", QStringLiteral("abc"));
        bm::test::waitFor(form.runSave());
        // The bytes are compared whole, so this also fixes the key order and the absence of
        // credit, icon and class times. The colour of a new course goes out as a hex string, while
        // the edit test sends a number.
        QCOMPARE(world.api().last().body, QByteArray(R"({"name":"数学","color":"#4F46E5"})"));
        QCOMPARE(toasts(toast), QStringList{QStringLiteral("课程已添加")});
        QCOMPARE(world.router.location(), QStringLiteral("/courses"));
        // The id 50 exists only in the server's answer, so the course in the shared list was taken
        // from the reply and not built from the typed fields.
        QCOMPARE(ProviderContainer::instance()->coursesNotifier()->state().first().id, 50);
    }

    // Three spaces count as empty. The field error is set before anything is sent, and `saving`
    // must be down afterwards or the form would stay busy with no request under way.
    void blankNameFailsValidation()
    {
        StudyWorld world;
        CourseFormState form;
        form.setProperty("name", QStringLiteral("   "));
        bm::test::waitFor(form.runSave());
        QCOMPARE(form.nameError(), QStringLiteral("请填写此字段"));
        QCOMPARE(world.api().countTo(QStringLiteral("/api/courses")), 0);
        QVERIFY(!form.saving());
    }

    // An edit keeps what the form does not show: the icon and the week
    // ranges of the class times it started with.
    void editSendsIconAndWeekRangesBack()
    {
        StudyWorld world;
        CourseModel course;
        course.id = 9;
        course.name = QStringLiteral("线性代数");
        course.credit = 3;
        // An ARGB value held as a double, because 0xFF123456 is 4279383126 and exceeds a signed
        // 32-bit int. The body must carry it back as that same whole number, without an exponent.
        course.color = double(0xFF123456u);
        course.icon = QStringLiteral("functions");
        // The days differ so that the rows can be told apart after one is removed. The second row
        // has no fourth value, and its object in the body has no key for it.
        course.schedules = QList<ScheduleModel>{
            {1, QStringLiteral("08:00"), QStringLiteral("09:40"), QStringLiteral("A1"), QStringLiteral("1-16周")},
            {3, QStringLiteral("10:00"), QStringLiteral("11:40"), std::nullopt, QStringLiteral("1-8周")}};
        world.api().replyEnvelope("PUT", QStringLiteral("/api/courses/9"), StudyWorld::course(9, course.name));
        CourseFormState form;
        form.setCourseModel(course);
        // Attached before the rows change, since it checks the model's insert and remove signals
        // as they happen and reports a mismatch as a test failure.
        QAbstractItemModelTester tester(form.schedules(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(form.title(), QStringLiteral("编辑课程"));
        QCOMPARE(form.property("credit").toString(), QStringLiteral("3.0"));
        QVERIFY(form.selectedColor().isEmpty()); // not a palette colour
        // The rows go from [day 1, day 3] to [day 1, day 3, new] and then to [day 3, new]. The new
        // row's defaults show up in the body: day 1, 08:00 to 09:00, no week range.
        form.addSchedule();
        form.removeSchedule(0);
        QCOMPARE(form.schedules()->rows().at(0).dayOfWeek, 3);
        bm::test::waitFor(form.runSave());
        // A QJsonObject would sort its keys and write a whole credit as 3, so this comparison
        // holds the request to its own key order and to "3.0".
        QCOMPARE(world.api().last().body,
                 QByteArray(R"({"name":"线性代数","credit":3.0,"color":4279383126,"icon":"functions","schedules":[)"
                            R"({"dayOfWeek":3,"startTime":"10:00","endTime":"11:40","weekRange":"1-8周"},)"
                            R"({"dayOfWeek":1,"startTime":"08:00","endTime":"09:00"}]})"));
    }

    // Opened by its address alone ("/courses/101/edit" with no course handed
    // over), the form loads the course the id names and edits it; a course
    // that cannot be loaded is never saved as a new one.
    void openedByIdLoadsTheCourse()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/101"),
                                  StudyWorld::course(101, QStringLiteral("线性代数")));
        world.api().replyEnvelope("PUT", QStringLiteral("/api/courses/101"),
                                  StudyWorld::course(101, QStringLiteral("线性代数")));
        CourseFormState form;
        // Setting the id is enough to start the load. The title is checked before the event loop
        // runs, so the form must count as an edit before the answer arrives.
        form.setProperty("courseId", 101);
        QCOMPARE(form.title(), QStringLiteral("编辑课程"));
        QTRY_COMPARE(form.property("name").toString(), QStringLiteral("线性代数"));
        QVERIFY(!form.saving());
        QCOMPARE(form.saveLabel(), QStringLiteral("保存修改"));
        bm::test::waitFor(form.runSave());
        // One GET for the load and one PUT for the save. A save that went out as a new course
        // would go to "/api/courses" and leave this count at 1.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/courses/101")), 2);
        QCOMPARE(world.api().last().method, QByteArray("PUT"));
    }

    void aCourseThatCannotLoadIsNotSaved()
    {
        StudyWorld world;
        world.api().replyStatus("GET", QStringLiteral("/api/courses/101"), 404);
        CourseFormState form;
        QSignalSpy toast(&form, &CourseFormState::toastShown);
        form.setProperty("courseId", 101);
        // The failed load is reported once, with the error flag set. Waiting for the toast also
        // makes sure that the load is over before the save is tried.
        QTRY_COMPARE(toast.count(), 1);
        QVERIFY(toast.at(0).at(1).toBool());
        // A filled name takes validation out of play: if nothing is sent now, it is because the
        // course never loaded.
        form.setProperty("name", QStringLiteral("新课"));
        bm::test::waitFor(form.runSave());
        // The count is by whole path: the failed GET to "/api/courses/101" is not part of it, so 0
        // means that no create request went out.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/courses")), 0);
    }

    // A dropped connection must still finish the save. `saving` falls back, so the user can try
    // again, and exactly one error toast tells what happened.
    void saveWithoutAnswerEndsSaving()
    {
        StudyWorld world;
        world.api().dropOn("POST", QStringLiteral("/api/courses"));
        CourseFormState form;
        QSignalSpy toast(&form, &CourseFormState::toastShown);
        form.setProperty("name", QStringLiteral("数学"));
        bm::test::waitFor(form.runSave());
        QVERIFY(!form.saving());
        QCOMPARE(toast.count(), 1);
        QVERIFY(toast.at(0).at(1).toBool());
    }

    // The hour and the minute are read separately, each with its own fallback. "7" has no minute
    // part and gives 7 and 0, "10:ab" keeps its good hour, and "x" falls back to hour 8. Writing
    // pads both numbers to two digits.
    void timeFieldReading()
    {
        QCOMPARE(CourseFormState::pickerHour(QStringLiteral("7")), 7);
        QCOMPARE(CourseFormState::pickerMinute(QStringLiteral("7")), 0);
        QCOMPARE(CourseFormState::pickerHour(QStringLiteral("10:ab")), 10);
        QCOMPARE(CourseFormState::pickerHour(QStringLiteral("x")), 8);
        QCOMPARE(CourseFormState::formatTime(7, 5), QStringLiteral("07:05"));
    }

    // ---- detail ---------------------------------------------------------------

    // A poll that reaches READY toasts once and asks no more.
    void pollEndsOnReady()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/5"),
                                  StudyWorld::course(5, QStringLiteral("数学")));
        // Counts the answers given: reads 1 and 2 say GENERATING, read 3 says READY and brings the
        // links.
        int reads = 0;
        world.api().on("GET", QStringLiteral("/api/courses/5/materials"),
                       [&reads](const FakeRequest &, FakeResponder r) {
                           ++reads;
                           r.sendEnvelope(reads < 3 ? materials(QStringLiteral("GENERATING"))
                                                    : materials(QStringLiteral("READY"), false, true));
                       });
        CourseDetailState detail;
        QSignalSpy toast(&detail, &CourseDetailState::toastShown);
        detail.setCourseId(5); // both loads start together
        QTRY_VERIFY(!detail.loading());
        QTRY_COMPARE(reads, 1);
        QTRY_COMPARE(detail.materialsCase(), CourseDetailState::Generating);
        // The poll timer has to be armed before the clock moves. Time advanced earlier would pass
        // no timer, and the second read would never come.
        QTRY_VERIFY(detail.polling());
        world.clock.advance(5000);
        QTRY_COMPARE(reads, 2);
        world.clock.advance(5000);
        QTRY_COMPARE(detail.materialsCase(), CourseDetailState::Ready);
        QTRY_VERIFY(!detail.polling());
        // No timer is left that could ask again.
        QCOMPARE(world.clock.activeTimerCount(), 0);
        // One read from the first load and two from the poll, 5000 ms apart on the world's clock.
        QCOMPARE(reads, 3);
        QCOMPARE(toasts(toast), QStringList{QStringLiteral("讲义与课件生成完成")});
        QCOMPARE(detail.readyLine(), QStringLiteral("已生成（含 Brenmoor 水印）"));
    }

    // `running` alone keeps the spinner and the poll; it ends when the
    // server is done.
    void runningIsPolledLikeGenerating()
    {
        StudyWorld world;
        int reads = 0;
        // The first answer is NONE with `running` set, so a state that looked at the status alone
        // would show nothing in progress and never ask again. The second answer is FAILED with
        // `running` off, which ends the poll.
        world.api().on("GET", QStringLiteral("/api/courses/5/materials"),
                       [&reads](const FakeRequest &, FakeResponder r) {
                           ++reads;
                           r.sendEnvelope(reads < 2 ? materials(QStringLiteral("NONE"), true)
                                                    : materials(QStringLiteral("FAILED")));
                       });
        CourseDetailState detail;
        detail.setCourseId(5);
        QTRY_COMPARE(reads, 1);
        QTRY_COMPARE(detail.materialsCase(), CourseDetailState::Generating);
        QTRY_VERIFY(detail.polling());
        world.clock.advance(5000);
        QTRY_COMPARE(detail.materialsCase(), CourseDetailState::Failed);
        QTRY_VERIFY(!detail.polling());
        // The answer carries no reason for the failure, so the line falls back to its "unknown"
        // wording.
        QCOMPARE(detail.failureLine(), QStringLiteral("生成失败：未知原因"));
    }

    void downloadOpensThePrivateFile()
    {
        StudyWorld world;
        // The name holds "/" and ":", which cannot stay in a file name: the slash would even split
        // the path. Each becomes "_", so "高数/下:第1章" is saved as "高数_下_第1章".
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/5"),
                                  StudyWorld::course(5, QStringLiteral("高数/下:第1章")));
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/5/materials"),
                                  materials(QStringLiteral("READY"), false, true));
        world.api().replyStatus("GET", QStringLiteral("/api/files/doc"), 200, "PKdoc");
        world.api().dropOn("GET", QStringLiteral("/api/files/ppt"));
        CourseDetailState detail;
        QSignalSpy toast(&detail, &CourseDetailState::toastShown);
        detail.setCourseId(5);
        QTRY_VERIFY(!detail.loading());
        QTRY_COMPARE(detail.materialsCase(), CourseDetailState::Ready);
        // The argument chooses the file: false fetches the document, true the slides.
        bm::test::waitFor(detail.runDownload(false));
        QCOMPARE(world.desktop.openedPaths.size(), 1);
        const QString path = world.desktop.openedPaths.first();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Brenmoor-高数_下_第1章-讲义.docx"));
        // This looks at the folder that holds the file: neither the group nor others may have read
        // permission on it.
        QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        QVERIFY(!detail.downloading());

        // An aborted download leaves no file and says so.
        bm::test::waitFor(detail.runDownload(true));
        // Nothing is opened after a failure, so the path is rebuilt with the state's own folder
        // and name helpers to look for a leftover file.
        const QString slides =
            QDir(CourseDetailState::downloadFolder()).filePath(CourseDetailState::downloadName(detail.name(), true));
        QVERIFY(!QFile::exists(slides));
        QCOMPARE(toasts(toast).last(), QStringLiteral("下载失败，请重试 !"));
        QVERIFY(!detail.downloading());
    }

    // A refusal is an answer without a course: "课程不存在" (no server text,
    // nothing to try again). No answer at all names the failure and can be
    // tried again.
    void refusedCourseIsMissing()
    {
        StudyWorld world;
        // The answer arrives, with null data and code 404. The server's text must not reach the
        // page, so `loadError` stays empty, and that also tells this case apart from a lost
        // connection.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/5"), QJsonValue(), 404,
                                  QStringLiteral("Course not found: 5"));
        CourseDetailState detail;
        detail.setCourseId(5);
        QTRY_VERIFY(!detail.loading());
        QVERIFY(!detail.hasCourse());
        QCOMPARE(detail.loadError(), QString());
        detail.retryLoad(); // nothing to try again
        // A retry that does start raises `loading` at once, as the next test shows, so this check
        // needs no wait.
        QVERIFY(!detail.loading());
        QCOMPARE(world.api().requestsTo(QStringLiteral("/api/courses/5")).size(), 1);
    }

    void courseWithoutAnswerCanBeTriedAgain()
    {
        StudyWorld world;
        world.api().dropOn("GET", QStringLiteral("/api/courses/5"));
        CourseDetailState detail;
        detail.setCourseId(5);
        QTRY_VERIFY(!detail.loading());
        QVERIFY(!detail.hasCourse());
        QCOMPARE(detail.loadError(), QStringLiteral("网络连接失败，请检查网络设置"));
        // Registering the same method and path again replaces the dropped connection, so the
        // second try gets a course.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/5"),
                                  StudyWorld::course(5, QStringLiteral("数学")));
        detail.retryLoad();
        QVERIFY(detail.loading());
        QTRY_VERIFY(!detail.loading());
        QVERIFY(detail.hasCourse());
        QCOMPARE(detail.name(), QStringLiteral("数学"));
        // A successful retry has to clear the old message, or the page would hold a course and an
        // error together.
        QCOMPARE(detail.loadError(), QString());
    }

    void detailInfoLines()
    {
        StudyWorld world;
        QJsonObject c = StudyWorld::course(5, QStringLiteral("数学"), QJsonValue());
        c.insert(QStringLiteral("credit"), 2.5);
        c.insert(QStringLiteral("schedules"),
                 QJsonArray{QJsonObject{{QStringLiteral("dayOfWeek"), 3},
                                        {QStringLiteral("startTime"), QStringLiteral("08:00")},
                                        {QStringLiteral("endTime"), QStringLiteral("09:40")}}});
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/5"), c);
        CourseDetailState detail;
        detail.setCourseId(5);
        QTRY_VERIFY(!detail.loading());
        // The class time yields no info line; it appears in `slotList` below. The credit keeps its
        // decimal.
        QCOMPARE(detail.infoLines(), QStringList{QStringLiteral("学分: 2.5")});
        // rgba() puts the alpha first, so #4F46E5, the colour a new course is sent with, reads
        // 0xFF4F46E5 when opaque.
        QCOMPARE(detail.courseColor().rgba(), 0xFF4F46E5u);
        QCOMPARE(detail.slotList().first().toMap().value(QStringLiteral("line")).toString(),
                 QStringLiteral("周3  08:00 - 09:40"));
    }

    // ---- timetable --------------------------------------------------------------

    void opensOnTodayAndSortsAsText()
    {
        StudyWorld world;
        // The clock is set before the state is built, because the state picks its day from it.
        // Days count from Monday as 0 here but from 1 in a class time, so Sunday is index 6 and
        // `dayOfWeek` 7.
        world.clock.setNowMs(QDateTime(QDate(2026, 1, 4), QTime(10, 0)).toMSecsSinceEpoch()); // a Sunday
        CourseScheduleState schedule;
        QCOMPARE(schedule.selectedDay(), 6);
        QCOMPARE(schedule.dayNames().at(schedule.selectedDay()), QStringLiteral("周日"));

        CourseModel a;
        a.id = 1;
        a.name = QStringLiteral("A");
        a.schedules =
            QList<ScheduleModel>{{7, QStringLiteral("8:00"), QStringLiteral("9:40"), std::nullopt, std::nullopt},
                                 {7, QStringLiteral("10:00"), QStringLiteral("11:40"), std::nullopt, std::nullopt}};
        CourseModel b;
        b.id = 2;
        b.name = QStringLiteral("B");
        b.schedules =
            QList<ScheduleModel>{{7, QStringLiteral("09:00"), QStringLiteral("10:00"), std::nullopt, std::nullopt}};
        // The rows of both courses are merged and ordered by start time as text. "09:00" comes
        // before "10:00", and the unpadded "8:00" comes last because "8" sorts after "0" and "1".
        const QList<TimetableRow> rows = CourseScheduleState::rowsForDay({a, b}, 6);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).startTime, QStringLiteral("09:00"));
        QCOMPARE(rows.at(1).startTime, QStringLiteral("10:00"));
        QCOMPARE(rows.at(2).startTime, QStringLiteral("8:00"));
    }

    void addOnTheSecondTabOpensExamsAndReloads()
    {
        StudyWorld world;
        world.serveCourses({});
        world.api().replyEnvelope("GET", QStringLiteral("/api/exams/upcoming"), QJsonArray{});
        CourseScheduleState schedule;
        bm::test::waitFor(schedule.loadData());
        // Counted after the first load, so the final check does not depend on how many requests
        // that load made.
        const int before = world.api().countTo(QStringLiteral("/api/exams/upcoming"));
        schedule.setTab(1);
        QCOMPARE(schedule.addTip(), QStringLiteral("添加考试"));
        // runAdd opens the exams page and stays unfinished until that page is popped, so it is
        // kept here and waited for only after the pop. Waiting at this point would never end.
        auto add = schedule.runAdd();
        QCOMPARE(world.router.location(), QStringLiteral("/exams"));
        world.router.pop();
        bm::test::waitFor(std::move(add));
        // Coming back reloads the upcoming exams exactly once.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/exams/upcoming")), before + 1);
    }

    void examBadges()
    {
        StudyWorld world;
        world.serveCourses({});
        QJsonArray exams;
        int id = 1;
        // Seven days is the last urgent value and 8 the first that is not. Undefined stands for an
        // exam without the key, which must show "-" and not be taken for 0 days, which would look
        // urgent.
        for (const QJsonValue &days : {QJsonValue(7), QJsonValue(8), QJsonValue(QJsonValue::Undefined)}) {
            QJsonObject e{{QStringLiteral("id"), id++},
                          {QStringLiteral("name"), QStringLiteral("考试")},
                          {QStringLiteral("examDate"), QStringLiteral("2026-01-10")}};
            if (!days.isUndefined())
                e.insert(QStringLiteral("daysRemaining"), days);
            exams.append(e);
        }
        world.api().replyEnvelope("GET", QStringLiteral("/api/exams/upcoming"), exams);
        CourseScheduleState schedule;
        bm::test::waitFor(schedule.loadData());
        const QVariantList rows = schedule.exams();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("urgent")).toBool(), true);
        QCOMPARE(rows.at(1).toMap().value(QStringLiteral("urgent")).toBool(), false);
        QCOMPARE(rows.at(2).toMap().value(QStringLiteral("badge")).toString(), QStringLiteral("-"));
        QCOMPARE(rows.at(2).toMap().value(QStringLiteral("urgent")).toBool(), false);
    }
};

// Supplies main(), which creates the application and runs the slots. The .moc include below is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestCoursePages)
#include "tst_course_pages.moc"
