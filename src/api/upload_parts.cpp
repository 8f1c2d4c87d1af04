/*
 * Builds the one-part upload form from bytes in memory or from a path on disk, and reads whole
 * files for callers that need the bytes. Both builders get the media type from mediaTypeOf.
 */
#include "api/upload_parts.h"

#include <QFile>
#include <QMimeDatabase>

#include <stdexcept>

namespace bm {

namespace {
QByteArray mediaTypeOf(const QString &fileName)
{
    static const QMimeDatabase mimes;
    // Matching by extension looks at the name alone, so the content is not opened or inspected.
    const QMimeType type = mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArray("application/octet-stream") : type.name().toLatin1();
}
} // namespace

MultipartForm singleFileForm(const QString &fileName, const QByteArray &bytes)
{
    return MultipartForm().addFile(QStringLiteral("file"), fileName, bytes, mediaTypeOf(fileName));
}

MultipartForm singleFileFormFromDisk(const QString &fileName, const QString &localPath)
{
    return MultipartForm().addFileFromDisk(QStringLiteral("file"), fileName, localPath, mediaTypeOf(fileName));
}

QByteArray readUploadFile(const QString &localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to upload: " + file.errorString().toStdString());
    return file.readAll();
}

} // namespace bm
