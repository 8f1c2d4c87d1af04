/*
 * Uploads an image, video or document as a single-part form. Images first pass through
 * normalizeImageForUpload, which decodes, shrinks, flattens and re-encodes, and falls back to the
 * input when a step fails, so there is still something to send. Image and video answers are
 * reduced to an address by uploadedFileUrl, while a document's answer stays a JSON object.
 */
#include "api/upload_api.h"

#include "api/upload_parts.h"
#include "models/upload_answer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <stdexcept>

namespace bm {

namespace {
constexpr int kMaxWidth = 1600;
constexpr int kJpegQuality = 85;

QString jpegName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return fileName;
    // The extra 1 removes the dot: "photo.PNG" has 9 characters, minus 3 and 1 leaves "photo",
    // which becomes "photo.jpg".
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return base + QStringLiteral(".jpg");
}
} // namespace

NormalizedImage normalizeImageForUpload(const QByteArray &bytes, const QString &fileName)
{
    const NormalizedImage unchanged{bytes, fileName, false};

    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    // Vector drawings are not photos: they go up as they are.
    const QByteArray format = reader.format();
    // An empty format means that no image reader recognised the bytes; the prefix test also covers
    // "svgz".
    if (format.isEmpty() || format.startsWith("svg"))
        return unchanged;
    // The JPEG written below carries no orientation tag, so a camera's
    // rotation is applied to the pixels.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return unchanged;

    if (image.width() > kMaxWidth) {
        // A 4000x3000 picture becomes 1600x1200. For 5000x1 the height rounds to 0, and qMax keeps
        // it at 1, since an image without height would be null.
        const int height = qMax(1, qRound(double(image.height()) * kMaxWidth / image.width()));
        image = image.scaled(kMaxWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            return unchanged;
    }
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: lay the picture on white, not black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        // Painting ends before the assignment, because copying a QImage that is still being
        // painted on makes a deep copy.
        painter.end();
        image = flat;
    }

    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, "JPEG", kJpegQuality) || encoded.isEmpty())
        return unchanged;
    return {encoded, jpegName(fileName), true};
}

UploadApi &UploadApi::instance()
{
    // Built on the first call and bound to the shared client from then on.
    static UploadApi api(ApiClient::shared());
    return api;
}

QCoro::Task<ApiResponse<QString>> UploadApi::uploadImage(QString fileName, QByteArray bytes)
{
    const NormalizedImage image = normalizeImageForUpload(bytes, fileName);
    // Name and bytes must come from the same result: the form derives its media type from the
    // name's extension.
    return m_client->postMultipart(QStringLiteral("/files/image"), singleFileForm(image.fileName, image.bytes), {},
                                   &uploadedFileUrl);
}

QCoro::Task<ApiResponse<QString>> UploadApi::uploadVideo(QString fileName, QByteArray bytes)
{
    return m_client->postMultipart(QStringLiteral("/files/video"), singleFileForm(fileName, bytes), {},
                                   &uploadedFileUrl);
}

QCoro::Task<ApiResponse<QString>> UploadApi::uploadVideoFile(QString localPath)
{
    const QFileInfo info(localPath);
    QFile probe(localPath);
    // isFile rejects folders, and the trial open tests that the file can be read. In a coroutine
    // the exception reaches whoever awaits the task.
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to upload: " + localPath.toStdString());
    probe.close();
    MultipartForm form = singleFileFormFromDisk(info.fileName(), localPath);
    auto call = m_client->postMultipart(QStringLiteral("/files/video"), std::move(form), {}, &uploadedFileUrl);
    co_return co_await std::move(call);
}

QCoro::Task<ApiResponse<QJsonObject>> UploadApi::uploadDocument(QString fileName, QByteArray bytes)
{
    return m_client->postMultipart(QStringLiteral("/files/document"), singleFileForm(fileName, bytes), {}, &conv::map);
}

} // namespace bm
