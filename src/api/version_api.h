#pragma once

#include "api/api_client.h"

namespace bm {

// The update check.
class VersionApi
{
public:
    explicit VersionApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // Gives `hasUpdate`, `version`, `versionCode`, `changelog`,
    // `downloadUrl`, `forceUpdate` and `fileSize`, as the server sent them.
    QCoro::Task<ApiResponse<QJsonObject>> checkUpdate(qint64 versionCode);

private:
    ApiClient *m_client;
};

} // namespace bm
