/*
 * Reads and writes notes as NoteRecord and fetches curriculum points. NoteBody turns itself into
 * JSON for each write, so creating, updating and saving send the same keys.
 */
#include "api/notebook_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<NoteRecord>>> NotebookApi::notes(std::optional<qint64> courseId, int size)
{
    // NoteRecord::itemsOf leaves out a note without an integer id, so one bad note does not cost
    // the whole page.
    return m_client->get(u"/notes"_s, paged(1, size, Query().addOpt(u"courseId"_s, courseId)), {},
                         &NoteRecord::itemsOf);
}

QCoro::Task<ApiResponse<NoteRecord>> NotebookApi::createNote(NoteBody body)
{
    return m_client->post(u"/notes"_s, {}, body.toJson(), &NoteRecord::fromJson);
}

QCoro::Task<ApiResponse<NoteRecord>> NotebookApi::updateNote(qint64 id, NoteBody body)
{
    return m_client->put(u"/notes"_s + pathSegment(id), {}, body.toJson(), &NoteRecord::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> NotebookApi::saveNote(std::optional<qint64> id, NoteBody body)
{
    // Tests whether an id is present, not its value: an id of 0 would still go to PUT.
    if (id)
        return m_client->put(u"/notes"_s + pathSegment(*id), {}, body.toJson());
    return m_client->post(u"/notes"_s, {}, body.toJson());
}

QCoro::Task<ApiResponse<QList<CurriculumPoint>>> NotebookApi::curriculumPoints(QString subject)
{
    return m_client->get(u"/study/curriculum"_s, {{u"subject"_s, subject}}, {}, &conv::listOf<CurriculumPoint>);
}

} // namespace bm
