/*
 * Posts the question without a converter, so the answer's data stays raw JSON.
 */
#include "api/wrong_question_add.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QJsonValue>> addWrongQuestion(JsonBody question, ApiClient &client)
{
    return client.post(u"/wrong-questions"_s, {}, std::move(question));
}

} // namespace bm
