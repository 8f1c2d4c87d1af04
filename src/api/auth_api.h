#pragma once

#include "api/api_client.h"
#include "models/auth_response.h"

namespace bm {

// Signing in, registering, the registration text-message code and the
// password reset with an administrator's one-time code.
class AuthApi
{
public:
    explicit AuthApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<AuthResponse>> login(QString phone, QString password);
    // `nickname` is always sent, as null when none was given.
    QCoro::Task<ApiResponse<AuthResponse>> register_(QString phone, QString password, QString verificationCode,
                                                     std::optional<QString> nickname = std::nullopt);
    QCoro::Task<ApiResponse<QJsonValue>> sendSmsCode(QString phone);
    // `code` is the one-time code from AdminApi::createPasswordResetCode.
    QCoro::Task<ApiResponse<QJsonValue>> resetPassword(QString code, QString newPassword);

private:
    ApiClient *m_client;
};

} // namespace bm
