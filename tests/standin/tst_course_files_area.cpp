// The stand-in's course-files area as the import road uses it: demo files in
// every parse status, the upload (typed by extension, at most 10 MiB), the
// recognition (FAILED for an empty file), the AI course recognition running
// for two reads, the import creating the chosen courses in the account, and
// the batch delete's count.

#include "api/api_client.h"
#include "api/course_api.h"
#include "api/course_file_api.h"
#include "models/course_generation.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QSet>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Runs the call to its end on the test's thread and unwraps the payload. A reply without data
// stops the whole test program through qFatal instead of failing one test, so this is for calls
// that must succeed; expected refusals go through refusalOf.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

} // namespace

class TestCourseFilesArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoFilesInEveryStatus()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<CourseFileModel> files = data(CourseFileApi().getUserFiles());
        QSet<QString> statuses;
        for (const CourseFileModel &f : files)
            statuses.insert(f.parseStatus);
        // Comparing sets ignores order and repeats but is exact both ways: a missing status fails,
        // and so does one outside these four.
        QCOMPARE(statuses, (QSet<QString>{"UPLOADED", "PARSING", "PARSED", "FAILED"}));
    }

    // Upload, recognition, two running reads, the courses, the import: the
    // account lists the chosen courses.
    void importRoadCreatesCourses()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CourseFileApi api;
        const qsizetype coursesBefore = data(CourseApi().getCourses()).size();
        // The upper-case extension checks that typing ignores case (EXCEL below), and the Chinese
        // name must come back unchanged. "cells" is five bytes, which is the file size expected
        // further down.
        const UploadResultModel upload = data(api.uploadFile(QStringLiteral("课表.XLSX"), QByteArray("cells")));
        QCOMPARE(upload.fileName, QStringLiteral("课表.XLSX"));
        const QList<CourseFileModel> files = data(api.getUserFiles());
        // A new upload heads the list. The later reads through first() rely on this order to find
        // the file again without a search by id.
        QCOMPARE(files.first().id, upload.fileId);
        QCOMPARE(files.first().fileType, QStringLiteral("EXCEL"));
        QCOMPARE(files.first().fileSize, 5);

        const OcrResultModel ocr = data(api.recognizeOcr(upload.fileId));
        // The id is optional and is dereferenced for the generation start below, so its presence
        // is checked first; a failed QVERIFY leaves the test.
        QVERIFY(ocr.ocrId);
        QVERIFY(ocr.rawText.contains(QStringLiteral("课程表")));
        QCOMPARE(data(api.getUserFiles()).first().parseStatus, QStringLiteral("PARSED"));

        const GenerationStartModel start = GenerationStartModel::fromJson(data(api.startCourseGeneration(*ocr.ocrId)));
        const qint64 generation = start.requireGenerationId();
        // Status reads are counted here: the first two must say RUNNING and the third, after the
        // loop, must be complete. Another getGenerationStatus call before or inside the loop would
        // shift that sequence.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(GenerationStatusModel::fromJson(data(api.getGenerationStatus(generation))).status,
                     QStringLiteral("RUNNING"));
        const GenerationStatusModel done = GenerationStatusModel::fromJson(data(api.getGenerationStatus(generation)));
        QVERIFY(done.completed());
        QCOMPARE(done.courses.size(), 3);
        // Both halves matter: the schedules are optional, and their size is taken through -> after
        // the import.
        QVERIFY(done.courses.at(0).schedules && !done.courses.at(0).schedules->isEmpty());

        // The third and the first course are sent, in that order, and the second is left out. An
        // import that ignored the selection or sorted it would fail the count or the name checks
        // below.
        const QJsonArray created = data(api.confirmGeneration(generation, {done.courses.at(2), done.courses.at(0)}));
        QCOMPARE(created.size(), 2);
        const QList<CourseModel> courses = data(CourseApi().getCourses());
        QCOMPARE(courses.size(), coursesBefore + 2);
        // The imported courses stand ahead of those the account already had, in the order they
        // were sent: index 0 is the recognised course 2, index 1 the recognised course 0.
        QCOMPARE(courses.at(0).name, done.courses.at(2).name);
        QCOMPARE(courses.at(1).name, done.courses.at(0).name);
        // With value_or, a course that came back without schedules counts as 0 and fails the
        // comparison, where dereferencing the empty optional would be undefined.
        QCOMPARE(courses.at(1).schedules.value_or(QList<ScheduleModel>{}).size(), done.courses.at(0).schedules->size());
        // The same recognition is imported once.
        QVERIFY(bm::test::refusalOf(api.confirmGeneration(generation, {done.courses.at(1)})));
    }

    void uploadLimitsAndEmptyFile()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CourseFileApi api;
        // 10 MiB is 10 * 1024 * 1024 = 10485760 bytes. One byte more is refused, and the next
        // upload, exactly at the limit, must pass.
        QVERIFY(bm::test::refusalOf(api.uploadFile(QStringLiteral("big.pdf"), QByteArray(10485761, 'b'))));
        const UploadResultModel exact = data(api.uploadFile(QStringLiteral("exact.pdf"), QByteArray(10485760, 'e')));
        QCOMPARE(data(api.getUserFiles()).first().fileSize, 10485760);
        Q_UNUSED(exact);
        // An empty file is accepted at upload; only its recognition fails.
        const UploadResultModel empty = data(api.uploadFile(QStringLiteral("empty.png"), QByteArray()));
        const OcrResultModel ocr = data(api.recognizeOcr(empty.fileId));
        // The failure is reported inside a normal answer, as a status with no ocrId, which is why
        // data() can be used here and refusalOf is not.
        QCOMPARE(ocr.status, QStringLiteral("FAILED"));
        QVERIFY(!ocr.ocrId);
        QCOMPARE(data(api.getUserFiles()).first().fileType, QStringLiteral("IMAGE"));
    }

    void batchDeleteCountsWhatItRemoved()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CourseFileApi api;
        const QList<CourseFileModel> before = data(api.getUserFiles());
        // Three ids go out, out of list order and with an unknown one in the middle. The unknown
        // id must neither fail the batch nor stop it before the last id, and it is not counted: 3
        // sent, 2 deleted.
        const QJsonObject answer = data(api.batchDeleteFiles({before.at(1).id, 999999, before.at(0).id}));
        QCOMPARE(CourseFilesDeleteResult::fromJson(answer).deletedCount, 2);
        QCOMPARE(data(api.getUserFiles()).size(), before.size() - 2);
    }
};

QTEST_MAIN(TestCourseFilesArea)
#include "tst_course_files_area.moc"
