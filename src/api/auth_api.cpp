/*
 * Turns sign-in, registration, text-message code and password-reset calls into POST requests on
 * the client given at construction, and words the failure of a code request. The request methods
 * are not coroutines: they hand back the client's task, so nothing is awaited or caught here.
 * Login and registration convert the answer to an AuthResponse, while the other two leave it as
 * raw JSON.
 */
#include "api/auth_api.h"

namespace bm {

QCoro::Task<ApiResponse<AuthResponse>> AuthApi::login(QString phone, QString password)
{
    return m_client->post(
        QStringLiteral("/auth/login"), {},
        OrderedJsonWriter().add(QStringLiteral("phone"), phone).add(QStringLiteral("password"), password),
        &AuthResponse::fromJson);
}

QCoro::Task<ApiResponse<AuthResponse>> AuthApi::register_(QString phone, QString password, QString verificationCode,
                                                          std::optional<QString> nickname)
{
    // A default QJsonValue is JSON null, while a nickname that is given but empty goes out as "".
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
    // Phone and type travel as query parameters, with no body.
    return m_client->post(QStringLiteral("/auth/sms-code"),
                          {{QStringLiteral("phone"), phone}, {QStringLiteral("type"), QStringLiteral("register")}});
}

QCoro::Task<ApiResponse<QJsonValue>> AuthApi::resetPassword(QString code, QString newPassword)
{
    return m_client->post(
        QStringLiteral("/auth/password-reset"), {},
        OrderedJsonWriter().add(QStringLiteral("code"), code).add(QStringLiteral("newPassword"), newPassword));
}

QString AuthApi::sendCodeFailureText(const std::exception &error)
{
    const QString fallback = QStringLiteral("发送失败");
    const auto *apiError = dynamic_cast<const ApiError *>(&error);
    // The null test must come first: for an exception of another type the cast yields nullptr,
    // which the later tests would dereference.
    if (!apiError || !apiError->body().isObject()
        || (apiError->kind() != ApiError::Kind::BadResponse && apiError->kind() != ApiError::Kind::Refused))
        return fallback;
    // value() gives Undefined when the key is missing, which ends in the fallback just as an
    // explicit null does.
    const QJsonValue message = apiError->body().toObject().value(QStringLiteral("message"));
    if (message.isString())
        return message.toString().isEmpty() ? fallback : message.toString();
    if (message.isNull() || message.isUndefined())
        return fallback;
    return QString::fromUtf8(jsonValueText(message));
}

} // namespace bm
