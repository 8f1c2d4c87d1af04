#pragma once

// The bytes of a small picture of one colour in `format` ("PNG", "JPEG"…),
// for the tests that upload, serve or save pictures.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace bm::test {

inline QByteArray pictureBytes(QSize size, const QColor &fill, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace bm::test
