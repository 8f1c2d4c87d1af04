/*
 * Maps the exam calls to requests under /exams and reads the answers as ExamModel records, except
 * for the delete, whose data stays raw JSON. Bodies from the caller are moved on without being
 * checked here.
 */
#include "api/exam_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<ExamModel>>> ExamApi::getAllExams()
{
    return m_client->get(u"/exams"_s, {}, {}, &conv::listOf<ExamModel>);
}

QCoro::Task<ApiResponse<QList<ExamModel>>> ExamApi::getUpcomingExams()
{
    return m_client->get(u"/exams/upcoming"_s, {}, {}, &conv::listOf<ExamModel>);
}

QCoro::Task<ApiResponse<ExamModel>> ExamApi::createExam(JsonBody exam)
{
    return m_client->post(u"/exams"_s, {}, std::move(exam), &ExamModel::fromJson);
}

QCoro::Task<ApiResponse<ExamModel>> ExamApi::updateExam(qint64 examId, JsonBody exam)
{
    return m_client->put(u"/exams"_s + pathSegment(examId), {}, std::move(exam), &ExamModel::fromJson);
}

// The caller cannot choose the status: exam 12 gives PUT /exams/12/status with
// {"status":"COMPLETED"}, so this call cannot reopen an exam.
QCoro::Task<ApiResponse<ExamModel>> ExamApi::updateExamStatus(qint64 examId)
{
    return m_client->put(u"/exams"_s + pathSegment(examId) + u"/status"_s, {},
                         OrderedJsonWriter().add(u"status"_s, u"COMPLETED"_s), &ExamModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> ExamApi::deleteExam(qint64 examId)
{
    return m_client->del(u"/exams"_s + pathSegment(examId));
}

} // namespace bm
