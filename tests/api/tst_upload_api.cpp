/*
 * Checks what happens to files before and while they are uploaded. The normalizeImage tests call
 * normalizeImageForUpload directly, with pictures made by the helpers below, and compare size,
 * format and name. The request table then checks the form part and the answer for images, videos
 * and documents. Separate tests cover a re-encoded photo, a video streamed from disk across a
 * token refresh, and a missing file. The tests that send share one signed-in fixture and its
 * server.
 */
#include "api/upload_api.h"
#include "endpoint_table.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {
QByteArray encode(const QImage &image, const char *format,
                  QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // In formats that can store it, such as JPEG, the transformation is written as orientation
    // metadata and the pixels stay as they are. That imitates a photo from a turned camera.
    writer.setTransformation(transform);
    writer.write(image);
    return bytes;
}

QByteArray picture(int width, int height, const char *format, QColor fill = Qt::darkCyan,
                   QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone)
{
    // The format has an alpha channel, so a transparent fill survives in a PNG.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return encode(image, format, transform);
}

// The 4000 × 3000 photo of several tests, encoded once.
QByteArray largePng()
{
    // Created on first use; later calls share the same bytes instead of encoding twelve million
    // pixels again.
    static const QByteArray bytes = picture(4000, 3000, "png");
    return bytes;
}

QByteArray formatOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is given to the reader, so it is recognised from the content and not from a name.
    return QImageReader(&buffer).format();
}
} // namespace

class TestUploadApi : public QObject
{
    Q_OBJECT
private:
    SignedInEndpointFixture m_env;

    // Uploads are always a POST here, so a row leaves the method out. The body column describes
    // the form part as field|file name|content type|byte count.
    static void row(const char *name, const EndpointCall &call, const char *path, const QByteArray &body,
                    const QByteArray &data, const QString &result)
    {
        QTest::newRow(name) << call << QByteArray("POST") << QByteArray(path) << body << data << result;
    }

private Q_SLOTS:
    void normalizeImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size"); // invalid: passed unchanged
        QTest::addColumn<QString>("sentName");

        // Width is limited to 1600: the factor is 1600 / 4000 = 0.4, so the height becomes 3000 ×
        // 0.4 = 1200. The extension changes with the format.
        QTest::newRow("large PNG is scaled") << largePng() << "photo.png" << QSize(1600, 1200) << "photo.jpg";
        QTest::newRow("small PNG is re-encoded")
            << picture(800, 600, "png") << "shot.PNG" << QSize(800, 600) << "shot.jpg";
        // At the limit nothing is scaled, but the picture still becomes a JPEG.
        QTest::newRow("exactly 1600 wide") << picture(1600, 900, "bmp") << "a.bmp" << QSize(1600, 900) << "a.jpg";
        // The exact height is 1001 × 1600 / 1601, about 1000.4, which rounds to 1000.
        QTest::newRow("height rounds") << picture(1601, 1001, "png") << "b.png" << QSize(1600, 1000) << "b.jpg";
        // A name that already has a JPEG extension stays, so .jpeg isn't changed to .jpg.
        QTest::newRow("JPEG keeps its name") << picture(2000, 1000, "jpeg") << "c.jpeg" << QSize(1600, 800) << "c.jpeg";
        QTest::newRow("no extension") << picture(10, 10, "bmp") << "image" << QSize(10, 10) << "image.jpg";
        // The picture is stored as 40 × 20 with a quarter turn in its metadata. The result must
        // measure 20 × 40, so the turn has been applied to the pixels.
        QTest::newRow("camera rotation applied")
            << picture(40, 20, "jpeg", Qt::red, QImageIOHandler::TransformationRotate90) << "cam.jpg" << QSize(20, 40)
            << "cam.jpg";
        // From here on the rows hold an invalid size: input that can't be read as a picture keeps
        // its bytes and its name, even if the extension says PNG.
        QTest::newRow("not an image") << QByteArray("课程笔记，不是图片") << "notes.png" << QSize() << "notes.png";
        QTest::newRow("empty") << QByteArray() << "e.png" << QSize() << "e.png";
        // Sixty bytes cover the PNG signature and header chunk (8 + 25 bytes) but not the whole
        // picture, so the format is recognisable although decoding fails.
        QTest::newRow("damaged PNG") << picture(300, 200, "png").left(60) << "d.png" << QSize() << "d.png";
        // A drawing is sent as it is and not turned into pixels.
        QTest::newRow("vector drawing") << QByteArray(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>")
                                        << "v.svg" << QSize() << "v.svg";
    }
    void normalizeImage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const NormalizedImage out = normalizeImageForUpload(bytes, name);
        QTEST(out.fileName, "sentName");
        // The size column doubles as the expected flag: a valid size means the picture was
        // re-encoded.
        QCOMPARE(out.reencoded, size.isValid());
        if (!size.isValid()) {
            QCOMPARE(out.bytes, bytes);
            return;
        }
        // Looks at the bytes themselves, since a .jpg name alone wouldn't prove the conversion.
        QCOMPARE(formatOf(out.bytes), QByteArray("jpeg"));
        QCOMPARE(QImage::fromData(out.bytes).size(), size);
    }

    void transparencyBecomesWhite()
    {
        // JPEG has no alpha channel, and Qt::transparent is black with alpha 0. Simply dropping
        // the alpha would therefore give a black picture.
        const NormalizedImage out = normalizeImageForUpload(picture(8, 8, "png", Qt::transparent), "t.png");
        QVERIFY(out.reencoded);
        const QColor pixel = QImage::fromData(out.bytes).pixelColor(4, 4);
        // The limit is a little below 255 because JPEG compression is lossy.
        QVERIFY2(pixel.lightness() > 245, qPrintable(pixel.name()));
    }

    void requests_data()
    {
        addEndpointColumns();
        const QByteArray stored = R"({"url":"/files/u/1","name":"笔记.docx"})";
        // The three bytes aren't a picture, so they go up unchanged, with the type image/png that
        // fits the name. Only the url of the reply becomes the result.
        row("uploadImage of bytes that are no image",
            call([=] { return UploadApi::instance().uploadImage(QStringLiteral("a.png"), QByteArray("abc")); }),
            "/api/files/image", "file|a.png|image/png|3", stored, "/files/u/1");
        row("uploadImage: url missing",
            call([=] { return UploadApi::instance().uploadImage(QStringLiteral("a.png"), QByteArray("abc")); }),
            "/api/files/image", "file|a.png|image/png|3", R"({"name":"a"})", "ParseError");
        row("uploadVideo",
            call([=] { return UploadApi::instance().uploadVideo(QStringLiteral("clip.mp4"), QByteArray("VIDEO")); }),
            "/api/files/video", "file|clip.mp4|video/mp4|5", stored, "/files/u/1");
        // A null url is treated like a missing one; the result must be a text.
        row("uploadVideo: url null",
            call([=] { return UploadApi::instance().uploadVideo(QStringLiteral("clip.mp4"), QByteArray("VIDEO")); }),
            "/api/files/video", "file|clip.mp4|video/mp4|5", R"({"url":null})", "ParseError");
        row("uploadVideo: data a text",
            call([=] { return UploadApi::instance().uploadVideo(QStringLiteral("clip.mp4"), QByteArray("V")); }),
            "/api/files/video", "file|clip.mp4|video/mp4|1", R"("/files/u/1")", "ParseError");
        // A document's answer is kept as a whole object. QJsonObject sorts its keys, which is why
        // name comes before url although the reply has them the other way round.
        row("uploadDocument",
            call([=] { return UploadApi::instance().uploadDocument(QStringLiteral("笔记.docx"), QByteArray("DOCX")); }),
            "/api/files/document",
            "file|笔记.docx|application/vnd.openxmlformats-officedocument.wordprocessingml.document|4", stored,
            R"({"name":"笔记.docx","url":"/files/u/1"})");
        row("uploadDocument: data null",
            call([=] { return UploadApi::instance().uploadDocument(QStringLiteral("a.txt"), QByteArray("t")); }),
            "/api/files/document", "file|a.txt|text/plain|1", "null", "none");
    }
    void requests() { m_env.runRow(); }

    // A re-encoded photo goes up as what it now is.
    void uploadImageSendsTheNormalisedJpeg()
    {
        m_env.answerWith(R"({"url":"/files/u/2"})");
        const auto answer =
            bm::test::waitFor(UploadApi::instance().uploadImage(QStringLiteral("photo.png"), largePng()));
        QCOMPARE(*answer.data, QStringLiteral("/files/u/2"));
        const QList<RawFormPart> parts = rawFormParts(m_env.server().last());
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].disposition("name"), QByteArray("file"));
        // Name and content type must both follow the new format; the caller passed photo.png.
        QCOMPARE(parts[0].disposition("filename"), QByteArray("photo.jpg"));
        QCOMPARE(parts[0].contentType(), QByteArray("image/jpeg"));
        QCOMPARE(QImage::fromData(parts[0].data, "JPEG").size(), QSize(1600, 1200));
    }

    // A video goes up from its file, read as it is sent; the repeat after a
    // token refresh reads the file again from the start.
    void uploadVideoFileSendsTheFileAgainAfterARefresh()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("课堂 clip.mp4"));
        QByteArray bytes;
        // 307200 bytes that repeat every 251. As 251 is prime, the pattern doesn't line up with
        // power-of-two blocks, so a skipped or repeated block shows up in the comparison.
        for (int i = 0; i < 300 * 1024; ++i)
            bytes.append(char(i * 7 % 251));
        {
            // The inner scope closes the file, which writes out buffered data before the upload
            // reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        int calls = 0;
        // The first upload is refused with 401, which starts the token refresh; the repeat gets
        // the url.
        m_env.server().on("POST", QStringLiteral("/api/files/video"), [&](const FakeRequest &, FakeResponder r) {
            if (++calls == 1)
                r.send(401, "{}");
            else
                r.sendEnvelope(QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/video/v1.mp4")}});
        });
        // Must be registered before the upload starts, as the refresh happens while waitFor is
        // still running.
        m_env.server().replyEnvelope("POST", QStringLiteral("/api/auth/refresh-token"),
                                     SessionEnv::tokens(QStringLiteral("tok-7"), QStringLiteral("refresh-7")));
        const auto answer = bm::test::waitFor(UploadApi::instance().uploadVideoFile(path));
        QCOMPARE(*answer.data, QStringLiteral("/api/files/video/v1.mp4"));
        // Filtered by path, so the refresh request between the two uploads isn't counted.
        const QList<FakeRequest> sent = m_env.server().requestsTo(QStringLiteral("/api/files/video"));
        QCOMPARE(sent.size(), 2);
        for (const FakeRequest &request : sent) {
            const QList<RawFormPart> parts = rawFormParts(request);
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts[0].disposition("name"), QByteArray("file"));
            QCOMPARE(parts[0].disposition("filename"), QStringLiteral("课堂 clip.mp4").toUtf8());
            QCOMPARE(parts[0].contentType(), QByteArray("video/mp4"));
            // Both requests must hold the whole file. A repeat that read on from where the first
            // one ended would carry no data.
            QVERIFY(parts[0].data == bytes);
        }
    }

    void uploadVideoFileOfAMissingFileSendsNothing()
    {
        QTemporaryDir dir;
        // The server also holds requests of earlier tests, so the count is compared with its value
        // before the call and not with zero.
        const int before = int(m_env.server().requests().size());
        // filePath only builds a path and creates nothing, so gone.mp4 doesn't exist in the new
        // directory.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 bm::test::waitFor(UploadApi::instance().uploadVideoFile(dir.filePath("gone.mp4"))));
        QCOMPARE(int(m_env.server().requests().size()), before);
    }

    void oneInstance() { QCOMPARE(&UploadApi::instance(), &UploadApi::instance()); }
};

// No GUI application is needed, since QImage and its reader and writer work without one.
QTEST_GUILESS_MAIN(TestUploadApi)
#include "tst_upload_api.moc"
