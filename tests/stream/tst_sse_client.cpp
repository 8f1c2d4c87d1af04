// The event-stream client against the fake server, on virtual time.

#include "services/sse_client_io.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// done is a counter, not a flag, so that a signal sent twice shows up as 2.
struct Received {
    QList<SseEvent> events;
    int done = 0;
};

// The client is also the context object, so the connections end with it. Call this before
// connecting other listeners when a test needs the event recorded first: direct connections run in
// the order they were made.
void listen(SseClient &client, Received &into)
{
    QObject::connect(&client, &SseClient::event, &client, [&into](const SseEvent &e) { into.events.append(e); });
    QObject::connect(&client, &SseClient::done, &client, [&into] { ++into.done; });
}

// One client on one stream the test writes to.
struct OneStream {
    // The handler replaces stream on each request, so after a reconnection it refers to the newest
    // one. It captures this, so the object must stay where it was built. Tests start the server
    // themselves, because a QVERIFY in here would return from the constructor only and let the
    // test go on.
    OneStream()
    {
        server.on("GET", QStringLiteral("/stream"), [this](const FakeRequest &, FakeResponder r) {
            stream = r;
            r.startStream();
        });
        listen(client, got);
    }
    // The tests unpack this struct by position, as clock, server, stream, client and got. Moving
    // or adding a member changes what those names refer to.
    FakeClock clock;
    FakeServer server;
    FakeResponder stream;
    SseClient client;
    Received got;
};

} // namespace

class TestSseClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendsHeadersAndReconnectsWithLastEventId()
    {
        FakeClock clock;
        FakeServer server;
        QVERIFY(server.listen());
        // Keeps one responder for each connection, so the test can go on writing to the first by
        // index.
        QList<FakeResponder> streams;
        server.on("GET", QStringLiteral("/stream"), [&](const FakeRequest &, FakeResponder r) {
            streams.append(r);
            r.startStream();
        });
        SseClient client;
        Received got;
        listen(client, got);
        client.connect(server.url(QStringLiteral("/stream?token=abc")));
        QVERIFY(server.waitForRequests(1));
        // Kept as a copy, since the server's last request changes with the reconnection.
        const FakeRequest first = server.last();
        QCOMPARE(first.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(first.header("cache-control"), QByteArray("no-cache"));
        // There is no id to send before any event has arrived, and the token stays in the address
        // instead of moving into a header.
        QVERIFY(!first.headers.contains("last-event-id"));
        QVERIFY(!first.headers.contains("authorization"));

        streams[0].sendEvent("agent.token", R"({"delta":"a"})", "6");
        streams[0].sendEvent("agent.token", R"({"delta":"b"})", "7");
        // An event is complete only at its blank line. This one has none, so it must neither be
        // delivered nor survive into the next connection.
        streams[0].writeChunk("data: never finished\n");
        QTRY_COMPARE(got.events.size(), 2);
        QCOMPARE(got.events[1].id, std::optional<QString>(QStringLiteral("7")));
        streams[0].drop();
        // The pause is counted from the end of the attempt, so the clock may move only once the
        // client has noticed the drop.
        QTRY_VERIFY(!client.isConnecting());

        // The client's own attempts count: the HTTP layer may send a request
        // once more by itself when the server resets the connection under it.
        clock.advance(2999);
        FakeClock::settle();
        QCOMPARE(client.attempts(), 1);
        // 2,999 ms brought no new attempt and one more does: the pause is exactly 3 seconds.
        clock.advance(1);
        QTRY_COMPARE(client.attempts(), 2);
        QTRY_VERIFY(server.last().header("last-event-id") == QByteArray("7"));
        QCOMPARE(got.events.size(), 2); // the unfinished event was dropped
        client.close();
    }

    void refusedStatusRetriesAfterPause_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("500") << 500;
    }
    void refusedStatusRetriesAfterPause()
    {
        QFETCH(int, status);
        FakeClock clock;
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", QStringLiteral("/stream"), [&](const FakeRequest &, FakeResponder r) {
            // The refused answer carries a well-formed event on purpose. Its status alone must
            // keep the body from being read, so neither the event nor id 1 may reach the client.
            r.send(status, "id: 1\ndata: x\n\n", "text/event-stream");
        });
        SseClient client;
        Received got;
        listen(client, got);
        client.connect(server.url(QStringLiteral("/stream")));
        QVERIFY(server.waitForRequests(1));
        QTRY_VERIFY(!client.isConnecting());
        QCOMPARE(client.lastFailure(), QStringLiteral("SSE HTTP %1").arg(status));
        clock.advance(3000);
        QVERIFY(server.waitForRequests(2));
        QTRY_VERIFY(!client.isConnecting());
        QVERIFY(got.events.isEmpty());
        QVERIFY(!client.lastEventId());
        client.close();
    }

    void refusedCredentialsAskForFreshUrl()
    {
        // The refusal itself does not trigger the refresher. It is asked once the pause is over,
        // just before the second attempt, so asked is still 0 after the first has ended.
        FakeClock clock;
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", QStringLiteral("/stream"), [&](const FakeRequest &req, FakeResponder r) {
            if (req.query.queryItemValue(QStringLiteral("token")) == QLatin1String("old"))
                r.send(401, "{}");
            else
                r.startStream();
        });
        SseClient client;
        int asked = 0;
        const QString fresh = server.url(QStringLiteral("/stream?token=new"));
        client.setUrlRefresher([&]() -> QCoro::Task<std::optional<QString>> {
            ++asked;
            co_return fresh;
        });
        client.connect(server.url(QStringLiteral("/stream?token=old")));
        QVERIFY(server.waitForRequests(1));
        QTRY_VERIFY(!client.isConnecting());
        QCOMPARE(asked, 0);
        clock.advance(3000);
        QVERIFY(server.waitForRequests(2));
        QCOMPARE(asked, 1);
        QCOMPARE(server.last().query.queryItemValue(QStringLiteral("token")), QStringLiteral("new"));
        client.close();
    }

    void connectTimeoutEndsTheAttempt()
    {
        FakeClock clock;
        FakeServer server;
        QVERIFY(server.listen());
        server.stall("GET", QStringLiteral("/stream"));
        SseClient client;
        client.connect(server.url(QStringLiteral("/stream")));
        QVERIFY(server.waitForRequests(1));
        // The limit is 10 seconds: at 9,999 ms the attempt still stands, and one more millisecond
        // ends it. The usual pause of 3 seconds follows before the next request.
        clock.advance(9999);
        QVERIFY(client.isConnecting());
        clock.advance(1);
        QVERIFY(!client.isConnecting());
        QCOMPARE(client.lastFailure(), QStringLiteral("connect time-out"));
        clock.advance(3000);
        QVERIFY(server.waitForRequests(2));
        client.close();
    }

    void malformedUtf8EndsTheAttempt()
    {
        OneStream one;
        QVERIFY(one.server.listen());
        auto &[clock, server, stream, client, got] = one;
        client.connect(server.url(QStringLiteral("/stream")));
        QVERIFY(server.waitForRequests(1));
        // The bytes 0xFF and 0xFE occur in no valid UTF-8 text. The event is otherwise complete,
        // so only the encoding can be the reason it is not delivered.
        stream.writeChunk("data: \xff\xfe\n\n");
        QTRY_VERIFY(!client.isConnecting());
        QCOMPARE(client.lastFailure(), QStringLiteral("malformed UTF-8"));
        QVERIFY(got.events.isEmpty());
        clock.advance(3000);
        QVERIFY(server.waitForRequests(2));
        client.close();
    }

    // A server that never ends its event: the attempt ends once the event
    // passes the reader's limit, nothing of it is delivered, and the client
    // connects again after the usual pause.
    void endlessEventEndsTheAttempt()
    {
        OneStream one;
        QVERIFY(one.server.listen());
        auto &[clock, server, stream, client, got] = one;
        client.connect(server.url(QStringLiteral("/stream")));
        QVERIFY(server.waitForRequests(1));
        // The first event is complete and must still arrive; the second stays open and grows with
        // each piece below.
        stream.writeChunk("data: before\n\ndata: ");
        const QByteArray piece(1024 * 1024, 'a');
        // Sends 1 MiB at a time until the client gives up or the total has passed the parser's
        // limit, so the loop ends even if the client never does. Processing events in between lets
        // it read while the data is still being sent.
        for (qint64 sent = 0; sent <= SseLineParser::maxPendingChars + piece.size() && client.isConnecting();
             sent += piece.size()) {
            stream.writeChunk(piece);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(client.lastFailure(), QStringLiteral("event too long"));
        QVERIFY(!client.isConnecting());
        QTRY_COMPARE(got.events.size(), 1);
        QCOMPARE(got.events.at(0).data, QStringLiteral("before"));
        clock.advance(3000);
        QVERIFY(server.waitForRequests(2));
        client.close();
    }

    void closeEndsTheStreamAndDropsQueuedEvents()
    {
        OneStream one;
        QVERIFY(one.server.listen());
        auto &[clock, server, stream, client, got] = one;
        // Closing from inside a listener drops the rest of the same chunk.
        QObject::connect(&client, &SseClient::event, &client, [&] { client.close(); });
        client.connect(server.url(QStringLiteral("/stream")));
        QVERIFY(server.waitForRequests(1));
        // All three events travel in one chunk, so the second and third may already be parsed when
        // the first one's listener closes the client.
        stream.writeChunk("data: 1\n\ndata: 2\n\ndata: 3\n\n");
        QTRY_COMPARE(got.done, 1);
        FakeClock::settle();
        QCOMPARE(got.events.size(), 1);
        QVERIFY(client.isClosed());
        QVERIFY(!client.isConnecting());
        // A minute is twenty times the retry pause, so a reconnection still pending after close
        // would show up as a second request.
        clock.advance(60'000);
        FakeClock::settle();
        QCOMPARE(server.countTo(QStringLiteral("/stream")), 1);
        QCOMPARE(got.done, 1);
    }

    // A server that drops the stream every few events and replays after the
    // last id it was told: over many reconnections every event arrives once.
    void droppedEveryFewEventsDeliversEachOnce()
    {
        FakeClock clock;
        FakeServer server;
        QVERIFY(server.listen());
        constexpr int kEvents = 60;
        server.on("GET", QStringLiteral("/stream"), [&](const FakeRequest &req, FakeResponder r) {
            // Without the header the replay starts at event 1. With id 4 it sends 5 to 8, so 60
            // events take 15 connections.
            const int after = req.header("last-event-id").isEmpty() ? 0 : req.header("last-event-id").toInt();
            r.startStream();
            for (int i = after + 1; i <= std::min(after + 4, kEvents); ++i)
                r.sendEvent("tick", QByteArray::number(i), QByteArray::number(i));
            // If the id of this torn event were kept, the client would ask for what follows 999
            // and the server would have nothing left to send.
            r.writeChunk("id: 999\ndata: torn"); // never completed
            r.drop();
        });
        SseClient client;
        Received got;
        listen(client, got);
        client.connect(server.url(QStringLiteral("/stream")));
        // Fifteen rounds are enough; the two spare ones bound the loop should events go missing.
        // Each round waits until its attempt has ended before passing the pause, as the clock
        // would otherwise run ahead of the timer.
        for (int round = 0; round < kEvents / 4 + 2 && got.events.size() < kEvents; ++round) {
            QTRY_VERIFY(client.attempts() == round + 1 && !client.isConnecting());
            clock.advance(3000);
        }
        QTRY_COMPARE(got.events.size(), kEvents);
        // Comparing by position finds a repeated or swapped event even where the total is right.
        for (int i = 0; i < kEvents; ++i)
            QCOMPARE(got.events[i].data, QString::number(i + 1));
        client.close();
    }
};

QTEST_GUILESS_MAIN(TestSseClient)
#include "tst_sse_client.moc"
