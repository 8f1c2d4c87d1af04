// The import road's pages themselves, driven with mouse events: the files
// list's select mode and batch delete, the import page's upload area with
// its progress panel during an upload, the recognition preview's button and
// the confirmation's cards and import button.

#include "import_world.h"
#include "screens/course/ai_course_confirm_screen_state.h"
#include "screens/course/course_file_upload_screen_state.h"
#include "screens/course/course_files_list_screen_state.h"
#include "screens/course/ocr_preview_screen_state.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "utils/qml_components.h"
#include "widgets/ios_helpers.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// One page of the module in a window of its own.
class PageWindow
{
public:
    // Loads the page, puts it into the window and shows it. The import path must be set before the
    // component is created, and the initial properties are handed over at creation so that the
    // page's bindings see them from the start.
    explicit PageWindow(const QString &file, const QVariantMap &properties = {})
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(900, 700);
        QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
        root.reset(component.createWithInitialProperties(properties));
        // A page that does not load ends the whole test program with the QML error text, since no
        // later step could work on a null root.
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        page = qobject_cast<QQuickItem *>(root.get());
        // This sets the visual parent only. The page is still owned by root, not by the window.
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(900, 700));
        window.show();
    }
    // Searches visible items only, so a null result also serves as "not shown" in the tests. The
    // item is looked up afresh on each call, because the page may create and drop items between
    // two steps.
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
    // Fetches the state object the page exposes under a property name. A missing property or
    // another type gives null, which the tests check before they use it.
    template<class T>
    T *state(const char *property)
    {
        return root->property(property).value<T *>();
    }

    // Members are destroyed from the bottom up: the page object first, then the window, then the
    // engine. The engine has to outlive the objects it created, so this order must stay.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QQuickItem *page = nullptr;
};

// Type and size are fixed, even for a name ending in .png; the tests here depend on id, name and
// status alone.
QJsonObject file(qint64 id, const QString &name, const QString &status)
{
    return QJsonObject{{"id", id},
                       {"fileName", name},
                       {"fileType", "PDF"},
                       {"fileSize", 4096},
                       {"parseStatus", status}};
}

} // namespace

// Each test registers its answers on the world before it creates the PageWindow, since a page can
// start its requests as soon as it exists. The world is declared first and so outlives the page.
class TestCourseImportView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesListDrivenByTheMouse()
    {
        ImportWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/course-files"),
                                  QJsonArray{file(1, QStringLiteral("课表.pdf"), QStringLiteral("PARSED")),
                                             file(2, QStringLiteral("讲义.pdf"), QStringLiteral("UPLOADED")),
                                             file(3, QStringLiteral("截图.png"), QStringLiteral("WAITING"))});
        world.api().replyEnvelope("POST", QStringLiteral("/api/course-files/batch-delete"),
                                  QJsonObject{{"deletedCount", 2}});
        PageWindow w(QStringLiteral("CourseFilesListScreen.qml"));
        // Mouse events reach the items reliably only once the window is exposed, so each test
        // waits for this before its first click.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *state = w.state<CourseFilesListScreenState>("filesState");
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.item(QStringLiteral("recognitionButton_1")));
        // File 2 is merely UPLOADED. The recognition button belongs to parsed files, so its
        // absence here is as important as its presence on file 1.
        QVERIFY(!w.item(QStringLiteral("recognitionButton_2")));

        QVERIFY(clickItem(w.window, w.item(QStringLiteral("selectButton"))));
        QTRY_VERIFY(state->selectMode());
        // In select mode a click on a card picks the file. Picking the last one first gives the
        // later request an order that differs from the list.
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("fileCard_3"))));
        QTRY_COMPARE(state->selectedCount(), 1);
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("selectAllButton"))));
        QTRY_COMPARE(state->selectedCount(), 3);
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("batchDeleteButton"))));
        QVERIFY(ScreenWorld::answerDialog(true));
        QTRY_VERIFY(!state->selectMode());
        // The first load of the page and the reload after the delete.
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/course-files")), 2);
        const QJsonArray body =
            QJsonDocument::fromJson(
                world.api().requestsTo(QStringLiteral("/api/course-files/batch-delete")).first().body)
                .array();
        // File 3 was clicked first, and selecting all appended 1 and 2 behind it.
        QCOMPARE(body, (QJsonArray{3, 1, 2}));
        // The click below needs the card of file 1 again, so the reload must be over. The fake
        // server still lists all three files, which is why that card comes back.
        QTRY_VERIFY(!state->loading());

        QVERIFY(clickItem(w.window, w.item(QStringLiteral("recognitionButton_1"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/upload/ocr"));
    }

    // The upload area opens the sheet; during the upload the area shows the
    // file and the panel the progress; after the hand-over the area is idle
    // above the panel at 95 %.
    void uploadPageDuringAnUpload()
    {
        ImportWorld world;
        // The upload request is held open, which freezes the page in its uploading state for as
        // long as the checks need. It is released further down by answering the held request.
        world.api().stall("POST", QStringLiteral("/api/course-files/upload"));
        // The recognition is served for file 21, the id that the released upload answer will
        // report.
        world.serveRecognition(21, QJsonObject{{"ocrId", 22}, {"rawText", "x"}});
        // A real file of 4096 bytes is written, and its path is queued as the answer to the file
        // dialog, so no native dialog has to be operated.
        world.dialogs.answers = {world.write(QStringLiteral("课程大纲.pdf"), QByteArray(4096, 'p'))};
        PageWindow w(QStringLiteral("CourseFileUploadScreen.qml"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *state = w.state<CourseFileUploadScreenState>("uploadState");
        QVERIFY(state);
        QVERIFY(!w.item(QStringLiteral("progressPanel")));
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("uploadArea"))));
        QTRY_VERIFY(DialogStack::instance()->top());
        DialogStack::instance()->top()->choose(0);
        QTRY_COMPARE(world.api().held().size(), 1);
        QTRY_VERIFY(w.item(QStringLiteral("progressPanel")));
        QVERIFY(w.item(QStringLiteral("uploadBusy")));
        auto *name = w.item(QStringLiteral("uploadFileName"));
        QCOMPARE(name->property("text").toString(), QStringLiteral("课程大纲.pdf"));
        QVERIFY(w.item(QStringLiteral("progressStatus"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("正在上传文件...")));
        // A picture of the page mid-upload for a person to judge.
        if (const QString dir = qEnvironmentVariable("BM_SHOT_DIR"); !dir.isEmpty()) {
            // Lets pending work finish first so that the picture shows the settled page. Without
            // BM_SHOT_DIR the block is skipped.
            ScreenWorld::settle();
            QVERIFY(w.window.grabWindow().save(dir + QStringLiteral("/import-uploading-panel.png")));
        }
        // A tap on the busy area opens nothing.
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("uploadArea"))));
        // That nothing opens cannot be polled for, because it is true from the start. The event
        // loop gets time to run first, so a sheet opened by the tap would be there to see.
        ScreenWorld::settle();
        QVERIFY(!DialogStack::instance()->top());

        // Releases the held upload. From here the page runs through recognition to the
        // confirmation without another click.
        world.api().held().first().sendEnvelope(
            QJsonObject{{"fileId", 21}, {"fileName", "课程大纲.pdf"}, {"fileType", "PDF"}});
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
        QTRY_VERIFY(w.item(QStringLiteral("uploadIdle")));
        QVERIFY(w.item(QStringLiteral("progressPanel")));
        // The progress ends at 0.95 and not at 1, although the status line already reports the
        // parsing as complete.
        QCOMPARE(state->progress(), 0.95);
        QCOMPARE(w.item(QStringLiteral("progressStatus"))->property("text").toString(),
                 QStringLiteral("解析完成，正在跳转..."));
    }

    void previewButtonHandsOver()
    {
        ImportWorld world(QStringLiteral("/courses/upload/ocr"));
        world.serveRecognition(5, QJsonObject{{"ocrId", 9}, {"rawText", QStringLiteral("周一 高等数学")}});
        PageWindow w(QStringLiteral("OcrPreviewScreen.qml"),
                     {{QStringLiteral("fileId"), 5}, {QStringLiteral("fileName"), QStringLiteral("课表.pdf")}});
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QTRY_VERIFY(w.item(QStringLiteral("ocrResult")));
        // The space counts as a character: two for "周一", one space and four for "高等数学" make 7.
        QCOMPARE(w.item(QStringLiteral("ocrLength"))->property("text").toString(), QStringLiteral("7 字"));
        // The file card keeps its one fixed line beside the finished result.
        QCOMPARE(w.item(QStringLiteral("ocrFileLine"))->property("text").toString(),
                 QStringLiteral("正在分析文件内容..."));
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("generateButton"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
    }

    void confirmationCardsAndImport()
    {
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        // The ids chain the requests together: ocrId 7 goes into the preview path, its answer
        // names generation 70, and 70 is then used both for polling and for the confirmation.
        // Different numbers make a mixed-up id miss its answer.
        world.api().replyEnvelope("POST", QStringLiteral("/api/course-files/preview/7"),
                                  QJsonObject{{"generationId", 70}});
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/course-files/generation/70"),
            QJsonObject{{"status", "COMPLETED"},
                        {"courses",
                         QJsonArray{ImportWorld::course(QStringLiteral("高等数学"), {ImportWorld::slot(9)}),
                                    ImportWorld::course(QStringLiteral("大学英语"))}}});
        world.api().replyEnvelope("POST", QStringLiteral("/api/course-files/confirm/70"), QJsonValue());
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses"), QJsonObject{{"items", QJsonArray{}}});
        PageWindow w(QStringLiteral("AiCourseConfirmScreen.qml"),
                     {{QStringLiteral("ocrId"), 7}, {QStringLiteral("fileName"), QStringLiteral("课表.pdf")}});
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *state = w.state<AiCourseConfirmScreenState>("confirmState");
        QVERIFY(state);
        // The generation is known now, but its result is not asked for until the clock moves. This
        // keeps the loading look in place for the two checks below.
        QTRY_VERIFY(state->polling());
        QVERIFY(w.item(QStringLiteral("confirmLoading")));
        QVERIFY(!w.item(QStringLiteral("confirmBar")));
        // One poll interval of virtual time triggers the first poll, which already finds
        // COMPLETED. The advance has to follow the wait for polling(), or no timer would be armed
        // to fire.
        world.clock.advance(AiCourseConfirmScreenState::pollIntervalMs);
        QTRY_VERIFY(w.item(QStringLiteral("confirmBar")));
        // Card names count from 0, so this is the second and last course.
        QTRY_VERIFY(w.item(QStringLiteral("aiCourseCard_1")));
        QCOMPARE(w.item(QStringLiteral("slotText"))->property("text").toString(), QStringLiteral(" 08:00-09:40"));
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("aiCourseCard_0"))));
        // Selection ids are not card indexes: the card named 0 stands for id 1.
        QTRY_COMPARE(state->selection().ids(), QList<qint64>{1});
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("selectAllButton"))));
        // One course was already picked, so selecting all adds just the other one and the total is
        // 2.
        QTRY_COMPARE(state->selectedCount(), 2);
        QVERIFY(clickItem(w.window, w.item(QStringLiteral("confirmButton"))));
        // The confirmation is answered with null data, and this still counts as success here,
        // unlike null data for the files list.
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses"));
    }
};

QTEST_MAIN(TestCourseImportView)
#include "tst_course_import_view.moc"
