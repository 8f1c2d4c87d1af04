#pragma once

#include "api/api_client.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm {

// The lessons of the exam-English course. `level` is a stage code.
class StudyApi
{
public:
    explicit StudyApi(ApiClient &client = ApiClient::shared()) : m_client(&client) {}

    QCoro::Task<ApiResponse<QJsonArray>> mainChapters(QString level);
    QCoro::Task<ApiResponse<QJsonArray>> subChapters(QString level, QString category);
    QCoro::Task<ApiResponse<QJsonObject>> lesson(qint64 lessonId);
    QCoro::Task<ApiResponse<QJsonObject>> completeLesson(qint64 lessonId);

private:
    ApiClient *m_client;
};

} // namespace bm
