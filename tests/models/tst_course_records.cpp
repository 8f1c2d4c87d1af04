/*
 * Checks CourseModel in both directions: what JSON it accepts, and what it writes when the course
 * is sent. The round-trip rows pair an input with the exact bytes expected back, or with an empty
 * body when the parse must fail. Keys such as id, progress, upcomingExam, status and the bank
 * values are read but missing from the written body, so the round trip cannot vouch for their
 * values. courseFields() reads some of them from the parsed record instead, and builtCourseBody()
 * covers a record filled in by hand without any parsing.
 */
#include "models/course_model.h"
#include "record_parse_case.h"

#include <QTest>

using namespace bm;
using bm::test::tryParse;

class TestCourseRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A course parses or fails; when it parses, its toJson is the body the
    // course form sends, byte for byte.
    void courseRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("body"); // empty: the parse must fail
        // '#' is written as \u0023 inside raw strings: moc reads raw strings as plain ones.

        QTest::newRow("full") << QByteArray(
            R"({"id":1,"name":"高等数学","teacher":"王老师","credit":3,"color":"\u00234F46E5",
                "icon":"calculate","semester":"2024秋","progress":40,"description":"必修",
                "schedules":[{"dayOfWeek":1,"startTime":"08:00","endTime":"09:40","location":"A101",
                "weekRange":"1-16周"}],"upcomingExam":{"id":2,"name":"期末","examDate":"2025-01-10",
                "daysRemaining":5},"status":"ACTIVE","bankStatus":"READY","bankMastered":3,
                "bankQuestionCount":10,"extra":[1]})")
                              << QByteArray(
                                     R"({"name":"高等数学","teacher":"王老师","credit":3.0,"color":)"
                                     "\"#4F46E5\","
                                     R"("icon":"calculate","semester":"2024秋","description":"必修","schedules":)"
                                     R"([{"dayOfWeek":1,"startTime":"08:00","endTime":"09:40","location":"A101",)"
                                     R"("weekRange":"1-16周"}]})");
        // Only id and name are required, and since the id is not written, the name is all that
        // comes back.
        QTest::newRow("minimal") << QByteArray(R"({"id":1,"name":"英语"})") << QByteArray(R"({"name":"英语"})");
        // Null in an optional key reads as absent, so the body equals the minimal one and contains
        // no null.
        QTest::newRow("nulls") << QByteArray(R"({"id":1,"name":"英语","teacher":null,"credit":null,"color":null,
            "schedules":null,"upcomingExam":null,"status":null,"bankMastered":null})")
                               << QByteArray(R"({"name":"英语"})");
        // The colour goes back in the form it came in, text or number. This value is above
        // 2147483647, so passing it through a signed 32-bit integer would change it.
        QTest::newRow("integer colour sent back") << QByteArray(R"({"id":1,"name":"x","color":4283782629})")
                                                  << QByteArray(R"({"name":"x","color":4283782629})");
        // A fraction is kept as it is; a whole credit such as 3 is written as 3.0, as in the full
        // row.
        QTest::newRow("real credit") << QByteArray(R"({"id":1,"name":"x","credit":2.5})")
                                     << QByteArray(R"({"name":"x","credit":2.5})");
        // A list that is present but empty is kept apart from a missing one: [] is sent as [],
        // while a missing or null list leaves the key out.
        QTest::newRow("empty schedules still sent")
            << QByteArray(R"({"id":1,"name":"x","schedules":[]})") << QByteArray(R"({"name":"x","schedules":[]})");
        QTest::newRow("schedule without optionals")
            << QByteArray(R"({"id":1,"name":"x","schedules":[{"dayOfWeek":7,"startTime":"14:00","endTime":"15:40",
                "location":null}]})")
            << QByteArray(R"({"name":"x","schedules":[{"dayOfWeek":7,"startTime":"14:00","endTime":"15:40"}]})");
        // Whole numbers are judged by value, not spelling: 5.0 passes as an id, while 1.5 fails in
        // a row below.
        QTest::newRow("id 5.0 reads as 5") << QByteArray(R"({"id":5.0,"name":"x"})") << QByteArray(R"({"name":"x"})");

        // The empty body tells courseRoundTrip() to expect a failed parse; no valid course writes
        // an empty body, as the name is always there.
        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << QByteArray();
        };
        bad("id missing", R"({"name":"x"})");
        bad("name missing", R"({"id":1})");
        bad("id as text", R"({"id":"1","name":"x"})");
        bad("id with fraction", R"({"id":1.5,"name":"x"})");
        // The name is required, so null fails here although it is accepted in the optional keys.
        bad("name null", R"({"id":1,"name":null})");
        bad("credit as text", R"({"id":1,"name":"x","credit":"3"})");
        bad("teacher as number", R"({"id":1,"name":"x","teacher":1})");
        bad("progress with fraction", R"({"id":1,"name":"x","progress":1.5})");
        bad("schedules as map", R"({"id":1,"name":"x","schedules":{}})");
        bad("schedule not a map", R"({"id":1,"name":"x","schedules":[1]})");
        // Here a schedule must bring its start time, unlike AiScheduleItem, which fills in 08:00.
        bad("schedule without start", R"({"id":1,"name":"x","schedules":[{"dayOfWeek":1,"endTime":"09:40"}]})");
        bad("schedule day as text",
            R"({"id":1,"name":"x","schedules":[{"dayOfWeek":"1","startTime":"08:00","endTime":"09:40"}]})");
        bad("schedule room as number",
            R"({"id":1,"name":"x","schedules":[{"dayOfWeek":1,"startTime":"08:00","endTime":"09:40","location":2}]})");
        bad("exam not a map", R"({"id":1,"name":"x","upcomingExam":"期末"})");
        // One bad nested record fails the whole course, even in the exam, which is never sent
        // back.
        bad("exam without date", R"({"id":1,"name":"x","upcomingExam":{"id":2,"name":"期末"}})");
        bad("exam days as text",
            R"({"id":1,"name":"x","upcomingExam":{"id":2,"name":"期末","examDate":"d","daysRemaining":"5"}})");
        bad("status as number", R"({"id":1,"name":"x","status":1})");
        bad("bankStatus as bool", R"({"id":1,"name":"x","bankStatus":true})");
        bad("bankMastered as text", R"({"id":1,"name":"x","bankMastered":"3"})");
        bad("bankQuestionCount with fraction", R"({"id":1,"name":"x","bankQuestionCount":0.5})");
        // The text is valid JSON but its root is a string, so no key can be read from it.
        bad("not an object", R"("course")");
    }
    void courseRoundTrip()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, body);
        const auto course = tryParse<CourseModel>(json);
        // Both sides are booleans: a course must come back exactly when the row has a body.
        QCOMPARE(course.has_value(), !body.isEmpty());
        if (course)
            QCOMPARE(course->toJson().toJson(), body);
    }

    void courseFields()
    {
        const auto c = tryParse<CourseModel>(R"({"id":7,"name":"x","credit":3,"progress":40,"color":"\u0023112233",)"
                                             R"("upcomingExam":{"id":2,"name":"期末","examDate":"2025-01-10"},)"
                                             R"("schedules":[{"dayOfWeek":3,"startTime":"10:00","endTime":"11:40",)"
                                             R"("weekRange":"1-8"}]})");
        // QVERIFY leaves the function on failure, so the dereferences below run only with a parsed
        // course.
        QVERIFY(c);
        QCOMPARE(c->id, qint64(7));
        QCOMPARE(c->credit, 3.0);
        QCOMPARE(c->progress, qint64(40));
        QCOMPARE(c->color.toString(), QStringLiteral("#112233"));
        QVERIFY(!c->teacher);
        QVERIFY(c->upcomingExam);
        QCOMPARE(c->upcomingExam->examDate, QStringLiteral("2025-01-10"));
        // The exam here has no daysRemaining, which is allowed; a missing examDate would have
        // failed the parse.
        QVERIFY(!c->upcomingExam->daysRemaining);
        QCOMPARE(c->schedules->size(), 1);
        QCOMPARE(c->schedules->at(0).dayOfWeek, qint64(3));
        QCOMPARE(c->schedules->at(0).weekRange, QStringLiteral("1-8"));
        QVERIFY(!c->schedules->at(0).location);

        const auto bare = tryParse<CourseModel>(R"({"id":7,"name":"x"})");
        // The && chain stops at the first false part, so bare is not dereferenced when the parse
        // failed.
        QVERIFY(bare && !bare->schedules && !bare->upcomingExam && bare->color.isNull());
    }

    // The course form builds the record itself; id, progress and the exam
    // never travel.
    void builtCourseBody()
    {
        CourseModel c;
        c.id = 9;
        c.name = QStringLiteral("线代");
        c.progress = 80;
        // The values are positional: id, name, examDate, daysRemaining. They are set only to show
        // that toJson() leaves the exam out.
        c.upcomingExam = ExamBrief{1, QStringLiteral("期中"), QStringLiteral("2025-04-01"), 3};
        // The quote and the line break have to come out as \" and \n in the body.
        c.description = QStringLiteral("引号\"与换行\n");
        // The order is day, start, end, location, weekRange. The location is nullopt, so its key
        // must be missing from the body.
        c.schedules = QList<ScheduleModel>{
            {2, QStringLiteral("08:00"), QStringLiteral("09:40"), std::nullopt, QStringLiteral("单周")}};
        // Keys follow the order of toJson(), not that of the assignments above, and the unset
        // teacher, credit and colour do not appear.
        const QByteArray body =
            "{\"name\":\"线代\",\"description\":\"引号\\\"与换行\\n\",\"schedules\":"
            "[{\"dayOfWeek\":2,\"startTime\":\"08:00\",\"endTime\":\"09:40\",\"weekRange\":\"单周\"}]}";
        QCOMPARE(c.toJson().toJson(), body);
    }
};

QTEST_GUILESS_MAIN(TestCourseRecords)
#include "tst_course_records.moc"
