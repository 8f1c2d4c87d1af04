/*
 * Parses an answer body, throwing ParseError for empty or malformed text and also for valid JSON
 * such as [1, 2].
 */
#include "api/worker_answer.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace bm {

QJsonObject answerObject(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw ParseError("the answer is not a JSON object");
    return doc.object();
}

} // namespace bm
