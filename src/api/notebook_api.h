#pragma once

#include "api/api_client.h"
#include "models/note_record.h"

#include <QList>
#include <QString>
#include <optional>

namespace bm {

// The notebook's reads and writes, answered as the lenient records of the
// notes screens: the first page of notes (a note without an integer id is
// left out), the created or updated note, and the knowledge points of one
// subject of the student's curriculum. The other note calls (pin, delete)
// are NoteApi's.
class NotebookApi
{
public:
    explicit NotebookApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // GET /notes with page 1, `size` and `courseId` when given.
    QCoro::Task<ApiResponse<QList<NoteRecord>>> notes(std::optional<qint64> courseId = std::nullopt, int size = 20);
    // POST /notes and PUT /notes/<id> with the five-key body.
    QCoro::Task<ApiResponse<NoteRecord>> createNote(NoteBody body);
    QCoro::Task<ApiResponse<NoteRecord>> updateNote(qint64 id, NoteBody body);
    // The editor's save: POST /notes for a new note (no id), PUT /notes/<id>
    // for an existing one. Only the envelope is read, not the note echoed in
    // it, so a note the server took counts as saved even when that echo is
    // unreadable; an answer that is no envelope at all still fails.
    QCoro::Task<ApiResponse<QJsonValue>> saveNote(std::optional<qint64> id, NoteBody body);
    // GET /study/curriculum?subject=…
    QCoro::Task<ApiResponse<QList<CurriculumPoint>>> curriculumPoints(QString subject);

private:
    ApiClient *m_client;
};

} // namespace bm
