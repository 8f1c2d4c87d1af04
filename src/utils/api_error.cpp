#include "utils/api_error.h"

#include <QJsonObject>

namespace bm {

QString ApiError::serverMessage() const
{
    if (!m_body.isObject())
        return {};
    const QJsonValue message = m_body.toObject().value(QStringLiteral("message"));
    return message.isString() ? message.toString() : QString();
}

} // namespace bm
