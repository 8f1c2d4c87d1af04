#pragma once

#include "api/api_client.h"
#include "models/auth_response.h"

#include <exception>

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

    // The text of a failed sendSmsCode: the server's "message" of a refusal
    // or of an HTTP error whose body is a map holding one (a message that is
    // not text is shown as its JSON), else "发送失败".
    static QString sendCodeFailureText(const std::exception &error);

private:
    ApiClient *m_client;
};

} // namespace bm
