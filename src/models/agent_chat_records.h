#pragma once

// What the assistant chat reads of the server's answers and of its own
// cards: the session list, the receipt of a sent message, a confirmation's
// decision, the companion greeting and the attachment of a message.

#include "models/agent_models.h"
#include "models/qml_value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One chat session of the session list.
struct AgentSession {
    Q_GADGET
    QML_VALUE_TYPE(agentSession)
    Q_PROPERTY(QVariant id READ idValue CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QVariant title READ titleValue CONSTANT)
    Q_PROPERTY(bool companion READ isCompanion CONSTANT)

public:
    std::optional<qint64> id;     // any number, truncated; sorts as 0 when absent
    QString type;                 // "COMPANION" marks the companion session; "" when absent
    std::optional<QString> title; // the session sheet's label

    bool isCompanion() const { return type == QLatin1String("COMPANION"); }
    qint64 sortId() const { return id.value_or(0); }
    QVariant idValue() const { return qmlValue(id); }
    QVariant titleValue() const { return qmlValue(title); }

    // Strict: an object; "id" a number, "type" and "title" texts when present.
    static AgentSession fromJson(const QJsonValue &json);
};

// The answer to a sent message.
struct AgentSendReceipt {
    std::optional<qint64> runId;
    std::optional<qint64> agentMessageId;
    QString mode; // "ACTIVE" marks a live run; "" when absent

    // A run the chat follows over the stream.
    bool isActive() const { return runId && mode == QLatin1String("ACTIVE"); }

    static AgentSendReceipt fromJson(const QJsonValue &json);
};

// The answer to a decision on a confirmation.
struct AgentDecision {
    std::optional<QString> status;
    std::optional<qint64> runId;

    static AgentDecision fromJson(const QJsonValue &json);
};

// The companion's greeting: it names the session that holds it.
struct CompanionGreeting {
    bool hasMessage = false; // "message" present and not null
    std::optional<qint64> sessionId;

    // Lenient besides being an object: a "sessionId" that is not a number
    // counts as absent.
    static CompanionGreeting fromJson(const QJsonValue &json);
};

// The attachment of a message as the upload answered it. The map is sent
// back with the message unchanged.
struct AgentAttachment {
    Q_GADGET
    QML_VALUE_TYPE(agentAttachment)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool photo READ isPhoto CONSTANT)

public:
    QString url;  // "" when absent
    QString name; // "" when absent
    QJsonObject json;

    // An uploaded chat image ("/uploads/agent-images/…"); anything else is a
    // document.
    bool isPhoto() const;
    // Never fails: a value that is not an object gives an empty attachment.
    static AgentAttachment fromJson(const QJsonValue &json);
};

// Reading and writing the card maps that the chat itself looks at.
namespace agent_card {
// The card's "type", "" when none.
QString type(const std::optional<QJsonObject> &card);
// {"type": "attachment", "attachment": the map} of a user message.
QJsonObject attachmentCard(const AgentAttachment &attachment);
// The attachment of an attachment card, when it holds a map.
std::optional<AgentAttachment> attachmentOf(const std::optional<QJsonObject> &card);
// The card a paused run shows for the confirmation it waits on.
QJsonObject confirmationCard(const AgentConfirmation &confirmation);
// A confirmation card's "actionId" (a number, truncated), none for any
// other card.
std::optional<qint64> confirmationActionId(const std::optional<QJsonObject> &card);
// The card with "status" set.
QJsonObject withStatus(QJsonObject card, const QString &status);
} // namespace agent_card

} // namespace bm
