// The note record of the notes list and the editor: the image-list rule,
// the lenient keys with their defaults, the pin that only the boolean true
// sets, the page reader that leaves out notes without an id, the editor's
// five-key body, and the knowledge points of the curriculum.

#include "models/note_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace bm;

namespace {

// QJsonDocument takes only an array or an object at the root, so the value is wrapped in an array
// and taken out again: 12 becomes [12] and at(0) gives 12. This lets rows hold bare numbers, texts
// and null.
QJsonValue parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

} // namespace

class TestNoteRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void images_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("array") << QByteArray(R"(["/a.png","/files/b.jpg"])") << QStringList{"/a.png", "/files/b.jpg"};
        // Both empty strings and null are dropped, so one address is left of four elements.
        QTest::newRow("array, empty elements dropped")
            << QByteArray(R"(["", "/a.png", null, ""])") << QStringList{"/a.png"};
        // Other elements are kept as text, an object as its compact JSON.
        QTest::newRow("array of other values")
            << QByteArray(R"([3, true, {"u":1}])") << QStringList{"3", "true", R"({"u":1})"};
        // The value is a string that itself contains JSON. Once its escapes are undone it reads
        // ["/api/files/image/a.png"], which has to be parsed a second time to get the list.
        QTest::newRow("JSON text of one address")
            << QByteArray("\"[\\\"/api/files/image/a.png\\\"]\"") << QStringList{"/api/files/image/a.png"};
        // Text counts only when it decodes to an array; an object inside it gives no images.
        QTest::newRow("JSON text of an object") << QByteArray("\"{\\\"a\\\":1}\"") << QStringList{};
        // A bare address is not taken as a list of one.
        QTest::newRow("text that is no JSON") << QByteArray(R"("/a.png")") << QStringList{};
        QTest::newRow("empty text") << QByteArray(R"("")") << QStringList{};
        QTest::newRow("number") << QByteArray("12") << QStringList{};
        QTest::newRow("null") << QByteArray("null") << QStringList{};
        // An unusable value gives an empty list and not a ParseError, so a note is not lost over
        // its images.
        QTest::newRow("object") << QByteArray(R"({"0":"/a.png"})") << QStringList{};
    }
    void images()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, expected);
        QCOMPARE(NoteImages::parse(parsed(value)), expected);
    }

    // A missing key arrives as Undefined, which is a different value from the null in the table
    // and cannot be written as JSON text.
    void missingImagesAreNone() { QCOMPARE(NoteImages::parse(QJsonValue(QJsonValue::Undefined)), QStringList{}); }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title"); // "<none>" for none
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("hasAtom");
        QTest::addColumn<QString>("chip");
        // The date is the part of createdAt before the time: "2026-03-04T10:00:00" gives
        // "2026-03-04".
        QTest::newRow("full") << QByteArray(
            R"({"id":1,"title":"极限","content":"ε","isPinned":true,"createdAt":"2026-03-04T10:00:00",)"
            R"("curriculumAtomId":5,"curriculumSubject":"高数","curriculumTitle":"极限"})")
                              << "极限"
                              << "ε" << true << "2026-03-04" << true << "高数·极限";
        // The chip text joins subject and title with "·", and with both missing the dot alone
        // remains. hasAtom is the separate sign of whether there is a point at all.
        QTest::newRow("missing title and content") << QByteArray(R"({"id":1})") << "<none>"
                                                   << "" << false << "" << false << "·";
        QTest::newRow("empty title stays empty") << QByteArray(R"({"id":1,"title":""})") << ""
                                                 << "" << false << "" << false << "·";
        QTest::newRow("null title is missing") << QByteArray(R"({"id":1,"title":null})") << "<none>"
                                               << "" << false << "" << false << "·";
        // Numbers in title and content are taken as their text.
        QTest::newRow("number title") << QByteArray(R"({"id":1,"title":5,"content":2.5})") << "5"
                                      << "2.5" << false << "" << false << "·";
        QTest::newRow("pinned as text") << QByteArray(R"({"id":1,"isPinned":"true"})") << "<none>"
                                        << "" << false << "" << false << "·";
        QTest::newRow("pinned as 1") << QByteArray(R"({"id":1,"isPinned":1})") << "<none>"
                                     << "" << false << "" << false << "·";
        // A createdAt shorter than a full date is shown whole.
        QTest::newRow("short date") << QByteArray(R"({"id":1,"createdAt":"2026"})") << "<none>"
                                    << "" << false << "2026" << false << "·";
        QTest::newRow("atom without names") << QByteArray(R"({"id":1,"curriculumAtomId":9})") << "<none>"
                                            << "" << false << "" << true << "·";
        // A null id counts as no atom, yet the title still goes into the chip text.
        QTest::newRow("atom null") << QByteArray(R"({"id":1,"curriculumAtomId":null,"curriculumTitle":"x"})")
                                   << "<none>"
                                   << "" << false << "" << false << "·x";
    }
    void keys()
    {
        QFETCH(QByteArray, json);
        const NoteRecord note = NoteRecord::fromJson(parsed(json));
        QTEST(note.title.value_or(QStringLiteral("<none>")), "title");
        QTEST(note.content, "content");
        QTEST(note.isPinned, "pinned");
        QTEST(note.dateText(), "date");
        QTEST(note.hasAtom, "hasAtom");
        QTEST(note.atomChipText(), "chip");
    }

    void idsAndLinks()
    {
        const NoteRecord note = NoteRecord::fromJson(
            parsed(R"({"id":7,"courseId":3,"courseName":"高数","curriculumAtomId":"9","tags":["a",2,null]})"));
        QCOMPARE(note.id, 7);
        QCOMPARE(note.courseId, std::optional<qint64>(3));
        QCOMPARE(note.courseName, std::optional<QString>(QStringLiteral("高数")));
        QVERIFY(note.hasAtom);           // present, so the card shows its chip
        QVERIFY(!note.curriculumAtomId); // but it is no integer
        // Unlike in the image list, a null tag is not dropped but becomes the text "null".
        QCOMPARE(note.tags, std::optional<QStringList>(QStringList{"a", "2", "null"}));
        // Tags that are no array read as none, without an error.
        QVERIFY(!NoteRecord::fromJson(parsed(R"({"id":1,"tags":"a"})")).tags);
        // The id is the strict key: text, a fraction or a value that is no object throws.
        QVERIFY_THROWS_EXCEPTION(ParseError, NoteRecord::fromJson(parsed(R"({"id":"7"})")));
        QVERIFY_THROWS_EXCEPTION(ParseError, NoteRecord::fromJson(parsed(R"({"id":1.5})")));
        QVERIFY_THROWS_EXCEPTION(ParseError, NoteRecord::fromJson(parsed(R"("x")")));
    }

    void pageLeavesOutNotesWithoutId()
    {
        // Of the five items only ids 1 and 3 are left, in their order. The item without an id, the
        // plain text and the text id are skipped, and their errors do not reach the caller.
        const QList<NoteRecord> notes =
            NoteRecord::itemsOf(parsed(R"({"items":[{"id":1},{"title":"no id"},"x",{"id":"2"},{"id":3}]})"));
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).id, 1);
        QCOMPARE(notes.at(1).id, 3);
        // An object without items is an empty page, but a root that is no object throws.
        QVERIFY(NoteRecord::itemsOf(parsed(R"({"total":0})")).isEmpty());
        QVERIFY_THROWS_EXCEPTION(ParseError, NoteRecord::itemsOf(parsed("[]")));
    }

    void bodyHasFiveKeysInOrder()
    {
        // The spaces around the title must survive, so the body does not trim. The last two values
        // are courseId and curriculumAtomId.
        NoteBody body{QStringLiteral(" 标题 "), QStringLiteral("a\nb"), {QStringLiteral("/x.png")}, 3, std::nullopt};
        QCOMPARE(
            body.toJson().toJson(),
            QByteArray(
                R"({"title":" 标题 ","content":"a\nb","images":["/x.png"],"courseId":3,"curriculumAtomId":null})"));
        // Even an empty body writes all the keys, with null for the absent ids, where CourseModel
        // would leave such keys out.
        NoteBody empty;
        QCOMPARE(empty.toJson().toJson(),
                 QByteArray(R"({"title":"","content":"","images":[],"courseId":null,"curriculumAtomId":null})"));
    }

    void recognizedText()
    {
        QCOMPARE(recognizedTextOf(QJsonObject{{"text", "abc"}}), QStringLiteral("abc"));
        QCOMPARE(recognizedTextOf(QJsonObject{}), QString());
        // A number is turned into text, and a missing key gives an empty string.
        QCOMPARE(recognizedTextOf(QJsonObject{{"text", 12}}), QStringLiteral("12"));
    }

    void curriculumPoint_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id"); // -1 for none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("subject"); // "<none>" for none
        QTest::newRow("full") << QByteArray(R"({"id":5,"title":"极限","chapter":"第一章","subject":"高数"})")
                              << qint64(5) << "极限"
                              << "第一章"
                              << "高数";
        // A fraction in this id is cut, 5.9 to 5, while the same in a note's id throws. The
        // numeric chapter becomes "3".
        QTest::newRow("integer part") << QByteArray(R"({"id":5.9,"title":"t","chapter":3})") << qint64(5) << "t"
                                      << "3"
                                      << "<none>";
        QTest::newRow("nothing") << QByteArray("{}") << qint64(-1) << ""
                                 << ""
                                 << "<none>";
        // A text id reads as none. The title must be text, so 7 gives an empty title, although a
        // number is accepted as chapter.
        QTest::newRow("text id") << QByteArray(R"({"id":"5","title":7})") << qint64(-1) << ""
                                 << ""
                                 << "<none>";
    }
    void curriculumPoint()
    {
        QFETCH(QByteArray, json);
        const CurriculumPoint item = CurriculumPoint::fromJson(parsed(json));
        // -1 can stand for none because no row uses it as a real id.
        QTEST(item.id.value_or(-1), "id");
        QTEST(item.title, "title");
        QTEST(item.chapter, "chapter");
        QTEST(item.subject.value_or(QStringLiteral("<none>")), "subject");
    }
};

QTEST_GUILESS_MAIN(TestNoteRecords)
#include "tst_note_records.moc"
