/*
 * Checks the exam calls row by row: the request each one sends and how its answer is read. rows()
 * fills the table after the columns are declared, and requests() runs one row at a time through
 * the fixture. describe() reduces an exam to its id and status, which is what the result column
 * compares.
 */
#include "api/exam_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const ExamModel &e)
{
    return u"exam:"_s + QString::number(e.id) + u':' + e.status;
}
} // namespace bm

namespace {

// Has no status, so the expected "UPCOMING" is the model's default. It serves as the answer and,
// further down, as the record to edit.
const QByteArray kExam = R"({"id":3,"name":"期末","examDate":"2026-06-20"})";

void rows()
{
    endpointRow("all", call([] { return ExamApi().getAllExams(); }), "GET", "/api/exams", {}, "[" + kExam + "]",
                "[exam:3:UPCOMING]");
    endpointRow("all as a paged object", call([] { return ExamApi().getAllExams(); }), "GET", "/api/exams", {},
                R"({"items":[]})", "ParseError");
    endpointRow("upcoming", call([] { return ExamApi().getUpcomingExams(); }), "GET", "/api/exams/upcoming", {}, "[]",
                "[]");
    // One exam without examDate fails the whole list; it is not skipped.
    endpointRow("upcoming with a bad exam", call([] { return ExamApi().getUpcomingExams(); }), "GET",
                "/api/exams/upcoming", {}, R"([{"id":3,"name":"期末"}])", "ParseError");

    // The form's map goes out as given, in its order.
    const auto form = [] {
        // Builds a new writer for each call. The score is given as text and stays quoted in the
        // body.
        return OrderedJsonWriter()
            .add(u"name"_s, u"期末"_s)
            .add(u"examDate"_s, u"2026-06-20"_s)
            .add(u"examType"_s, u"FINAL"_s)
            .add(u"targetScore"_s, u"90"_s);
    };
    const QByteArray formJson = R"({"name":"期末","examDate":"2026-06-20","examType":"FINAL","targetScore":"90"})";
    endpointRow("create", call([form] { return ExamApi().createExam(form()); }), "POST", "/api/exams", formJson, kExam,
                "exam:3:UPCOMING");
    endpointRow("update", call([form] { return ExamApi().updateExam(3, form()); }), "PUT", "/api/exams/3", formJson,
                kExam, "exam:3:UPCOMING");
    // Sending a record back leaves out id and status, and adds the changed location and the
    // default examType OTHER.
    endpointRow("update from a record", call([] {
                    ExamModel e = ExamModel::fromJson(QJsonDocument::fromJson(kExam).object());
                    e.location = u"A101"_s;
                    return ExamApi().updateExam(3, e.toJson());
                }),
                "PUT", "/api/exams/3",
                R"({"name":"期末","examDate":"2026-06-20","location":"A101","examType":"OTHER"})", kExam,
                "exam:3:UPCOMING");
    // The caller passes only the id; COMPLETED is the default status of the call.
    endpointRow("complete", call([] { return ExamApi().updateExamStatus(3); }), "PUT", "/api/exams/3/status",
                R"({"status":"COMPLETED"})", R"({"id":3,"name":"期末","examDate":"d","status":"COMPLETED"})",
                "exam:3:COMPLETED");
    // An answer without data is a success here and reads "none".
    endpointRow("delete", call([] { return ExamApi().deleteExam(3); }), "DELETE", "/api/exams/3", {}, "", "none");
}

} // namespace

class TestExamApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestExamApi)
#include "tst_exam_api.moc"
