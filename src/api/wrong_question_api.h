#pragma once

#include "api/api_client.h"
#include "models/wrong_question_model.h"

#include <QList>
#include <optional>

namespace bm {

// The wrong-answer book.
class WrongQuestionApi
{
public:
    explicit WrongQuestionApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QList<WrongQuestionModel>>> getWrongQuestions(std::optional<qint64> courseId = std::nullopt,
                                                                          int size = 20);
    // The manual-add dialog sends questionContent, userAnswer, correctAnswer,
    // analysis and errorType "CONCEPT".
    QCoro::Task<ApiResponse<WrongQuestionModel>> create(JsonBody question);
    QCoro::Task<ApiResponse<QJsonValue>> review(qint64 id);
    QCoro::Task<ApiResponse<QJsonValue>> remove(qint64 id); // DELETE

private:
    ApiClient *m_client;
};

} // namespace bm
