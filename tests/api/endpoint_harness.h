#pragma once

// Shared by the endpoint tests of the assistant, quota, billing, course,
// course-file and upload areas: a signed-in session against a fake API host
// and a table runner that checks each method's request and the parse of its
// answer.

#include "api/api_client.h"
#include "support/fake_server.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <functional>
#include <type_traits>

namespace bm::test {

inline const QByteArray kBearer = "Bearer tok-7";

// A signed-in account (user 7, token "tok-7") whose shared client talks to
// `api`. Every request is answered with an envelope holding the data set by
// answerWith() unless a test registers its own handler.
class EndpointHarness
{
public:
    EndpointHarness()
    {
        m_session.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        api.setFallback([this](const FakeRequest &, FakeResponder r) { r.sendEnvelope(m_data); });
    }

    // `json` is the text of the envelope's data; empty leaves "data" out.
    void answerWith(const QByteArray &json)
    {
        m_data = json.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                : QJsonDocument::fromJson('[' + json + ']').array().at(0);
    }

private:
    SessionEnv m_session;
    QJsonValue m_data = QJsonValue::Undefined;

public:
    FakeServer &api = m_session.api;
};

// Compact JSON text for table cells.
inline QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(jsonValueText(value));
}
inline QString jsonText(const QJsonObject &value)
{
    return jsonText(QJsonValue(value));
}
inline QString jsonText(const QJsonArray &value)
{
    return jsonText(QJsonValue(value));
}
inline QString jsonText(const QList<QJsonObject> &maps)
{
    QJsonArray array;
    for (const QJsonObject &map : maps)
        array.append(map);
    return jsonText(array);
}

// What an endpoint's answer became, as text: "none" when `data` stayed
// empty; otherwise summary() of the data. summary() overloads for records
// live beside their tests (found by argument lookup).
inline QString summary(const QJsonValue &v) { return jsonText(v); }
inline QString summary(const QJsonObject &v) { return jsonText(v); }
inline QString summary(const QJsonArray &v) { return jsonText(v); }
inline QString summary(const QList<QJsonObject> &v) { return jsonText(v); }
inline QString summary(const QStringList &v) { return v.join(QLatin1Char('|')); }
inline QString summary(const QString &v) { return v; }

template<class Api>
using EndpointCall = std::function<QCoro::Task<QString>(Api &)>;

// A table cell that calls `method` with `args` and summarises its answer.
template<class Api, class T, class... Params, class... Args>
EndpointCall<Api> call(QCoro::Task<ApiResponse<T>> (Api::*method)(Params...), Args... args)
{
    return [=](Api &api) -> QCoro::Task<QString> {
        const ApiResponse<T> response = co_await (api.*method)(args...);
        if (!response.data)
            co_return QStringLiteral("none");
        co_return summary(*response.data);
    };
}

// One part of a multipart body as the server received it.
struct ReceivedPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};

inline QList<ReceivedPart> multipartParts(const FakeRequest &request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<ReceivedPart> parts;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        if (request.body.mid(start, 2) == "--")
            break;
        const qsizetype next = request.body.indexOf(delimiter, start);
        if (next < 0)
            break;
        const QByteArray chunk = request.body.mid(start + 2, next - start - 4);  // CRLF after, CRLF before
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        ReceivedPart part;
        for (const QByteArray &line : chunk.left(split).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-type:"))
                part.contentType = header.mid(13).trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                const auto quoted = [&header](const QByteArray &key) {
                    const qsizetype k = header.indexOf(key + "=\"");
                    if (k < 0)
                        return QByteArray();
                    const qsizetype from = k + key.size() + 2;
                    return header.mid(from, header.indexOf('"', from) - from);
                };
                part.name = quoted("name");
                part.fileName = quoted("filename");
            }
        }
        part.data = chunk.mid(split + 4);
        parts << part;
        pos = next;
    }
    return parts;
}

// The body as a table cell: the JSON text as sent, or for a multipart form
// "file|<name>|<media type>|<size>" per part.
inline QByteArray bodyText(const FakeRequest &request)
{
    if (!request.header("Content-Type").startsWith("multipart/form-data"))
        return request.body;
    QList<QByteArray> parts;
    for (const ReceivedPart &p : multipartParts(request))
        parts << p.name + '|' + p.fileName + '|' + p.contentType + '|' + QByteArray::number(p.data.size());
    return parts.join(';');
}

// The columns of an endpoint table: the call, the request it must send
// (verb, path under the host, encoded query, body as bodyText gives it), the
// answer's data (JSON text; empty leaves it out) and what the call returns
// (summary, or "error" when it must fail).
template<class Api>
void addEndpointColumns()
{
    QTest::addColumn<EndpointCall<Api>>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("result");
}

// Runs the current row against `harness` with a fresh `Api`.
template<class Api>
void runEndpointRow(EndpointHarness &harness)
{
    QFETCH(EndpointCall<Api>, call);
    QFETCH(QByteArray, data);
    QFETCH(QString, result);
    harness.answerWith(data);
    harness.api.clearRequests();
    QString got;
    try {
        if constexpr (std::is_constructible_v<Api, ApiClient &>) {
            Api api(ApiClient::shared());
            got = bm::test::waitFor(call(api));
        } else {
            got = bm::test::waitFor(call(Api::instance()));
        }
    } catch (const ParseError &) {
        got = QStringLiteral("error");
    }
    QCOMPARE(harness.api.requests().size(), 1);
    const FakeRequest request = harness.api.last();
    QTEST(request.method, "verb");
    QTEST(request.path, "path");
    QTEST(request.query.toString(QUrl::FullyEncoded), "query");
    QTEST(bodyText(request), "body");
    QCOMPARE(request.header("Authorization"), kBearer);
    QCOMPARE(got, result);
}

} // namespace bm::test
