/*
 * Reads one event stream over HTTP and opens it again whenever it ends, until close() is called.
 * An attempt runs from startAttempt through onHead and onData to endAttempt, which arms the pause
 * timer that leads to the next one. A non-null m_reply marks the attempt in progress; since
 * endAttempt can run inside the reply's handlers, they check m_reply again after each step that
 * may have ended it.
 */
#include "services/sse_client_io.h"

#include "utils/clock.h"
#include "utils/guard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace bm {

SseClient::SseClient(QObject *parent)
    : QObject(parent)
    , m_connectTimer(Clock::instance().createTimer(this))
    , m_pauseTimer(Clock::instance().createTimer(this))
{
    m_connectTimer->setSingleShot(true);
    m_pauseTimer->setSingleShot(true);
    QObject::connect(m_connectTimer, &Timer::timeout, this, [this] { endAttempt(QStringLiteral("connect time-out")); });
    QObject::connect(m_pauseTimer, &Timer::timeout, this, [this] {
        if (m_closed)
            return;
        // The flag is cleared before the refresher is asked, so one 401 leads to one refresh; a
        // second 401 with the new URL sets it again.
        if ((m_refusedCredentials || m_refreshEveryReconnect) && m_refresher) {
            m_refusedCredentials = false;
            refreshUrlThenAttempt();
        } else {
            startAttempt();
        }
    });
}

SseClient::~SseClient()
{
    // abort() can emit finished() at once, so the reply is disconnected first; otherwise
    // onFinished would run on an object being destroyed. The network manager is a child and goes
    // with the QObject base.
    m_closed = true;
    if (m_reply) {
        QObject::disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        delete m_reply;
        m_reply = nullptr;
    }
}

void SseClient::connect(const QString &url)
{
    if (m_started)
        return;
    m_started = true;
    m_closed = false;
    m_url = url;
    startAttempt();
}

void SseClient::close()
{
    if (m_closed)
        return;
    // Set before endAttempt, which would otherwise arm the pause timer again. Events already
    // queued by deliver() see the flag too and are dropped.
    m_closed = true;
    m_pauseTimer->stop();
    if (m_reply)
        endAttempt(QString());
    Q_EMIT done();
}

QCoro::Task<void> SseClient::refreshUrlThenAttempt()
{
    auto alive = guard(this);
    std::optional<QString> fresh;
    try {
        fresh = co_await m_refresher();
    } catch (...) {
        // The old URL is tried again; the next refusal asks again.
    }
    // The client may be destroyed or closed while the refresher is awaited, so `alive` is tested
    // before any member is read.
    if (!alive || m_closed)
        co_return;
    if (fresh && !fresh->isEmpty())
        m_url = *fresh;
    startAttempt();
}

void SseClient::startAttempt()
{
    if (m_closed || m_reply)
        return;
    ++m_attempts;
    m_lastFailure.clear();
    // A fresh HTTP client per attempt: no connection is reused.
    m_network = new QNetworkAccessManager(this);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request{QUrl(m_url)};
    request.setRawHeader("accept", "text/event-stream");
    request.setRawHeader("cache-control", "no-cache");
    if (m_lastEventId)
        request.setRawHeader("Last-Event-ID", m_lastEventId->toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A new decoder for each attempt keeps half a character or half an event of the broken
    // connection from joining the first bytes of the next one.
    m_decoder.emplace([this](SseEvent &&e) { deliver(std::move(e)); });
    m_reply = m_network->get(request);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, this, &SseClient::onHead);
    QObject::connect(m_reply, &QNetworkReply::readyRead, this, &SseClient::onData);
    QObject::connect(m_reply, &QNetworkReply::finished, this, &SseClient::onFinished);
    // Covers the wait for the response status; onHead stops it, and an open stream may then stay
    // silent without limit.
    m_connectTimer->start(kConnectTimeoutMs);
}

void SseClient::onHead()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_connectTimer->stop();
    if (status.toInt() != 200) {
        if (status.toInt() == 401)
            m_refusedCredentials = true;
        endAttempt(QStringLiteral("SSE HTTP ") + QString::number(status.toInt()));
    }
}

void SseClient::onData()
{
    if (!m_reply)
        return;
    // The status is checked before the body is read, so the body of an error response never
    // reaches the decoder.
    onHead();
    if (!m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (!m_decoder->feed(bytes))
        endAttempt(m_decoder->tooLong() ? QStringLiteral("event too long") : QStringLiteral("malformed UTF-8"));
}

void SseClient::onFinished()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        endAttempt(QStringLiteral("connection failed"));
        return;
    }
    onHead();
    if (!m_reply)
        return;
    // Bytes that arrived with the end.
    if (m_reply->bytesAvailable() > 0) {
        onData();
        if (!m_reply)
            return;
    }
    endAttempt(m_reply->error() == QNetworkReply::NoError ? QString() : QStringLiteral("connection reset"));
}

void SseClient::endAttempt(const QString &failure)
{
    m_connectTimer->stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        QObject::disconnect(reply, nullptr, this, nullptr);
        // Not from inside the reply's own signal: queued, then deleted.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        reply->deleteLater();
    }
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
    // Whatever was still being parsed is dropped with the connection.
    m_decoder.reset();
    m_lastFailure = failure;
    // There is no back-off: a refused attempt, a broken one and a normal end of the stream all
    // wait the same 3 seconds.
    if (!m_closed)
        m_pauseTimer->start(kReconnectPauseMs);
}

void SseClient::deliver(SseEvent &&event)
{
    if (m_closed)
        return;
    // An event without an id keeps the earlier one, which the next attempt sends as Last-Event-ID.
    if (event.id)
        m_lastEventId = event.id;
    // This runs inside m_decoder->feed(). Emitting directly would let a listener call close(),
    // which destroys the decoder while it is still parsing.
    QMetaObject::invokeMethod(
        this,
        [this, e = std::move(event)] {
            if (!m_closed)
                Q_EMIT this->event(e);
        },
        Qt::QueuedConnection);
}

} // namespace bm

#include "moc_sse_client_io.cpp"
