// The import page's state: the action sheet, the pickers' checks and their
// texts, the picture's upload name and bytes, the progress and status line
// of an upload, the recognition's failures (a missing recognition id fails
// the import), the hand-over to the confirmation, and a page closed while
// its upload runs.

#include "import_world.h"
#include "screens/course/course_file_upload_screen_state.h"
#include "screens/course/upload_name.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Replies are registered and requests counted under this one path; the checks that a refused file
// sent nothing only mean something while it matches the route the page really posts to.
const QString kUpload = QStringLiteral("/api/course-files/upload");

// A completed recognition answer. Callers pass an id that differs from the uploaded file's id,
// such as 41 for file 31, so that the two cannot be mixed up unnoticed.
QJsonObject recognised(qint64 ocrId)
{
    return QJsonObject{{"ocrId", ocrId}, {"rawText", QStringLiteral("课程表")}, {"status", "COMPLETED"}};
}

// The upload's file part as the server received it.
std::optional<FormPart> sentFile(ImportWorld &world)
{
    // Takes the newest upload only. With no upload received the result is empty, so callers verify
    // it before reading the name or the bytes.
    const auto uploads = world.api().requestsTo(kUpload);
    return uploads.isEmpty() ? std::nullopt : uploads.last().formPart(QStringLiteral("file"));
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. A test that drives the page
// declares its ImportWorld before the state, so the state is destroyed first and the fake server,
// dialogs and router outlive it.
class TestCourseFileUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rule behind the rows: png, jpeg and webp endings keep the whole name, whatever their
    // case; otherwise the part after the last dot gives way to "jpg".
    void pictureName_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("sent");
        QTest::newRow("bmp") << "课表.bmp"
                             << "课表.jpg";
        QTest::newRow("upper-case PNG kept") << "SHOT.PNG"
                                             << "SHOT.PNG";
        QTest::newRow("jpeg kept") << "a.jpeg"
                                   << "a.jpeg";
        QTest::newRow("webp kept") << "a.WebP"
                                   << "a.WebP";
        QTest::newRow("no dot") << "timetable"
                                << "timetable.jpg";
        // A dot in first place starts no ending, so ".jpg" is appended; cutting at that dot would
        // lose the name and leave just ".jpg".
        QTest::newRow("only a leading dot") << ".hidden"
                                            << ".hidden.jpg";
        QTest::newRow("last dot counts") << "a.b.gif"
                                         << "a.b.jpg";
        // The ending after the last dot is empty here; the dot is reused, giving "a.jpg" and not
        // "a..jpg".
        QTest::newRow("trailing dot") << "a."
                                      << "a.jpg";
        QTest::newRow("empty") << ""
                               << ".jpg";
        // Only the real ending counts: "gif" is replaced although ".jpg" occurs earlier, which
        // gives the doubled "x.jpg.jpg".
        QTest::newRow("jpg inside the name") << "x.jpg.gif"
                                             << "x.jpg.jpg";
    }
    void pictureName()
    {
        QFETCH(QString, picked);
        QFETCH(QString, sent);
        QCOMPARE(UploadName::forPicture(picked), sent);
    }

    // Renamed to ".jpg", decodable bytes become JPEG; undecodable bytes and
    // kept names go unchanged.
    void pictureBytesMatchTheirName()
    {
        const QByteArray bmp = ImportWorld::picture("BMP");
        const QByteArray jpeg = UploadName::payloadFor(bmp, QStringLiteral("a.bmp"), QStringLiteral("a.jpg"));
        // FF D8 is the marker that opens every JPEG stream, so the bytes were really converted and
        // not just renamed.
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QImage decoded;
        QVERIFY(decoded.loadFromData(jpeg, "JPEG"));
        // The size of the generated picture survives the conversion: it is neither scaled nor
        // cropped.
        QCOMPARE(decoded.size(), QSize(40, 30));
        const QByteArray junk("not a picture at all");
        // Bytes that cannot be decoded come back as they were, even though the new name says jpg;
        // an empty result would lose the user's file.
        QCOMPARE(UploadName::payloadFor(junk, QStringLiteral("a.bmp"), QStringLiteral("a.jpg")), junk);
        const QByteArray png = ImportWorld::picture("PNG");
        // Whole-array equality shows that a picture with a kept name is not decoded and encoded
        // again.
        QCOMPARE(UploadName::payloadFor(png, QStringLiteral("a.png"), QStringLiteral("a.png")), png);
    }

    void progressLine_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        // The expected place on the whole bar, of which the upload fills the first 0.4: 37 of 100
        // gives 0.4 * 0.37 = 0.148.
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("line");
        // A total of 0 has to give the fraction 0; dividing by it would put a meaningless number
        // on the bar and in the text.
        QTest::newRow("no total") << false << qint64(5) << qint64(0) << 0.0 << "正在上传文件... 0%";
        QTest::newRow("37 of 100") << false << qint64(37) << qint64(100) << 0.148 << "正在上传文件... 37%";
        // 2 / 3 is 66.67 %, shown as 66, so the line cannot read 100 % before the last byte is
        // sent.
        QTest::newRow("picture, cut not rounded")
            << true << qint64(2) << qint64(3) << 0.4 * 2 / 3 << "正在上传图片... 66%";
        QTest::newRow("all sent") << true << qint64(9) << qint64(9) << 0.4 << "正在上传图片... 100%";
    }
    void progressLine()
    {
        QFETCH(bool, picture);
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(double, bar);
        QFETCH(QString, line);
        const double fraction = CourseFileUploadScreenState::uploadFraction(sent, total);
        // The tolerance absorbs floating-point rounding. The factor 0.4 is applied by the test;
        // the state supplies only the fraction from 0 to 1.
        QVERIFY(qAbs(0.4 * fraction - bar) < 1e-9);
        QCOMPARE(CourseFileUploadScreenState::uploadStatus(picture, fraction), line);
    }

    void actionSheetOffersBothImports()
    {
        ImportWorld world;
        CourseFileUploadScreenState state;
        state.showUploadActionSheet();
        // The sheet may appear only after the event loop has run, so its presence is polled before
        // the pointer is taken.
        QTRY_VERIFY(DialogStack::instance()->top());
        DialogRequest *sheet = DialogStack::instance()->top();
        QCOMPARE(sheet->kind(), DialogRequest::ActionSheet);
        QCOMPARE(sheet->title(), QStringLiteral("选择上传方式"));
        QCOMPARE(sheet->message(), QStringLiteral("图片只会识别课程名称，其他格式按表格流程处理"));
        const QVariantList items = sheet->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("选择文件（PDF / Word / Excel / CSV）"));
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("选择图片（识别课程名称）"));
        // The picture entry: the dialog opens with the picture filter.
        sheet->choose(1);
        // Index 1 is the picture entry checked above. The choice leads to the file dialog
        // asynchronously, hence the polling; the extensions asked for then tell the picture picker
        // from the document picker.
        QTRY_COMPARE(world.dialogs.asked.size(), 1);
        QVERIFY(world.dialogs.asked.first().extensions.contains(QStringLiteral("png")));
    }

    // The document's checks; nothing is sent for a refused file.
    void documentChecks_data()
    {
        QTest::addColumn<qint64>("size");   // -1: a path that cannot be read
        QTest::addColumn<QString>("toast"); // "" when it is uploaded
        QTest::newRow("unreadable") << qint64(-1) << "无法读取文件内容";
        // An empty document gets the same text as one that cannot be read, whereas an empty
        // picture has a text of its own.
        QTest::newRow("empty") << qint64(0) << "无法读取文件内容";
        // The limit is inclusive: 10 * 1024 * 1024 = 10485760 bytes still go up, and 10485761 are
        // refused.
        QTest::newRow("exactly 10 MiB") << qint64(10485760) << "";
        QTest::newRow("one byte more") << qint64(10485761) << "文件大小超过 10MB 限制";
    }
    void documentChecks()
    {
        QFETCH(qint64, size);
        QFETCH(QString, toast);
        ImportWorld world;
        // Both answers are ready in the refused rows too, so a file let through by mistake would
        // be uploaded and show in the request count.
        world.serveUpload(31, QStringLiteral("课表.xlsx"));
        world.serveRecognition(31, recognised(41));
        const QString path = size < 0 ? world.dir.filePath(QStringLiteral("missing.xlsx"))
                                      : world.write(QStringLiteral("课表.xlsx"), QByteArray(size, 'a'));
        world.dialogs.answers = {path};
        CourseFileUploadScreenState state;
        QSignalSpy toasts(&state, &CourseFileUploadScreenState::toastShown);
        bm::test::waitFor(state.pickAndUpload());
        // The haptic event comes first in refused rows as well, so it belongs to the tap and not
        // to the outcome.
        QCOMPARE(world.haptics.events.first(), QStringLiteral("selection"));
        if (toast.isEmpty()) {
            QCOMPARE(toasts.size(), 0);
            const auto part = sentFile(world);
            QVERIFY(part);
            QCOMPARE(part->fileName, QStringLiteral("课表.xlsx"));
            QCOMPARE(part->data.size(), size);
            QVERIFY(part->data == QByteArray(size, 'a'));
            QCOMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
        } else {
            // Comparing the whole list also proves that there was exactly one toast; " !" is the
            // mark that follows the text in the failure cases.
            QCOMPARE(ScreenWorld::toasts(toasts), QStringList{toast + QStringLiteral(" !")});
            QCOMPARE(world.api().countTo(kUpload), 0);
            QVERIFY(!state.showProgress());
        }
    }

    // The document passed its checks when picked and is gone when its
    // bytes are to be sent: the page's own words, not the client's, and
    // nothing goes up.
    void documentGoneBeforeTheSend()
    {
        ImportWorld world;
        world.serveUpload(37, QStringLiteral("课表.xlsx"));
        world.serveRecognition(37, recognised(47));
        const QString path = world.write(QStringLiteral("课表.xlsx"), QByteArray(64, 'a'));
        QVERIFY(QFile::remove(path));
        CourseFileUploadScreenState state;
        QSignalSpy toasts(&state, &CourseFileUploadScreenState::toastShown);
        // The upload step is called directly with the path. Going through pickAndUpload would meet
        // the missing file at its own check and never reach the later read.
        bm::test::waitFor(state.doUploadFromDisk(QStringLiteral("课表.xlsx"), path));
        QCOMPARE(ScreenWorld::toasts(toasts), QStringList{QStringLiteral("无法读取文件内容 !")});
        QCOMPARE(world.api().countTo(kUpload), 0);
        QVERIFY(!state.uploading());
        QVERIFY(!state.showProgress());
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload"));
    }

    void cancelledPickDoesNothing()
    {
        ImportWorld world;
        // One empty answer for each of the two picks below, the document's and the picture's.
        world.dialogs.answers = {std::nullopt, std::nullopt};
        CourseFileUploadScreenState state;
        QSignalSpy toasts(&state, &CourseFileUploadScreenState::toastShown);
        bm::test::waitFor(state.pickAndUpload());
        bm::test::waitFor(state.pickImageAndUpload());
        QCOMPARE(toasts.size(), 0);
        // Counts requests to every path, so a cancelled pick may not touch the server at all.
        QCOMPARE(world.api().requests().size(), 0);
    }

    // The picture's checks, its upload name and the re-encoding of a
    // renamed picture.
    void pictureImport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QByteArray>("sentStart");
        QTest::newRow("png as it is") << "课表.png" << ImportWorld::picture("PNG") << ""
                                      << "课表.png" << QByteArray("\x89PNG");
        // The name and the bytes change together: the .bmp ending becomes .jpg and the content
        // must start with the JPEG marker.
        QTest::newRow("bmp becomes jpeg") << "课表.bmp" << ImportWorld::picture("BMP") << ""
                                          << "课表.jpg" << QByteArray("\xFF\xD8");
        // The name changes although the bytes stay GIF: a failed decoding does not stop the
        // import.
        QTest::newRow("undecodable gif goes unchanged") << "坏图.gif" << QByteArray("GIF89a-broken") << ""
                                                        << "坏图.jpg" << QByteArray("GIF89a");
        QTest::newRow("empty") << "空.png" << QByteArray() << "图片内容为空"
                               << "" << QByteArray();
        QTest::newRow("over 10 MiB") << "大.png" << QByteArray(10485761, 'p') << "图片大小超过 10MB 限制"
                                     << "" << QByteArray();
        // The empty name is a signal to the test body, which then answers the dialog with a path
        // that was never written. It does not stand for a file without a name.
        QTest::newRow("unreadable") << "" << QByteArray() << "无法读取图片内容"
                                    << "" << QByteArray();
    }
    void pictureImport()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, toast);
        QFETCH(QString, sentName);
        QFETCH(QByteArray, sentStart);
        ImportWorld world;
        world.serveUpload(32, sentName);
        world.serveRecognition(32, recognised(42));
        world.dialogs.answers = {name.isEmpty() ? world.dir.filePath(QStringLiteral("gone.png"))
                                                : world.write(name, bytes)};
        CourseFileUploadScreenState state;
        QSignalSpy toasts(&state, &CourseFileUploadScreenState::toastShown);
        bm::test::waitFor(state.pickImageAndUpload());
        if (toast.isEmpty()) {
            QCOMPARE(toasts.size(), 0);
            const auto part = sentFile(world);
            QVERIFY(part);
            QCOMPARE(part->fileName, sentName);
            // Only the start is compared, because the exact bytes of a re-encoded JPEG depend on
            // the encoder.
            QVERIFY(part->data.startsWith(sentStart));
            QCOMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
        } else {
            QCOMPARE(ScreenWorld::toasts(toasts), QStringList{toast + QStringLiteral(" !")});
            QCOMPARE(world.api().countTo(kUpload), 0);
        }
    }

    // Every failure of the road: the panel goes, the page is idle, one
    // error toast.
    void importFailures_data()
    {
        QTest::addColumn<bool>("picture");
        // A key that the test body turns into a server reply. The toast column holds the beginning
        // of the expected text, not always all of it.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("upload refused") << false << "upload-refused"
                                        << "文件格式不支持";
        // The reply has status 200 but carries no data; that counts as a failure, and the
        // envelope's message becomes the toast.
        QTest::newRow("upload without data") << false << "upload-empty"
                                             << "上传未完成";
        // No answer arrives, so the page puts its own prefix before a detail that the row leaves
        // open.
        QTest::newRow("upload lost") << false << "upload-drop"
                                     << "处理失败: ";
        QTest::newRow("recognition refused") << true << "ocr-refused"
                                             << "识别服务繁忙";
        // The same server reply gives different words for a picture and for a document; the
        // picture flag passed to doUpload decides.
        QTest::newRow("failed picture, no reason") << true << "ocr-failed"
                                                   << "图片识别失败";
        QTest::newRow("failed document, no reason") << false << "ocr-failed"
                                                    << "文件解析失败";
        // A reason sent by the server takes the place of the general text used in the two rows
        // above.
        QTest::newRow("failed with a reason") << false << "ocr-failed-reason"
                                              << "表格为空";
        // The status says COMPLETED, yet without an id there is nothing to hand to the
        // confirmation, so it ends like a FAILED recognition.
        QTest::newRow("picture without recognition id") << true << "ocr-no-id"
                                                        << "图片识别失败";
        QTest::newRow("document without recognition id") << false << "ocr-no-id"
                                                         << "文件解析失败";
        // The id is present but is text and not a number. This takes the general processing
        // failure, not the text for a missing id.
        QTest::newRow("unreadable recognition answer") << false << "ocr-bad"
                                                       << "处理失败: ";
    }
    void importFailures()
    {
        QFETCH(bool, picture);
        QFETCH(QString, failure);
        QFETCH(QString, toast);
        ImportWorld world;
        // The three upload keys break the first request; any other key lets the upload succeed
        // with file id 33, so that the recognition is reached.
        if (failure == QLatin1String("upload-refused"))
            world.api().replyEnvelope("POST", kUpload, QJsonValue(), 400, QStringLiteral("文件格式不支持"));
        else if (failure == QLatin1String("upload-empty"))
            world.api().replyEnvelope("POST", kUpload, QJsonValue(), 200, QStringLiteral("上传未完成"));
        else if (failure == QLatin1String("upload-drop"))
            world.api().dropOn("POST", kUpload);
        else
            world.serveUpload(33, QStringLiteral("a.pdf"));
        // The 33 must equal the file id served by the upload above, since the recognition is
        // requested under that id.
        const QString ocr = QStringLiteral("/api/course-files/ocr/33");
        if (failure == QLatin1String("ocr-refused"))
            world.api().replyEnvelope("POST", ocr, QJsonValue(), 503, QStringLiteral("识别服务繁忙"));
        else if (failure == QLatin1String("ocr-failed"))
            world.serveRecognition(33, QJsonObject{{"status", "FAILED"}});
        else if (failure == QLatin1String("ocr-failed-reason"))
            world.serveRecognition(33, QJsonObject{{"status", "FAILED"}, {"error", QStringLiteral("表格为空")}});
        else if (failure == QLatin1String("ocr-no-id"))
            world.serveRecognition(33, QJsonObject{{"status", "COMPLETED"}, {"rawText", "x"}});
        else if (failure == QLatin1String("ocr-bad"))
            world.serveRecognition(33, QJsonObject{{"ocrId", "forty"}});
        CourseFileUploadScreenState state;
        QSignalSpy toasts(&state, &CourseFileUploadScreenState::toastShown);
        // Name and bytes are handed over directly, without picker or disk, so the failures come
        // from the server's replies alone.
        bm::test::waitFor(state.doUpload(QStringLiteral("a.pdf"), QByteArray("%PDF-1.4"), picture));
        const QStringList shown = ScreenWorld::toasts(toasts);
        QCOMPARE(shown.size(), 1);
        // Start and end are checked apart, which leaves room for the varying detail after "处理失败:
        // ".
        QVERIFY2(shown.first().startsWith(toast) && shown.first().endsWith(QStringLiteral(" !")),
                 qPrintable(shown.first()));
        QVERIFY(!state.uploading());
        QVERIFY(!state.showProgress());
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload"));
    }

    // The hand-over: the recognition id and the name the server returned,
    // the panel left at 95 %, the page idle again; the progress line
    // follows the upload.
    void successHandsOver()
    {
        ImportWorld world;
        // The server's name differs from the local one passed to doUpload, so the check of the
        // hand-over shows which of them was used.
        world.serveUpload(34, QStringLiteral("服务器上的名字.pdf"));
        world.serveRecognition(34, recognised(44));
        CourseFileUploadScreenState state;
        QStringList lines;
        QList<double> bars;
        // Records text and bar position at each change signal; the final state alone could not
        // show the lines in between or a bar that moved back.
        connect(&state, &CourseFileUploadScreenState::changed, &state, [&] {
            lines << state.statusText();
            bars << state.progress();
        });
        bm::test::waitFor(state.doUpload(QStringLiteral("本地.pdf"), QByteArray(2 * 1024 * 1024, 'd'), false));
        // The first line carries no percentage, as it is set before any progress has been
        // reported.
        QCOMPARE(lines.first(), QStringLiteral("正在上传文件..."));
        // Which percentages appear on the way depends on how the bytes are sent, so only the last
        // one is required.
        QVERIFY(lines.contains(QStringLiteral("正在上传文件... 100%")));
        QVERIFY(lines.contains(QStringLiteral("正在解析文件内容...")));
        // The bar may stand still but not fall, also where the upload's share ends and the
        // recognition's begins.
        for (qsizetype i = 1; i < bars.size(); ++i)
            QVERIFY(bars.at(i) >= bars.at(i - 1));
        QCOMPARE(state.statusText(), QStringLiteral("解析完成，正在跳转..."));
        QCOMPARE(state.progress(), 0.95);
        QCOMPARE(state.currentStep(), 1);
        // The panel stays visible although uploading and areaBusy are already false; after a
        // failure it is hidden instead.
        QVERIFY(state.showProgress());
        QVERIFY(!state.uploading());
        QVERIFY(!state.areaBusy());
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
        // The values travel as the extra of the newest route entry, from which they are read back
        // here.
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        QCOMPARE(extra.value(QStringLiteral("ocrId")).toLongLong(), 44);
        QCOMPARE(extra.value(QStringLiteral("fileName")).toString(), QStringLiteral("服务器上的名字.pdf"));
        // Back on the page, the next import starts from zero.
        world.router.pop();
        world.serveUpload(35, QStringLiteral("b.pdf"));
        // Holding back the recognition's answer freezes the second import between upload and
        // result, so its intermediate state can be checked.
        world.api().stall("POST", QStringLiteral("/api/course-files/ocr/35"));
        auto next = state.doUpload(QStringLiteral("b.pdf"), QByteArray("b"), false);
        // One held request means that the second upload is finished and its recognition is
        // waiting.
        QTRY_COMPARE(world.api().held().size(), 1);
        QCOMPARE(state.currentStep(), 1);
        // The first import left the bar at 0.95. Reading 0.45 here, just past the upload's 0.4,
        // shows that the old value did not carry over.
        QCOMPARE(state.progress(), 0.45);
        QVERIFY(state.areaBusy());
        // The held answer must go out before the wait below, which could not end otherwise; that
        // wait also lets the import finish before the state is destroyed.
        world.api().held().last().sendEnvelope(recognised(45));
        bm::test::waitFor(std::move(next));
    }

    // Closed during the upload: when the answer comes, no toast, no
    // recognition and no confirmation.
    void closedDuringUploadStaysSilent()
    {
        ImportWorld world;
        world.api().stall("POST", kUpload);
        // The recognition is ready to answer although it must not be asked, so a request sent by
        // mistake would be served and counted.
        world.serveRecognition(36, recognised(46));
        // Held by pointer so that the page can be destroyed in the middle of the test while the
        // spy and the world live on.
        auto state = std::make_unique<CourseFileUploadScreenState>();
        QSignalSpy toasts(state.get(), &CourseFileUploadScreenState::toastShown);
        // Not waited for: the upload is stalled and could not finish here.
        state->doUpload(QStringLiteral("a.pdf"), QByteArray("a"), false);
        QVERIFY(world.api().waitForRequests(1));
        QVERIFY(state->areaBusy());
        // The page must go after the request has reached the server and before the answer is
        // released; any other order would test a different case.
        state.reset();
        world.api().held().first().sendEnvelope(
            QJsonObject{{"fileId", 36}, {"fileName", "a.pdf"}, {"fileType", "PDF"}});
        // Gives the late answer time to arrive and pending events time to run. Without this the
        // zero counts below would hold merely because nothing had happened yet.
        QVERIFY(ImportWorld::waitForQuiet());
        ScreenWorld::settle();
        QCOMPARE(toasts.size(), 0);
        QCOMPARE(world.api().countTo(QStringLiteral("/api/course-files/ocr/36")), 0);
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload"));
    }
};

// Supplies main() with the Qt application object and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCourseFileUpload)
#include "tst_course_file_upload.moc"
