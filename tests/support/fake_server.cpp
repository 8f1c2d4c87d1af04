/*
 * Answers HTTP requests from local sockets inside the test's own event loop. Bytes gather in a
 * connection's buffer until a whole request can be cut off; dispatch() records it and passes it to
 * the first matching route with a responder, which writes the answer straight to the socket. The
 * busy flag holds back later requests on that connection in the meantime. A connection's first
 * request may instead be offered to an upgrade handler, before its bytes are consumed.
 */
#include "support/fake_server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace bm::test {

// Shared by the server's list and the responders, so a responder kept after the connection closed
// still finds a valid record. The guarded socket pointer is null once the socket was deleted or
// taken away.
struct Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false; // a request is being answered
    // Set by startStream() and cleared by endStream(); chunks are written only while it holds.
    bool streaming = false;
    bool upgradeChecked = false; // the first request was looked at for an upgrade
};

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // HTTP clients go by the number, so an unlisted status only needs some filler text here.
    default:
        return "Status";
    }
}

// Parses one complete request from the front of `buffer`; false when more
// bytes are needed.
bool takeRequest(QByteArray &buffer, FakeRequest &out)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // The value() calls give empty text for missing pieces, so a short request line cannot index
    // out of range.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    FakeRequest req;
    req.method = requestLine.value(0);
    req.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Names are stored in lower case to match the lookup in header(). A repeated header keeps
        // its last value, because insert() replaces.
        if (colon > 0)
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // The buffer stays untouched until the request is complete, so a call that returns false can
    // be repeated from the start once more bytes are in.
    qsizetype pos = headerEnd + 4;
    if (req.headers.value("transfer-encoding").toLower() == "chunked") {
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qsizetype size = buffer.mid(pos, lineEnd - pos).trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            // The data and its closing line break must both be there. For "5\r\nhello\r\n" the
            // line end is at pos + 1, the data starts at pos + 3 and the next size line at pos +
            // 10.
            if (buffer.size() < lineEnd + 2 + size + 2)
                return false;
            if (size == 0) {
                // The last chunk has no data, so four bytes cover the break after the zero and the
                // empty line that ends the body.
                pos = lineEnd + 4;
                break;
            }
            body += buffer.mid(lineEnd + 2, size);
            pos = lineEnd + 2 + size + 2;
        }
        req.body = body;
    } else {
        // Without the header the length comes out as 0, so a plain GET is complete at its blank
        // line.
        const qsizetype length = req.headers.value("content-length").toLongLong();
        if (buffer.size() < pos + length)
            return false;
        req.body = buffer.mid(pos, length);
        pos += length;
    }
    // Only this request is removed; what remains is the beginning of the next one on the same
    // connection.
    buffer.remove(0, pos);
    // The host is there only to let QUrl split the target into path and query.
    const QUrl url(QString::fromLatin1("http://host") + QString::fromLatin1(req.target));
    req.path = url.path(QUrl::FullyDecoded);
    req.query = QUrlQuery(url);
    out = req;
    return true;
}

} // namespace

namespace {

// The value of `key` in a header such as
// `form-data; name="file"; filename="a.docx"`, quotes removed. Null when
// absent.
QString headerParameter(const QByteArray &header, const QByteArray &key)
{
    const QList<QByteArray> pieces = header.split(';');
    for (const QByteArray &piece : pieces) {
        const QByteArray trimmed = piece.trimmed();
        const qsizetype eq = trimmed.indexOf('=');
        // Pieces without a name before the equals sign, such as the leading form-data, are passed
        // over.
        if (eq <= 0 || trimmed.left(eq).trimmed().toLower() != key)
            continue;
        QByteArray value = trimmed.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        value.replace("%22", "\"").replace("%0D", "\r").replace("%0A", "\n");
        return QString::fromUtf8(value);
    }
    return QString();
}

} // namespace

QList<FormPart> FakeRequest::formParts() const
{
    const QByteArray type = header("content-type");
    if (!type.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    const QString boundaryText = headerParameter(type, "boundary");
    if (boundaryText.isEmpty())
        return {};
    const QByteArray delimiter = "--" + boundaryText.toUtf8();

    QList<FormPart> parts;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return {};
    at += delimiter.size();
    // At the top of each round `at` stands just behind a delimiter: two dashes there end the body,
    // a line break opens another part, and anything else makes the body malformed.
    while (true) {
        if (body.mid(at, 2) == "--")
            return parts; // the closing delimiter
        if (body.mid(at, 2) != "\r\n")
            return {};
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return {};
        FormPart part;
        const QList<QByteArray> lines = body.mid(at, headersEnd - at).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name");
                part.fileName = headerParameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        if (part.name.isNull())
            return {};
        const qsizetype dataStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, not to the data. A part
        // holding "a\r\n" is followed by "\r\n" and the delimiter, so the match is at offset 3 and
        // the part keeps its own line break.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return {};
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Steps over that line break and the delimiter, which restores the position the loop
        // expects.
        at = next + 2 + delimiter.size();
    }
}

std::optional<FormPart> FakeRequest::formPart(const QString &name) const
{
    for (const FormPart &part : formParts()) {
        if (part.name == name)
            return part;
    }
    return std::nullopt;
}

QJsonValue FakeRequest::json() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Undefined keeps a failed parse apart from a JSON null inside a valid body.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

// --- FakeResponder -------------------------------------------------------

bool FakeResponder::isOpen() const
{
    // A default-built responder has no connection record, and a kept one may outlive its socket;
    // both count as closed.
    return m_conn && m_conn->socket && m_conn->socket->state() == QAbstractSocket::ConnectedState;
}

bool FakeResponder::answered() const
{
    // Starting a stream does not set this flag; endStream() does.
    return m_done && *m_done;
}

void FakeResponder::send(int status, const QByteArray &body, const QByteArray &contentType,
                         const QList<QPair<QByteArray, QByteArray>> &headers)
{
    // Copies share one flag, so a second answer to the same request is dropped, whichever copy
    // sends it.
    if (!isOpen() || answered())
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // A 204 answer has no body: the type is left out, the length is 0 and the given bytes are not
    // written. On a kept-alive connection the client would take such bytes for the start of the
    // next answer.
    if (!contentType.isEmpty() && status != 204)
        out += "Content-Type: " + contentType + "\r\n";
    for (const auto &h : headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(status == 204 ? 0 : body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    if (status != 204)
        out += body;
    m_conn->socket->write(out);
    m_conn->socket->flush();
    *m_done = true;
    // When a handler answers inside dispatch(), the read loop sees this flag on return and carries
    // on; the queued signal below covers answers given later.
    m_conn->busy = false;
    // A request that waited behind this one may now be parsed.
    QMetaObject::invokeMethod(m_conn->socket, "readyRead", Qt::QueuedConnection);
}

void FakeResponder::sendJson(const QJsonValue &json, int status)
{
    // QJsonDocument holds only an object or an array, so any other value is wrapped in an array
    // and the brackets are cut off: 42 becomes [42] and is sent as 42.
    QByteArray body;
    if (json.isObject())
        body = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    else if (json.isArray())
        body = QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    else
        body = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    send(status, body);
}

void FakeResponder::sendEnvelope(const QJsonValue &data, int code, const QString &message, int status)
{
    // The code in the body is independent of the HTTP status: code 401 with the default status
    // still travels in a 200 response. The timestamp is real system time and does not follow a
    // FakeClock.
    QJsonObject envelope{{QStringLiteral("code"), code},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("data"), data},
                         {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()}};
    sendJson(envelope, status);
}

void FakeResponder::startStream(int status, const QByteArray &contentType)
{
    if (!isOpen() || answered())
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The length is unknown at this point, so the body is chunked and ends with endStream(). The
    // connection stays busy until then, which keeps later requests waiting.
    out += "Cache-Control: no-cache\r\nTransfer-Encoding: chunked\r\nConnection: keep-alive\r\n\r\n";
    m_conn->socket->write(out);
    m_conn->socket->flush();
    m_conn->streaming = true;
}

void FakeResponder::writeChunk(const QByteArray &bytes)
{
    // A chunk of size zero marks the end of a chunked body, so empty input must not be written.
    if (!isOpen() || !m_conn->streaming || bytes.isEmpty())
        return;
    // The size goes out in hexadecimal: 26 bytes are announced as "1a".
    m_conn->socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
    m_conn->socket->flush();
}

void FakeResponder::sendEvent(const QByteArray &event, const QByteArray &data, const QByteArray &id)
{
    QByteArray text;
    if (!id.isEmpty())
        text += "id: " + id + '\n';
    if (!event.isEmpty())
        text += "event: " + event + '\n';
    // Each line needs its own data field, or the client would read the second line as a field of
    // its own. "a\nb" becomes two data lines, which the client joins again; the empty line added
    // below ends the event.
    for (const QByteArray &line : data.split('\n'))
        text += "data: " + line + '\n';
    writeChunk(text + '\n');
}

void FakeResponder::endStream()
{
    if (!isOpen() || !m_conn->streaming)
        return;
    m_conn->socket->write("0\r\n\r\n");
    m_conn->socket->flush();
    m_conn->streaming = false;
    m_conn->busy = false;
    *m_done = true;
}

void FakeResponder::drop()
{
    // Marked before abort(), which can run the disconnected handlers within the call, so copies of
    // this responder already count as answered there. A default-built responder has no flag to
    // set.
    if (m_done)
        *m_done = true;
    if (m_conn && m_conn->socket)
        m_conn->socket->abort();
}

// --- FakeUpgrade ---------------------------------------------------------

QTcpSocket *FakeUpgrade::take()
{
    if (m_taken || !m_take)
        return nullptr;
    QTcpSocket *socket = m_take();
    // Only a real socket counts as taken. If the connection is already gone, the result is null
    // and the request remains untaken.
    m_taken = socket != nullptr;
    return socket;
}

// --- FakeServer ----------------------------------------------------------

FakeServer::FakeServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
}

FakeServer::~FakeServer()
{
    dropAll();
}

bool FakeServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 FakeServer::port() const
{
    // The port is 0 until listen() has succeeded, so baseUrl() and url() are useful only after
    // that.
    return m_server.serverPort();
}

QString FakeServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    // The method text is compared as it stands, so "*" and "GET" on one path are two separate
    // routes.
    m_routes.removeIf([&](const Route &r) { return !r.prefix && r.method == method && r.path == path; });
    // Exact routes go to the front and prefix routes to the back. Since dispatch() takes the first
    // match, an exact route wins over a prefix whatever the order of registration, and of two
    // matching exact routes the later one wins.
    m_routes.prepend(Route{method, path, false, std::move(handler)});
}

void FakeServer::onPrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    m_routes.removeIf([&](const Route &r) { return r.prefix && r.method == method && r.path == prefix; });
    // Among overlapping prefixes the earlier registration wins: "/a" registered before "/a/b" also
    // gets the requests for "/a/b". Registering a prefix again moves it to the end.
    m_routes.append(Route{method, prefix, true, std::move(handler)});
}

void FakeServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeServer::onUpgrade(const QString &path, UpgradeHandler handler)
{
    m_upgrades.insert(path, std::move(handler));
}

void FakeServer::replyJson(const QByteArray &method, const QString &path, const QJsonValue &json, int status)
{
    on(method, path, [json, status](const FakeRequest &, FakeResponder r) { r.sendJson(json, status); });
}

void FakeServer::replyEnvelope(const QByteArray &method, const QString &path, const QJsonValue &data, int code,
                               const QString &message)
{
    on(method, path, [=](const FakeRequest &, FakeResponder r) { r.sendEnvelope(data, code, message); });
}

void FakeServer::replyStatus(const QByteArray &method, const QString &path, int status, const QByteArray &body)
{
    on(method, path, [=](const FakeRequest &, FakeResponder r) { r.send(status, body); });
}

void FakeServer::stall(const QByteArray &method, const QString &path)
{
    // The kept responder leaves its connection busy, so requests that follow on the same
    // connection wait too. A test can still answer later through held().
    on(method, path, [this](const FakeRequest &, FakeResponder r) { m_held.append(r); });
}

void FakeServer::dropOn(const QByteArray &method, const QString &path)
{
    on(method, path, [](const FakeRequest &, FakeResponder r) { r.drop(); });
}

QList<FakeRequest> FakeServer::requestsTo(const QString &path) const
{
    QList<FakeRequest> out;
    for (const FakeRequest &r : m_requests)
        if (r.path == path)
            out << r;
    return out;
}

bool FakeServer::waitForRequests(int count, int safetyMs)
{
    QDeadlineTimer deadline(safetyMs);
    // Requests recorded before the call count as well; clearRequests() starts the count again from
    // zero.
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return m_requests.size() >= count;
}

void FakeServer::dropAll()
{
    for (const auto &conn : std::as_const(m_connections))
        if (conn->socket)
            conn->socket->abort();
    m_connections.clear();
}

void FakeServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto conn = std::make_shared<Connection>();
        conn->socket = socket;
        m_connections.append(conn);
        // The slots hold the record weakly, so they do not keep it alive once the list and the
        // responders have let it go.
        std::weak_ptr<Connection> weak = conn;
        connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            auto c = weak.lock();
            if (!c || !c->socket)
                return;
            // Asked only while nothing has been read, since a taken socket must still hold its
            // whole handshake. NeedMore also returns here, leaving the bytes on the socket until
            // the next readyRead; after Taken the record has no socket left to read.
            if (!c->upgradeChecked && c->buffer.isEmpty() && !m_upgrades.isEmpty()
                && offerUpgrade(c) != UpgradeOffer::NotOne)
                return;
            c->buffer += c->socket->readAll();
            // Requests sent back to back are handled one at a time. If the handler does not answer
            // at once, the loop stops and the rest waits in the buffer.
            while (!c->busy) {
                FakeRequest req;
                if (!takeRequest(c->buffer, req))
                    break;
                // Set before dispatch(), because a handler may answer within the call and clear
                // it; set afterwards, it would block the connection for good.
                c->busy = true;
                dispatch(c, std::move(req));
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
            if (auto c = weak.lock()) {
                m_connections.removeOne(c);
                // This runs inside a signal from that same socket, so it must not be deleted on
                // the spot.
                if (c->socket)
                    c->socket->deleteLater();
            }
        });
    }
}

FakeServer::UpgradeOffer FakeServer::offerUpgrade(const std::shared_ptr<Connection> &conn)
{
    // The head is only peeked at: a taken socket keeps the request unread.
    constexpr qsizetype kMaxHead = 64 * 1024;
    QTcpSocket *socket = conn->socket;
    QByteArray head = socket->peek(std::min<qint64>(socket->bytesAvailable(), kMaxHead));
    // Waits for the blank line only up to 64 KiB. Beyond that takeRequest() finds no complete
    // head, and ordinary reading takes over.
    if (!head.contains("\r\n\r\n") && head.size() < kMaxHead)
        return UpgradeOffer::NeedMore;
    // The question is settled once per connection; later readyRead signals go straight to ordinary
    // reading.
    conn->upgradeChecked = true;
    FakeRequest request;
    // `head` is a copy, so cutting the request out of it leaves the bytes on the socket. A request
    // whose body has not fully arrived counts as NotOne.
    if (!takeRequest(head, request))
        return UpgradeOffer::NotOne;
    // Connection may list several values, such as "keep-alive, Upgrade", hence the search within
    // the text.
    const bool asks =
        !request.header("upgrade").isEmpty() && request.header("connection").toLower().contains("upgrade");
    const auto route = m_upgrades.constFind(request.path);
    if (!asks || route == m_upgrades.constEnd())
        return UpgradeOffer::NotOne;
    FakeUpgrade upgrade;
    upgrade.m_request = request;
    std::weak_ptr<Connection> weak = conn;
    upgrade.m_take = [this, weak]() -> QTcpSocket * {
        const auto c = weak.lock();
        if (!c || !c->socket)
            return nullptr;
        QTcpSocket *taken = c->socket;
        // Disconnecting keeps later bytes and the eventual close from reaching this server. With
        // the pointer in the record cleared below, the server also no longer finds the socket to
        // read or abort it.
        taken->disconnect(this);
        m_connections.removeOne(c);
        c->socket = nullptr;
        return taken;
    };
    const UpgradeHandler handler = *route; // the handler may register others
    handler(upgrade);
    // An untaken request is not recorded here, because dispatch() does that once it has been read;
    // otherwise it would be counted twice.
    if (!upgrade.taken())
        return UpgradeOffer::NotOne;
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    return UpgradeOffer::Taken;
}

void FakeServer::dispatch(const std::shared_ptr<Connection> &conn, FakeRequest request)
{
    // Recorded before a handler runs, so stalled and dropped requests count too.
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    FakeResponder responder;
    responder.m_conn = conn;
    // Each request gets its own flag, so a responder that has already answered stays spent when
    // the next request arrives on the same connection.
    responder.m_done = std::make_shared<bool>(false);
    for (const Route &route : std::as_const(m_routes)) {
        const bool methodOk = route.method == "*" || route.method == request.method;
        const bool pathOk = route.prefix ? request.path.startsWith(route.path) : request.path == route.path;
        if (methodOk && pathOk) {
            route.handler(request, responder);
            return;
        }
    }
    if (m_fallback) {
        m_fallback(request, responder);
        return;
    }
    responder.send(404, R"({"code":404,"message":"not found"})");
}

} // namespace bm::test
