#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// One message of an assistant chat session. `content`, `runId`, `card` and
// `streaming` change while a reply streams in; the chat owns that.
struct ChatMessage {
    std::optional<qint64> id; // the chat shows unsent messages under negative ids
    QString role;             // "USER"/"user" for the user, else the assistant
    QString content;          // Markdown
    std::optional<qint64> runId;
    std::optional<QJsonObject> card; // its "type" selects the card view
    bool streaming = false;
    std::optional<QString> localImagePath; // an attached photo until reload

    bool isUser() const;

    static ChatMessage fromJson(const QJsonValue &json);
};

// The action a run waits on for the user's decision.
struct AgentConfirmation {
    qint64 id = 0;
    qint64 runId = 0;
    QString tool;
    QString status = QStringLiteral("PENDING");
    QJsonObject preview;
    std::optional<QDateTime> expiresAt;
    std::optional<qint64> expiresAtEpochMillis;

    static AgentConfirmation fromJson(const QJsonValue &json);
};

// The state of one assistant run.
struct AgentRun {
    qint64 id = 0;
    QString status = QStringLiteral("FAILED"); // QUEUED RUNNING PAUSED COMPLETED FAILED CANCELLED
    std::optional<qint64> agentMessageId;
    std::optional<AgentConfirmation> pendingConfirmation;
    QList<QJsonObject> steps; // tool, seq, latencyMs, createdAt, status
    std::optional<QString> errorCode;
    std::optional<QString> resultPreview;

    bool isRunning() const;
    bool isPaused() const;
    bool isTerminal() const;

    static AgentRun fromJson(const QJsonValue &json);
};

} // namespace bm
