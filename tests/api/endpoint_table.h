#pragma once

// One table per endpoint class: each row makes one call against the fake
// server and checks the request as it went out (method, path and query as
// sent, body bytes in their key order) and what the answer's data became.

#include "api/api_client.h"
#include "support/fake_server.h"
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

    void runRow()
    {
        QFETCH(EndpointCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QFETCH(QString, parsed);
        m_server.clearRequests();
        m_data = replyData(reply);
        QString got;
        try {
            got = call();
        } catch (const ParseError &) {
            got = QStringLiteral("ParseError");
        }
        QCOMPARE(m_server.requests().size(), 1);
        const FakeRequest request = m_server.last();
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, target);
        QCOMPARE(request.body, body);
        if (!body.isEmpty())
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(got, parsed);
    }

private:
    FakeServer m_server;
    QJsonValue m_data;
};

} // namespace bm::test

Q_DECLARE_METATYPE(bm::test::EndpointCall)
