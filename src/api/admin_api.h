#pragma once

#include "api/api_client.h"

namespace bm {

// The administrator's dashboard: overview, users, deleting a user, one-time
// password-reset codes, and seven days of API usage and activity.
class AdminApi
{
public:
    explicit AdminApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QJsonObject>> getOverview();
    QCoro::Task<ApiResponse<QJsonArray>> getUsers();
    QCoro::Task<ApiResponse<QJsonValue>> deleteUser(qint64 userId);
    // Gives `resetCode` and `expiresAt`.
    QCoro::Task<ApiResponse<QJsonObject>> createPasswordResetCode(qint64 userId, QString adminPassword, QString reason);
    QCoro::Task<ApiResponse<QJsonArray>> getApiUsage();
    QCoro::Task<ApiResponse<QJsonArray>> getActivity();

private:
    ApiClient *m_client;
};

} // namespace bm
