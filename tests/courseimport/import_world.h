#pragma once

// The world of the course-import tests: the shared screen world started on
// "/courses/upload", with scripted file dialogs, temporary standard folders
// and helpers for the import road's server answers.

#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"
#include "support/screen_world.h"

#include <QTemporaryDir>

namespace bm::test {

class ImportWorld : public ScreenWorld
{
public:
    explicit ImportWorld(const QString &route = QStringLiteral("/courses/upload"));
    ~ImportWorld();

    QTemporaryDir dir;
    ScriptedFileDialogs dialogs;
    FixedStandardFolders folders;

    // Writes a file into the temporary folder and gives its path.
    QString write(const QString &name, const QByteArray &bytes);
    // A small picture in `format` ("PNG", "BMP", …), encoded.
    static QByteArray picture(const char *format, int width = 40, int height = 30);

    // Answers the upload with file `fileId` named `fileName`.
    void serveUpload(qint64 fileId, const QString &fileName);
    // Answers the recognition of `fileId` with `data` (an OcrResultModel's keys).
    void serveRecognition(qint64 fileId, const QJsonObject &data);
    // Waits until no request of the shared client is in flight.
    static bool waitForQuiet();

    static QJsonObject course(const QString &name, const QJsonArray &slotList = {});
    static QJsonObject slot(int day, const QString &start = QStringLiteral("08:00"),
                            const QString &end = QStringLiteral("09:40"));
};

} // namespace bm::test
