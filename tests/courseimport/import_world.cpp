/*
 * Builds the surroundings of a course-import test and the JSON its fake server answers with. The
 * constructor creates three folders inside one temporary directory and installs the scripted
 * dialogs and fixed folders as the shared instances. The destructor first waits for running
 * requests and then takes both out again, so one such world should exist at a time. The upload and
 * recognition helpers register answers on the world's server.
 */
#include "import_world.h"

#include "api/transfer_count.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace bm::test {

ImportWorld::ImportWorld(const QString &route)
    : ScreenWorld(route)
{
    folders.downloadsPath = dir.filePath(QStringLiteral("Downloads"));
    folders.documentsPath = dir.filePath(QStringLiteral("Documents"));
    folders.temporaryPath = dir.filePath(QStringLiteral("Temp"));
    for (const QString &path : {folders.downloadsPath, folders.documentsPath, folders.temporaryPath})
        QDir().mkpath(path);
    FileDialogs::setInstance(&dialogs);
    StandardFolders::setInstance(&folders);
}

ImportWorld::~ImportWorld()
{
    // Comes first so that no request ends while the world is being taken down. The result is
    // ignored: after ten seconds the teardown goes on anyway.
    waitForQuiet();
    StandardFolders::setInstance(nullptr);
    FileDialogs::setInstance(nullptr);
}

QString ImportWorld::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too, and qFatal ends the whole test program.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}

QByteArray ImportWorld::picture(const char *format, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void ImportWorld::serveUpload(qint64 fileId, const QString &fileName)
{
    api().replyEnvelope("POST", QStringLiteral("/api/course-files/upload"),
                        QJsonObject{{"fileId", fileId}, {"fileName", fileName}, {"fileType", "PDF"}});
}

void ImportWorld::serveRecognition(qint64 fileId, const QJsonObject &data)
{
    api().replyEnvelope("POST", QStringLiteral("/api/course-files/ocr/%1").arg(fileId), data);
}

bool ImportWorld::waitForQuiet()
{
    return QTest::qWaitFor([] { return transfersInFlight() == 0; }, 10000);
}

QJsonObject ImportWorld::course(const QString &name, const QJsonArray &slotList)
{
    QJsonObject c{{"name", name}};
    // An empty list leaves the key out instead of sending [].
    if (!slotList.isEmpty())
        c.insert(QStringLiteral("schedules"), slotList);
    return c;
}

QJsonObject ImportWorld::slot(int day, const QString &start, const QString &end)
{
    return QJsonObject{{"dayOfWeek", day}, {"startTime", start}, {"endTime", end}};
}

} // namespace bm::test
