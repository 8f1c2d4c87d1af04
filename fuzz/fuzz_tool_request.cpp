// libFuzzer target: reading the assistant's local tool requests. Any text
// either reads into a request or is refused; a request always has a tool
// call id, a target, and a key made of its run id and call id.

#include "models/local_tool_request.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    const std::optional<LocalToolRequest> request = LocalToolRequest::read(doc.object());
    if (!request)
        return 0;
    if (request->toolCallId.isEmpty())
        qFatal("a request without a tool call id was read");
    if (!doc.object().value(QStringLiteral("runId")).isDouble())
        qFatal("a request without a numeric run id was read");
    if (request->key() != QString::number(request->runId) + u':' + request->toolCallId)
        qFatal("the key is not run id and call id");
    if (!doc.object().value(QStringLiteral("arguments")).toObject().contains(QStringLiteral("path"))
        && request->target != u".")
        qFatal("a request without a path targets something else than \".\"");
    return 0;
}
