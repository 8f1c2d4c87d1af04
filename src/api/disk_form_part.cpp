#include "api/disk_form_part.h"

#include <QHash>
#include <QUuid>

namespace bm {

namespace {
// A marker starts with a NUL and a fixed tag and ends in a random id, so
// bytes read from a file cannot name a lease by chance.
const QByteArray kPrefix = QByteArrayLiteral("\0bm-disk-part:");

// Everything runs on the UI thread, like the client itself.
QHash<QByteArray, QString> &leases()
{
    static QHash<QByteArray, QString> map;
    return map;
}
} // namespace

DiskFormPart::DiskFormPart(const QString &localPath)
    : m_marker(kPrefix + QUuid::createUuid().toRfc4122().toHex())
{
    leases().insert(m_marker, localPath);
}

DiskFormPart::~DiskFormPart()
{
    leases().remove(m_marker);
}

std::optional<QString> DiskFormPart::pathFor(const QByteArray &data)
{
    if (!data.startsWith(kPrefix))
        return std::nullopt;
    const auto it = leases().constFind(data);
    if (it == leases().constEnd())
        return std::nullopt;
    return *it;
}

UploadFileUnreadable::UploadFileUnreadable(const QString &path, const QString &reason)
    : std::runtime_error("cannot read the file to upload: " + reason.toStdString())
    , m_path(path)
{
}

} // namespace bm
