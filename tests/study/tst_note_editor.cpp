// The note editor sheet and its knowledge-point picker: the state a note
// or a template opens with, the five-key body, a save that keeps the sheet
// and every edit on a refusal or without an answer, the 9-image limit,
// upload on pick with the offer of the recognised text, the course link,
// and the picker's subjects, grouping, tint and answers.

#include "platform/file_dialogs.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/knowledge/atom_picker_state.h"
#include "screens/knowledge/note_editor_state.h"
#include "screens/knowledge/notes_screen_state.h"
#include "study_world.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Goes through the same JSON reader as a server answer, so a test can give a note fields of
// unusual types or leave them out.
NoteRecord record(const QByteArray &json)
{
    return NoteRecord::fromJson(QJsonDocument::fromJson(json).object());
}

// Flattens the recorded toasts into one string each. The signal's second argument, set on the
// failure toasts in these tests, becomes a trailing " !", so text and kind are compared in one go.
QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

// A picture file for the image dialog.
QString picture(const QTemporaryDir &dir, const QString &name, int size)
{
    // A real image file is written, since the scripted dialog answers with a path. The file lives
    // as long as `dir`, which the caller must keep until the upload is over.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

QStringList pointRows(AtomPickerState &picker)
{
    // Renders the picker's list as text: "# " for a chapter heading, "* " for the point now linked
    // and "- " for the others. Order, grouping and tint can then be compared as one list.
    QStringList out;
    for (const AtomRowListModel::Row &row : picker.rows()->rows())
        out << (row.heading ? "# " : (row.current ? "* " : "- ")) + row.text;
    return out;
}

void servePoints(StudyWorld &world, const QString &subject, const QJsonArray &points)
{
    // The handler runs later, when the picker asks, so subject and points are captured by value. A
    // request for another subject gets an empty list, which makes a wrong query show up as missing
    // points.
    world.api().on("GET", QStringLiteral("/api/study/curriculum"), [=](const FakeRequest &request, FakeResponder r) {
        if (request.query.queryItemValue(QStringLiteral("subject")) == subject)
            r.sendEnvelope(points);
        else
            r.sendEnvelope(QJsonArray{});
    });
}

} // namespace

// The editor is tested both alone and through NotesScreenState, which opens it, passes on its
// toasts and reloads after a save. The run... functions and the load functions are waited on to
// their end with waitFor; where the plain slot is called instead, the outcome is awaited with
// QTRY. Fake file dialogs are installed globally and taken out at the end of the test that uses
// them.
class TestNoteEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensFromNote()
    {
        // The record mixes forms on purpose: a number as title, the images as JSON text and not an
        // array, and a course id without a name. The tags and the pin are there to show that they
        // are left out of the body.
        NoteEditorState editor(
            record("{\"id\":4,\"title\":7,\"content\":\"c\",\"images\":\"[\\\"/a.png\\\"]\",\"courseId\":3,"
                   R"("curriculumAtomId":8,"curriculumTitle":"极限","tags":["x"],"isPinned":true})"),
            {});
        QVERIFY(!editor.isNew());
        QCOMPARE(editor.headline(), QStringLiteral("编辑笔记"));
        QCOMPARE(editor.title(), QStringLiteral("7"));
        QCOMPARE(editor.images(), QStringList{"/a.png"});
        // A course id without a name: tinted, with the hint as its text.
        QVERIFY(editor.courseLinked());
        QCOMPARE(editor.courseChipText(), QStringLiteral("关联课程（可选）"));
        QVERIFY(editor.atomLinked());
        // Without a subject the label is the separator followed by the title alone.
        QCOMPARE(editor.atomChipText(), QStringLiteral("·极限"));
        // The images stored as JSON text go back as an array; nothing else.
        QCOMPARE(editor.body().toJson().toJson(),
                 QByteArray(R"({"title":"7","content":"c","images":["/a.png"],"courseId":3,"curriculumAtomId":8})"));

        // Here the point has an id but no title: it still counts as linked, and the chip falls
        // back to its hint.
        NoteEditorState bare(record(R"({"id":5,"curriculumAtomId":8})"), {});
        QVERIFY(bare.atomLinked());
        QCOMPARE(bare.atomChipText(), QStringLiteral("关联知识点（可选）"));
    }

    void templateSaveCreatesAndReloads()
    {
        StudyWorld world;
        // Needed for the reload after the save. Nothing is loaded before it, which is why the POST
        // is the first request to this path further down.
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"), QJsonObject{{"items", QJsonArray{}}});
        world.api().replyEnvelope("POST", QStringLiteral("/api/notes"), QJsonObject{{"id", 9}});
        NotesScreenState list;
        QSignalSpy toast(&list, &NotesScreenState::toastShown);
        // The argument is the template's index; this one brings its own title and a body with
        // headings to fill in.
        list.newFromTemplate(1);
        NoteEditorState *editor = list.editor();
        QVERIFY(editor);
        QVERIFY(editor->isNew());
        QCOMPARE(editor->headline(), QStringLiteral("新建笔记"));
        QCOMPARE(editor->title(), QStringLiteral("错题整理"));
        QCOMPARE(editor->content(), QStringLiteral("题目：\n错误原因：\n正确思路：\n"));
        editor->setTitle(QString()); // no validation: an empty title is saved
        editor->save();
        // The flag is up as soon as save() returns, before the answer has come.
        QVERIFY(editor->saving());
        // Success closes the sheet. The local `editor` pointer is not used from here on.
        QTRY_VERIFY(list.editor() == nullptr);
        QCOMPARE(toasts(toast), QStringList{"已保存"});
        QCOMPARE(world.api().requestsTo(QStringLiteral("/api/notes")).at(0).method, QByteArray("POST"));
        // All five keys are sent even when unset: an empty list for the images and null for the
        // two links.
        QCOMPARE(
            world.api().requestsTo(QStringLiteral("/api/notes")).at(0).body,
            QByteArray(
                R"({"title":"","content":"题目：\n错误原因：\n正确思路：\n","images":[],"courseId":null,"curriculumAtomId":null})"));
        QTRY_COMPARE(world.api().requestsTo(QStringLiteral("/api/notes")).size(), 2); // the reload
    }

    // A refusal, no answer, and every HTTP 200 answer that is not a readable
    // envelope: the sheet stays with every edit and the save error shows.
    void failedSaveKeepsTheSheet_data()
    {
        // The mode picks how the fake server answers the PUT; body and content type matter only
        // for mode 2.
        QTest::addColumn<int>("mode"); // 0 refused, 1 dropped, 2 raw answer with HTTP 200
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message");
        const QString failed = QStringLiteral("保存失败，请重试");
        // A refusal shows the server's own message. The other rows expect the app's fixed text,
        // since their answers carry no message that can be used.
        QTest::newRow("refused") << 0 << QByteArray() << QByteArray() << "标题太长";
        QTest::newRow("no answer") << 1 << QByteArray() << QByteArray() << failed;
        // HTTP 200 alone must not count as saved: a page from some gateway in between can arrive
        // with that status.
        QTest::newRow("html page") << 2 << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                   << QByteArray("text/html") << failed;
        // Readable JSON that even looks like the note is still a failure, because the envelope's
        // code is missing.
        QTest::newRow("json without envelope")
            << 2 << QByteArray(R"({"id":4,"title":"新的标题"})") << QByteArray("application/json") << failed;
        QTest::newRow("truncated json") << 2
                                        << QByteArray("{\"code\":200,\"message\":\"success\",\"data\":{\"id\":4,\"ti")
                                        << QByteArray("application/json") << failed;
        QTest::newRow("empty body") << 2 << QByteArray() << QByteArray("application/json") << failed;
        QTest::newRow("json array") << 2 << QByteArray("[]") << QByteArray("application/json") << failed;
        // The code has to be a number; the text "200" does not pass for it.
        QTest::newRow("code as text") << 2 << QByteArray(R"({"code":"200","message":"success","data":null})")
                                      << QByteArray("application/json") << failed;
    }
    void failedSaveKeepsTheSheet()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        StudyWorld world;
        // The list has to hold note 4, since editNote opens a note the list has loaded.
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 4}, {"title", "旧"}}}}});
        if (mode == 0)
            world.api().replyEnvelope("PUT", QStringLiteral("/api/notes/4"), QJsonValue(), 400,
                                      QStringLiteral("标题太长"));
        else if (mode == 1)
            world.api().dropOn("PUT", QStringLiteral("/api/notes/4"));
        else
            world.api().on("PUT", QStringLiteral("/api/notes/4"),
                           [=](const FakeRequest &, FakeResponder r) { r.send(200, body, contentType); });
        NotesScreenState list;
        QSignalSpy toast(&list, &NotesScreenState::toastShown);
        // Waits for the load to finish; editNote(4) right after it finds the note by its id.
        bm::test::waitFor(list.loadNotes());
        list.editNote(4);
        NoteEditorState *editor = list.editor();
        QVERIFY(editor);
        // Watches the editor's own success signal next to the toast, so a silent "saved" would be
        // noticed as well.
        QSignalSpy saved(editor, &NoteEditorState::saved);
        editor->setTitle(QStringLiteral("新的标题"));
        editor->setContent(QStringLiteral("正文"));
        // Returns after the answer has been dealt with, so the checks below can be immediate.
        bm::test::waitFor(editor->runSave());
        QFETCH(QString, message);
        QCOMPARE(toasts(toast), QStringList{message + " !"});
        QCOMPARE(saved.count(), 0);
        // Compares the pointers: the sheet must be the same one, not a fresh one opened again from
        // the list.
        QCOMPARE(list.editor(), editor);
        QVERIFY(!editor->saving());
        QCOMPARE(editor->title(), QStringLiteral("新的标题"));
        QCOMPARE(editor->content(), QStringLiteral("正文"));
        // The single request is the load at the start.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notes")), 1); // no reload
    }

    // The server took the note (code 200): saved, even when the note it
    // echoes cannot be read as one.
    void acceptedEnvelopeSavesWhateverItEchoes_data()
    {
        // What the envelope carries as its data; the code is a success in all four rows.
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("the note") << QJsonValue(QJsonObject{{"id", 4}, {"title", "新的标题"}});
        QTest::newRow("no data") << QJsonValue();
        // This data cannot be read as a note, yet the edit has been stored, and an error toast
        // would lead the user to save again.
        QTest::newRow("a note without an id") << QJsonValue(QJsonObject{{"title", "新的标题"}});
        QTest::newRow("a text") << QJsonValue(QStringLiteral("ok"));
    }
    void acceptedEnvelopeSavesWhateverItEchoes()
    {
        QFETCH(QJsonValue, data);
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 4}, {"title", "旧"}}}}});
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notes/4"), data);
        NotesScreenState list;
        QSignalSpy toast(&list, &NotesScreenState::toastShown);
        bm::test::waitFor(list.loadNotes());
        list.editNote(4);
        QVERIFY(list.editor());
        list.editor()->setTitle(QStringLiteral("新的标题"));
        // The editor is fetched anew for each call, since the list drops it once the save has
        // succeeded.
        bm::test::waitFor(list.editor()->runSave());
        QCOMPARE(toasts(toast), QStringList{"已保存"});
        QVERIFY(!list.editor());
        // One request from the first load and one from the reload, which brings the stored state
        // into the list whatever the answer echoed.
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2); // the reload
    }

    void closeDiscards()
    {
        StudyWorld world;
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/notes"),
            QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 4}, {"images", QJsonArray{"/a"}}}}}});
        NotesScreenState list;
        bm::test::waitFor(list.loadNotes());
        list.editNote(4);
        // Changes the editor's own copy of the images. The note in the list keeps its picture, as
        // the second opening shows.
        list.editor()->removeImage(0);
        list.editor()->close();
        QVERIFY(list.editor() == nullptr);
        list.editNote(4);
        QCOMPARE(list.editor()->images(), QStringList{"/a"});
        // The first load is the sole request: neither removing an image nor closing the sheet
        // tells the server anything.
        QCOMPARE(world.api().requests().size(), 1);
    }

    void nineImagesAtMost()
    {
        StudyWorld world;
        QJsonArray nine;
        for (int i = 0; i < 9; ++i)
            nine.append(QStringLiteral("/i%1.png").arg(i));
        // The note opens with nine images already, so the limit is reached without any upload.
        NoteEditorState editor(record(QJsonDocument(QJsonObject{{"id", 1}, {"images", nine}}).toJson()), {});
        QVERIFY(!editor.canAddImage());
        ScriptedFileDialogs dialogs;
        FileDialogs::setInstance(&dialogs);
        // With nine images the run ends before the dialog is asked; the scripted dialog keeps a
        // record of being asked, which stays empty.
        bm::test::waitFor(editor.runPickAndUpload()); // full: the dialog never opens
        QVERIFY(dialogs.asked.isEmpty());
        // The argument is a position. Position 3 holds "/i3.png", and with eight images left there
        // is room for one again.
        editor.removeImage(3);
        QVERIFY(editor.canAddImage());
        QCOMPARE(editor.images().size(), 8);
        QVERIFY(!editor.images().contains("/i3.png"));
        // The dialogs object is local to this test, so the global pointer is cleared before it
        // goes.
        FileDialogs::setInstance(nullptr);
    }

    void uploadThenOfferText()
    {
        StudyWorld world;
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        // The path the dialog will answer with, in place of a user's choice.
        dialogs.answers = {picture(dir, QStringLiteral("page.png"), 64)};
        FileDialogs::setInstance(&dialogs);
        // One pick leads to two requests: the upload, whose url joins the note, and the
        // recognition, whose text is offered. Both answers are set up before the pick.
        world.api().replyEnvelope("POST", QStringLiteral("/api/files/image"),
                                  QJsonObject{{"url", "/api/files/image/p.jpg"}});
        world.api().replyEnvelope("POST", QStringLiteral("/api/ai/recognize-image"),
                                  QJsonObject{{"text", "识别出的文字"}});
        NoteEditorState editor(std::nullopt, {});
        editor.setContent(QStringLiteral("已有"));
        // Waits for both requests, so the two busy flags below are down again and the offer is
        // open.
        bm::test::waitFor(editor.runPickAndUpload());
        QCOMPARE(editor.images(), QStringList{"/api/files/image/p.jpg"});
        QVERIFY(!editor.uploading());
        QVERIFY(!editor.recognizing());
        // The last request is the recognition: it sends the picture itself as a form file, not the
        // url the upload returned.
        QVERIFY(world.api().last().formPart(QStringLiteral("file")).has_value());
        QVERIFY(editor.offeringText());
        QCOMPARE(editor.offeredText(), QStringLiteral("识别出的文字"));
        // Accepting puts the text into the content. Until then the content is still what was
        // typed.
        editor.answerOffer(true);
        QVERIFY(!editor.offeringText());
        QCOMPARE(editor.content(), QStringLiteral("已有\n识别出的文字"));
        // Two light taps over the whole flow and no heavy one; a failed upload gives a single
        // heavy one instead.
        QCOMPARE(world.haptics.events, (QStringList{"light", "light"}));
        FileDialogs::setInstance(nullptr);
    }

    void failedUploadAddsNothing()
    {
        StudyWorld world;
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        dialogs.answers = {picture(dir, QStringLiteral("a.png"), 32)};
        FileDialogs::setInstance(&dialogs);
        world.api().replyEnvelope("POST", QStringLiteral("/api/files/image"), QJsonValue(), 500,
                                  QStringLiteral("满了"));
        NoteEditorState editor(std::nullopt, {});
        bm::test::waitFor(editor.runPickAndUpload());
        QVERIFY(editor.images().isEmpty());
        QCOMPARE(world.haptics.events, QStringList{"heavy"});
        // Recognition comes after a successful upload, so a refused one must not start it.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/ai/recognize-image")), 0);
        FileDialogs::setInstance(nullptr);
    }

    void recognitionFailures_data()
    {
        QTest::addColumn<int>("answer"); // 0 empty text, 1 refused with message, 2 refused without, 3 dropped
        QTest::addColumn<QString>("toast");
        // An answer without any text is treated like a failure: there would be nothing to offer.
        QTest::newRow("no text") << 0 << "识别失败，请稍后重试 !";
        QTest::newRow("refused") << 1 << "图片太模糊 !";
        // An empty server message falls back to the fixed text, so no blank toast appears.
        QTest::newRow("refused without message") << 2 << "识别失败，请稍后重试 !";
        QTest::newRow("no answer") << 3 << "识别失败，请稍后重试 !";
    }
    void recognitionFailures()
    {
        QFETCH(int, answer);
        StudyWorld world;
        const QString path = QStringLiteral("/api/ai/recognize-image");
        if (answer == 0)
            world.api().replyEnvelope("POST", path, QJsonObject{{"text", ""}});
        else if (answer == 1)
            world.api().replyEnvelope("POST", path, QJsonValue(), 500, QStringLiteral("图片太模糊"));
        else if (answer == 2)
            world.api().replyEnvelope("POST", path, QJsonValue(), 500, QString());
        else
            world.api().dropOn("POST", path);
        NoteEditorState editor(std::nullopt, {});
        QSignalSpy toast(&editor, &NoteEditorState::toastShown);
        // Called directly with a name and some bytes, which skips the dialog and the upload; the
        // bytes need not be a real image because the fake server does not look at them.
        bm::test::waitFor(editor.recognizeAndOffer(QStringLiteral("a.jpg"), QByteArray("bytes")));
        QVERIFY(!editor.recognizing());
        QVERIFY(!editor.offeringText());
        // The first toast is compared with the row's "toast" column. value(0) gives an empty
        // string if none was shown, so that case fails the comparison and does not run past the
        // end of the list.
        QTEST(toasts(toast).value(0), "toast");
    }

    void joinRule_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("joined");
        QTest::newRow("text") << "a"
                              << "a\nT";
        QTest::newRow("empty") << ""
                               << "T";
        // Content made of blanks counts as empty and is replaced, so the text does not start below
        // invisible lines.
        QTest::newRow("blanks only") << " \n\t"
                                     << "T";
        // The line break is added without looking at the end of the content; one already there
        // leaves a blank line between the two.
        QTest::newRow("trailing line break") << "a\n"
                                             << "a\n\nT";
    }
    void joinRule()
    {
        QFETCH(QString, content);
        QTEST(NoteEditorState::joinRecognized(content, QStringLiteral("T")), "joined");
    }

    void courseLink()
    {
        StudyWorld world;
        CourseModel math;
        math.id = 101;
        math.name = QStringLiteral("高数");
        // The second argument holds the courses the sheet can offer.
        NoteEditorState editor(std::nullopt, {math});
        editor.pickCourse();
        // The request appears on the shared dialog stack, where the test answers it in place of a
        // user.
        QTRY_VERIFY(DialogStack::instance()->top() != nullptr);
        DialogRequest *sheet = DialogStack::instance()->top();
        QCOMPARE(sheet->title(), QStringLiteral("关联课程"));
        // One course gives two entries: the first is for no course, so the course itself is at
        // index 1.
        QCOMPARE(sheet->items().size(), 2);
        sheet->choose(1);
        QTRY_VERIFY(editor.courseLinked());
        QCOMPARE(editor.courseChipText(), QStringLiteral("高数"));
        QCOMPARE(editor.body().courseId, std::optional<qint64>(101));
        // An empty variant means no course. The link and the body's id are both cleared by it.
        editor.chooseCourse(QVariant()); // "不关联课程"
        QVERIFY(!editor.courseLinked());
        QCOMPARE(editor.courseChipText(), QStringLiteral("关联课程（可选）"));
        QVERIFY(!editor.body().courseId);
    }

    void pickerWithOneSubject()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/curriculum/subjects"), QJsonArray{"高数"});
        // The four points cover chapters that come back later in the list, a point with a subject
        // of its own, and one with no id and a number as chapter.
        servePoints(world, QStringLiteral("高数"),
                    {QJsonObject{{"id", 1}, {"title", "极限"}, {"chapter", "第一章"}},
                     QJsonObject{{"id", 2}, {"title", "导数"}, {"chapter", "第二章"}, {"subject", "数学"}},
                     QJsonObject{{"id", 3}, {"title", "连续"}, {"chapter", "第一章"}},
                     QJsonObject{{"title", "无编号"}, {"chapter", 2}}});
        NoteEditorState editor(record(R"({"id":5,"curriculumAtomId":3,"curriculumTitle":"连续"})"), {});
        editor.pickAtom();
        AtomPickerState *picker = editor.picker();
        QVERIFY(picker);
        // The picker counts as loading from the moment it opens, before start() is called, so it
        // does not flash its empty state.
        QVERIFY(picker->loading());
        picker->start();
        picker->start(); // once per opening
        QTRY_VERIFY(!picker->loading());
        // Two calls of start() led to a single request for the subjects.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/study/curriculum/subjects")), 1);
        // With one subject there is nothing to choose between, so the row of subjects is not
        // shown.
        QVERIFY(!picker->showPills());
        // Chapters appear in the order first met, and later points join their chapter: 连续 comes
        // third in the answer but is listed under 第一章. The star marks point 3, which the note
        // links to.
        QCOMPARE(pointRows(*picker),
                 (QStringList{"# 第一章", "- 极限", "* 连续", "# 第二章", "- 导数", "# 2", "- 无编号"}));
        // A record without subject takes the selected one; with one, its own.
        QCOMPARE(picker->labelOf(picker->points().at(0)), QStringLiteral("高数·极限"));
        QCOMPARE(picker->labelOf(picker->points().at(1)), QStringLiteral("数学·导数"));
        // The index counts the points as the server sent them, without headings. In the rows
        // shown, position 3 would be the heading 第二章.
        picker->choosePoint(3); // no id: a label and no id
        QVERIFY(editor.picker() == nullptr);
        // The link goes by the id, so the chip can show a label while the note counts as not
        // linked.
        QVERIFY(!editor.atomLinked());
        QCOMPARE(editor.atomChipText(), QStringLiteral("高数·无编号"));
        QVERIFY(!editor.body().curriculumAtomId);

        editor.pickAtom();
        QVERIFY(editor.picker());
        editor.closePicker(); // a tap outside leaves the link
        QCOMPARE(editor.atomChipText(), QStringLiteral("高数·无编号"));
        editor.pickAtom();
        // Unlike closing, this is an answer: it clears the label as well as the id.
        editor.picker()->unlink();
        QCOMPARE(editor.atomChipText(), QStringLiteral("关联知识点（可选）"));
        QVERIFY(!editor.atomLinked());
    }

    void pickerSubjects()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/curriculum/subjects"), QJsonArray{"高数", "英语"});
        servePoints(world, QStringLiteral("英语"), {QJsonObject{{"id", 9}, {"title", "听力"}, {"chapter", "一"}}});
        AtomPickerState picker(std::nullopt);
        // Checks that the row model announces its changes correctly while the subjects are
        // switched.
        QAbstractItemModelTester tester(picker.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        bm::test::waitFor(picker.loadSubjects());
        QVERIFY(picker.showPills());
        // The first subject is selected without a tap and its points are requested at once. This
        // one has none, so the picker is empty but not failed.
        QCOMPARE(picker.selectedSubject(), QStringLiteral("高数"));
        QVERIFY(picker.empty());
        QCOMPARE(world.api().last().query.queryItemValue("subject"), QStringLiteral("高数"));
        // Selecting asks the server again, hence the wait for the rows.
        picker.selectSubject(QStringLiteral("英语"));
        QTRY_VERIFY(!picker.empty());
        QSignalSpy answer(&picker, &AtomPickerState::answered);
        picker.choosePoint(0);
        QCOMPARE(answer.at(0).at(0).toLongLong(), 9);
        // The point has no subject, so the label takes the one selected now, not the first one.
        QCOMPARE(answer.at(0).at(1).toString(), QStringLiteral("英语·听力"));
    }

    void pickerFailures()
    {
        StudyWorld world;
        // A lost answer must still end the loading state, or the picker would wait forever.
        world.api().dropOn("GET", QStringLiteral("/api/study/curriculum/subjects"));
        AtomPickerState failed(std::nullopt);
        bm::test::waitFor(failed.loadSubjects());
        QVERIFY(!failed.loading());
        QVERIFY(failed.empty());
        // A successful answer with null data is read as no subjects. It takes the place of the
        // dropped answer on the same path.
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/curriculum/subjects"), QJsonValue());
        AtomPickerState none(std::nullopt);
        bm::test::waitFor(none.loadSubjects());
        QVERIFY(!none.loading());
        QVERIFY(none.subjects().isEmpty());
        // Here the subjects arrive and the points are lost, which tests the second step of the
        // load by itself.
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/curriculum/subjects"), QJsonArray{"高数"});
        world.api().dropOn("GET", QStringLiteral("/api/study/curriculum"));
        AtomPickerState lines(std::nullopt);
        bm::test::waitFor(lines.loadSubjects());
        QVERIFY(!lines.loading());
        QVERIFY(lines.empty());
    }
};

QTEST_MAIN(TestNoteEditor)
#include "tst_note_editor.moc"
