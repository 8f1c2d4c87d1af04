#pragma once

#include "api/api_client.h"
#include "models/question_bank_model.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>

namespace bm {

// AI question banks: reading, regenerating, practising and importing.
class QuestionBankApi
{
public:
    explicit QuestionBankApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QList<QuestionBankModel>>> getAllBanks();
    QCoro::Task<ApiResponse<QuestionBankModel>> getBankForCourse(qint64 courseId);
    QCoro::Task<ApiResponse<QuestionBankModel>> regenerate(qint64 courseId);
    // The bank with its questions.
    QCoro::Task<ApiResponse<QuestionBankModel>> getQuestions(qint64 bankId);
    // One {questionId, userAnswer} per answered question.
    QCoro::Task<ApiResponse<PracticeResultModel>> submit(qint64 bankId, QJsonArray items);
    QCoro::Task<ApiResponse<QJsonValue>> addToWrongBook(qint64 bankId, qint64 questionId, QString userAnswer);
    // Uploads a document as a new bank; `name` is sent trimmed, and only when
    // something is left.
    QCoro::Task<ApiResponse<QuestionBankModel>> importBank(QString fileName, QByteArray bytes, QString name);
    QCoro::Task<ApiResponse<QJsonValue>> deleteBank(qint64 bankId);

private:
    ApiClient *m_client;
};

} // namespace bm
