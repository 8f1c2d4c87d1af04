/*
 * Checks the file pickers, image saving, video cover, date and file name helpers against scripted
 * platform services. Tests that work on disk build a FileWorld, which installs its own dialogs and
 * standard folders as the global instances and takes both back when it goes. Such a test writes
 * its input files, scripts the dialog answers in the order the pickers will ask, waits for the
 * helper, then checks the result and what lies on disk. As the instances are global, a FileWorld
 * has to outlive the helpers that run against it.
 */
#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"
#include "platform/video_thumbnailer.h"
#include "support/fake_clock.h"
#include "support/picture_bytes.h"
#include "support/wait_for.h"
#include "utils/date_util.h"
#include "utils/file_helpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Used as a mask: permissions ANDed with it must come out empty, which means neither the group nor
// other users hold a read, write or execute bit.
const QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Scripted dialogs and temporary standard folders for one test.
class FileWorld
{
public:
    FileWorld()
    {
        folders.downloadsPath = dir.filePath(QStringLiteral("Downloads"));
        folders.documentsPath = dir.filePath(QStringLiteral("Documents"));
        folders.temporaryPath = dir.filePath(QStringLiteral("Temp"));
        // The folders have to exist up front, because write() opens files such as
        // "Downloads/photo.jpg" and QFile does not create a missing folder.
        for (const QString &path : {folders.downloadsPath, folders.documentsPath, folders.temporaryPath})
            QDir().mkpath(path);
        // The globals keep pointing at these members, so a test may change answers or paths later
        // and the helpers see the change on their next call.
        FileDialogs::setInstance(&dialogs);
        StandardFolders::setInstance(&folders);
    }
    // The body runs before the members are destroyed, so the globals are cleared while the dialogs
    // and folders they point at still exist.
    ~FileWorld()
    {
        StandardFolders::setInstance(nullptr);
        FileDialogs::setInstance(nullptr);
    }

    // The name may carry a subfolder of the temporary directory. A short write counts as a failure
    // too, and qFatal ends the whole run, since a test on a half-written file would mean nothing.
    // The file is closed on return, so a helper reads the complete bytes.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }
    // The format decides the bytes and the name decides the extension, independently: a test can
    // put JPEG data into a file called "SHOT.PNG".
    QString writeImage(const QString &name, int width, int height, const char *format)
    {
        return write(name, bm::test::pictureBytes(QSize(width, height), Qt::darkCyan, format));
    }

    FakeClock clock;
    // Removes its whole tree when destroyed, including the copies and saved images a test leaves
    // behind. Being declared before the dialogs and folders, it goes after them.
    QTemporaryDir dir;
    ScriptedFileDialogs dialogs;
    FixedStandardFolders folders;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row.
class FileHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickersAskWithTheirFilters();
    void cancelledPickersGiveNone();
    void pickedImagesAreShrunkForUpload_data();
    void pickedImagesAreShrunkForUpload();
    void plantedLinksAreNeverFollowed();
    void documentPickersReadTheBytes();
    void imageBytesAreSavedByTheirSignature_data();
    void imageBytesAreSavedByTheirSignature();
    void savedImagesNeverReplaceAFile();
    void savingFallsBackToDocumentsAndReportsFailures();
    void videoCoverAsksForOneFrameOrGivesNone();
    void datesAreFormattedAsLocalDays();
    void plainFileNames_data();
    void plainFileNames();
    void toolkitFilterSyntax();
};

void FileHelpersTest::pickersAskWithTheirFilters()
{
    FileWorld world;
    (void)bm::test::waitFor(pickImageFile());
    (void)bm::test::waitFor(pickVideoFile());
    (void)bm::test::waitFor(pickCourseFile());
    (void)bm::test::waitFor(pickQuestionFile());
    // Listed in the order the four pickers were called, since the dialogs record the filters by
    // position. The labels separate the patterns with commas; the toolkit's own syntax, with
    // spaces, is checked in toolkitFilterSyntax().
    const QList<FileFilter> expected{
        {QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)"),
         {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
          QStringLiteral("png")}},
        {QStringLiteral("Videos (*.avi,*.flv,*.mkv,*.mov,*.mp4,*.mpeg,*.webm,*.wmv)"),
         {QStringLiteral("avi"), QStringLiteral("flv"), QStringLiteral("mkv"), QStringLiteral("mov"),
          QStringLiteral("mp4"), QStringLiteral("mpeg"), QStringLiteral("webm"), QStringLiteral("wmv")}},
        {QStringLiteral("Files (*.pdf,*.doc,*.docx,*.xls,*.xlsx,*.csv)"),
         {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
          QStringLiteral("xlsx"), QStringLiteral("csv")}},
        {QStringLiteral("Files (*.doc,*.docx,*.txt,*.md)"),
         {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("txt"), QStringLiteral("md")}},
    };
    // Must come before the loop: a failing QCOMPARE leaves the function, which keeps at(i) within
    // range when a picker did not ask.
    QCOMPARE(world.dialogs.asked.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(world.dialogs.asked.at(i).label, expected.at(i).label);
        QCOMPARE(world.dialogs.asked.at(i).extensions, expected.at(i).extensions);
    }
}

void FileHelpersTest::cancelledPickersGiveNone()
{
    FileWorld world;
    // A dialog can report a cancel in two ways, as no value or as an empty path. The video picker
    // gets the empty path, the other three get no value, and both have to end as no file.
    world.dialogs.answers = {std::nullopt, QString(), std::nullopt, std::nullopt};
    QVERIFY(!bm::test::waitFor(pickImageFile()));
    QVERIFY(!bm::test::waitFor(pickVideoFile()));
    QVERIFY(!bm::test::waitFor(pickCourseFile()));
    QVERIFY(!bm::test::waitFor(pickQuestionFile()));
}

// The longer side is brought down to 1600 and the other follows in proportion: 4000x3000 is scaled
// by 0.4 to 1600x1200, and 1000x2000 by 0.8 to 800x1600. An image whose longer side is exactly
// 1600 is left alone.
void FileHelpersTest::pickedImagesAreShrunkForUpload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size"); // invalid: returned as picked
    // Left empty in the row that stays as picked, where the test returns before reading it.
    QTest::addColumn<QByteArray>("outFormat");
    QTest::newRow("4000x3000 jpeg") << "photo.jpg" << 4000 << 3000 << QByteArray("JPEG") << QSize(1600, 1200)
                                    << QByteArray("jpeg");
    QTest::newRow("1600x1600 stays") << "square.jpg" << 1600 << 1600 << QByteArray("JPEG") << QSize() << QByteArray();
    QTest::newRow("1000x2000 png") << "tall.png" << 1000 << 2000 << QByteArray("PNG") << QSize(800, 1600)
                                   << QByteArray("png");
    // The name picks the output format, whatever its case and whatever the content: this file
    // holds JPEG data and still comes out as PNG. The height is rounded, as 1001 * 1600 / 3000 is
    // 533.9 and becomes 534.
    QTest::newRow("upper-case PNG name") << "SHOT.PNG" << 3000 << 1001 << QByteArray("JPEG") << QSize(1600, 534)
                                         << QByteArray("png");
    // One pixel over the limit is enough to shrink. The height of 10 would become 9.99 and rounds
    // back to 10. Names other than PNG are written as JPEG.
    QTest::newRow("bmp becomes jpeg") << "scan.bmp" << 1601 << 10 << QByteArray("BMP") << QSize(1600, 10)
                                      << QByteArray("jpeg");
}

void FileHelpersTest::pickedImagesAreShrunkForUpload()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QByteArray, outFormat);
    FileWorld world;
    const QString picked = world.writeImage(name, width, height, format.constData());
    world.dialogs.answers = {picked};
    std::optional<PickedImage> result = bm::test::waitFor(pickImageFile());
    QVERIFY(result);
    // A default QSize is -1 by -1 and so not valid, which marks the row where no copy may be made.
    if (!size.isValid()) {
        QCOMPARE(result->path(), picked);
        QVERIFY(!result->isCopy());
        // Dropping the last handle deletes a copy, so this shows that the same step leaves a file
        // alone when the handle merely refers to the user's own.
        result.reset();
        QVERIFY(QFile::exists(picked)); // the user's file stays
        return;
    }
    // A copy of ours, in a folder of our own that only this user may enter,
    // under a name nobody could foresee.
    const QFileInfo copy(result->path());
    QVERIFY(result->isCopy());
    // Two steps up from the file is the temporary folder, so the copy sits exactly one private
    // folder below it.
    QCOMPARE(QFileInfo(copy.absolutePath()).absolutePath(), QFileInfo(world.folders.temporaryPath).absoluteFilePath());
    QCOMPARE(QFileInfo(copy.absolutePath()).permissions() & kOthersAccess, QFileDevice::Permissions());
    // On a folder the execute bit is the right to enter it. Without it the owner could not open
    // the copy either, and the check above would still pass.
    QVERIFY(QFileInfo(copy.absolutePath()).permissions().testFlag(QFileDevice::ExeOwner));
    QCOMPARE(copy.permissions() & kOthersAccess, QFileDevice::Permissions());
    QVERIFY(copy.fileName().startsWith(QStringLiteral("upload_")));
    QVERIFY(copy.fileName().endsWith(outFormat == "png" ? QStringLiteral(".png") : QStringLiteral(".jpg")));
    // The fake clock stands still, so a name built from the time alone would match this one
    // exactly.
    QVERIFY(copy.fileName() != QStringLiteral("upload_%1.jpg").arg(world.clock.nowMs()));
    QCOMPARE(result->fileName(), copy.fileName());
    QImageReader reader(result->path());
    QCOMPARE(reader.format(), outFormat);
    QCOMPARE(reader.size(), size);
    // Nothing lands in the shared temporary folder itself.
    QCOMPARE(QDir(world.folders.temporaryPath).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList());
    // Gone with the handle, once the upload is over.
    const QString path = result->path();
    // Copies of the handle share the file. Resetting the first one must leave it in place, and it
    // disappears when the last one goes, so an upload that holds its own handle can finish after
    // the picker's result is gone.
    std::optional<PickedImage> kept = result;
    result.reset();
    QVERIFY(QFile::exists(path));
    kept.reset();
    QVERIFY(!QFile::exists(path));
}

// Links planted in the shared temporary folder under the names a copy once
// took, and in the private folder too once it is known: every copy is a
// new file of its own and the links' targets stay as they were.
void FileHelpersTest::plantedLinksAreNeverFollowed()
{
    FileWorld world;
    // Writing through one of the links below would change this file, so its content at the end
    // tells whether a link was followed.
    const QString victim = world.write(QStringLiteral("victim.txt"), QByteArray("keep me"));
    for (const char *ext : {"jpg", "png"}) {
        // The clock does not move during the test, so a helper that still built its name from the
        // time would hit precisely these two links.
        const QString name = QStringLiteral("upload_%1.%2").arg(world.clock.nowMs()).arg(QLatin1String(ext));
        QVERIFY(QFile::link(victim, world.folders.temporaryPath + QLatin1Char('/') + name));
    }
    const QString picked = world.writeImage(QStringLiteral("big.jpg"), 2000, 1000, "JPEG");
    // The same picture is picked twice. At 2000 pixels wide it is over the limit both times, so
    // each pick has to produce a copy.
    world.dialogs.answers = {picked, picked};
    std::optional<PickedImage> first = bm::test::waitFor(pickImageFile());
    QVERIFY(first && first->isCopy());
    // The private folder's name is not known beforehand, so it is read from the first copy; links
    // can be put there just for the second one.
    const QString folder = QFileInfo(first->path()).absolutePath();
    // Even a link in our own folder (were anyone able to plant one) is
    // never opened: each copy is created anew.
    for (int i = 0; i < 20; ++i)
        QFile::link(victim, folder + QStringLiteral("/upload_%1.jpg").arg(i));
    std::optional<PickedImage> second = bm::test::waitFor(pickImageFile());
    QVERIFY(second && second->isCopy());
    // Two live handles must not share a path, or dropping one would delete the file the other
    // still needs.
    QVERIFY(second->path() != first->path());
    QVERIFY(!QFileInfo(first->path()).isSymLink());
    QVERIFY(!QFileInfo(second->path()).isSymLink());
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void FileHelpersTest::documentPickersReadTheBytes()
{
    FileWorld world;
    const QString notes = world.write(QStringLiteral("课程表.pdf"), QByteArray("%PDF-1.7 body"));
    const QString broken = world.write(QStringLiteral("broken.jpg"), QByteArray("not an image"));
    // The answers are used up in order by the course, image and question pickers below. The last
    // path names a file that was not written.
    world.dialogs.answers = {notes, broken, world.dir.filePath(QStringLiteral("gone.docx"))};

    const auto picked = bm::test::waitFor(pickCourseFile());
    QVERIFY(picked && picked->size() == 1);
    QCOMPARE(picked->first().name, QStringLiteral("课程表.pdf"));
    QCOMPARE(picked->first().path, notes);
    // The size counts bytes: "%PDF-1.7" is 8, the blank 1 and "body" 4.
    QCOMPARE(picked->first().size, 13);
    QCOMPARE(*picked->first().bytes, QByteArray("%PDF-1.7 body"));

    // An image that cannot be decoded is returned as picked.
    const std::optional<PickedImage> undecoded = bm::test::waitFor(pickImageFile());
    QVERIFY(undecoded && !undecoded->isCopy());
    QCOMPARE(undecoded->path(), broken);

    // A file that vanished before it was read is reported, not passed on.
    QVERIFY_THROWS_EXCEPTION(FileHelperError, bm::test::waitFor(pickQuestionFile()));
}

// The extension comes from the first bytes, not from the caller. PNG needs more than its first
// four bytes to be recognised: six are enough here, four are not. What is not recognised, the
// empty array included, is named .jpg.
void FileHelpersTest::imageBytesAreSavedByTheirSignature_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("png signature") << QByteArray("\x89PNG\r\n", 6) << "partner_1"
                                   << "partner_1.png";
    QTest::newRow("png start, 4 bytes") << QByteArray("\x89PNG", 4) << "short"
                                        << "short.jpg";
    // The hex escape for the fourth byte ends at the "x", which is no hex digit. Filler that began
    // with a digit or a letter from a to f would be read as part of the escape.
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0xx", 6) << "photo"
                          << "photo.jpg";
    QTest::newRow("empty") << QByteArray() << "empty"
                           << "empty.jpg";
    // The folders in a base name are dropped, so the file has to land in Downloads itself.
    QTest::newRow("path in the name") << QByteArray("\xFF\xD8\xFF\xE0xx", 6) << "../../outside"
                                      << "outside.jpg";
}

void FileHelpersTest::imageBytesAreSavedByTheirSignature()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, baseName);
    QFETCH(QString, fileName);
    FileWorld world;
    // The message shows the path with the platform's separators, so the expected text has to be
    // converted the same way.
    const QString path = QDir::toNativeSeparators(QDir(world.folders.downloadsPath).filePath(fileName));
    const QString text = bm::test::waitFor(saveImageBytes(bytes, baseName));
    QCOMPARE(text, QStringLiteral("已保存到 ") + path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
    // Looks in the folder that holds Downloads. The listing does not descend, so the file saved
    // inside Downloads does not count.
    QCOMPARE(QDir(world.dir.path()).entryList({QStringLiteral("outside*")}, QDir::Files), QStringList());
}

void FileHelpersTest::savedImagesNeverReplaceAFile()
{
    FileWorld world;
    const QDir downloads(world.folders.downloadsPath);
    auto pathOf = [&](const QString &name) { return QDir::toNativeSeparators(downloads.filePath(name)); };
    // Returns a marker for a file that cannot be opened, so that a missing file is not mistaken
    // for an empty one.
    auto contents = [&](const QString &name) {
        QFile file(downloads.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    // Both arrays start with the PNG bytes and so get the same extension. They differ in their
    // tails, which tells later which save wrote which file.
    const QByteArray png("\x89PNG\r\nfirst", 11);
    const QByteArray other("\x89PNG\r\nsecond", 12);

    // Saving the same image twice leaves two files.
    QCOMPARE(bm::test::waitFor(saveImageBytes(png, QStringLiteral("partner_1"))),
             QStringLiteral("已保存到 ") + pathOf(QStringLiteral("partner_1.png")));
    // Numbering starts at 2, with the first file counting as number one, and goes between the base
    // name and the extension.
    QCOMPARE(bm::test::waitFor(saveImageBytes(png, QStringLiteral("partner_1"))),
             QStringLiteral("已保存到 ") + pathOf(QStringLiteral("partner_1 (2).png")));
    // A user's own file of that name stays as it was; the next free number
    // is used.
    world.write(QStringLiteral("Downloads/partner_1 (3).png"), "mine");
    // The numbers 2 and 3 are taken, the latter by the user's file, so 4 is the first free one.
    QCOMPARE(bm::test::waitFor(saveImageBytes(other, QStringLiteral("partner_1"))),
             QStringLiteral("已保存到 ") + pathOf(QStringLiteral("partner_1 (4).png")));
    QCOMPARE(contents(QStringLiteral("partner_1.png")), png);
    QCOMPARE(contents(QStringLiteral("partner_1 (2).png")), png);
    QCOMPARE(contents(QStringLiteral("partner_1 (3).png")), QByteArray("mine"));
    QCOMPARE(contents(QStringLiteral("partner_1 (4).png")), other);
    // A JPEG of the same base name is a different name.
    world.write(QStringLiteral("Downloads/photo.jpg"), "old photo");
    QCOMPARE(bm::test::waitFor(saveImageBytes(QByteArray("\xFF\xD8", 2), QStringLiteral("photo"))),
             QStringLiteral("已保存到 ") + pathOf(QStringLiteral("photo (2).jpg")));
    QCOMPARE(contents(QStringLiteral("photo.jpg")), QByteArray("old photo"));
    // Four partner_1 files and two photo files. A stray temporary file left by saving would raise
    // the count.
    QCOMPARE(downloads.entryList(QDir::Files).size(), 6);
}

void FileHelpersTest::savingFallsBackToDocumentsAndReportsFailures()
{
    FileWorld world;
    // An empty path stands for a desktop without a downloads folder, which sends the save to
    // Documents.
    world.folders.downloadsPath.clear();
    const QString text = bm::test::waitFor(saveImageBytes(QByteArray("\xFF\xD8", 2), QStringLiteral("a")));
    QCOMPARE(text,
             QStringLiteral("已保存到 ")
                 + QDir::toNativeSeparators(QDir(world.folders.documentsPath).filePath(QStringLiteral("a.jpg"))));

    // Downloads is still empty and this folder was not created, so there is nowhere left to write.
    // The caller has to learn of it through the exception instead of a success text.
    world.folders.documentsPath = world.dir.filePath(QStringLiteral("missing/deeper"));
    QVERIFY_THROWS_EXCEPTION(FileHelperError, bm::test::waitFor(saveImageBytes(QByteArray("x"), QStringLiteral("b"))));
}

void FileHelpersTest::videoCoverAsksForOneFrameOrGivesNone()
{
    FakeVideoThumbnailer thumbnailer;
    VideoThumbnailer::setInstance(&thumbnailer);
    thumbnailer.frame = QByteArray("\xFF\xD8jpeg", 6);
    QCOMPARE(bm::test::waitFor(extractVideoCover(QStringLiteral("/v/clip.mp4"))),
             std::optional<QByteArray>(QByteArray("\xFF\xD8jpeg", 6)));
    // Spells out each field, so that a changed default in the helper shows up here.
    VideoThumbnailRequest expected;
    expected.videoPath = QStringLiteral("/v/clip.mp4");
    expected.format = QStringLiteral("jpeg");
    expected.maxWidth = 640;
    expected.maxHeight = 0;
    expected.timeMs = 500;
    expected.quality = 75;
    // Comparing the whole list also proves that the cover took a single request, with no retry at
    // another time or size.
    QVERIFY(thumbnailer.requests == QList<VideoThumbnailRequest>{expected});

    thumbnailer.frame.reset();
    QVERIFY(!bm::test::waitFor(extractVideoCover(QStringLiteral("/v/clip.mp4"))));
    // Has to happen before the local thumbnailer goes out of scope, and it puts the platform's own
    // service back for the last check.
    VideoThumbnailer::setInstance(nullptr);
    // This desktop has no thumbnail service.
    QVERIFY(!bm::test::waitFor(extractVideoCover(QStringLiteral("/v/clip.mp4"))));
}

void FileHelpersTest::datesAreFormattedAsLocalDays()
{
    // One minute before midnight and midnight itself must both stay on their own day. Month and
    // day are padded to two digits.
    QCOMPARE(DateUtil::formatDate(QDateTime(QDate(2025, 3, 5), QTime(23, 59))), QStringLiteral("2025-03-05"));
    QCOMPARE(DateUtil::formatDate(QDateTime(QDate(2025, 12, 31), QTime(0, 0))), QStringLiteral("2025-12-31"));
    // An instant in UTC is shown on the local calendar day.
    const QDateTime utc(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC);
    // The expected day is worked out with toLocalTime(), so the test holds in whatever time zone
    // it runs. At UTC+14, for example, noon UTC on the 5th is already 02:00 on the 6th.
    QCOMPARE(DateUtil::formatDate(utc), utc.toLocalTime().date().toString(Qt::ISODate));
}

void FileHelpersTest::plainFileNames_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("plain");
    QTest::newRow("plain") << "setup.exe"
                           << "setup.exe";
    QTest::newRow("unix path") << "/etc/../setup.exe"
                               << "setup.exe";
    // Backslashes separate folders on each platform, not just on Windows, since the name may come
    // from another system.
    QTest::newRow("windows path") << "C:\\Windows\\System32\\evil.dll"
                                  << "evil.dll";
    // Nothing is left once the dots are stripped from the ends, so the fallback takes over. A
    // trailing separator leads to the same result, as the part after it is empty.
    QTest::newRow("parent only") << ".."
                                 << "fallback";
    QTest::newRow("trailing separator") << "dir/"
                                        << "fallback";
    QTest::newRow("empty") << ""
                           << "fallback";
    // Characters that Windows forbids in names are removed, not replaced, so the letters around
    // them close up.
    QTest::newRow("reserved characters") << "a<b>c:d\"e|f?g*h.png"
                                         << "abcdefgh.png";
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc.png") << "abc.png";
    QTest::newRow("dots and blanks at the ends") << " ..hidden.png. "
                                                 << "hidden.png";
    QTest::newRow("chinese") << QStringLiteral("截图 1.png") << QStringLiteral("截图 1.png");
    QTest::newRow("device name") << "con.png"
                                 << "_con.png";
    // Windows ignores blanks after a device name, so "NUL " has to match as well. The blank itself
    // stays in the result.
    QTest::newRow("device name with a blank") << "NUL .jpg"
                                              << "_NUL .jpg";
    // The part before the extension has to match as a whole; merely beginning with "con" does not
    // earn the underscore.
    QTest::newRow("device-like name") << "console.png"
                                      << "console.png";
}

void FileHelpersTest::plainFileNames()
{
    QFETCH(QString, raw);
    QFETCH(QString, plain);
    QCOMPARE(plainFileName(raw, QStringLiteral("fallback")), plain);
}

void FileHelpersTest::toolkitFilterSyntax()
{
    // Qt splits the patterns in the brackets at blanks. The comma-separated label passed as it is
    // would not work as a list of patterns.
    QCOMPARE(QuickFileDialogs::nameFilter(filefilters::images()),
             QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
    QCOMPARE(QuickFileDialogs::nameFilter(filefilters::questionFiles()),
             QStringLiteral("Files (*.doc *.docx *.txt *.md)"));
    // Without a window of the app there is nothing to show the dialog over.
    QuickFileDialogs dialogs;
    QVERIFY(!bm::test::waitFor(dialogs.openFile(filefilters::images())));
}

// The test class is declared in a source file, so the moc output has to be included below, or its
// meta-object would be missing at link time.
QTEST_MAIN(FileHelpersTest)
#include "tst_file_helpers.moc"
