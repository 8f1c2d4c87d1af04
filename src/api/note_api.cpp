/*
 * Sends the note calls under /notes. Listing, creating and updating parse NoteModel records, while
 * pinning and deleting pass no converter and leave the data as raw JSON.
 */
#include "api/note_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<NoteModel>>> NoteApi::getNotes(std::optional<qint64> courseId, int size)
{
    // For course 5 and the default size the query is courseId=5, page=1, size=20.
    return m_client->get(u"/notes"_s, paged(1, size, Query().addOpt(u"courseId"_s, courseId)), {},
                         &conv::itemsListOf<NoteModel>);
}

QCoro::Task<ApiResponse<NoteModel>> NoteApi::create(JsonBody note)
{
    return m_client->post(u"/notes"_s, {}, std::move(note), &NoteModel::fromJson);
}

QCoro::Task<ApiResponse<NoteModel>> NoteApi::update(qint64 id, JsonBody note)
{
    return m_client->put(u"/notes"_s + pathSegment(id), {}, std::move(note), &NoteModel::fromJson);
}

// The request has no body, so it does not say which pin state is wanted.
QCoro::Task<ApiResponse<QJsonValue>> NoteApi::togglePin(qint64 id)
{
    return m_client->put(u"/notes"_s + pathSegment(id) + u"/pin"_s);
}

QCoro::Task<ApiResponse<QJsonValue>> NoteApi::remove(qint64 id)
{
    return m_client->del(u"/notes"_s + pathSegment(id));
}

} // namespace bm
