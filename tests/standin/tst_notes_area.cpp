// The stand-in's notes, picture, recognition and curriculum areas as the
// notes screens read them: the demo notes with pinned ones, images as
// arrays and as JSON text and a knowledge-point link; create, update, the
// pin toggle, delete and the course filter; a picture uploaded and fetched
// back without a token; the recognised text, none for a tiny picture; and
// the curriculum's subjects and points.

#include "api/agent_api.h"
#include "api/ai_api.h"
#include "api/api_client.h"
#include "api/note_api.h"
#include "api/notebook_api.h"
#include "api/upload_api.h"
#include "standin_env.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Waits for the call and hands back its payload, ending the program when there is none. Calls
// expected to fail go through fails() instead.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

// True when the call failed (a refusal or an HTTP error).
template<class T>
bool fails(QCoro::Task<T> &&task)
{
    // waitFor passes on what the task throws, so reaching the end counts as success even if the
    // answer holds no data. This is looser than data(), which insists on a payload.
    try {
        bm::test::waitFor(std::move(task));
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

// The pointer points into the caller's list and is null when the id is absent. With a temporary
// list it may only be used within the same statement, as the pin checks below do; to keep it, hold
// the list in a variable.
const NoteRecord *byId(const QList<NoteRecord> &notes, qint64 id)
{
    for (const NoteRecord &n : notes) {
        if (n.id == id)
            return &n;
    }
    return nullptr;
}

// Draws a size by size picture whose colours change from pixel to pixel and encodes it in memory.
// The pixel at (1, 1), for example, is (37, 91, 1).
QByteArray png(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    }
    QByteArray bytes;
    // The buffer writes straight into bytes and must be open before the image is saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestNotesArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoNotes()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<NoteRecord> notes = data(NotebookApi().notes());
        QVERIFY(notes.size() >= 5);
        int pinned = 0;
        bool jsonTextImages = false;
        for (const NoteRecord &n : notes)
            pinned += n.isPinned ? 1 : 0;
        QCOMPARE(pinned, 2);
        // This pointer stays valid through the test because notes is a named list that is not
        // changed.
        const NoteRecord *first = byId(notes, 9001);
        QVERIFY(first);
        QCOMPARE(first->images.size(), 1);
        QVERIFY(first->hasAtom);
        // The chip joins the subject and the knowledge point's title with a middle dot.
        QCOMPARE(first->atomChipText(), QStringLiteral("高等数学·复合函数求导法则"));
        QCOMPARE(first->tags->size(), 2);
        QCOMPARE(first->courseName, std::optional<QString>(QStringLiteral("高等数学（下）")));
        const NoteRecord *words = byId(notes, 9003);
        // The null check comes first so that a missing note fails the QVERIFY instead of crashing.
        // Two images must be read from this note although it sends them as JSON text.
        jsonTextImages = words && words->images.size() == 2;
        QVERIFY(jsonTextImages);
        // The client accepts only a real boolean as pinned, so this note is not among the two
        // counted above.
        QVERIFY(!byId(notes, 9004)->isPinned); // "true" as text

        // The demo pictures are served without a token.
        QNetworkAccessManager plain;
        // A bare network manager adds none of the client's headers, so no token goes along. The
        // reply is owned here and, declared after the manager, is deleted before it.
        std::unique_ptr<QNetworkReply> reply(
            plain.get(QNetworkRequest(QUrl(ApiClient::resolveUrl(first->images.first())))));
        // The retrying check keeps the event loop running, without which the reply could never
        // finish.
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->readAll().startsWith("\x89PNG"));
        // Checks the png helper itself: what it produces must decode, since the upload test
        // depends on it.
        QVERIFY(!QImage::fromData(png(4)).isNull());
    }

    void createUpdatePinDelete()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // In order: title, content, images, course id and knowledge-point id. The picture path is
        // just text to the note; no such picture is uploaded in this test.
        NoteBody body{QStringLiteral("新笔记"),
                      QStringLiteral("正文"),
                      {QStringLiteral("/api/files/image/x.png")},
                      101,
                      7002};
        const NoteRecord created = data(NotebookApi().createNote(body));
        // Only ids were sent; the service answers with the course's name and the point's title for
        // them.
        QCOMPARE(created.courseName, std::optional<QString>(QStringLiteral("高等数学（下）")));
        QCOMPARE(created.curriculumTitle, std::optional<QString>(QStringLiteral("偏导数与全微分")));
        QCOMPARE(created.images.size(), 1);
        // The new note comes first although it is not pinned and the demo has pinned notes, so
        // pinning does not reorder this list.
        QCOMPARE(data(NotebookApi().notes()).first().id, created.id); // newest first

        // An update replaces the whole note: links left out are removed, not kept.
        NoteBody unlinked{QStringLiteral(""), QStringLiteral("c"), {}, std::nullopt, std::nullopt};
        const NoteRecord updated = data(NotebookApi().updateNote(created.id, unlinked));
        // An empty title is stored as present but empty, which differs from having no title.
        QCOMPARE(updated.title, std::optional<QString>(QString()));
        QVERIFY(!updated.courseId);
        QVERIFY(!updated.hasAtom);

        // The call takes no target state, so it is made twice, and the list is read after each to
        // see the pin go on and off again.
        QVERIFY(bm::test::accepted(NoteApi().togglePin(created.id)));
        QVERIFY(byId(data(NotebookApi().notes()), created.id)->isPinned);
        QVERIFY(bm::test::accepted(NoteApi().togglePin(created.id)));
        QVERIFY(!byId(data(NotebookApi().notes()), created.id)->isPinned);

        // A course of someone else, or a point that does not exist.
        NoteBody wrong{QStringLiteral("t"), QStringLiteral("c"), {}, 999, std::nullopt};
        // One wrong link at a time: here the course, next the point, with the other left out, so
        // each check is shown to refuse by itself.
        QVERIFY(fails(NotebookApi().createNote(wrong)));
        wrong = {QStringLiteral("t"), QStringLiteral("c"), {}, std::nullopt, 12345};
        QVERIFY(fails(NotebookApi().createNote(wrong)));

        QVERIFY(bm::test::accepted(NoteApi().remove(created.id)));
        QVERIFY(!byId(data(NotebookApi().notes()), created.id));
        // Deleting a note that is already gone is an error, not a silent success.
        QVERIFY(fails(NoteApi().remove(created.id)));
    }

    void courseFilterAndPage()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<NoteRecord> ofDataStructures = data(NotebookApi().notes(103));
        // Without this check, an empty answer would pass the loop below without comparing
        // anything.
        QVERIFY(!ofDataStructures.isEmpty());
        for (const NoteRecord &n : ofDataStructures)
            QCOMPARE(n.courseId, std::optional<qint64>(103));
        // 22 notes on top of at least 5 demo notes make 27 or more, while a plain read returns 20:
        // the list is cut to one page.
        for (int i = 0; i < 22; ++i) {
            NoteBody body{QStringLiteral("n%1").arg(i), QString(), {}, std::nullopt, std::nullopt};
            data(NotebookApi().createNote(body));
        }
        QCOMPARE(data(NotebookApi().notes()).size(), 20);
    }

    void uploadAndRecognize()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // The file name carries parent-directory steps on purpose; the returned address must show
        // none of them.
        const QString url = data(UploadApi::instance().uploadImage(QStringLiteral("../../page.png"), png(200)));
        QVERIFY(url.startsWith(QStringLiteral("/api/files/image/")));
        QVERIFY(!url.contains(QStringLiteral("..")));
        QNetworkAccessManager plain;
        std::unique_ptr<QNetworkReply> reply(plain.get(QNetworkRequest(QUrl(ApiClient::resolveUrl(url)))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Decoding the fetched bytes shows that a real picture came back, beyond the status code.
        QVERIFY(!QImage::fromData(reply->readAll()).isNull());

        const QJsonObject read = data(AIApi().recognizeImage(png(200), QStringLiteral("page.png")));
        QVERIFY(!recognizedTextOf(read).isEmpty());
        // A 2 by 2 picture is still answered normally, with data but no text, so "nothing
        // recognised" is not an error for the caller.
        const QJsonObject tiny = data(AIApi().recognizeImage(png(2), QStringLiteral("dot.png")));
        QVERIFY(recognizedTextOf(tiny).isEmpty());
        // Text bytes under a .txt name are refused, so an upload must be a picture.
        QVERIFY(fails(UploadApi::instance().uploadImage(QStringLiteral("x.txt"), "not a picture")));
    }

    void curriculum()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QStringList subjects = data(AgentApi().curriculumSubjects());
        QVERIFY(subjects.size() >= 2);
        // The subject's name is the key for its points. The size check above also makes first()
        // valid here.
        const QList<CurriculumPoint> points = data(NotebookApi().curriculumPoints(subjects.first()));
        QVERIFY(!points.isEmpty());
        QVERIFY(points.first().id.has_value());
        QVERIFY(!points.first().chapter.isEmpty());
        QCOMPARE(points.first().subject, std::optional<QString>(subjects.first()));
        // An unknown subject yields an empty list, not a failure; data() would have ended the
        // program on an answer without a payload.
        QVERIFY(data(NotebookApi().curriculumPoints(QStringLiteral("不存在"))).isEmpty());
    }
};

QTEST_MAIN(TestNotesArea)
#include "tst_notes_area.moc"
