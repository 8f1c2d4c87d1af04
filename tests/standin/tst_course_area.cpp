// The stand-in's course, exam and task areas as the course screens read
// them: the demo courses parse as course records (text, integer and no
// colour), an update replaces the whole course, the lecture materials are
// written over a few status reads and then served as files.

#include "api/api_client.h"
#include "api/course_api.h"
#include "api/exam_api.h"
#include "api/task_api.h"
#include "models/course_color.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Waits for the call and returns its data by value, so the result outlives the API object, which
// is often a temporary in these tests.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message)); // a refusal raises
    return *response.data;
}

// Returns a pointer into the given list, so the list must outlive it and stay unchanged. Gives
// nullptr when no course has the id.
const CourseModel *byId(const QList<CourseModel> &courses, qint64 id)
{
    for (const CourseModel &course : courses) {
        if (course.id == id)
            return &course;
    }
    return nullptr;
}

} // namespace

// Fixed demo ids are used throughout, each for its own case: 104 has a numeric colour, 105 has
// neither colour nor teacher, and 102 starts without materials.
class TestCourseArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoCourses()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<CourseModel> courses = data(CourseApi().getCourses());
        QCOMPARE(courses.size(), 5);
        // Colours come out as opaque ARGB, with FF in the top byte, whichever form the record
        // uses.
        QCOMPARE(CourseColor::argb(byId(courses, 101)->color), 0xFF4F46E5u);
        QCOMPARE(CourseColor::argb(byId(courses, 104)->color), 0xFFEF4444u);
        // This colour really is a number in JSON, so the comparison above covers the integer form
        // and not a text.
        QVERIFY(byId(courses, 104)->color.isDouble());
        QVERIFY(byId(courses, 105)->color.isUndefined() || byId(courses, 105)->color.isNull());
        QVERIFY(!byId(courses, 105)->teacher);
        const CourseModel *linear = byId(courses, 105);
        // The schedules are optional, so they are tested before their size is read, and the size
        // check makes at(0) below valid.
        QVERIFY(linear->schedules && linear->schedules->size() == 2);
        // The hour has no leading zero and is kept as sent, so code that sorts or parses times
        // must accept "8:00" as well as "10:00".
        QCOMPARE(linear->schedules->at(0).startTime, QStringLiteral("8:00"));
        // The data-structure test is within a week.
        QVERIFY(byId(courses, 103)->upcomingExam);
        QCOMPARE(byId(courses, 103)->upcomingExam->daysRemaining, std::optional<qint64>(5));
    }

    void createUpdateDelete()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CourseModel course;
        course.name = QStringLiteral("离散数学");
        course.color = QStringLiteral("#10B981");
        course.icon = QStringLiteral("functions");
        course.schedules = QList<ScheduleModel>{
            {2, QStringLiteral("10:00"), QStringLiteral("11:40"), QStringLiteral("A101"), QStringLiteral("1-8周")}};
        const CourseModel created = data(CourseApi().createCourse(course.toJson()));
        QVERIFY(created.id > 0);
        QCOMPARE(created.icon, std::optional<QString>(QStringLiteral("functions")));
        // The new course is expected at the head of the list.
        QCOMPARE(data(CourseApi().getCourses()).first().id, created.id);

        // An update is the whole course: what it leaves out is gone.
        CourseModel bare;
        bare.name = QStringLiteral("离散数学 II");
        bare.color = QStringLiteral("#10B981");
        const CourseModel updated = data(CourseApi().updateCourse(created.id, bare.toJson()));
        QCOMPARE(updated.name, QStringLiteral("离散数学 II"));
        QVERIFY(!updated.icon);
        // Cleared schedules may come back either as missing or as an empty list; both count as
        // gone.
        QVERIFY(!updated.schedules || updated.schedules->isEmpty());

        QVERIFY(bm::test::accepted(CourseApi().deleteCourse(created.id)));
        // The list is a temporary that ends with this statement. That is fine here, because the
        // pointer is only compared with null and never kept.
        QVERIFY(!byId(data(CourseApi().getCourses()), created.id));
    }

    void materialsAreWrittenThenServed()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // Nothing has been written for this course yet, and asking for the status does not start
        // the writing.
        QCOMPARE(data(CourseApi().getMaterialsStatus(102)).value(QStringLiteral("status")).toString(),
                 QStringLiteral("NONE"));
        const QJsonObject started = data(CourseApi().generateMaterials(102));
        QCOMPARE(started.value(QStringLiteral("status")).toString(), QStringLiteral("GENERATING"));
        QCOMPARE(started.value(QStringLiteral("running")).toBool(), true);
        QJsonObject status;
        int reads = 0;
        // Reads at least once and goes on while the status is GENERATING. The limit of 10 keeps a
        // status that never changes from hanging the test.
        do {
            status = data(CourseApi().getMaterialsStatus(102));
            ++reads;
        } while (status.value(QStringLiteral("status")).toString() == QLatin1String("GENERATING") && reads < 10);
        // Two reads still say GENERATING and the third says READY. The count starts after
        // generateMaterials(), so the earlier NONE read is not part of it.
        QCOMPARE(reads, 3);
        QCOMPARE(status.value(QStringLiteral("status")).toString(), QStringLiteral("READY"));
        const QString docUrl = status.value(QStringLiteral("docUrl")).toString();
        QVERIFY(docUrl.startsWith(QLatin1String("/courses/102/materials/files/")));

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("讲义.docx"));
        // The link from the status goes to the client as it stands, and the download returns the
        // number of bytes, which must exceed 4.
        const qint64 size = bm::test::waitFor(ApiClient::shared().downloadToFile(docUrl, target));
        QVERIFY(size > 4);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A .docx file is a ZIP archive, and those begin with the letters PK. An error page saved
        // under this name would fail here.
        QVERIFY(file.readAll().startsWith("PK"));
    }

    void examsAndTasks()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<ExamModel> exams = data(ExamApi().getUpcomingExams());
        QCOMPARE(exams.size(), 3);
        QCOMPARE(exams.first().id, 303); // the nearest first
        QCOMPARE(exams.first().daysRemaining, std::optional<qint64>(5));
        // The upcoming list above holds 3 of these 6 exams, so the two calls must not be used for
        // one another.
        QCOMPARE(data(ExamApi().getAllExams()).size(), 6); // also past, ongoing and cancelled ones
        const QList<TaskModel> tasks = data(TaskApi().getTodayTasks());
        QCOMPARE(tasks.size(), 4);
        // The first task is already done, so today's list keeps finished tasks and does not only
        // show open ones.
        QVERIFY(tasks.first().isDone());
        QCOMPARE(tasks.first().estimatedMinutes, std::optional<qint64>(45));
    }
};

// No window is created, so a main() with QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestCourseArea)
#include "tst_course_area.moc"
