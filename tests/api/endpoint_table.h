#pragma once

// One table per endpoint class: each row makes one call against the fake
// server and checks the request as it went out (method, path and query as
// sent, body bytes in their key order) and what the answer's data became.

#include "api/api_client.h"
#include "support/fake_server.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>

namespace bm::test {

// Runs the call and describes the data it gave.
using EndpointCall = std::function<QString()>;

} // namespace bm::test

// Declared before any use as a table column: a later declaration comes after
// the type's id has been instantiated, which some build types reject.
Q_DECLARE_METATYPE(bm::test::EndpointCall)

namespace bm::test {

inline QString describe(const QJsonValue &v)
{
    return QString::fromUtf8(jsonValueText(v));
}
inline QString describe(const QJsonObject &v)
{
    return describe(QJsonValue(v));
}
inline QString describe(const QJsonArray &v)
{
    return describe(QJsonValue(v));
}
inline QString describe(qint64 v)
{
    return QString::number(v);
}
inline QString describe(const QString &v)
{
    return v;
}
template<class T>
QString describe(const QList<T> &list)
{
    QStringList parts;
    for (const T &item : list)
        parts << describe(item);
    return u'[' + parts.join(u',') + u']';
}

// Records are described by the test files (in namespace bm, found by
// argument-dependent lookup).
template<class T>
QString describe(const ApiResponse<T> &response)
{
    if (!response.data)
        return QStringLiteral("none");
    return describe(*response.data);
}

// Wraps `start` (a callable returning the endpoint's task) as a row's call.
template<class F>
EndpointCall call(F start)
{
    return [start]() -> QString { return describe(bm::test::waitFor(start())); };
}

// Any JSON value from its text; an empty text stands for a missing "data".
inline QJsonValue replyData(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson('[' + text + ']').array().at(0);
}

// Columns of an endpoint table. `target` is the path and query exactly as
// sent; `body` the bytes sent (empty: none); `reply` the envelope's data
// as JSON text (empty: no "data" key); `parsed` the description of the
// response's data, or "ParseError" when the answer must fail the call.
inline void addEndpointColumns()
{
    QTest::addColumn<EndpointCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("parsed");
}

// One row: a request with a body, or (the second form) one without.
inline void endpointRow(const char *name, const EndpointCall &call, const char *method, const QByteArray &target,
                        const QByteArray &body, const QByteArray &reply, const char *parsed)
{
    QTest::newRow(name) << call << QByteArray(method) << target << body << reply << QString::fromUtf8(parsed);
}
inline void endpointRow(const char *name, const EndpointCall &call, const char *method, const QByteArray &target,
                        const QByteArray &reply, const char *parsed)
{
    endpointRow(name, call, method, target, QByteArray(), reply, parsed);
}

// The parts of a multipart/form-data body as sent: each part's raw headers
// and data (the fake server's own FormPart reads them into fields).
struct RawFormPart {
    QByteArray headers;
    QByteArray data;

    // A quoted parameter of the Content-Disposition header ("name",
    // "filename"); empty when absent.
    QByteArray disposition(const QByteArray &key) const
    {
        const QByteArray marker = "; " + key + "=\"";
        const qsizetype at = headers.indexOf(marker);
        if (at < 0)
            return {};
        const qsizetype from = at + marker.size();
        return headers.mid(from, headers.indexOf('"', from) - from);
    }
    QByteArray contentType() const
    {
        for (const QByteArray &line : headers.split('\n')) {
            if (line.toLower().startsWith("content-type:"))
                return line.mid(13).trimmed();
        }
        return {};
    }
};
inline QList<RawFormPart> rawFormParts(const FakeRequest &request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QList<RawFormPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        const qsizetype end = request.body.indexOf("\r\n" + delimiter, pos);
        if (end < 0)
            break;
        const QByteArray part = request.body.mid(pos, end - pos);
        const qsizetype split = part.indexOf("\r\n\r\n");
        parts.append({part.left(split), part.mid(split + 4)});
        pos = end + 2;
    }
    return parts;
}

// The body as a table cell: the bytes sent, or for a multipart form
// "<name>|<file name>|<media type>|<size>" per part, joined by ";".
inline QByteArray bodyCell(const FakeRequest &request)
{
    if (!request.header("Content-Type").startsWith("multipart/form-data"))
        return request.body;
    QList<QByteArray> cells;
    for (const RawFormPart &part : rawFormParts(request))
        cells << part.disposition("name") + '|' + part.disposition("filename") + '|' + part.contentType() + '|'
                + QByteArray::number(part.data.size());
    return cells.join(';');
}

// Runs the current row: `data` becomes the envelope's data that `server`
// answers with, then the request that went out and the parse are checked.
inline void runEndpointRow(FakeServer &server, QJsonValue &data)
{
    QFETCH(EndpointCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, reply);
    QFETCH(QString, parsed);
    server.clearRequests();
    data = replyData(reply);
    QString got;
    try {
        got = call();
    } catch (const ParseError &) {
        got = QStringLiteral("ParseError");
    }
    QCOMPARE(server.requests().size(), 1);
    const FakeRequest request = server.last();
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    QCOMPARE(bodyCell(request), body);
    if (!body.isEmpty() && !request.header("Content-Type").startsWith("multipart/form-data"))
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(got, parsed);
}

// A fake server that answers every request with an envelope around the
// current row's data, with the client pointed at it.
class EndpointFixture
{
public:
    EndpointFixture()
    {
        QVERIFY(m_server.listen());
        qputenv("BM_API_BASE", m_server.url(QStringLiteral("/api")).toUtf8());
        ApiClient::init();
        m_server.setFallback([this](const FakeRequest &, FakeResponder r) { r.sendEnvelope(m_data); });
    }
    ~EndpointFixture() { qunsetenv("BM_API_BASE"); }

    FakeServer &server() { return m_server; }

    void runRow() { runEndpointRow(m_server, m_data); }

private:
    FakeServer m_server;
    QJsonValue m_data;
};

// The same with user 7 signed in (token "tok-7"): every row's request must
// also carry that bearer. answerWith() sets the data of answers outside a
// table.
class SignedInEndpointFixture
{
public:
    static constexpr const char *bearer = "Bearer tok-7";

    SignedInEndpointFixture()
    {
        m_session.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        m_session.api.setFallback([this](const FakeRequest &, FakeResponder r) { r.sendEnvelope(m_data); });
    }

    FakeServer &server() { return m_session.api; }
    void answerWith(const QByteArray &reply) { m_data = replyData(reply); }

    void runRow()
    {
        runEndpointRow(m_session.api, m_data);
        QCOMPARE(m_session.api.last().header("Authorization"), QByteArray(bearer));
    }

private:
    SessionEnv m_session;
    QJsonValue m_data;
};

} // namespace bm::test
