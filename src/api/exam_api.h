#pragma once

#include "api/api_client.h"
#include "models/exam_model.h"

#include <QList>

namespace bm {

// The user's exams.
class ExamApi
{
public:
    explicit ExamApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QList<ExamModel>>> getAllExams();
    QCoro::Task<ApiResponse<QList<ExamModel>>> getUpcomingExams();
    // The exam form sends text values under name, examDate, examType,
    // examTime, endTime, location, examCategory, targetScore and notes.
    QCoro::Task<ApiResponse<ExamModel>> createExam(JsonBody exam);
    QCoro::Task<ApiResponse<ExamModel>> updateExam(qint64 examId, JsonBody exam);
    // Marks the exam "COMPLETED", the only status the app sends.
    QCoro::Task<ApiResponse<ExamModel>> updateExamStatus(qint64 examId);
    QCoro::Task<ApiResponse<QJsonValue>> deleteExam(qint64 examId);

private:
    ApiClient *m_client;
};

} // namespace bm
