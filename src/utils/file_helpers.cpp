/*
 * Lets the user pick files, prepares pictures for upload and saves pictures to disk. The pickers
 * await a dialog and yield nullopt when no path comes back, while read and write failures are
 * raised as FileHelperError. A picked image is shrunk on a worker thread if it is too large; the
 * PickedImage returned then owns the smaller copy and removes it with its last handle. Saving
 * tries numbered names until one is free.
 */
#include "utils/file_helpers.h"

#include "platform/standard_folders.h"
#include "platform/video_thumbnailer.h"
#include "utils/clock.h"
#include "utils/private_temp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cmath>

namespace bm {

namespace {

// How many numbered names a saved image may try before giving up.
constexpr int kMaxSaveAttempts = 1000;

// Limit in pixels for the longer side of an uploaded picture; a side of exactly 1600 is left
// alone.
constexpr int kMaxUploadSide = 1600;
constexpr int kUploadJpegQuality = 85;

FileFilter extensionFilter(const char *label, QStringList extensions)
{
    return {QString::fromLatin1(label), std::move(extensions)};
}

// "Files (*.a,*.b)" for the document pickers.
FileFilter filesFilter(const QStringList &extensions)
{
    // The join supplies the separators between extensions, so "doc" and "md" give "Files
    // (*.doc,*.md)".
    return {QStringLiteral("Files (*.") + extensions.join(QStringLiteral(",*.")) + QLatin1Char(')'), extensions};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileHelperError(QStringLiteral("无法读取所选文件：") + file.errorString());
    return file.readAll();
}

// Shared by the document pickers: the result is a list of one file with its bytes already read, so
// a file that cannot be opened throws here and not at upload.
QCoro::Task<std::optional<QList<PickedFile>>> pickWithBytes(FileFilter filter)
{
    auto dialog = FileDialogs::instance().openFile(std::move(filter));
    const std::optional<QString> path = co_await std::move(dialog);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    PickedFile file;
    file.path = *path;
    file.name = QFileInfo(*path).fileName();
    file.bytes = readAll(*path);
    file.size = file.bytes->size();
    co_return QList<PickedFile>{file};
}

} // namespace

namespace filefilters {

FileFilter images()
{
    // The label repeats the extension list by hand, so a change to one has to be made in the
    // other.
    return extensionFilter("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)",
                           {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
                            QStringLiteral("png")});
}

FileFilter videos()
{
    return extensionFilter("Videos (*.avi,*.flv,*.mkv,*.mov,*.mp4,*.mpeg,*.webm,*.wmv)",
                           {QStringLiteral("avi"), QStringLiteral("flv"), QStringLiteral("mkv"), QStringLiteral("mov"),
                            QStringLiteral("mp4"), QStringLiteral("mpeg"), QStringLiteral("webm"),
                            QStringLiteral("wmv")});
}

FileFilter courseFiles()
{
    return filesFilter({QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
                        QStringLiteral("xlsx"), QStringLiteral("csv")});
}

FileFilter questionFiles()
{
    return filesFilter({QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("txt"), QStringLiteral("md")});
}

} // namespace filefilters

// Sets no removal, so the user's own file is left in place when the handles go.
PickedImage PickedImage::original(QString path)
{
    PickedImage picked;
    picked.m_path = std::move(path);
    return picked;
}

namespace {
// Removes a copy of ours when the last handle to it goes.
class FileRemoval
{
public:
    explicit FileRemoval(QString path)
        : m_path(std::move(path))
    {
    }
    // A copied object would delete the file a second time, and do so while the first still stands
    // for it.
    FileRemoval(const FileRemoval &) = delete;
    FileRemoval &operator=(const FileRemoval &) = delete;
    ~FileRemoval() { QFile::remove(m_path); }

private:
    QString m_path;
};
} // namespace

PickedImage PickedImage::copy(QString path)
{
    PickedImage picked;
    // Copied here because the next line moves `path` away.
    picked.m_path = path;
    // Shared between copies of the PickedImage, so the file stays until the last of them is gone.
    picked.m_removal = std::make_shared<FileRemoval>(std::move(path));
    return picked;
}

QString PickedImage::fileName() const
{
    return QFileInfo(m_path).fileName();
}

// Yields the path of a new, smaller file, which the caller then has to remove. nullopt means that
// the picked file should be used as it is, either because it is small enough or because it cannot
// be decoded.
std::optional<QString> shrinkImageForUpload(const QByteArray &bytes, const QString &pickedName, const QString &folder)
{
    // The size comes from the header, and the decoder scales as it decodes
    // where it can (JPEG): a large photo is never held at full size.
    QByteArray data = bytes;
    // The buffer reads from `data` and the reader from the buffer, so both must outlive the
    // reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    QImage image;
    // Without a size in the header the picture is decoded whole, and `image` being set marks that
    // case further down.
    if (!size.isValid()) {
        if (!image.loadFromData(bytes))
            return std::nullopt;
        size = image.size();
    }
    const int longer = std::max(size.width(), size.height());
    if (longer <= kMaxUploadSide)
        return std::nullopt;
    // A 4000 x 3000 picture gets the factor 1600 / 4000 = 0.4 and becomes 1600 x 1200.
    const double factor = double(kMaxUploadSide) / longer;
    const int width = int(std::lround(size.width() * factor));
    const int height = int(std::lround(size.height() * factor));
    QImage scaled;
    if (image.isNull()) {
        // Has to be set before read(), which is what decodes the picture.
        reader.setScaledSize(QSize(width, height));
        scaled = reader.read();
        if (scaled.isNull())
            return std::nullopt;
        if (scaled.size() != QSize(width, height))
            scaled = scaled.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // The picked name decides the format, not the content: ".png" in any case stays PNG, which
    // keeps transparency, and everything else becomes JPEG.
    const bool png = pickedName.toLower().endsWith(QLatin1String(".png"));
    // A new file under a random name: never one that is already there, nor
    // where a planted link points.
    const std::unique_ptr<QTemporaryFile> out =
        newPrivateFile(folder, png ? QStringLiteral("upload_XXXXXX.png") : QStringLiteral("upload_XXXXXX.jpg"));
    if (!out)
        throw FileHelperError(QStringLiteral("无法写入临时文件"));
    const bool encoded = png ? scaled.save(out.get(), "PNG") : scaled.save(out.get(), "JPEG", kUploadJpegQuality);
    const QString path = out->fileName();
    out->close();
    // Checked after close(), since closing flushes buffered data and a full disk may show only
    // then.
    if (!encoded || out->error() != QFileDevice::NoError) {
        const QString reason = out->errorString();
        // A partly written file goes at once, as the throw leaves no caller with its path.
        QFile::remove(path);
        throw FileHelperError(QStringLiteral("无法写入临时文件：") + reason);
    }
    return path;
}

QCoro::Task<std::optional<PickedImage>> pickImageFile()
{
    auto dialog = FileDialogs::instance().openFile(filefilters::images());
    const std::optional<QString> path = co_await std::move(dialog);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    // Reading, decoding and scaling a large picture take far longer than a
    // frame: they run on a worker thread while the window stays live.
    struct Shrunk {
        // At most one of the two is set; with neither, the picked file itself is used.
        std::optional<QString> path;
        std::optional<QString> failure;
    };
    const QString picked = *path;
    const QString folder = privateTempFolder();
    // Both strings are captured by value, so the worker shares no variables with the suspended
    // coroutine.
    auto shrinking = QtConcurrent::run([picked, folder]() -> Shrunk {
        QFile file(picked);
        // An unreadable file gives empty bytes, which fail to decode, so the picked path is still
        // returned.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        try {
            return {shrinkImageForUpload(bytes, QFileInfo(picked).fileName(), folder), std::nullopt};
        } catch (const FileHelperError &e) {
            // The failure crosses the thread boundary as text and is raised again as a
            // FileHelperError after the await.
            return {std::nullopt, QString::fromUtf8(e.what())};
        }
    });
    const Shrunk shrunk = co_await std::move(shrinking);
    if (shrunk.failure)
        throw FileHelperError(*shrunk.failure);
    if (shrunk.path)
        co_return PickedImage::copy(*shrunk.path);
    co_return PickedImage::original(picked);
}

QCoro::Task<std::optional<QString>> pickVideoFile()
{
    auto dialog = FileDialogs::instance().openFile(filefilters::videos());
    const std::optional<QString> path = co_await std::move(dialog);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    // Only the path is handed on; the video is not read here.
    co_return path;
}

QCoro::Task<std::optional<QList<PickedFile>>> pickCourseFile()
{
    return pickWithBytes(filefilters::courseFiles());
}

QCoro::Task<std::optional<QList<PickedFile>>> pickQuestionFile()
{
    return pickWithBytes(filefilters::questionFiles());
}

// Yields the text to show the user, with the full path in it; every failure to save throws
// instead.
QCoro::Task<QString> saveImageBytes(QByteArray bytes, QString baseName)
{
    const StandardFolders &folders = StandardFolders::instance();
    QString folder = folders.downloads();
    if (folder.isEmpty())
        folder = folders.documents();
    if (folder.isEmpty())
        throw FileHelperError(QStringLiteral("找不到保存图片的文件夹"));
    // The size test comes first because at() needs a valid index. Bytes that do not start like a
    // PNG are named ".jpg" without a further check.
    const bool png = bytes.size() > 4 && quint8(bytes.at(0)) == 137 && quint8(bytes.at(1)) == 80;
    const QString stem = plainFileName(baseName, QStringLiteral("image"));
    const QString extension = png ? QStringLiteral(".png") : QStringLiteral(".jpg");
    // A file of the user's is never replaced: the first free name of
    // "name.png", "name (2).png", "name (3).png", … is taken. Creating the
    // file only when it does not exist yet makes the choice and the write
    // one step.
    for (int n = 1; n <= kMaxSaveAttempts; ++n) {
        const QString name = n == 1 ? stem + extension : stem + QStringLiteral(" (%1)").arg(n) + extension;
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(name));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Tells a taken name from a real failure, such as a folder without write permission,
            // which another number would not cure.
            if (QFileInfo::exists(path))
                continue;
            throw FileHelperError(QStringLiteral("图片保存失败：") + out.errorString());
        }
        // write() may only fill a buffer, so success is reported only once flush() has passed the
        // bytes on.
        if (out.write(bytes) != bytes.size() || !out.flush()) {
            // Read before remove(), which can reset the error text.
            const QString reason = out.errorString();
            out.remove();
            throw FileHelperError(QStringLiteral("图片保存失败：") + reason);
        }
        out.close();
        co_return QStringLiteral("已保存到 ") + path;
    }
    throw FileHelperError(QStringLiteral("图片保存失败：同名文件过多"));
}

// A missing cover is not an error here: a throw from the thumbnailer and an empty frame both yield
// nullopt.
QCoro::Task<std::optional<QByteArray>> extractVideoCover(QString videoPath)
{
    VideoThumbnailRequest request;
    request.videoPath = videoPath;
    request.format = QStringLiteral("jpeg");
    request.maxWidth = 640;
    request.maxHeight = 0;
    request.timeMs = 500;
    request.quality = 75;
    try {
        auto task = VideoThumbnailer::instance().thumbnail(request);
        QByteArray frame = co_await std::move(task);
        if (frame.isEmpty())
            co_return std::nullopt;
        co_return frame;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace bm
