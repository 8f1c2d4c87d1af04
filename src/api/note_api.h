#pragma once

#include "api/api_client.h"
#include "models/note_model.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace bm {

// Notes. The notes screen sends title, content, images, courseId and
// curriculumAtomId; the answers are NoteModel records.
class NoteApi
{
public:
    explicit NoteApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // The first page; `courseId` narrows it to one course.
    QCoro::Task<ApiResponse<QList<NoteModel>>> getNotes(std::optional<qint64> courseId = std::nullopt, int size = 20);
    QCoro::Task<ApiResponse<NoteModel>> create(JsonBody note);
    QCoro::Task<ApiResponse<NoteModel>> update(qint64 id, JsonBody note);
    QCoro::Task<ApiResponse<QJsonValue>> togglePin(qint64 id);
    QCoro::Task<ApiResponse<QJsonValue>> remove(qint64 id); // DELETE

private:
    ApiClient *m_client;
};

} // namespace bm
