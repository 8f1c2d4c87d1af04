#include "api/upload_parts.h"

#include <QFile>
#include <QMimeDatabase>

#include <stdexcept>

namespace bm {

MultipartForm singleFileForm(const QString &fileName, const QByteArray &bytes)
{
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QByteArray mediaType = type.isDefault() ? QByteArray("application/octet-stream") : type.name().toLatin1();
    return MultipartForm().addFile(QStringLiteral("file"), fileName, bytes, mediaType);
}

QByteArray readUploadFile(const QString &localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to upload: " + file.errorString().toStdString());
    return file.readAll();
}

} // namespace bm
