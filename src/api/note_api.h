#pragma once

#include "api/api_client.h"
#include "models/note_model.h"
#include "models/note_record.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace bm {

// Notes. The notes screen sends title, content, images, courseId and
// curriculumAtomId; the answers are NoteModel records.
class NoteApi
{
public:
    explicit NoteApi(ApiClient &client = ApiClient::shared()) : m_client(&client) {}

    // The first page; `courseId` narrows it to one course.
    QCoro::Task<ApiResponse<QList<NoteModel>>> getNotes(std::optional<qint64> courseId = std::nullopt,
                                                         int size = 20);
    QCoro::Task<ApiResponse<NoteModel>> create(JsonBody note);
    QCoro::Task<ApiResponse<NoteModel>> update(qint64 id, JsonBody note);
    QCoro::Task<ApiResponse<QJsonValue>> togglePin(qint64 id);

    // The same calls for the notes screen and its editor, read as lenient
    // NoteRecords: the first page (notes without an integer id left out),
    // and the created or updated note.
    QCoro::Task<ApiResponse<QList<NoteRecord>>> noteRecords(std::optional<qint64> courseId = std::nullopt,
                                                            int size = 20);
    QCoro::Task<ApiResponse<NoteRecord>> createRecord(JsonBody note);
    QCoro::Task<ApiResponse<NoteRecord>> updateRecord(qint64 id, JsonBody note);
    QCoro::Task<ApiResponse<QJsonValue>> remove(qint64 id);  // DELETE

private:
    ApiClient *m_client;
};

} // namespace bm
