#pragma once

#include "api/api_client.h"
#include "models/cet_records.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm {

// The lessons of the exam-English course. `level` is a stage code.
class StudyApi
{
public:
    explicit StudyApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // Data that is not a list reads as no chapters.
    QCoro::Task<ApiResponse<QList<CetMainChapter>>> mainChapters(QString level);
    QCoro::Task<ApiResponse<QList<CetSubChapter>>> subChapters(QString level, QString category);
    // The data must be an object.
    QCoro::Task<ApiResponse<CetLesson>> lesson(qint64 lessonId);
    QCoro::Task<ApiResponse<QJsonObject>> completeLesson(qint64 lessonId);

private:
    ApiClient *m_client;
};

} // namespace bm
