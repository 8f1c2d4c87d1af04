/*
 * Reads the answer to an update check, mixing lenient flags with type-checked texts and numbers.
 */
#include "models/version_model.h"

#include "utils/json_reader.h"

#include <QJsonObject>

namespace bm {

VersionCheckResult VersionCheckResult::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "VersionCheckResult");
    const QJsonObject &data = r.object();
    VersionCheckResult out;
    // Compared as a JSON value, so a missing key, 1 or "true" gives false without an error,
    // whereas the reader's calls raise on a wrong type.
    out.hasUpdate = data.value(QStringLiteral("hasUpdate")) == QJsonValue(true);
    out.version = r.stringOr(QStringLiteral("version"), {});
    (void)r.optInt(QStringLiteral("versionCode"));
    out.changelog = r.stringOr(QStringLiteral("changelog"), {});
    out.downloadUrl = r.stringOr(QStringLiteral("downloadUrl"), {});
    out.forceUpdate = data.value(QStringLiteral("forceUpdate")) == QJsonValue(true);
    out.fileSize = r.optInt(QStringLiteral("fileSize"));
    return out;
}

} // namespace bm
