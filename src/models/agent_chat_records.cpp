/*
 * Turns the server's answers to the chat into records, and builds and reads the card maps the chat
 * keeps on its messages. Session, receipt, decision and greeting answers go through JsonReader,
 * while an attachment is read straight from its map and falls back to an empty one. The card
 * helpers work on the same map in turn: confirmationCard writes it, confirmationActionId finds its
 * action again and withStatus gives a copy with a new status. They share the key constants, so
 * what one writes another can read.
 */
#include "models/agent_chat_records.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

#include <cmath>
#include <limits>

namespace bm {

namespace {

const QString kType = QStringLiteral("type");
const QString kAttachment = QStringLiteral("attachment");
const QString kStatus = QStringLiteral("status");

// Any JSON number, truncated and clamped; none for anything else.
std::optional<qint64> numberOrNone(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // Drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
    const double d = std::trunc(v.toDouble());
    if (std::isnan(d))
        return std::nullopt;
    // Casting a double outside the qint64 range is undefined, so both ends are cut off before the
    // cast. The bound 9.2e18 lies just under the real limit of about 9.223e18, and values between
    // the two also become the limit.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

AgentSession AgentSession::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentSession");
    AgentSession s;
    s.id = optTruncatedInt(r, QStringLiteral("id"));
    s.type = r.stringOr(kType, QString());
    s.title = r.optString(QStringLiteral("title"));
    return s;
}

AgentSendReceipt AgentSendReceipt::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentSendReceipt");
    AgentSendReceipt out;
    out.runId = optTruncatedInt(r, QStringLiteral("runId"));
    out.agentMessageId = optTruncatedInt(r, QStringLiteral("agentMessageId"));
    out.mode = r.stringOr(QStringLiteral("mode"), QString());
    return out;
}

AgentDecision AgentDecision::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentDecision");
    AgentDecision out;
    out.status = r.optString(kStatus);
    out.runId = optTruncatedInt(r, QStringLiteral("runId"));
    return out;
}

CompanionGreeting CompanionGreeting::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CompanionGreeting");
    CompanionGreeting out;
    out.hasMessage = r.has(QStringLiteral("message"));
    // Taken from the raw object instead of through the reader, so a mistyped id becomes none and
    // the greeting still reads.
    out.sessionId = numberOrNone(r.object().value(QStringLiteral("sessionId")));
    return out;
}

bool AgentAttachment::isPhoto() const
{
    // The test is case-sensitive and needs the path at the very start, so an address with a host
    // in front does not count.
    return url.startsWith(QLatin1String("/uploads/agent-images/"));
}

AgentAttachment AgentAttachment::fromJson(const QJsonValue &json)
{
    AgentAttachment out;
    if (!json.isObject())
        return out;
    // The whole map is kept, so keys besides "url" and "name" survive into attachmentCard.
    out.json = json.toObject();
    out.url = out.json.value(QStringLiteral("url")).toString();
    out.name = out.json.value(QStringLiteral("name")).toString();
    return out;
}

namespace agent_card {

QString type(const std::optional<QJsonObject> &card)
{
    return card ? card->value(kType).toString() : QString();
}

QJsonObject attachmentCard(const AgentAttachment &attachment)
{
    return QJsonObject{{kType, kAttachment}, {kAttachment, attachment.json}};
}

std::optional<AgentAttachment> attachmentOf(const std::optional<QJsonObject> &card)
{
    if (!card)
        return std::nullopt;
    // Goes by the "attachment" key alone; the card's type is not looked at.
    const QJsonValue value = card->value(kAttachment);
    if (!value.isObject())
        return std::nullopt;
    return AgentAttachment::fromJson(value);
}

QJsonObject confirmationCard(const AgentConfirmation &c)
{
    QJsonObject card;
    card.insert(kType, QStringLiteral("agent_confirmation"));
    // Ids are stored as JSON numbers, the form confirmationActionId expects. A double holds whole
    // numbers exactly up to 2^53.
    card.insert(QStringLiteral("actionId"), double(c.id));
    card.insert(QStringLiteral("runId"), double(c.runId));
    card.insert(QStringLiteral("tool"), c.tool);
    card.insert(QStringLiteral("preview"), c.preview);
    // An absent expiry is written as an explicit null, so both expiry keys exist in every card
    // built here.
    card.insert(QStringLiteral("expiresAt"),
                c.expiresAt ? QJsonValue(c.expiresAt->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null));
    card.insert(QStringLiteral("expiresAtEpochMillis"),
                c.expiresAtEpochMillis ? QJsonValue(double(*c.expiresAtEpochMillis)) : QJsonValue(QJsonValue::Null));
    card.insert(kStatus, c.status);
    return card;
}

std::optional<qint64> confirmationActionId(const std::optional<QJsonObject> &card)
{
    // type() gives "" for no card, so this test also guards the dereference below.
    if (type(card) != QLatin1String("agent_confirmation"))
        return std::nullopt;
    return numberOrNone(card->value(QStringLiteral("actionId")));
}

QJsonObject withStatus(QJsonObject card, const QString &status)
{
    // The card was passed by value, so the caller's map keeps its old status until it stores the
    // result.
    card.insert(kStatus, status);
    return card;
}

} // namespace agent_card

} // namespace bm

#include "moc_agent_chat_records.cpp"
