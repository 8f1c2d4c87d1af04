/*
 * Gives a refusal the same body shape as a decoded server answer, so serverMessage() reads both
 * alike.
 */
#include "utils/api_error.h"

#include <QJsonObject>

namespace bm {

ApiError ApiError::refused(int code, const QString &message)
{
    ApiError error(Kind::Refused, QStringLiteral("refused with code %1").arg(code), 200,
                   QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}});
    error.m_code = code;
    return error;
}

QString ApiError::serverMessage() const
{
    if (!m_body.isObject())
        return {};
    const QJsonValue message = m_body.toObject().value(QStringLiteral("message"));
    // A "message" that is not a string counts as none.
    return message.isString() ? message.toString() : QString();
}

} // namespace bm
