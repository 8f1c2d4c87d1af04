#include "services/local_exec/preview_server.h"

#include "services/local_exec/beneath_open.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/preview_request.h"
#include "utils/clock.h"
#include "utils/guard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace bm {

namespace {

// A request body up to this size is read and dropped before the connection
// closes, so the client reads the answer instead of a reset.
constexpr qint64 kMaxDrainBytes = 16 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The outcome of looking up one requested file.
struct FileAnswer {
    int status = 500;
    QByteArray contentType;
    QByteArray body;
    qint64 length = 0;
};

FileAnswer failure(int status)
{
    FileAnswer answer;
    answer.status = status;
    return answer;
}

FileAnswer answerWith(const localfile::ReadResult &read, const QString &name, bool withBody)
{
    if (read.status == localfile::ReadResult::NotRegular)
        return failure(404);
    if (read.status == localfile::ReadResult::Outside)
        return failure(403);
    if (read.status != localfile::ReadResult::Ok)
        return failure(500);
    if (read.size > PreviewServer::kMaxFileBytes)
        return failure(413);
    FileAnswer answer;
    answer.contentType = PreviewServer::contentTypeFor(name);
    answer.length = read.size;
    if (withBody) {
        // The read goes one byte past the limit, so a file that grew since
        // it was opened is caught.
        if (read.bytes.size() > PreviewServer::kMaxFileBytes)
            return failure(413);
        answer.body = read.bytes;
        answer.length = answer.body.size();
    }
    answer.status = 200;
    return answer;
}

// Finds `name` (checked, parts joined with "/") inside `root` and reads it.
// Runs on a worker thread: touches nothing but its arguments.
FileAnswer lookUpFile(const QString &root, const QString &name, bool withBody)
{
    const qint64 readBytes = withBody ? PreviewServer::kMaxFileBytes : 0;
#ifdef Q_OS_LINUX
    // Opened below the served folder's handle without following a link at
    // any part; what was opened is what is sent.
    const beneath::Opened folder = beneath::openRoot(root);
    if (folder.error != beneath::Error::None)
        return failure(404);
    beneath::Opened file = beneath::openBeneath(folder.fd.get(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    switch (file.error) {
    case beneath::Error::None:
        break;
    case beneath::Error::NotFound:
    case beneath::Error::NotDir:
        return failure(404);
    case beneath::Error::Unsafe:
        return failure(403);
    case beneath::Error::Failed:
        return failure(500);
    }
    return answerWith(localfile::readOpened(file.fd.release(), readBytes, true), name, withBody);
#else
    const QString prefix = withTrailingSlash(root);
    const QFileInfo requested(prefix + name);
    if (!requested.isFile())
        return failure(404);
    const QString real = requested.canonicalFilePath();
    if (real.isEmpty())
        return failure(404);
    if (!real.startsWith(prefix, localpath::kCase))
        return failure(403);
    // Read what was checked, and check again what was opened.
    return answerWith(localfile::readRegular(real, readBytes, true, root), name, withBody);
#endif
}

} // namespace

// One bound server for one folder. At most kMaxConnections are served at
// once; a few more are told 503 and closed, and past those the server
// stops accepting until one ends, so a flood of connections never takes
// the descriptors or the thread.
class PreviewListener : public QTcpServer
{
public:
    PreviewListener(const QString &root, QObject *parent);

    const QString root;
    // A new random path prefix for each server start.
    const QByteArray prefix;

    int connections() const { return m_serving; }

private:
    void acceptWaiting();
    void refuse(QTcpSocket *socket);
    void ended(int *count);

    int m_serving = 0;
    int m_refusing = 0;
    Timer *m_retry = nullptr;
};

// One client connection: reads one request, answers it and closes.
class PreviewConnection : public QObject
{
public:
    PreviewConnection(QTcpSocket *socket, PreviewListener *listener);

private:
    void onReadyRead();
    QCoro::Task<void> handle(previewrequest::Head head);
    void respond(int status, const FileAnswer &answer = {}, bool withBody = false);

    QTcpSocket *m_socket;
    QString m_root;
    QByteArray m_expectedHost;
    QByteArray m_prefix;
    QByteArray m_buffer;
    bool m_received = false;
    bool m_answered = false;
    qint64 m_bodyLeft = 0; // request body bytes still to come
    Timer *m_requestLimit = nullptr;
};

namespace {

QByteArray randomPrefix()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    return "/p" + QByteArray::number(value, 16).rightJustified(16, '0');
}

constexpr qint64 kIdleMs = 30000;
// Connections beyond the served ones that are answered 503.
constexpr int kMaxRefusing = 16;
// After the system refused to accept (no descriptors left), the next try.
constexpr qint64 kAcceptRetryMs = 1000;

// Headers every answer carries.
const QByteArray kCommonHeaders = "cache-control: no-store\r\nx-content-type-options: nosniff\r\nconnection: close\r\n";

} // namespace

PreviewListener::PreviewListener(const QString &folder, QObject *parent)
    : QTcpServer(parent)
    , root(folder)
    , prefix(randomPrefix())
{
    connect(this, &QTcpServer::newConnection, this, &PreviewListener::acceptWaiting);
    // When accepting fails (out of descriptors), wait a moment instead of
    // retrying at once in a loop.
    m_retry = Clock::instance().createTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &Timer::timeout, this, [this] {
        if (m_refusing < kMaxRefusing)
            resumeAccepting();
    });
    connect(this, &QTcpServer::acceptError, this, [this] {
        pauseAccepting();
        m_retry->start(kAcceptRetryMs);
    });
}

void PreviewListener::acceptWaiting()
{
    while (m_refusing < kMaxRefusing && hasPendingConnections()) {
        QTcpSocket *socket = nextPendingConnection();
        if (!socket)
            break;
        if (m_serving >= PreviewServer::kMaxConnections) {
            refuse(socket);
            continue;
        }
        ++m_serving;
        auto *connection = new PreviewConnection(socket, this);
        connect(connection, &QObject::destroyed, this, [this] { ended(&m_serving); });
    }
    if (m_refusing >= kMaxRefusing)
        pauseAccepting();
}

void PreviewListener::refuse(QTcpSocket *socket)
{
    ++m_refusing;
    socket->setParent(this);
    connect(socket, &QObject::destroyed, this, [this] { ended(&m_refusing); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A client that never reads is dropped with the idle limit.
    Timer *idle = Clock::instance().createTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &Timer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    idle->start(kIdleMs);
    socket->write("HTTP/1.1 503 Service Unavailable\r\ncontent-length: 0\r\nretry-after: 1\r\n" + kCommonHeaders
                  + "\r\n");
    socket->disconnectFromHost();
}

void PreviewListener::ended(int *count)
{
    --*count;
    if (m_refusing < kMaxRefusing && !m_retry->isActive()) {
        resumeAccepting();
        acceptWaiting();
    }
}

PreviewConnection::PreviewConnection(QTcpSocket *socket, PreviewListener *listener)
    : QObject(listener)
    , m_socket(socket)
    , m_root(listener->root)
    , m_expectedHost("127.0.0.1:" + QByteArray::number(listener->serverPort()))
    , m_prefix(listener->prefix)
{
    // The socket goes with this connection, and both go with the listener.
    socket->setParent(this);
    // A connection that stays open closes after 30 seconds, and one that has
    // not sent its whole request after a few: connections held open without
    // a request never keep the user's own page out for long.
    const auto close = [this] {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
        else
            m_socket->abort();
    };
    Timer *idle = Clock::instance().createTimer(this);
    idle->setSingleShot(true);
    connect(idle, &Timer::timeout, this, close);
    idle->start(kIdleMs);
    m_requestLimit = Clock::instance().createTimer(this);
    m_requestLimit->setSingleShot(true);
    connect(m_requestLimit, &Timer::timeout, this, close);
    m_requestLimit->start(PreviewServer::kRequestMs);
    connect(socket, &QTcpSocket::readyRead, this, &PreviewConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0)
        onReadyRead();
}

void PreviewConnection::onReadyRead()
{
    if (m_received) {
        // One request per connection: a body or anything after it is dropped.
        m_bodyLeft -= m_socket->readAll().size();
        if (m_answered && m_bodyLeft <= 0)
            m_socket->disconnectFromHost();
        return;
    }
    m_buffer += m_socket->readAll();
    const previewrequest::Head head = previewrequest::readHead(m_buffer);
    if (head.status == previewrequest::Head::Incomplete)
        return;
    m_received = true;
    m_requestLimit->stop();
    if (head.status == previewrequest::Head::TooLarge) {
        respond(431);
        return;
    }
    m_bodyLeft = head.contentLength - (m_buffer.size() - head.bodyStart);
    m_buffer.clear();
    handle(head);
}

QCoro::Task<void> PreviewConnection::handle(previewrequest::Head head)
{
    const previewrequest::Target target =
        previewrequest::checkRequest(head, m_expectedHost, m_prefix, !m_root.isEmpty());
    if (target.status != 0) {
        respond(target.status);
        co_return;
    }
    auto alive = guard(this);
    FileAnswer answer;
    try {
        answer = co_await QtConcurrent::run(lookUpFile, m_root, target.name, target.withBody);
    } catch (...) {
        answer = failure(500);
    }
    if (!alive)
        co_return; // the connection or the whole server is gone
    respond(answer.status, answer, target.withBody);
}

void PreviewConnection::respond(int status, const FileAnswer &answer, bool withBody)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return; // the client left; `disconnected` disposes of us
    const bool ok = status == 200;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (ok)
        out += "content-type: " + answer.contentType + "\r\n";
    out += "content-length: " + QByteArray::number(ok ? answer.length : 0) + "\r\n";
    if (status == 405)
        out += "allow: GET, HEAD\r\n";
    out += kCommonHeaders + "\r\n";
    m_socket->write(out);
    if (ok && withBody)
        m_socket->write(answer.body);
    m_answered = true;
    // Closes once everything is written (after the rest of a request body
    // arrived); `disconnected` then disposes of us.
    if (m_bodyLeft <= 0 || m_bodyLeft > kMaxDrainBytes)
        m_socket->disconnectFromHost();
}

PreviewServer::PreviewServer(QObject *parent)
    : QObject(parent)
{
}

PreviewServer::~PreviewServer()
{
    stopNow();
}

int PreviewServer::connectionCount() const
{
    return m_server ? m_server->connections() : 0;
}

quint16 PreviewServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QByteArray PreviewServer::pathPrefix() const
{
    return m_server ? m_server->prefix : QByteArray();
}

bool PreviewServer::isPreviewPath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString ending = path.mid(dot).toLower();
    return ending == u".html" || ending == u".htm";
}

QByteArray PreviewServer::contentTypeFor(const QString &path)
{
    const QString p = path.toLower();
    if (p.endsWith(u".html") || p.endsWith(u".htm"))
        return "text/html; charset=utf-8";
    if (p.endsWith(u".css"))
        return "text/css; charset=utf-8";
    if (p.endsWith(u".js"))
        return "application/javascript; charset=utf-8";
    if (p.endsWith(u".json"))
        return "application/json; charset=utf-8";
    if (p.endsWith(u".svg"))
        return "image/svg+xml; charset=utf-8";
    if (p.endsWith(u".png"))
        return "image/png";
    if (p.endsWith(u".jpg") || p.endsWith(u".jpeg"))
        return "image/jpeg";
    if (p.endsWith(u".webp"))
        return "image/webp";
    return "application/octet-stream";
}

QCoro::Task<QUrl> PreviewServer::preview(const QString &path)
{
    const QFileInfo page(path);
    if (!page.isFile() || !isPreviewPath(path))
        co_return QUrl();
    const QString folder = QFileInfo(page.absolutePath()).canonicalFilePath();
    const QString real = page.canonicalFilePath();
    const QString prefix = withTrailingSlash(folder);
    // A page whose links lead out of its folder would only ever get 403.
    if (folder.isEmpty() || !real.startsWith(prefix, localpath::kCase))
        co_return QUrl();

    if (!m_server || m_root != folder) {
        stopNow();
        m_root = folder;
        auto *server = new PreviewListener(folder, this);
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            const QString reason = server->errorString();
            delete server;
            qDebug() << "Preview server failed to bind:" << reason;
            throw PreviewBindError(reason.toStdString());
        }
        m_server = server;
    }

    QByteArray encoded;
    for (const QString &segment : real.mid(prefix.size()).split(u'/'))
        encoded += '/' + QUrl::toPercentEncoding(segment);
    co_return QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port()) + m_server->prefix + encoded,
                                QUrl::StrictMode);
}

QCoro::Task<void> PreviewServer::stopPreview()
{
    stopNow();
    co_return;
}

void PreviewServer::stopNow()
{
    m_root = QString();
    if (m_server) {
        m_server->close();
        delete m_server.data(); // drops the open connections with it
    }
}

} // namespace bm

#include "moc_preview_server.cpp"
