#pragma once

// One server-sent-events connection kept open for as long as its owner
// wants it. The owner builds the URL (credentials included), listens to
// event() and interprets the payloads; the client only reads the stream.

#include "services/sse_event.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace bm {

class Timer;

class SseClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kConnectTimeoutMs = 10'000;
    static constexpr qint64 kReconnectPauseMs = 3'000;

    // Asked for a new URL before the attempt that follows a refused (401)
    // one; none keeps the URL in use. May finish after the client is gone.
    using UrlRefresher = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit SseClient(QObject *parent = nullptr);
    ~SseClient() override;

    // Starts reading `url` (absolute) and returns at once. Call once; a
    // closed client is not connected again. Events arrive through event().
    void connect(const QString &url);
    // Ends the stream: done() is emitted, the connection in progress is
    // aborted, no event is delivered and no attempt starts afterwards.
    void close();

    void setUrlRefresher(UrlRefresher refresher) { m_refresher = std::move(refresher); }
    // With true the refresher is asked before every new attempt, not only
    // after a refused one (for addresses that carry a token that may have
    // been renewed meanwhile).
    void setRefreshEveryReconnect(bool every) { m_refreshEveryReconnect = every; }

    bool isClosed() const { return m_closed; }
    bool isConnecting() const { return m_reply != nullptr; }
    std::optional<QString> lastEventId() const { return m_lastEventId; }
    // Why the last attempt ended ("SSE HTTP 401", "connect time-out", …);
    // empty after a normal end. Never reported anywhere, kept for tests.
    QString lastFailure() const { return m_lastFailure; }
    // Attempts started so far.
    int attempts() const { return m_attempts; }

Q_SIGNALS:
    // Delivered later than the parse step that produced it, never after close().
    void event(const bm::SseEvent &event);
    void done();

private:
    void startAttempt();
    void onHead();
    void onData();
    void onFinished();
    void endAttempt(const QString &failure);
    void deliver(SseEvent &&event);
    QCoro::Task<void> refreshUrlThenAttempt();

    QString m_url;
    bool m_closed = false;
    bool m_started = false;
    bool m_refusedCredentials = false;
    bool m_refreshEveryReconnect = false;
    std::optional<QString> m_lastEventId;
    QString m_lastFailure;
    int m_attempts = 0;
    UrlRefresher m_refresher;

    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    std::optional<SseStreamDecoder> m_decoder;
    Timer *m_connectTimer;
    Timer *m_pauseTimer;
};

} // namespace bm
