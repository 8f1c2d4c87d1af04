/*
 * Maps task operations to requests under /tasks, with the task id in the path where one task is
 * meant. Calls keep no state between them, so a list fetched earlier does not change after a
 * create or a status reset.
 */
#include "api/task_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<TaskModel>>> TaskApi::getTodayTasks()
{
    return m_client->get(u"/tasks/today"_s, {}, {}, &conv::listOf<TaskModel>);
}

QCoro::Task<ApiResponse<QList<TaskModel>>> TaskApi::getTasks()
{
    // No further page is requested, so tasks beyond the first 200 are left out.
    return m_client->get(u"/tasks"_s, paged(1, 200), {}, &conv::itemsListOf<TaskModel>);
}

QCoro::Task<ApiResponse<TaskModel>> TaskApi::createTask(JsonBody task)
{
    return m_client->post(u"/tasks"_s, {}, std::move(task), &TaskModel::fromJson);
}

QCoro::Task<ApiResponse<TaskModel>> TaskApi::updateTaskStatus(qint64 taskId)
{
    return m_client->put(u"/tasks"_s + pathSegment(taskId) + u"/status"_s, {},
                         OrderedJsonWriter().add(u"status"_s, u"TODO"_s), &TaskModel::fromJson);
}

QCoro::Task<ApiResponse<StudyPack>> TaskApi::getStudyPack(qint64 taskId, bool force)
{
    return m_client->get(u"/tasks"_s + pathSegment(taskId) + u"/study-pack"_s, Query().add(u"force"_s, force), {},
                         &StudyPack::fromJson);
}

QCoro::Task<ApiResponse<StudyQuizResult>> TaskApi::submitStudyQuiz(qint64 taskId, QList<std::optional<qint64>> answers)
{
    QJsonArray list;
    // Unanswered items become null instead of being dropped, which keeps each answer at its
    // question's position: {2, none, 0} gives [2, null, 0]. The test is for presence, so option 0
    // counts as chosen.
    for (const auto &choice : answers)
        list.append(choice ? QJsonValue(*choice) : QJsonValue(QJsonValue::Null));
    return m_client->post(u"/tasks"_s + pathSegment(taskId) + u"/study-quiz"_s, {},
                          OrderedJsonWriter().add(u"answers"_s, list), &StudyQuizResult::fromJson);
}

} // namespace bm
