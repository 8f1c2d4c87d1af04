// libFuzzer target: reading the assistant's event payloads. Any text either
// reads into a payload or is refused; a payload's message id follows its
// ids, and a run record is read only from a payload with a numeric id.

#include "models/agent_event.h"
#include "models/agent_models.h"
#include "utils/json_reader.h"

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<AgentEventPayload> payload = AgentEventPayload::parse(text);
    if (!payload)
        return 0;
    const auto reply = payload->messageIdFor(QStringLiteral("agent.token"));
    if (reply != (payload->agentMessageId ? payload->agentMessageId : payload->messageId))
        qFatal("reply events take agentMessageId first");
    if (payload->messageIdFor(QStringLiteral("agent.tool_started")) != payload->messageId)
        qFatal("other events take messageId");
    (void)payload->cardActionId();
    (void)payload->cardTool();
    try {
        const AgentRun run = AgentRun::fromJson(payload->object);
        if (!payload->object.value(QStringLiteral("id")).isDouble())
            qFatal("a run without a numeric id was read");
        (void)run.isTerminal();
    } catch (const ParseError &) {
    }
    return 0;
}
