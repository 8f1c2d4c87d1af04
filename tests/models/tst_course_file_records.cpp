/*
 * Feeds JSON text to the parsers of the course-file, upload, OCR and AI-proposal records and
 * checks what they accept, reject and fill in. Each data-driven check is a pair: the slot ending
 * in _data fills a table, then the slot of the same name runs once per row. It parses with
 * tryParse, compares whether a record came back with what the row expects, and only then reads
 * fields. Rows that must fail still fill the other columns, with values that are not read. The AI
 * course check goes further and compares the bytes written back from the parsed record.
 */
#include "models/course_file_model.h"
#include "record_parse_case.h"

#include <QTest>

using namespace bm;
using bm::test::cell;
using bm::test::tryParse;

namespace {
// An invalid QVariant is the expected cell for an optional field that holds nothing.
const QVariant none;
}

class TestCourseFileRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void courseFile_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("parseStatus");

        QTest::newRow("full") << QByteArray(R"({"id":1,"fileName":"课表.pdf","fileType":"PDF","fileSize":2048,
            "parseStatus":"PARSED","createdAt":"2024-09-01T08:00:00"})")
                              << true << qint64(2048) << "PARSED";
        QTest::newRow("defaults") << QByteArray(R"({"id":1,"fileName":"a","fileType":"IMAGE"})") << true << qint64(0)
                                  << "UPLOADED";
        // An explicit null counts as a missing key for these three, so the expected values are
        // those of the row above.
        QTest::newRow("nulls") << QByteArray(R"({"id":1,"fileName":"a","fileType":"IMAGE","fileSize":null,
            "parseStatus":null,"createdAt":null})")
                               << true << qint64(0) << "UPLOADED";

        // QTest wants every column filled in each row, so the size and status here are fillers;
        // courseFile() returns before it compares them.
        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << qint64(0) << "";
        };
        bad("id missing", R"({"fileName":"a","fileType":"PDF"})");
        bad("fileName missing", R"({"id":1,"fileType":"PDF"})");
        bad("fileType missing", R"({"id":1,"fileName":"a"})");
        // A wrong type in an optional key fails the whole parse instead of falling back to the
        // default: "2" is not read as 2.
        bad("fileSize as text", R"({"id":1,"fileName":"a","fileType":"PDF","fileSize":"2"})");
        bad("parseStatus as number", R"({"id":1,"fileName":"a","fileType":"PDF","parseStatus":1})");
        bad("createdAt as number", R"({"id":1,"fileName":"a","fileType":"PDF","createdAt":1})");
    }
    void courseFile()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto f = tryParse<CourseFileModel>(json);
        QCOMPARE(f.has_value(), ok);
        // A rejected record leaves f empty, so the fields below must not be reached.
        if (!ok)
            return;
        // The id is fixed here and not a column, so a new passing row has to use id 1 as well.
        QCOMPARE(f->id, qint64(1));
        QTEST(f->fileSize, "fileSize");
        QTEST(f->parseStatus, "parseStatus");
    }

    void fileSizeDisplay_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << "0 B";
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // 1048575 / 1024 is 1023.999, which one decimal rounds to 1024.0. The unit is chosen from
        // the byte count before rounding, so the text stays in KB until 1048576.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("1.5 MB") << qint64(1572864) << "1.5 MB";
    }
    void fileSizeDisplay()
    {
        QFETCH(qint64, size);
        // The text is worked out from the stored byte count, so a default-built record with only
        // the size set will do and no JSON is needed.
        CourseFileModel f;
        f.fileSize = size;
        QTEST(f.fileSizeDisplay(), "text");
    }

    void uploadResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("full") << QByteArray(R"({"fileId":4,"fileName":"a.pdf","fileType":"PDF","fileSize":3,
            "status":"UPLOADED"})")
                              << true;
        // fileSize and status may be left out, but the last two rows show that a wrong type in
        // either still fails.
        QTest::newRow("required only") << QByteArray(R"({"fileId":4,"fileName":"a.pdf","fileType":"PDF"})") << true;
        QTest::newRow("fileType missing") << QByteArray(R"({"fileId":4,"fileName":"a.pdf"})") << false;
        // For a required key null is as bad as a missing key, unlike the optional keys of the
        // course file.
        QTest::newRow("fileType null") << QByteArray(R"({"fileId":4,"fileName":"a.pdf","fileType":null})") << false;
        QTest::newRow("fileId as text") << QByteArray(R"({"fileId":"4","fileName":"a","fileType":"PDF"})") << false;
        QTest::newRow("fileName missing") << QByteArray(R"({"fileId":4,"fileType":"PDF"})") << false;
        QTest::newRow("fileSize as text")
            << QByteArray(R"({"fileId":4,"fileName":"a","fileType":"PDF","fileSize":"3"})") << false;
        QTest::newRow("status as number")
            << QByteArray(R"({"fileId":4,"fileName":"a","fileType":"PDF","status":0})") << false;
    }
    void uploadResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto u = tryParse<UploadResultModel>(json);
        QCOMPARE(u.has_value(), ok);
        if (!ok)
            return;
        // Both passing rows carry id 4 and "a.pdf"; a passing row with other values would need
        // columns of its own.
        QCOMPARE(u->fileId, qint64(4));
        QCOMPARE(u->fileName, QStringLiteral("a.pdf"));
    }

    void ocrResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // QVariant lets one column hold either a qint64 or nothing, which a plain qint64 column
        // could not tell apart from 0.
        QTest::addColumn<QVariant>("ocrId");
        QTest::addColumn<QString>("rawText");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("error");

        QTest::newRow("full") << QByteArray(R"({"ocrId":8,"rawText":"周一 高数","status":"COMPLETED","error":null,
            "fileId":4})") << true
                              << QVariant(qint64(8)) << "周一 高数"
                              << "COMPLETED" << none;
        // No key is required, and a missing status reads as COMPLETED.
        QTest::newRow("empty") << QByteArray("{}") << true << none << ""
                               << "COMPLETED" << none;
        // The ok column is about the parse, not the recognition: a FAILED result with its error
        // text is still a valid record.
        QTest::newRow("failed") << QByteArray(R"({"status":"FAILED","error":"无法识别"})") << true << none << ""
                                << "FAILED" << QVariant(QStringLiteral("无法识别"));

        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << none << ""
                                << "" << none;
        };
        bad("ocrId as text", R"({"ocrId":"8"})");
        bad("rawText as number", R"({"rawText":1})");
        bad("error as map", R"({"error":{}})");
        bad("fileId as text", R"({"fileId":"4"})");
    }
    void ocrResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto o = tryParse<OcrResultModel>(json);
        QCOMPARE(o.has_value(), ok);
        if (!ok)
            return;
        // cell() brings the optional field into the QVariant type of the column, since QTEST needs
        // the same type on both sides.
        QTEST(cell(o->ocrId), "ocrId");
        QTEST(o->rawText, "rawText");
        QTEST(o->status, "status");
        QTEST(cell(o->error), "error");
    }

    // A proposed course parses or fails; when it parses, its toJson is what
    // the import confirmation sends back.
    void aiCourseRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("body"); // empty: the parse must fail

        // The name is written even when it is empty, while optional keys without a value are left
        // out.
        QTest::newRow("empty map") << QByteArray("{}") << QByteArray(R"({"name":""})");
        // The credit goes in as 4 and comes out as 4.0 because it is held as a real number. The
        // empty second schedule comes back with the default day and times, but without location
        // and weekRange, which have no default.
        QTest::newRow("full")
            << QByteArray(R"({"name":"大学物理","teacher":"李","semester":"2024秋","credit":4,"schedules":[
                {"dayOfWeek":2,"startTime":"10:00","endTime":"11:40","location":"B2","weekRange":"1-16"},{}]})")
            << QByteArray(R"({"name":"大学物理","teacher":"李","semester":"2024秋","credit":4.0,"schedules":[)"
                          R"({"dayOfWeek":2,"startTime":"10:00","endTime":"11:40","location":"B2","weekRange":"1-16"},)"
                          R"({"dayOfWeek":1,"startTime":"08:00","endTime":"09:40"}]})");
        // An empty list is dropped here, whereas CourseModel writes it as [].
        QTest::newRow("empty schedules left out")
            << QByteArray(R"({"name":"x","schedules":[]})") << QByteArray(R"({"name":"x"})");
        QTest::newRow("nulls") << QByteArray(R"({"name":null,"teacher":null,"credit":null,"schedules":null})")
                               << QByteArray(R"({"name":""})");
        QTest::newRow("real credit") << QByteArray(R"({"name":"x","credit":1.5})")
                                     << QByteArray(R"({"name":"x","credit":1.5})");

        // An empty body can mark failure because a parsed course always writes at least its name.
        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << QByteArray();
        };
        bad("name as number", R"({"name":1})");
        bad("credit as text", R"({"credit":"4"})");
        bad("schedules as map", R"({"schedules":{}})");
        bad("schedule not a map", R"({"schedules":["周一"]})");
        bad("schedule day as text", R"({"schedules":[{"dayOfWeek":"1"}]})");
        // The day has to be a whole number; 1.5 is rejected, not cut to 1.
        bad("schedule day with fraction", R"({"schedules":[{"dayOfWeek":1.5}]})");
        bad("schedule start as number", R"({"schedules":[{"startTime":800}]})");
        bad("schedule weekRange as list", R"({"schedules":[{"weekRange":[1,16]}]})");
    }
    void aiCourseRoundTrip()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, body);
        const auto c = tryParse<AiCourseItem>(json);
        QCOMPARE(c.has_value(), !body.isEmpty());
        // The comparison is on bytes, so key order and number format matter too.
        if (c)
            QCOMPARE(c->toJson().toJson(), body);
    }

    void aiScheduleDefaults()
    {
        const auto s = tryParse<AiScheduleItem>("{}");
        QVERIFY(s);
        QCOMPARE(s->dayOfWeek, qint64(1));
        QCOMPARE(s->startTime, QStringLiteral("08:00"));
        QCOMPARE(s->endTime, QStringLiteral("09:40"));
        QVERIFY(!s->location && !s->weekRange);
    }
};

QTEST_GUILESS_MAIN(TestCourseFileRecords)
#include "tst_course_file_records.moc"
