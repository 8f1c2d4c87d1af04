/*
 * Builds the HTTP requests for the wrong-question endpoints: path, query or body go to the client,
 * whose task is handed back unchanged, with no state kept between calls.
 */
#include "api/wrong_question_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<WrongQuestionModel>>> WrongQuestionApi::getWrongQuestions(std::optional<qint64> courseId,
                                                                                        int size)
{
    // The page number is fixed at 1, so callers can vary only the size and the course filter.
    return m_client->get(u"/wrong-questions"_s, paged(1, size, Query().addOpt(u"courseId"_s, courseId)), {},
                         &conv::itemsListOf<WrongQuestionModel>);
}

QCoro::Task<ApiResponse<WrongQuestionModel>> WrongQuestionApi::create(JsonBody question)
{
    return m_client->post(u"/wrong-questions"_s, {}, std::move(question), &WrongQuestionModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> WrongQuestionApi::review(qint64 id)
{
    return m_client->put(u"/wrong-questions"_s + pathSegment(id) + u"/review"_s);
}

QCoro::Task<ApiResponse<QJsonValue>> WrongQuestionApi::remove(qint64 id)
{
    return m_client->del(u"/wrong-questions"_s + pathSegment(id));
}

} // namespace bm
