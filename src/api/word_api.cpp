/*
 * Reads word lists, tasks and progress by level and posts the learner's results. Words from
 * quizPool and customWords come through the same converter, so a screen can treat both alike;
 * their answers go back through submitAnswers.
 */
#include "api/word_api.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<WordStage>>> WordApi::stages()
{
    return m_client->get(u"/words/stages"_s, {}, {}, &conv::listOf<WordStage>);
}

QCoro::Task<ApiResponse<WordTodayTask>> WordApi::todayTask(QString level)
{
    return m_client->get(u"/words/today"_s, Query().add(u"level"_s, level), {}, &WordTodayTask::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> WordApi::progress(QString level)
{
    return m_client->get(u"/words/progress"_s, Query().add(u"level"_s, level), {}, &conv::map);
}

QCoro::Task<ApiResponse<CetWordList>> WordApi::quizPool(QString level)
{
    return m_client->get(u"/words/quiz-pool"_s, Query().add(u"level"_s, level).add(u"limit"_s, 20), {},
                         &CetWordList::fromJson);
}

QCoro::Task<ApiResponse<CetWordList>> WordApi::customWords(QString level, int count)
{
    // The count is passed on without a range check, so limits are left to the server.
    return m_client->get(u"/words/custom"_s, Query().add(u"level"_s, level).add(u"count"_s, count), {},
                         &CetWordList::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> WordApi::example(QString word)
{
    // The word is sent as a query value, not as part of the path.
    return m_client->get(u"/words/example"_s, Query().add(u"word"_s, word), {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> WordApi::submitAnswers(QJsonArray answers)
{
    // All answers go in one request, as {"answers": [...]}.
    return m_client->post(u"/words/answers"_s, {}, OrderedJsonWriter().add(u"answers"_s, answers), &conv::map);
}

} // namespace bm
