/*
 * Decodes one event of the assistant's stream and answers questions about it. Text enters at
 * parse, which checks that it is a JSON object and hands it to fromJson; a ParseError raised there
 * ends in parse as none, while direct callers of fromJson see it. The query methods then work on
 * the stored fields: the card ones look into the card map, and messageIdFor picks an id by the
 * event's name.
 */
#include "models/agent_event.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace bm {

namespace {

std::optional<QString> textOrNone(const QJsonObject &o, const QString &key)
{
    // An empty text counts as present; null, numbers and other types give none.
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// Any value as text: texts as they are, other values as JSON, "" for none.
QString asText(const QJsonValue &v)
{
    // Texts come first so that they are returned as they are, not in their JSON form.
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return QString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(jsonValueText(v));
}

bool isReplyEvent(const QString &name)
{
    // Names must match exactly; for a name not listed here, messageIdFor ignores agentMessageId.
    return name == u"agent.token" || name == u"agent.card" || name == u"agent.done" || name == u"agent.error"
        || name == u"agent.team_started" || name == u"agent.team_stage" || name == u"agent.team_completed"
        || name == u"agent.team_failed";
}

} // namespace

std::optional<qint64> AgentEventPayload::cardActionId() const
{
    if (!card)
        return std::nullopt;
    // The type is checked first because optTruncatedInt raises ParseError on a mistyped value, and
    // this query should answer none instead.
    const QJsonValue v = card->value(QStringLiteral("actionId"));
    if (!v.isDouble())
        return std::nullopt;
    return optTruncatedInt(JsonReader(*card, "card"), QStringLiteral("actionId"));
}

std::optional<QString> AgentEventPayload::cardTool() const
{
    if (!card || !card->contains(QStringLiteral("tool")) || card->value(QStringLiteral("tool")).isNull())
        return std::nullopt;
    return asText(card->value(QStringLiteral("tool")));
}

std::optional<qint64> AgentEventPayload::messageIdFor(const QString &eventName) const
{
    // With agentMessageId 7 and messageId 3, "agent.token" gives 7 and an unlisted event gives 3.
    // A reply event without agentMessageId falls back to messageId.
    if (isReplyEvent(eventName))
        return agentMessageId ? agentMessageId : messageId;
    return messageId;
}

AgentEventPayload AgentEventPayload::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentEventPayload");
    AgentEventPayload p;
    p.object = r.object();
    p.sessionId = optTruncatedInt(r, QStringLiteral("sessionId"));
    p.runId = optTruncatedInt(r, QStringLiteral("runId"));
    p.agentMessageId = optTruncatedInt(r, QStringLiteral("agentMessageId"));
    p.messageId = optTruncatedInt(r, QStringLiteral("messageId"));
    // Unlike the four ids above, this one is read only when it is a number, so a mistyped
    // confirmationId counts as absent and does not fail the payload.
    if (p.object.value(QStringLiteral("confirmationId")).isDouble())
        p.confirmationId = optTruncatedInt(r, QStringLiteral("confirmationId"));
    p.delta = textOrNone(p.object, QStringLiteral("delta")).value_or(QString());
    p.content = textOrNone(p.object, QStringLiteral("content"));
    p.message = textOrNone(p.object, QStringLiteral("message"));
    p.text = textOrNone(p.object, QStringLiteral("text"));
    p.tool = asText(p.object.value(QStringLiteral("tool")));
    // The text "true" or the number 1 gives false.
    p.ok = p.object.value(QStringLiteral("ok")).toBool(false) && p.object.value(QStringLiteral("ok")).isBool();
    const QJsonValue card = p.object.value(QStringLiteral("card"));
    // Any other value leaves the card unset, and cardActionId and cardTool then give none.
    if (card.isObject())
        p.card = card.toObject();
    return p;
}

std::optional<AgentEventPayload> AgentEventPayload::parse(QStringView data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8(), &error);
    // Empty data is a parse error, and a top-level array parses but is refused here.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    try {
        return fromJson(doc.object());
    } catch (const ParseError &) {
        // One mistyped id therefore drops the whole event, not just that field.
        return std::nullopt;
    }
}

} // namespace bm
