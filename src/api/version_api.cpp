/*
 * Asks about updates with one GET, sending the fixed platform "windows" and the caller's version
 * code as query values for the server to judge.
 */
#include "api/version_api.h"

namespace bm {

QCoro::Task<ApiResponse<VersionCheckResult>> VersionApi::checkUpdate(qint64 versionCode)
{
    return m_client->get(QStringLiteral("/version/check"),
                         Query()
                             .add(QStringLiteral("platform"), QStringLiteral("windows"))
                             .add(QStringLiteral("versionCode"), versionCode),
                         {}, &VersionCheckResult::fromJson);
}

} // namespace bm
