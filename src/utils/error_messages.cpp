/*
 * Chooses the text for a failed call in a fixed order: the server's message, a text for the kind
 * of error, then the caller's fallback. The exception_ptr overload only unwraps its error and
 * hands it to the other one.
 */
#include "utils/error_messages.h"

#include "utils/api_error.h"

namespace bm {

QString friendlyErrorMessage(const std::exception &error, const QString &fallback)
{
    const auto *apiError = dynamic_cast<const ApiError *>(&error);
    if (!apiError)
        return fallback;
    // Asked before the kind, so a server message wins whatever the kind is.
    const QString serverMessage = apiError->serverMessage();
    if (!serverMessage.isEmpty())
        return serverMessage;
    switch (apiError->kind()) {
    case ApiError::Kind::ConnectTimeout:
    case ApiError::Kind::SendTimeout:
    case ApiError::Kind::ReceiveTimeout:
        return QStringLiteral("网络连接超时，请检查网络后重试");
    case ApiError::Kind::Connection:
    case ApiError::Kind::Unknown:
        return QStringLiteral("网络连接失败，请检查网络设置");
    case ApiError::Kind::BadCertificate:
    case ApiError::Kind::Cancelled:
    case ApiError::Kind::BadResponse:
    case ApiError::Kind::Refused:
        break;
    }
    return fallback;
}

QString friendlyErrorMessage(const std::exception_ptr &error, const QString &fallback)
{
    if (!error)
        return fallback;
    try {
        // Rethrowing is the way to reach the exception an exception_ptr holds.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return friendlyErrorMessage(e, fallback);
    } catch (...) {
        return fallback;
    }
}

} // namespace bm
