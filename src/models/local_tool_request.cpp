/*
 * Reads a tool request from a payload and builds the key that identifies it. read checks the run
 * id and the call id first and gives none if either cannot be used; the remaining fields fall back
 * to defaults.
 */
#include "models/local_tool_request.h"

#include "models/record_json.h"

#include <QJsonValue>

namespace bm {

namespace {

// Any value as text: texts as they are, other values as compact JSON.
QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isUndefined() || v.isNull())
        return QString();
    return QString::fromUtf8(jsonValueText(v));
}

} // namespace

QString LocalToolRequest::key() const
{
    // The run id contains no colon, so the first ":" ends it and two different pairs cannot share
    // a key: run 12 with call "a1" gives "12:a1".
    return QString::number(runId) + u':' + toolCallId;
}

std::optional<LocalToolRequest> LocalToolRequest::read(const QJsonObject &payload)
{
    if (!payload.value(QStringLiteral("runId")).isDouble())
        return std::nullopt;
    const qint64 runId = optTruncatedInt(JsonReader(payload, "LocalToolRequest"), QStringLiteral("runId")).value_or(0);
    const QJsonValue call = payload.value(QStringLiteral("toolCallId"));
    if (call.isUndefined() || call.isNull())
        return std::nullopt;
    LocalToolRequest r;
    r.runId = runId;
    r.toolCallId = asText(call);
    // Tested after the conversion, since an empty text passes the null check above.
    if (r.toolCallId.isEmpty())
        return std::nullopt;
    r.tool = asText(payload.value(QStringLiteral("tool")));
    const QJsonValue args = payload.value(QStringLiteral("arguments"));
    if (args.isObject())
        r.arguments = args.toObject();
    const QJsonValue path = r.arguments.value(QStringLiteral("path"));
    // Arguments that are missing or not an object also lead to ".", but a null path becomes ""
    // through asText.
    r.target = path.isUndefined() ? QStringLiteral(".") : asText(path);
    return r;
}

} // namespace bm
