/*
 * Reads a picked picture and prepares the bytes to send. readPicture() settles the upload name
 * first, then payloadFor() compares it with the picked name to decide on re-encoding, and returns
 * the original bytes whenever decoding or encoding fails.
 */
#include "screens/course/upload_name.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace bm {

namespace {
constexpr int kJpegQuality = 85;
}

QByteArray UploadName::payloadFor(const QByteArray &bytes, const QString &pickedName, const QString &uploadName)
{
    // A kept name needs no new encoding, so the picture is not even decoded.
    if (uploadName == pickedName || !uploadName.endsWith(QLatin1String(".jpg")))
        return bytes;
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return bytes;
    // JPEG has no transparency: transparent parts become white, not black.
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        // The painter must let go of the image before it is moved from.
        painter.end();
        image = std::move(opaque);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", kJpegQuality) || jpeg.isEmpty())
        return bytes;
    return jpeg;
}

UploadName::Picture UploadName::readPicture(const QString &path, qint64 maxBytes)
{
    Picture picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return picture;
    const QString pickedName = QFileInfo(path).fileName();
    picture.uploadName = forPicture(pickedName);
    // A file too large is refused by its size, without reading it.
    if (file.size() > maxBytes) {
        // Readable with a size but no bytes: the caller can tell "too large" from "could not be
        // read".
        picture.readable = true;
        picture.pickedSize = file.size();
        return picture;
    }
    QByteArray bytes = file.readAll();
    // readAll() can return part of the data on an error, so the error state decides.
    if (file.error() != QFileDevice::NoError)
        return picture;
    picture.readable = true;
    // Counts what was really read, since the file may have changed after the size check above; the
    // limit is therefore tested again.
    picture.pickedSize = bytes.size();
    if (bytes.isEmpty() || bytes.size() > maxBytes)
        return picture;
    picture.bytes = payloadFor(bytes, pickedName, picture.uploadName);
    return picture;
}

} // namespace bm
