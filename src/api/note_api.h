#pragma once

#include "api/api_client.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace bm {

// Notes. The notes screen sends title, content, images, courseId and
// curriculumAtomId and reads the answers' keys itself.
class NoteApi
{
public:
    explicit NoteApi(ApiClient &client = ApiClient::shared()) : m_client(&client) {}

    // The first page; `courseId` narrows it to one course.
    QCoro::Task<ApiResponse<QList<QJsonObject>>> getNotes(std::optional<qint64> courseId = std::nullopt,
                                                          int size = 20);
    QCoro::Task<ApiResponse<QJsonObject>> create(JsonBody note);
    QCoro::Task<ApiResponse<QJsonObject>> update(qint64 id, JsonBody note);
    QCoro::Task<ApiResponse<QJsonValue>> togglePin(qint64 id);
    QCoro::Task<ApiResponse<QJsonValue>> remove(qint64 id);  // DELETE

private:
    ApiClient *m_client;
};

} // namespace bm
