/*
 * Checks the note calls: which query or body each sends and how strictly its answer is read.
 * rows() fills the table once the columns are declared, and the fixture runs it row by row. Most
 * of the rows vary the answer to getNotes(), since a single bad note has to fail the whole page.
 */
#include "api/note_api.h"
#include "endpoint_table.h"

namespace bm {
// Missing texts stay as empty fields, so a note with only an id and a title reads "1|笔记||".
QString describe(const NoteModel &n)
{
    return QStringList{n.id, n.title, n.content, n.courseName}.join(u'|');
}
} // namespace bm

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    // The id is a number here and text in a later row ("n7"); both are accepted, and the model
    // keeps text.
    const QByteArray page = R"({"items":[{"id":1,"title":"笔记"}],"total":1})";
    endpointRow("notes", call([] { return NoteApi().getNotes(); }), "GET", "/api/notes?page=1&size=20", {}, page,
                "[1|笔记||]");
    // The course filter goes in front of page and size. Without a course the parameter is left
    // out, not sent empty.
    endpointRow("notes of a course", call([] { return NoteApi().getNotes(7); }), "GET",
                "/api/notes?courseId=7&page=1&size=20", {}, page, "[1|笔记||]");
    endpointRow("notes, 100 of a course", call([] { return NoteApi().getNotes(7, 100); }), "GET",
                "/api/notes?courseId=7&page=1&size=100", {}, page, "[1|笔记||]");
    // nullopt holds the place of the course, so that a size can be given alone.
    endpointRow("notes, 100", call([] { return NoteApi().getNotes(std::nullopt, 100); }), "GET",
                "/api/notes?page=1&size=100", {}, R"({"items":[]})", "[]");
    // The notes must be wrapped in an object with items; a bare list is refused.
    endpointRow("notes as a bare list", call([] { return NoteApi().getNotes(); }), "GET", "/api/notes?page=1&size=20",
                {}, R"([{"id":1}])", "ParseError");
    endpointRow("notes with a text item", call([] { return NoteApi().getNotes(); }), "GET", "/api/notes?page=1&size=20",
                {}, R"({"items":["x"]})", "ParseError");
    endpointRow("note with a text id and every key", call([] { return NoteApi().getNotes(); }), "GET",
                "/api/notes?page=1&size=20", {},
                R"({"items":[{"id":"n7","title":"t","content":"c","courseName":"高数","pinned":true}]})",
                "[n7|t|c|高数]");
    // Only the id may be a number; a title of 5 is not turned into text.
    endpointRow("note whose title is a number", call([] { return NoteApi().getNotes(); }), "GET",
                "/api/notes?page=1&size=20", {}, R"({"items":[{"id":1,"title":5}]})", "ParseError");
    endpointRow("note without an id", call([] { return NoteApi().getNotes(); }), "GET", "/api/notes?page=1&size=20", {},
                R"({"items":[{"title":"t"}]})", "ParseError");
    // A null in place of the page means no data and gives "none", not an error.
    endpointRow("notes as null", call([] { return NoteApi().getNotes(); }), "GET", "/api/notes?page=1&size=20", {},
                "null", "none");

    // Empty and null values have to survive: images goes out as [] and curriculumAtomId as null,
    // neither dropped. The lambda builds a new writer for each call.
    const auto note = [] {
        return OrderedJsonWriter()
            .add(u"title"_s, u"极限"_s)
            .add(u"content"_s, u"ε-δ"_s)
            .add(u"images"_s, QJsonArray{})
            .add(u"courseId"_s, 7)
            .add(u"curriculumAtomId"_s, QJsonValue::Null);
    };
    const QByteArray noteJson = R"({"title":"极限","content":"ε-δ","images":[],"courseId":7,"curriculumAtomId":null})";
    endpointRow("create", call([note] { return NoteApi().create(note()); }), "POST", "/api/notes", noteJson,
                R"({"id":5})", "5|||");
    // Saving expects one note as an object, so even an empty list is refused.
    endpointRow("create answered with a list", call([note] { return NoteApi().create(note()); }), "POST", "/api/notes",
                noteJson, "[]", "ParseError");
    endpointRow("update", call([note] { return NoteApi().update(5, note()); }), "PUT", "/api/notes/5", noteJson,
                R"({"id":5})", "5|||");
    // Pin and delete send no body and accept an answer without data.
    endpointRow("pin", call([] { return NoteApi().togglePin(5); }), "PUT", "/api/notes/5/pin", {}, "", "none");
    endpointRow("delete", call([] { return NoteApi().remove(5); }), "DELETE", "/api/notes/5", {}, "", "none");
}

} // namespace

class TestNoteApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestNoteApi)
#include "tst_note_api.moc"
