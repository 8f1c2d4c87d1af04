#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// The server's answer to an update check. Only the boolean true counts for
// `hasUpdate` and `forceUpdate`.
struct VersionCheckResult {
    bool hasUpdate = false;
    QString version;
    QString changelog;
    QString downloadUrl;
    bool forceUpdate = false;
    std::optional<qint64> fileSize; // bytes

    // Reads the envelope's data; a text, size or version code of the wrong
    // type raises ParseError.
    static VersionCheckResult fromJson(const QJsonValue &data);
};

} // namespace bm
