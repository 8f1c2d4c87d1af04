#pragma once

#include "api/api_client.h"
#include "models/cet_records.h"
#include "models/home_records.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm {

// Exam-English words. `level` is a stage code.
class WordApi
{
public:
    explicit WordApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QList<WordStage>>> stages();
    QCoro::Task<ApiResponse<WordTodayTask>> todayTask(QString level);
    QCoro::Task<ApiResponse<QJsonObject>> progress(QString level);
    // Always 20 words.
    QCoro::Task<ApiResponse<CetWordList>> quizPool(QString level);
    QCoro::Task<ApiResponse<CetWordList>> customWords(QString level, int count);
    QCoro::Task<ApiResponse<QJsonObject>> example(QString word);
    // One {wordId, correct} per chosen answer, {wordId, correct, typed} per
    // typed one.
    QCoro::Task<ApiResponse<QJsonObject>> submitAnswers(QJsonArray answers);

private:
    ApiClient *m_client;
};

} // namespace bm
