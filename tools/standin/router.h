#pragma once

// Routing of the stand-in's API. Each server area is one .cpp file that
// registers its routes with a file-level `Area`:
//
//   namespace {
//   Reply quota(Call &call) { return Reply::ok(...); }
//   void setup(Router &router)
//   {
//       router.add("GET", QStringLiteral("/quota"), Access::SignedIn, quota);
//   }
//   const Area area("quota", setup);
//   } // namespace
//
// Paths are relative to "/api"; "{name}" matches one path segment (read it
// with Call::idParam or Call::params). A handler answers with a Reply, or
// throws a Refusal from anywhere (the body and query helpers below do) to
// answer at once.

#include "store.h"
#include "support/fake_server.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bm::standin {

// One answer: the HTTP status and the envelope {code, message, data}.
struct Reply {
    int status = 200;
    int code = 200;
    QString message = QStringLiteral("success");
    QJsonValue data = QJsonValue::Null;
    // A raw answer (a file) in place of the envelope.
    std::optional<QByteArray> rawBody;
    QByteArray contentType;
    // Extra headers of a raw answer.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Answered this many milliseconds later (a slow service).
    int delayMs = 0;

    static Reply ok(const QJsonValue &data = QJsonValue::Null, const QString &message = QStringLiteral("success"));
    // A business refusal: HTTP 200 with another code and the reason.
    static Reply refuse(int code, const QString &message);
    // An HTTP error whose envelope carries the same code and the reason.
    static Reply error(int status, const QString &message);
    // A file's bytes, answered as they are.
    static Reply bytes(const QByteArray &body, const QByteArray &contentType);
};

// Thrown to answer at once.
struct Refusal {
    Reply reply;
};

enum class Access {
    Public,   // anyone
    SignedIn, // a live access token
    Admin,    // a live access token of an administrator
};

// One request on its way through a handler.
class Call
{
public:
    Call(const test::FakeRequest &request, Store &store)
        : request(request)
        , store(store)
    {
    }

    const test::FakeRequest &request;
    Store &store;
    QHash<QString, QString> params; // the "{name}" segments of the route
    Account *account = nullptr;     // the signed-in account (not for Public routes)

    Account &me() const { return *account; }
    // The body as a JSON object; 400 when it is not one.
    QJsonObject body() const;
    // A "{name}" segment as a positive id; 404 otherwise.
    qint64 idParam(const QString &name) const;
    // A query value; none when absent.
    std::optional<QString> query(const QString &key) const;
    // A query value as an integer; 400 when absent or not one.
    qint64 queryInt(const QString &key) const;
};

// Readers for request bodies: 400 with a Chinese message when a key is
// missing or of the wrong kind.
QString reqText(const QJsonObject &body, const QString &key);
std::optional<QString> optText(const QJsonObject &body, const QString &key);
// An integer in JSON (no fraction, within the exact range of a double).
bool isJsonInteger(const QJsonValue &value);

using Handler = std::function<Reply(Call &)>;
// A route that answers by itself (a stream): it keeps the responder and
// writes to it for as long as it likes. Authorisation is the handler's own.
using StreamHandler = std::function<void(Call &, test::FakeResponder)>;

class Router
{
public:
    void add(const QByteArray &method, const QString &pattern, Access access, Handler handler);
    void addStream(const QByteArray &method, const QString &pattern, StreamHandler handler);
    // Hands a request for a streaming route to its handler; false when no
    // streaming route matches.
    bool dispatchStream(const test::FakeRequest &request, Store &store, test::FakeResponder responder) const;
    // Answers one request to "/api/…".
    Reply dispatch(const test::FakeRequest &request, Store &store) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Access access;
        Handler handler;
    };
    static bool match(const Route &route, const QStringList &segments, QHash<QString, QString> &params);
    static Account *authorise(Access access, const test::FakeRequest &request, Store &store);

    QList<Route> m_routes;
    struct StreamRoute {
        QByteArray method;
        QStringList segments;
        StreamHandler handler;
    };
    QList<StreamRoute> m_streams;
};

using AreaSetup = void (*)(Router &);

// One server area; constructing it at file level registers its routes.
class Area
{
public:
    Area(const char *name, AreaSetup setup);
    // Registers the routes of every area.
    static void setupAll(Router &router);
};

} // namespace bm::standin
