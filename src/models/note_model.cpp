/*
 * Reads one note from JSON through a strict reader, requiring an id and defaulting the other texts
 * to empty.
 */
#include "models/note_model.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

NoteModel NoteModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "NoteModel");
    NoteModel note;
    // Both id forms end as text: the number 42 and the text "42" give "42".
    if (r.object().value(u"id"_s).isString())
        note.id = r.reqString(u"id"_s);
    else
        note.id = QString::number(r.reqInt(u"id"_s));
    note.title = r.stringOr(u"title"_s, QString());
    note.content = r.stringOr(u"content"_s, QString());
    note.courseName = r.stringOr(u"courseName"_s, QString());
    return note;
}

} // namespace bm
