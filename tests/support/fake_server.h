#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace bm::test {

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    QString fileName; // null for a plain field
    QByteArray contentType;
    QByteArray data;

    bool isFile() const { return !fileName.isNull(); }
};

// One request as the fake server received it.
struct FakeRequest {
    QByteArray method;
    QString path;      // decoded path without the query
    QByteArray target; // the request target as sent
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonValue json() const; // the body parsed (undefined when not JSON)
    // The parts of a multipart/form-data body in order; empty when the body
    // is not one or is malformed (no boundary, a part without a name, no
    // closing delimiter).
    QList<FormPart> formParts() const;
    // The first part named `name`, or none.
    std::optional<FormPart> formPart(const QString &name) const;
};

struct Connection;

// A request that asks to switch protocols ("Upgrade" and "Connection:
// upgrade" headers), offered to the handler registered for its path before
// the server reads it from its socket.
class FakeUpgrade
{
public:
    const FakeRequest &request() const { return m_request; }
    // Takes the connection away from the server: from here on the server
    // neither reads, answers nor closes it, and the request's bytes are still
    // unread on the socket (a QWebSocketServer reads the handshake itself).
    // The socket stays a child of the server's listener until its new owner
    // reparents it. Not taken, the request is answered like any other.
    QTcpSocket *take();
    bool taken() const { return m_taken; }

private:
    friend class FakeServer;
    FakeRequest m_request;
    std::function<QTcpSocket *()> m_take;
    bool m_taken = false;
};

// The answer to one request. Copies share the same answer; a handler may
// keep one and answer later, stream, or drop the connection.
class FakeResponder
{
public:
    FakeResponder() = default;

    void send(int status, const QByteArray &body, const QByteArray &contentType = "application/json",
              const QList<QPair<QByteArray, QByteArray>> &headers = {});
    void sendJson(const QJsonValue &json, int status = 200);
    // {"code":code,"message":message,"data":data,"timestamp":...}
    void sendEnvelope(const QJsonValue &data, int code = 200, const QString &message = QStringLiteral("success"),
                      int status = 200);

    // Starts a chunked answer; each writeChunk() goes out as its own chunk.
    void startStream(int status = 200, const QByteArray &contentType = "text/event-stream");
    void writeChunk(const QByteArray &bytes);
    // One server-sent event (with an id line when `id` is not empty).
    void sendEvent(const QByteArray &event, const QByteArray &data, const QByteArray &id = {});
    void endStream();

    // Closes the connection at once, mid-answer or before it.
    void drop();

    bool isOpen() const;
    bool answered() const;

private:
    friend class FakeServer;
    std::shared_ptr<Connection> m_conn;
    std::shared_ptr<bool> m_done;
};

// A small HTTP/1.1 server on 127.0.0.1 for tests (port chosen by the
// system unless one is given). It records every request, answers through handlers registered by
// method and path, and answers 404 to anything else.
class FakeServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const FakeRequest &, FakeResponder)>;

    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    // Listens on 127.0.0.1 only; port 0 lets the system choose.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString url(const QString &path) const { return baseUrl() + path; }

    // `method` "*" matches any method. A later registration for the same
    // method and path replaces the earlier one.
    void on(const QByteArray &method, const QString &path, Handler handler);
    // Handles every path that starts with `prefix`.
    void onPrefix(const QByteArray &method, const QString &prefix, Handler handler);
    void setFallback(Handler handler);
    // Offers the first request of a connection to `handler` when it asks for
    // an upgrade on exactly `path`. Other requests are served as before.
    using UpgradeHandler = std::function<void(FakeUpgrade &)>;
    void onUpgrade(const QString &path, UpgradeHandler handler);

    // Canned answers.
    void replyJson(const QByteArray &method, const QString &path, const QJsonValue &json, int status = 200);
    void replyEnvelope(const QByteArray &method, const QString &path, const QJsonValue &data, int code = 200,
                       const QString &message = QStringLiteral("success"));
    void replyStatus(const QByteArray &method, const QString &path, int status, const QByteArray &body = {});
    // Never answers; the responders are kept (see held()).
    void stall(const QByteArray &method, const QString &path);
    // Closes the connection as soon as the request arrived.
    void dropOn(const QByteArray &method, const QString &path);

    QList<FakeResponder> held() const { return m_held; }
    QList<FakeRequest> requests() const { return m_requests; }
    QList<FakeRequest> requestsTo(const QString &path) const;
    int countTo(const QString &path) const { return int(requestsTo(path).size()); }
    FakeRequest last() const { return m_requests.isEmpty() ? FakeRequest{} : m_requests.last(); }
    void clearRequests() { m_requests.clear(); }

    // Runs the event loop until `count` requests in all have arrived (a
    // safety limit in real time only guards against a hung test).
    bool waitForRequests(int count, int safetyMs = 10000);

    // Closes every open connection.
    void dropAll();

Q_SIGNALS:
    void requestReceived(const bm::test::FakeRequest &request);

private:
    void onNewConnection();
    void dispatch(const std::shared_ptr<Connection> &conn, FakeRequest request);
    enum class UpgradeOffer { NotOne, NeedMore, Taken };
    UpgradeOffer offerUpgrade(const std::shared_ptr<Connection> &conn);

    struct Route {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
    };
    QTcpServer m_server;
    QList<Route> m_routes;
    Handler m_fallback;
    QHash<QString, UpgradeHandler> m_upgrades;
    QList<FakeRequest> m_requests;
    QList<FakeResponder> m_held;
    QList<std::shared_ptr<Connection>> m_connections;
};

} // namespace bm::test
