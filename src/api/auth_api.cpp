#include "api/auth_api.h"

namespace bm {

QCoro::Task<ApiResponse<AuthResponse>> AuthApi::login(QString phone, QString password)
{
    return m_client->post(QStringLiteral("/auth/login"), {},
                          OrderedJsonWriter()
                              .add(QStringLiteral("phone"), phone)
                              .add(QStringLiteral("password"), password),
                          &AuthResponse::fromJson);
}

QCoro::Task<ApiResponse<AuthResponse>> AuthApi::register_(QString phone, QString password,
                                                          QString verificationCode,
                                                          std::optional<QString> nickname)
{
    return m_client->post(QStringLiteral("/auth/register"), {},
                          OrderedJsonWriter()
                              .add(QStringLiteral("phone"), phone)
                              .add(QStringLiteral("password"), password)
                              .add(QStringLiteral("verificationCode"), verificationCode)
                              .add(QStringLiteral("nickname"), nickname ? QJsonValue(*nickname) : QJsonValue()),
                          &AuthResponse::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> AuthApi::sendSmsCode(QString phone)
{
    return m_client->post(QStringLiteral("/auth/sms-code"),
                          {{QStringLiteral("phone"), phone}, {QStringLiteral("type"), QStringLiteral("register")}});
}

QCoro::Task<ApiResponse<QJsonValue>> AuthApi::resetPassword(QString code, QString newPassword)
{
    return m_client->post(QStringLiteral("/auth/password-reset"), {},
                          OrderedJsonWriter()
                              .add(QStringLiteral("code"), code)
                              .add(QStringLiteral("newPassword"), newPassword));
}

} // namespace bm
