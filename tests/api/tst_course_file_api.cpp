/*
 * Checks CourseFileApi against a fake server: each row pairs a call with the request it must send
 * and the text its answer must come down to. requests_data() builds the rows and requests() hands
 * each one to the signed-in fixture. The describe() overloads turn parsed models into short text,
 * so one string column can hold the result of different calls. Two further tests upload 300 KiB
 * through the same fixture, once from memory and once from disk, and look at the progress reports
 * and the request body.
 */
#include "api/course_file_api.h"
#include "endpoint_table.h"

#include <QFile>
#include <QTemporaryDir>

using namespace bm;
using namespace bm::test;

namespace bm {
// Name and size go into one two-argument arg() call, so a "%1" inside a file name would stay text
// and not be filled in. A model with id 1 and 2048 bytes reads "1:课表.pdf:2.0 KB".
QString describe(const CourseFileModel &f)
{
    return QStringLiteral("%1:%2:%3").arg(f.id).arg(f.fileName, f.fileSizeDisplay());
}
QString describe(const UploadResultModel &u)
{
    return QStringLiteral("%1:%2").arg(u.fileId).arg(u.fileName);
}
// A missing ocrId is written as -1, so an answer without id and text reads "-1:FAILED:".
QString describe(const OcrResultModel &o)
{
    return QStringLiteral("%1:%2:%3").arg(o.ocrId.value_or(-1)).arg(o.status, o.rawText);
}
} // namespace bm

class TestCourseFileApi : public QObject
{
    Q_OBJECT
private:
    // Shared by the table and the two upload tests. server().last() is the latest request, so read
    // it only after the call has been waited for.
    SignedInEndpointFixture m_env;

    // The values are streamed in the order of the columns that addEndpointColumns() declares. A
    // parameter added or moved here must match a column there.
    static void row(const char *name, const EndpointCall &call, const char *verb, const char *path,
                    const QByteArray &body, const QByteArray &data, const QString &result)
    {
        QTest::newRow(name) << call << QByteArray(verb) << QByteArray(path) << body << data << result;
    }

private Q_SLOTS:
    void requests_data()
    {
        // QTest needs the columns before the first newRow().
        addEndpointColumns();
        // Stands in the result column of the rows whose answer must be refused.
        const QString error = QStringLiteral("ParseError");
        const QByteArray noBody;
        const QByteArray uploaded = R"({"fileId":4,"fileName":"课表.xlsx","fileType":"EXCEL","fileSize":6})";

        // The second file has no fileSize, which is no error and shows as "0 B". 2048 / 1024 gives
        // the "2.0 KB" of the first.
        row("getUserFiles", call([=] { return CourseFileApi().getUserFiles(); }), "GET", "/api/course-files", noBody,
            R"([{"id":1,"fileName":"课表.pdf","fileType":"PDF","fileSize":2048},{"id":2,"fileName":"a","fileType":"IMAGE"}])",
            "[1:课表.pdf:2.0 KB,2:a:0 B]");
        // An object in place of the list counts as no files, but in the next row a list item
        // without fileType fails the whole call.
        row("getUserFiles: a map is no files", call([=] { return CourseFileApi().getUserFiles(); }), "GET",
            "/api/course-files", noBody, "{}", "[]");
        row("getUserFiles: a bad file", call([=] { return CourseFileApi().getUserFiles(); }), "GET",
            "/api/course-files", noBody, R"([{"id":1,"fileName":"a"}])", error);
        // The expected body is a digest of the form part: field name, file name, content type,
        // length. The hex escape \x04 ends at the first z, which is no hex digit, so the content
        // is 2 + 2 + 2 = 6 bytes.
        row("uploadFile", call([=] {
                return CourseFileApi().uploadFile(QStringLiteral("课表.xlsx"), QByteArray("PK\x03\x04zz"),
                                                  ProgressCallback());
            }),
            "POST", "/api/course-files/upload",
            "file|课表.xlsx|application/vnd.openxmlformats-officedocument.spreadsheetml.sheet|6", uploaded,
            "4:课表.xlsx");
        // An extension without a known type is sent as application/octet-stream. The result still
        // names 课表.xlsx, because the name comes from the answer and not from the file sent.
        row("uploadFile: unknown extension", call([=] {
                return CourseFileApi().uploadFile(QStringLiteral("timetable.zzq"), QByteArray("abc"),
                                                  ProgressCallback());
            }),
            "POST", "/api/course-files/upload", "file|timetable.zzq|application/octet-stream|3", uploaded,
            "4:课表.xlsx");
        row("uploadFile: answer without fileType", call([=] {
                return CourseFileApi().uploadFile(QStringLiteral("a.pdf"), QByteArray("%PDF"), ProgressCallback());
            }),
            "POST", "/api/course-files/upload", "file|a.pdf|application/pdf|4", R"({"fileId":4,"fileName":"a.pdf"})",
            error);
        // The answer has no status, yet the result says COMPLETED: that is the default, and only
        // an explicit status such as the FAILED of the next row replaces it.
        row("recognizeOcr", call([=] { return CourseFileApi().recognizeOcr(qint64(4)); }), "POST",
            "/api/course-files/ocr/4", noBody, R"({"ocrId":8,"rawText":"周一 1-2节 高数","fileId":4})",
            "8:COMPLETED:周一 1-2节 高数");
        row("recognizeOcr: failed", call([=] { return CourseFileApi().recognizeOcr(qint64(4)); }), "POST",
            "/api/course-files/ocr/4", noBody, R"({"status":"FAILED","error":"看不清"})", "-1:FAILED:");
        row("recognizeOcr: data a list", call([=] { return CourseFileApi().recognizeOcr(qint64(4)); }), "POST",
            "/api/course-files/ocr/4", noBody, "[]", error);
        // The result lists generationId before status although the answer has them the other way
        // round: QJsonObject keeps its keys sorted.
        row("startCourseGeneration", call([=] { return CourseFileApi().startCourseGeneration(qint64(8)); }), "POST",
            "/api/course-files/preview/8", noBody, R"({"status":"RUNNING","generationId":3})",
            R"({"generationId":3,"status":"RUNNING"})");
        row("startCourseGeneration: data a text",
            call([=] { return CourseFileApi().startCourseGeneration(qint64(8)); }), "POST",
            "/api/course-files/preview/8", noBody, R"("RUNNING")", error);
        row("getGenerationStatus", call([=] { return CourseFileApi().getGenerationStatus(qint64(3)); }), "GET",
            "/api/course-files/generation/3", noBody, R"({"status":"COMPLETED","courses":[{"name":"物理"}]})",
            R"({"courses":[{"name":"物理"}],"status":"COMPLETED"})");
        {
            // The two courses show that unset fields are left out: physics sends only name and
            // credit, chemistry only name and schedules. A default AiScheduleItem goes out as day
            // 1 from 08:00 to 09:40, and the credit 3 is written as 3.0.
            AiCourseItem physics;
            physics.name = QStringLiteral("物理");
            physics.credit = 3;
            AiCourseItem chemistry;
            chemistry.name = QStringLiteral("化学");
            chemistry.schedules = QList<AiScheduleItem>{AiScheduleItem{}};
            // The lambdas below copy this list, which they must, since the rows run after this
            // block has ended.
            const QList<AiCourseItem> kept{physics, chemistry};
            row("confirmGeneration sends a bare list",
                call([=] { return CourseFileApi().confirmGeneration(qint64(3), kept); }), "POST",
                "/api/course-files/confirm/3",
                R"([{"name":"物理","credit":3.0},{"name":"化学","schedules":[{"dayOfWeek":1,"startTime":"08:00",)"
                R"("endTime":"09:40"}]}])",
                R"([{"id":1},{"id":2}])", R"([{"id":1},{"id":2}])");
            // As with getUserFiles, an object where a list belongs gives an empty result and no
            // error.
            row("confirmGeneration: a map is no courses",
                call([=] { return CourseFileApi().confirmGeneration(qint64(3), kept); }), "POST",
                "/api/course-files/confirm/3",
                R"([{"name":"物理","credit":3.0},{"name":"化学","schedules":[{"dayOfWeek":1,"startTime":"08:00",)"
                R"("endTime":"09:40"}]}])",
                R"({"created":2})", "[]");
            // An empty choice still sends "[]", not an empty body.
            row("confirmGeneration of nothing",
                call([=] { return CourseFileApi().confirmGeneration(qint64(3), QList<AiCourseItem>()); }), "POST",
                "/api/course-files/confirm/3", "[]", "[]", "[]");
        }
        row("batchDeleteFiles sends a bare list", call([=] {
                return CourseFileApi().batchDeleteFiles(QList<qint64>{1, 2});
            }),
            "POST", "/api/course-files/batch-delete", "[1,2]", R"({"deletedCount":2})", R"({"deletedCount":2})");
    }
    void requests() { m_env.runRow(); }

    // Progress for bytes held in memory: the reports must not go backwards and must end at the
    // full size of the request.
    void uploadReportsProgress()
    {
        m_env.answerWith(R"({"fileId":4,"fileName":"big.pdf","fileType":"PDF"})");
        const QByteArray bytes(300 * 1024, 'x');
        // The callback writes here by reference, so the list has to outlive the wait.
        QList<std::pair<qint64, qint64>> seen;
        const auto result = bm::test::waitFor(
            CourseFileApi().uploadFile(QStringLiteral("big.pdf"), bytes, [&seen](qint64 sent, qint64 total) {
                seen.append({sent, total});
            }));
        QCOMPARE(result.data->fileId, qint64(4));
        QVERIFY(!seen.isEmpty());
        // The total counts the whole multipart body, with its boundaries and part headers, so it
        // is larger than the 307200 bytes of the file.
        const qint64 total = m_env.server().last().body.size();
        QVERIFY(total > bytes.size());
        QCOMPARE(seen.last(), std::make_pair(total, total));
        // Equal neighbours are allowed; only a step back fails.
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i].first >= seen[i - 1].first);
    }

    // From disk: with a lease for its bytes, the part carries the file's
    // own bytes (read as they are sent), its name and type, with progress up
    // to the whole body.
    void uploadFromDiskSendsTheFile()
    {
        m_env.answerWith(R"({"fileId":5,"fileName":"课表.xlsx","fileType":"EXCEL"})");
        QTemporaryDir dir;
        // The name on disk differs from the name passed to the call, so the check of
        // part->fileName shows which of the two is sent.
        const QString path = dir.filePath(QStringLiteral("on-disk.xlsx"));
        QByteArray bytes;
        // The pattern repeats every 251 bytes, which fits no power-of-two block size, so a block
        // lost, repeated or swapped on the way would break the comparison. For i = 9 it gives 279
        // % 251 = 28.
        for (int i = 0; i < 300 * 1024; ++i)
            bytes.append(char(i * 31 % 251));
        {
            // The inner scope closes the file, which flushes it before the upload reads it.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        QList<std::pair<qint64, qint64>> seen;
        const auto result = bm::test::waitFor(
            CourseFileApi().uploadFileFromDisk(QStringLiteral("课表.xlsx"), path, [&seen](qint64 sent, qint64 total) {
                seen.append({sent, total});
            }));
        QCOMPARE(result.data->fileId, qint64(5));
        const FakeRequest sent = m_env.server().last();
        QCOMPARE(sent.path, QStringLiteral("/api/course-files/upload"));
        const auto part = sent.formPart(QStringLiteral("file"));
        // An empty optional must stop the test here, before part is dereferenced.
        QVERIFY(part);
        QCOMPARE(part->fileName, QStringLiteral("课表.xlsx"));
        QCOMPARE(part->contentType, QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        QVERIFY(part->data == bytes);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), std::make_pair(qint64(sent.body.size()), qint64(sent.body.size())));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCourseFileApi)
#include "tst_course_file_api.moc"
