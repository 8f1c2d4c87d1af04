/*
 * Checks the HTTP server that stands in for the real one in other tests, by sending it requests
 * with a real QNetworkAccessManager. A test starts the server with listen(), registers an answer
 * for a method and path, sends a request and then looks at both ends: the reply the client got and
 * the request the server recorded. Answers may be immediate, sent later through a kept
 * FakeResponder, streamed, withheld or cut off. finish() runs the event loop until the reply is
 * complete.
 */
#include "support/fake_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using bm::test::FakeRequest;
using bm::test::FakeResponder;
using bm::test::FakeServer;

class TestFakeServer : public QObject
{
    Q_OBJECT

    static void finish(QNetworkReply *reply)
    {
        // A reply that has already finished will not emit the signal again, so waiting for it
        // would use up the 5 seconds and fail.
        if (!reply->isFinished())
            QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(5000));
    }

private Q_SLOTS:
    void recordsRequestsAndAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("204") << 204;
        QTest::newRow("500") << 500;
    }
    void recordsRequestsAndAnswers()
    {
        QFETCH(int, status);
        FakeServer server;
        QVERIFY(server.listen());
        server.replyStatus("POST", QStringLiteral("/api/items"), status, R"({"ok":true})");
        QNetworkAccessManager nam;
        // The query holds a percent-encoded character: the checks below expect the path without
        // the query, and %E4%B8%AD decoded to 中.
        QNetworkRequest request(QUrl(server.url(QStringLiteral("/api/items?page=2&q=%E4%B8%AD"))));
        request.setRawHeader("Authorization", "Bearer abc");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = nam.post(request, QByteArray(R"({"name":"x"})"));
        finish(reply);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        // A 204 answer carries no body in HTTP, so the JSON registered for it is not expected to
        // arrive.
        if (status != 204)
            QCOMPARE(reply->readAll(), QByteArray(R"({"ok":true})"));
        const FakeRequest got = server.last();
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.path, QStringLiteral("/api/items"));
        QCOMPARE(got.query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(got.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("中"));
        // The header was sent as "Authorization" and is found here by its lower-case name.
        QCOMPARE(got.header("authorization"), QByteArray("Bearer abc"));
        QCOMPARE(got.json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("x"));
        reply->deleteLater();
    }

    void unknownPathIs404AndHandlersAnswerLater()
    {
        FakeServer server;
        QVERIFY(server.listen());
        // The handler only stores its responder, and a copy kept in this list is enough to answer
        // after the handler has returned.
        QList<FakeResponder> later;
        server.on("GET", QStringLiteral("/later"), [&](const FakeRequest &, FakeResponder r) { later << r; });
        QNetworkAccessManager nam;
        QNetworkReply *missing = nam.get(QNetworkRequest(QUrl(server.url(QStringLiteral("/nope")))));
        finish(missing);
        QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(server.url(QStringLiteral("/later")))));
        // The count includes the request for the unknown path, so the one for /later is the
        // second.
        QVERIFY(server.waitForRequests(2));
        QVERIFY(!reply->isFinished());
        QCOMPARE(later.size(), 1);
        later[0].sendEnvelope(QJsonObject{{QStringLiteral("n"), 1}});
        finish(reply);
        const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
        // sendEnvelope() was given just {"n":1}; the client receives it under "data", next to a
        // "code" of 200.
        QCOMPARE(body.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(body.value(QStringLiteral("data")).toObject().value(QStringLiteral("n")).toInt(), 1);
        missing->deleteLater();
        reply->deleteLater();
    }

    void stallTriggersTransferTimeout()
    {
        FakeServer server;
        QVERIFY(server.listen());
        server.stall("GET", QStringLiteral("/slow"));
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server.url(QStringLiteral("/slow"))));
        // 200 ms is far below the 5 seconds finish() waits, so the client gives up first and the
        // reply finishes with an error.
        request.setTransferTimeout(200);
        QNetworkReply *reply = nam.get(request);
        finish(reply);
        // Qt reports a transfer timeout as a cancelled operation, not as TimeoutError.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // The server still holds the request it never answered.
        QCOMPARE(server.held().size(), 1);
        reply->deleteLater();
    }

    void dropClosesConnection()
    {
        FakeServer server;
        QVERIFY(server.listen());
        server.dropOn("GET", QStringLiteral("/drop"));
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(server.url(QStringLiteral("/drop")))));
        finish(reply);
        // Which error a closed connection gives is left open; it just has to be one.
        QVERIFY(reply->error() != QNetworkReply::NoError);
        reply->deleteLater();
    }

    void streamsEventsAsSeparateChunks()
    {
        FakeServer server;
        QVERIFY(server.listen());
        // Declared outside the handler so that the test can go on sending events after the handler
        // has opened the stream.
        FakeResponder stream;
        server.on("GET", QStringLiteral("/stream"), [&](const FakeRequest &, FakeResponder r) {
            stream = r;
            r.startStream();
        });
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(server.url(QStringLiteral("/stream")))));
        QList<QByteArray> chunks;
        // Whatever has arrived is taken out at each signal, so the length of the list is the
        // number of separate deliveries.
        connect(reply, &QIODevice::readyRead, this, [&] { chunks << reply->readAll(); });
        QVERIFY(server.waitForRequests(1));
        for (int i = 1; i <= 3; ++i) {
            stream.sendEvent("token", "part " + QByteArray::number(i), QByteArray::number(i));
            // The next event is sent only once this one has arrived. Sent back to back, two events
            // could reach the client in one read and the count would fall short.
            QTRY_COMPARE_WITH_TIMEOUT(chunks.size(), i, 5000);
        }
        // Index 1 is the second event: its id, name and data on a line each, then the blank line
        // that ends an event.
        QCOMPARE(chunks[1], QByteArray("id: 2\nevent: token\ndata: part 2\n\n"));
        // The stream has no end of its own, so the connection is dropped to let the reply finish.
        stream.drop();
        finish(reply);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fake_server.moc"
