#pragma once

// The assistant's side of the stand-in: chat sessions with their messages,
// runs played from scripts, and the event stream that carries them. Three
// areas share it: agent.cpp (sessions, messages, runs, confirmations, the
// greeting), agent_stream.cpp (GET /agent/stream) and
// agent_scripts.cpp (what a run does, picked by words of the request).

#include "store.h"
#include "support/fake_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace bm::standin {

struct AgentMessage {
    qint64 id = 0;
    QString role; // "USER" or "ASSISTANT"
    QString content;
    std::optional<qint64> runId;
    std::optional<QJsonObject> card;
    QDateTime createdAt;

    QJsonObject toJson() const;
};

struct AgentSession {
    qint64 id = 0;
    qint64 accountId = 0;
    QString type = QStringLiteral("CHAT");   // or "COMPANION"
    QString channel = QStringLiteral("APP"); // or "DESKTOP"
    QString title;
    QDateTime createdAt;
    QList<AgentMessage> messages;

    QJsonObject toJson() const;
    AgentMessage *message(qint64 id);
};

class AgentWorld;
struct AgentRunRecord;
// One step of a scripted run; answers false to wait (a confirmation).
using ScriptStep = std::function<bool(AgentWorld &, AgentRunRecord &)>;

struct AgentRunRecord {
    qint64 id = 0;
    qint64 sessionId = 0;
    qint64 accountId = 0;
    qint64 agentMessageId = 0;
    QString status = QStringLiteral("RUNNING");
    QList<QJsonObject> steps;
    std::optional<QString> errorCode;
    std::optional<QString> resultPreview;
    std::optional<QJsonObject> pendingConfirmation;
    QList<ScriptStep> script;       // what is still to come
    bool waiting = false;           // paused on a confirmation or a desktop tool
    QString waitingToolCall;        // the desktop tool call it waits for
    QList<QJsonObject> toolResults; // what the desktop posted, oldest first

    bool isFinal() const;
    QJsonObject toJson() const;
};

class AgentWorld : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPingMs = 15'000;
    static constexpr qsizetype kReplayLimit = 1000;

    explicit AgentWorld(Store &store);
    static AgentWorld &of(Store &store);

    Store &store;
    // Milliseconds between two steps of a run.
    int stepMs = 40;
    // Milliseconds between two pings (tests shorten it).
    void setPingMs(int ms) { m_pinger.start(ms); }

    qint64 nextId() { return ++m_lastId; }
    QList<AgentSession *> sessionsOf(Account &account);
    AgentSession *session(qint64 id, const Account &account);
    AgentSession &addSession(Account &account, const QString &type, const QString &channel, const QString &title);
    bool removeSession(qint64 id, const Account &account);
    AgentRunRecord *run(qint64 id, const Account &account);
    AgentRunRecord *liveRunOf(qint64 sessionId);
    AgentRunRecord *runWaitingOn(qint64 confirmationId, const Account &account);
    AgentRunRecord &startRun(AgentSession &session, const QString &text);
    void resume(AgentRunRecord &run);
    void cancel(AgentRunRecord &run);

    // Publishes one numbered event to the account's streams.
    void publish(qint64 accountId, const QByteArray &name, QJsonObject data);
    // The common fields of a run's events.
    QJsonObject runFields(const AgentRunRecord &run) const;
    // The run record with the common fields (the final run events).
    QJsonObject runEvent(const AgentRunRecord &run) const;
    AgentSession *sessionById(qint64 id);
    AgentMessage *replyOf(const AgentRunRecord &run);

    // A stream of `account` opened with `token`: "connected" first, then the
    // events after `lastEventId` that are still kept.
    void openStream(Account &account, const QString &token, std::optional<qint64> lastEventId, test::FakeResponder out);
    int openStreamCount() const { return int(m_listeners.size()); }

private:
    struct Listener {
        qint64 accountId = 0;
        QString token;
        test::FakeResponder out;
    };
    struct LoggedEvent {
        qint64 id = 0;
        QByteArray name;
        QByteArray data;
    };
    void seed(Account &account);
    void tick();
    void ping();

    qint64 m_lastId = 900000;
    QSet<qint64> m_seeded;
    QList<AgentSession> m_sessions;
    QList<AgentRunRecord> m_runs;
    QList<Listener> m_listeners;
    QHash<qint64, QList<LoggedEvent>> m_log; // account -> newest last
    QHash<qint64, qint64> m_lastEvent;       // account -> last event id
    QTimer m_ticker;
    QTimer m_pinger;
};

// The steps of a run for the request `text` (agent_scripts.cpp).
QList<ScriptStep> scriptFor(const QString &text);
// The steps of a review the user started from a review lead: a short lead-in
// and an exam card over the knowledge points due.
QList<ScriptStep> reviewScript();
// The steps of a run that asks the desktop to list and read the workspace
// (a request posted with "localTools"), or that writes code into it
// ("knowledgeMode" "CODE"); none for other requests (agent_tools.cpp).
std::optional<QList<ScriptStep>> workspaceScriptFor(const QString &text, bool localTools, const QString &knowledgeMode);
// Why the right option of an exam card's question (by its index) is right;
// the right option is always the first.
QString examExplanation(int index);
// The Markdown history of the two seeded chat sessions.
QList<std::pair<QString, QString>> seededHistory(int which);

} // namespace bm::standin
