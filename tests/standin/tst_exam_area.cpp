// The stand-in's exam area as the exam list and form use it: demo exams of
// every type and status, creating one from the form's body, an edit that
// replaces the fields but keeps course and status, completing and deleting.

#include "api/api_client.h"
#include "api/exam_api.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QSet>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Waits for the call and returns its payload. Without data the process ends in qFatal, so calls
// that may be refused, or whose answer may carry no payload, are awaited in other ways below.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

// Returns a copy, not a pointer into the list, because the callers pass the temporary list from
// getAllExams, which is gone once the statement ends.
std::optional<ExamModel> byId(const QList<ExamModel> &exams, qint64 id)
{
    for (const ExamModel &e : exams) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

} // namespace

class TestExamArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoExamsCoverEveryTypeAndStatus()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<ExamModel> exams = data(ExamApi().getAllExams());
        QSet<QString> types;
        QSet<QString> statuses;
        for (const ExamModel &e : exams) {
            types.insert(e.examType);
            statuses.insert(e.status);
        }
        // Exact sets: an exam of a type not named here would fail the test just as a missing type
        // would.
        QCOMPARE(types, (QSet<QString>{"MIDTERM", "FINAL", "QUIZ", "CERTIFICATION", "OTHER"}));
        QCOMPARE(statuses, (QSet<QString>{"UPCOMING", "ONGOING", "COMPLETED", "CANCELLED"}));
    }

    void createEditCompleteDelete()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // Only these four fields are filled in; the others keep the defaults of ExamFormInput.
        ExamFormInput in;
        in.name = QStringLiteral("操作系统期末");
        in.examDate = QStringLiteral("2026-07-01");
        in.examTime = QStringLiteral("09:00");
        // The target score is text, unit included, and must return exactly as typed, not reduced
        // to a number.
        in.targetScore = QStringLiteral("85分");
        const ExamModel created = data(ExamApi().createExam(in.toJson()));
        QCOMPARE(created.name, in.name);
        QCOMPARE(created.targetScore, std::optional<QString>(QStringLiteral("85分")));
        // The test sets no status on the form, so UPCOMING is what a new exam starts with.
        QCOMPARE(created.status, QStringLiteral("UPCOMING"));

        // An edit replaces the fields; course and status stay.
        const ExamModel before = *byId(data(ExamApi().getAllExams()), 301);
        // The location is left unset on purpose: since an edit replaces the fields, it must come
        // back empty instead of keeping an old value. The course id is not set either, yet it has
        // to equal the one read before the edit.
        ExamFormInput edit;
        edit.name = QStringLiteral("高数期中（改）");
        edit.examDate = before.examDate;
        edit.examType = QStringLiteral("FINAL");
        const ExamModel edited = data(ExamApi().updateExam(301, edit.toJson()));
        QCOMPARE(edited.name, edit.name);
        QCOMPARE(edited.examType, QStringLiteral("FINAL"));
        QCOMPARE(edited.courseId, before.courseId);
        QVERIFY(!edited.location);
        QCOMPARE(edited.status, QStringLiteral("UPCOMING"));

        // The call carries only the exam's id, no target status; for this upcoming exam the answer
        // is COMPLETED.
        QCOMPARE(data(ExamApi().updateExamStatus(301)).status, QStringLiteral("COMPLETED"));
        // Awaited directly because data() would end the program if the answer to a delete had no
        // payload. The list read that follows is what proves the removal.
        bm::test::waitFor(ExamApi().deleteExam(created.id));
        QVERIFY(!byId(data(ExamApi().getAllExams()), created.id));
        // Deleting it again is refused.
        QVERIFY(bm::test::refusalOf(ExamApi().deleteExam(created.id)).has_value());
    }
};

QTEST_MAIN(TestExamArea)
#include "tst_exam_area.moc"
