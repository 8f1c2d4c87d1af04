#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace bm {

// The JSON payload of one event of the assistant's stream, read before any
// handling. The ids are any JSON number turned into an integer; a present id
// of another type fails the read. Everything else is read leniently: a value
// of another type counts as absent, as the handlers of each event expect.
struct AgentEventPayload {
    std::optional<qint64> sessionId;
    std::optional<qint64> runId;
    std::optional<qint64> agentMessageId;
    std::optional<qint64> messageId;
    std::optional<qint64> confirmationId;

    QString delta;                   // "" when absent
    std::optional<QString> content;  // only a text
    std::optional<QString> message;  // only a text
    std::optional<QString> text;     // only a text
    QString tool;                    // as text, "" when absent
    bool ok = false;                 // true only for JSON true
    std::optional<QJsonObject> card; // only an object
    QJsonObject object;              // the whole payload

    // The card's "actionId" (a number) and "tool" (as text), when there is a card.
    std::optional<qint64> cardActionId() const;
    std::optional<QString> cardTool() const;

    // The message the event belongs to: "agentMessageId", else "messageId"
    // for the reply events (token, card, done, error and the team events);
    // "messageId" alone for the others.
    std::optional<qint64> messageIdFor(const QString &eventName) const;

    // Raises ParseError when `json` is not an object or an id is mistyped.
    static AgentEventPayload fromJson(const QJsonValue &json);
    // The payload of an event's data text; none when it is not a JSON
    // object or does not read.
    static std::optional<AgentEventPayload> parse(QStringView data);
};

} // namespace bm
