#include "services/local_exec/preview_server.h"

#include "services/local_exec/local_paths.h"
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

namespace bm {

namespace {

// A request head larger than this is refused.
constexpr qsizetype kMaxHeadBytes = 16 * 1024;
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

// Finds `name` (already split, checked and joined with "/") inside `root`
// and reads it. Runs on a worker thread: touches nothing but its arguments.
FileAnswer lookUpFile(const QString &root, const QString &name, bool withBody)
{
    // A name ending in "/" names a directory; no file name holds a NUL.
    if (name.endsWith(u'/') || name.contains(QChar(0)))
        return failure(404);
    const QString prefix = withTrailingSlash(root);
    const QFileInfo requested(prefix + name);
    if (!requested.isFile())
        return failure(404);
    const QString real = requested.canonicalFilePath();
    if (real.isEmpty())
        return failure(404);
    if (!real.startsWith(prefix, localpath::kCase))
        return failure(403);

    // Read what was checked: the resolved path, not the requested one.
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        return failure(500);
    FileAnswer answer;
    answer.length = file.size();
    if (answer.length > PreviewServer::kMaxFileBytes)
        return failure(413);
    answer.contentType = PreviewServer::contentTypeFor(name);
    if (withBody) {
        // One byte more than announced shows a file that grew meanwhile; it
        // is then read on, but never past the limit.
        answer.body = file.read(answer.length + 1);
        if (answer.body.size() > answer.length)
            answer.body += file.read(PreviewServer::kMaxFileBytes + 1 - answer.body.size());
        if (file.error() != QFileDevice::NoError)
            return failure(500);
        if (answer.body.size() > PreviewServer::kMaxFileBytes)
            return failure(413);
        answer.length = answer.body.size();
    }
    answer.status = 200;
    return answer;
}

} // namespace

// One bound server for one folder.
class PreviewListener : public QTcpServer
{
public:
    PreviewListener(const QString &root, QObject *parent);

    const QString root;
    // A new random path prefix for each server start.
    const QByteArray prefix;
};

// One client connection: reads one request, answers it and closes.
class PreviewConnection : public QObject
{
public:
    PreviewConnection(QTcpSocket *socket, PreviewListener *listener);

private:
    using Headers = QList<QPair<QByteArray, QByteArray>>; // names in lower case

    void onReadyRead();
    QCoro::Task<void> handle(QByteArray requestLine, Headers headers);
    void respond(int status, const FileAnswer &answer = {}, bool withBody = false);

    QTcpSocket *m_socket;
    QString m_root;
    QByteArray m_expectedHost;
    QByteArray m_prefix;
    QByteArray m_buffer;
    bool m_received = false;
    bool m_answered = false;
    qint64 m_bodyLeft = 0; // request body bytes still to come
};

namespace {

QByteArray randomPrefix()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    return "/p" + QByteArray::number(value, 16).rightJustified(16, '0');
}

constexpr qint64 kIdleMs = 30000;

} // namespace

PreviewListener::PreviewListener(const QString &folder, QObject *parent)
    : QTcpServer(parent)
    , root(folder)
    , prefix(randomPrefix())
{
    // Errors of accepting are ignored; the server keeps listening.
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection())
            new PreviewConnection(socket, this);
    });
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
    // A connection that stays open closes after 30 seconds.
    Timer *idle = Clock::instance().createTimer(this);
    idle->setSingleShot(true);
    connect(idle, &Timer::timeout, this, [this] {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
        else
            m_socket->abort();
    });
    idle->start(kIdleMs);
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
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0 && m_buffer.size() <= kMaxHeadBytes)
        return;
    m_received = true;
    if (end < 0 || end > kMaxHeadBytes) {
        respond(431);
        return;
    }

    QList<QByteArray> lines = m_buffer.left(end).split('\n');
    const QByteArray requestLine = lines.takeFirst().trimmed();
    Headers headers;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    for (const auto &[name, value] : headers)
        if (name == "content-length")
            m_bodyLeft = value.toLongLong();
    m_bodyLeft -= m_buffer.size() - (end + 4);
    m_buffer.clear();
    handle(requestLine, headers);
}

QCoro::Task<void> PreviewConnection::handle(QByteArray line, Headers headers)
{
    const QList<QByteArray> requestLine = line.split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        respond(400);
        co_return;
    }
    const QByteArray &method = requestLine[0];
    const QByteArray &target = requestLine[1];
    if (method != "GET" && method != "HEAD") {
        respond(405);
        co_return;
    }

    // Only requests addressed to this server by its own address and port:
    // another host name that resolves to the loopback address gets nothing.
    int hosts = 0;
    bool hostMatches = false;
    for (const auto &[name, value] : headers) {
        if (name != "host")
            continue;
        ++hosts;
        hostMatches = value.toLower() == m_expectedHost;
    }
    if (hosts != 1 || !hostMatches) {
        respond(403);
        co_return;
    }
    if (m_root.isEmpty()) {
        respond(404);
        co_return;
    }
    if (!target.startsWith('/')) {
        respond(400);
        co_return;
    }

    // Split the path as sent, then decode each segment on its own, so the
    // checks below see "%2E%2E" and "%5C" as what they are. Whatever a
    // segment decodes to, the file found is checked again after resolving
    // its links.
    QByteArray path = target;
    const qsizetype queryAt = path.indexOf('?');
    if (queryAt >= 0)
        path.truncate(queryAt);
    const qsizetype fragmentAt = path.indexOf('#');
    if (fragmentAt >= 0)
        path.truncate(fragmentAt);
    // Only addresses under this start's prefix, or root-relative links of a
    // page under it.
    if (path == m_prefix || path.startsWith(m_prefix + '/')) {
        path = path.mid(m_prefix.size());
        if (path.isEmpty())
            path = "/";
    } else {
        const QByteArray pages = "http://" + m_expectedHost + m_prefix + '/';
        bool fromPage = false;
        for (const auto &[name, value] : headers)
            if (name == "referer")
                fromPage = fromPage || value.startsWith(pages);
        if (!fromPage) {
            respond(404);
            co_return;
        }
    }
    QStringList segments;
    if (path.size() > 1) {
        for (const QByteArray &raw : path.mid(1).split('/')) {
            const QString segment = QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
            if (segment == u".." || segment == u"." || segment.contains(u'\\')) {
                respond(403);
                co_return;
            }
            segments.append(segment);
        }
    }
    const QString name = segments.isEmpty() ? QStringLiteral("index.html") : segments.join(u'/');

    const bool withBody = method == "GET";
    auto alive = guard(this);
    FileAnswer answer;
    try {
        answer = co_await QtConcurrent::run(lookUpFile, m_root, name, withBody);
    } catch (...) {
        answer = failure(500);
    }
    if (!alive)
        co_return; // the connection or the whole server is gone
    respond(answer.status, answer, withBody);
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
    out += "cache-control: no-store\r\nconnection: close\r\n\r\n";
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
