#include "api/upload_api.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>

using namespace bm;

namespace {
QByteArray encode(const QImage &image, const char *format,
                  QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transform);
    writer.write(image);
    return bytes;
}

QByteArray picture(int width, int height, const char *format, QColor fill = Qt::darkCyan,
                   QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return encode(image, format, transform);
}

QByteArray formatOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}
} // namespace

class TestUploadApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normalizeImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");  // invalid: passed unchanged
        QTest::addColumn<QString>("sentName");

        QTest::newRow("large PNG is scaled") << picture(4000, 3000, "png") << "photo.png" << QSize(1600, 1200)
                                             << "photo.jpg";
        QTest::newRow("small PNG is re-encoded") << picture(800, 600, "png") << "shot.PNG" << QSize(800, 600)
                                                 << "shot.jpg";
        QTest::newRow("exactly 1600 wide") << picture(1600, 900, "bmp") << "a.bmp" << QSize(1600, 900) << "a.jpg";
        QTest::newRow("height rounds") << picture(1601, 1001, "png") << "b.png" << QSize(1600, 1000) << "b.jpg";
        QTest::newRow("JPEG keeps its name") << picture(2000, 1000, "jpeg") << "c.jpeg" << QSize(1600, 800)
                                             << "c.jpeg";
        QTest::newRow("no extension") << picture(10, 10, "bmp") << "image" << QSize(10, 10) << "image.jpg";
        QTest::newRow("camera rotation applied")
            << picture(40, 20, "jpeg", Qt::red, QImageIOHandler::TransformationRotate90) << "cam.jpg"
            << QSize(20, 40) << "cam.jpg";
        QTest::newRow("not an image") << QByteArray("课程笔记，不是图片") << "notes.png" << QSize() << "notes.png";
        QTest::newRow("empty") << QByteArray() << "e.png" << QSize() << "e.png";
        QTest::newRow("damaged PNG") << picture(300, 200, "png").left(60) << "d.png" << QSize() << "d.png";
        QTest::newRow("vector drawing")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>") << "v.svg"
            << QSize() << "v.svg";
    }
    void normalizeImage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const NormalizedImage out = normalizeImageForUpload(bytes, name);
        QTEST(out.fileName, "sentName");
        QCOMPARE(out.reencoded, size.isValid());
        if (!size.isValid()) {
            QCOMPARE(out.bytes, bytes);
            return;
        }
        QCOMPARE(formatOf(out.bytes), QByteArray("jpeg"));
        QCOMPARE(QImage::fromData(out.bytes).size(), size);
    }

    void transparencyBecomesWhite()
    {
        const NormalizedImage out = normalizeImageForUpload(picture(8, 8, "png", Qt::transparent), "t.png");
        QVERIFY(out.reencoded);
        const QColor pixel = QImage::fromData(out.bytes).pixelColor(4, 4);
        QVERIFY2(pixel.lightness() > 245, qPrintable(pixel.name()));
    }
};

QTEST_GUILESS_MAIN(TestUploadApi)
#include "tst_upload_api.moc"
