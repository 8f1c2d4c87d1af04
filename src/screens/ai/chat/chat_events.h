#pragma once

#include "models/agent_event.h"
#include "services/sse_client_io.h"
#include "services/sse_event.h"
#include "utils/bounded_id_set.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class ChatCore;
class ChatRuns;
class ChatTools;

// The assistant's event stream: opening it with the stored token, and what
// each accepted event does to the messages, the run and the timeline.
class ChatEvents : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kSeenEventLimit = 500;

    ChatEvents(ChatCore &core, ChatRuns &runs, QObject *parent = nullptr);
    ~ChatEvents() override;

    // Reads the stored token and opens the stream (once).
    QCoro::Task<void> connectStream();
    void onSseEvent(const SseEvent &event);
    // Ends the subscription and closes the client.
    void close();
    // Where the assistant's local tool requests go.
    void setTools(ChatTools *tools) { m_tools = tools; }
    // Where "agent.speech" texts go (the chat reads them aloud).
    void setSpeechHandler(std::function<void(const QString &)> handler) { m_speechHandler = std::move(handler); }

    SseClient *client() const { return m_client; }
    const BoundedIdSet &seenEventIds() const { return m_seen; }

    // The stream's URL for `token`: the API base, then "/agent/stream?token=…".
    static QString streamUrlFor(const QString &token);

private:
    std::function<void(const QString &)> m_speechHandler;
    bool gone() const;
    // A fresh URL after the stream was refused: the stored token, refreshed
    // first when it is still the one the server refused.
    QCoro::Task<std::optional<QString>> freshStreamUrl();
    void handle(const QString &name, const AgentEventPayload &p, std::optional<qint64> messageId);
    QCoro::Task<void> settleAfterError(std::optional<qint64> runId);

    ChatCore &m_core;
    ChatRuns &m_runs;
    ChatTools *m_tools = nullptr;
    QPointer<SseClient> m_client;
    QMetaObject::Connection m_subscription;
    BoundedIdSet m_seen{kSeenEventLimit};
    QString m_streamToken; // the token in the URL in use
};

} // namespace bm
