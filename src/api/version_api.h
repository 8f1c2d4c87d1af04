/*
 * Wraps the update request around a client it points to but does not own.
 */
#pragma once

#include "api/api_client.h"
#include "models/version_model.h"

namespace bm {

// The update check.
class VersionApi
{
public:
    // The client must outlive this object.
    explicit VersionApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<VersionCheckResult>> checkUpdate(qint64 versionCode);

private:
    ApiClient *m_client;
};

} // namespace bm
