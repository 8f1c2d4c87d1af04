#pragma once

#include "api/api_client.h"
#include "models/task_model.h"

#include <QList>
#include <optional>

namespace bm {

// Study tasks: today's, the list, creating one, resetting its status, and a
// task's study pack with its quiz.
class TaskApi
{
public:
    explicit TaskApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QList<TaskModel>>> getTodayTasks();
    // The first page of 200.
    QCoro::Task<ApiResponse<QList<TaskModel>>> getTasks();
    // The add dialog sends title, priority, plannedDate, estimatedMinutes and
    // taskType, in this order.
    QCoro::Task<ApiResponse<TaskModel>> createTask(JsonBody task);
    // Sets the status back to "TODO", the only status the app sends.
    QCoro::Task<ApiResponse<TaskModel>> updateTaskStatus(qint64 taskId);
    // `force` asks for a fresh pack; it is always sent.
    QCoro::Task<ApiResponse<StudyPack>> getStudyPack(qint64 taskId, bool force);
    // One entry per quiz item in the pack's order: the chosen option's index,
    // or none.
    QCoro::Task<ApiResponse<StudyQuizResult>> submitStudyQuiz(qint64 taskId, QList<std::optional<qint64>> answers);

private:
    ApiClient *m_client;
};

} // namespace bm
