// What the assistant's events do to the chat, and the stream that carries
// them.

#include "chat_world.h"
#include "providers/run_timeline_provider.h"
#include "services/sse_client_io.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The data is compact JSON text, as the stream carries it. Without an id argument e.id stays
// unset, so a test that isn't about replays can send several events without numbering them.
SseEvent ev(const QString &name, QJsonObject data, std::optional<int> id = std::nullopt)
{
    SseEvent e;
    e.event = name;
    e.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    if (id)
        e.id = QString::number(*id);
    return e;
}

// Fields of an event of the open session 4.
QJsonObject in4(QJsonObject extra = {}, std::optional<qint64> runId = std::nullopt,
                std::optional<qint64> messageId = 51)
{
    // A sessionId given by the caller wins, which lets a test aim an event at another session.
    // runId and agentMessageId work the other way: the arguments overwrite a field already in
    // extra, and nullopt leaves extra as it was.
    if (!extra.contains(QStringLiteral("sessionId")))
        extra.insert(QStringLiteral("sessionId"), 4);
    if (runId)
        extra.insert(QStringLiteral("runId"), *runId);
    if (messageId)
        extra.insert(QStringLiteral("agentMessageId"), *messageId);
    return extra;
}

// The session list and the empty message list are registered before boot, so the chat opens
// session 4 with no messages and whatever a test finds there came from its events.
void bootInto4(ChatWorld &w)
{
    w.serveSessions({ChatWorld::session(4)});
    w.serveMessages(4, {});
    w.boot();
}

QString replyText(ChatWorld &w, qint64 id = 51)
{
    const ChatMessage *m = w.chat->messages()->find(id);
    return m ? m->content : QStringLiteral("<none>");
}

} // namespace

// Most tests hand events straight to ChatEvents::onSseEvent, so no stream timing is involved. The
// last two go through SseClient and a scripted server, with reconnects driven by the world's
// clock.
class TestChatEvents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs init before each test. The timeline provider is reached through a free function
    // and not through ChatWorld, so a failed state left by one test would otherwise show up in the
    // next.
    void init() { runTimelineProvider().reset(); }

    void tokensStreamIntoTheReplyOnce()
    {
        ChatWorld w;
        bootInto4(w);
        // The tester watches the message model while tokens arrive and turns inconsistent rows or
        // signals into test failures.
        QAbstractItemModelTester tester(w.chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(
            ev(QStringLiteral("agent.token"), in4({{QStringLiteral("delta"), QStringLiteral("你")}}, 50), 1));
        events.onSseEvent(
            ev(QStringLiteral("agent.token"), in4({{QStringLiteral("delta"), QStringLiteral("好")}}, 50), 2));
        // Same id and same text as the event before it. If it were counted, the reply would read
        // "你好好".
        events.onSseEvent(
            ev(QStringLiteral("agent.token"), in4({{QStringLiteral("delta"), QStringLiteral("好")}}, 50), 2));
        QCOMPARE(replyText(w), QStringLiteral("你好"));
        QVERIFY(w.chat->messages()->find(51)->streaming);
        QCOMPARE(w.chat->messages()->find(51)->runId, std::optional<qint64>(50));
        QVERIFY(w.core().watchdog->isActive());
        // After "connected" an id is new again; "ping" never counts.
        events.onSseEvent(ev(QStringLiteral("connected"), {}));
        events.onSseEvent(
            ev(QStringLiteral("agent.token"), in4({{QStringLiteral("delta"), QStringLiteral("！")}}, 50), 2));
        // Apart from its name this event has the fields of a token, so the name alone must keep
        // "x" out of the reply.
        events.onSseEvent(ev(QStringLiteral("ping"), in4({{QStringLiteral("delta"), QStringLiteral("x")}}, 50)));
        QCOMPARE(replyText(w), QStringLiteral("你好！"));
    }

    void filtersDropForeignEvents()
    {
        ChatWorld w;
        bootInto4(w);
        ChatEvents &events = w.chat->eventsPart();
        // These events carry no id, so a drop can't be put down to the check for repeated ids.
        auto token = [&](QJsonObject fields) {
            fields.insert(QStringLiteral("delta"), QStringLiteral("x"));
            events.onSseEvent(ev(QStringLiteral("agent.token"), fields));
        };
        // Runs 40 and 41 are put into the two sets directly, which spares the test from playing a
        // whole run for each.
        w.core().finishedRunIds.insert(40);
        w.core().instantRunIds.insert(41);
        token(in4({}, 40));
        token(in4({}, 41));
        token(QJsonObject{{QStringLiteral("runId"), 50}, {QStringLiteral("agentMessageId"), 51}}); // no session
        token(in4({{QStringLiteral("sessionId"), 5}}, 50));                                        // another session
        events.onSseEvent(SseEvent{QStringLiteral("agent.token"), QStringLiteral("not json"), std::nullopt});
        // The live run is set only now. Set earlier, it would also explain why the tokens of runs
        // 40 and 41 were dropped, and their own filters would go untested.
        w.core().activeRunId = 50;
        token(in4({}, 52)); // another run while 50 is live
        // One count covers the six events above, because an accepted token creates its message, as
        // the next token shows.
        QCOMPARE(w.chat->messages()->count(), 0);
        token(in4({}, std::nullopt)); // no run passes the run filter
        QCOMPARE(replyText(w), QStringLiteral("x"));
    }

    void embeddedChatShowsTheReplyOnDone()
    {
        ChatWorld w;
        // Embedded mode is set before boot. In this mode a token adds no message, and agent.done
        // creates the reply in one go from its content.
        w.chat->setEmbedded(true);
        w.serveSessions({ChatWorld::session(4, QStringLiteral("CHAT"))});
        w.serveMessages(4, {});
        w.boot();
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(ev(QStringLiteral("agent.token"), in4({{QStringLiteral("delta"), QStringLiteral("x")}}, 50)));
        QCOMPARE(w.chat->messages()->count(), 0);
        events.onSseEvent(
            ev(QStringLiteral("agent.done"), in4({{QStringLiteral("content"), QStringLiteral("完成")}}, 50)));
        QCOMPARE(replyText(w), QStringLiteral("完成"));
        QVERIFY(!w.chat->messages()->find(51)->streaming);
    }

    void emptyDoneSaysProcessed()
    {
        ChatWorld w;
        bootInto4(w);
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(ev(QStringLiteral("agent.run_started"), in4({}, 50)));
        QCOMPARE(w.chat->runStatus(), QStringLiteral("QUEUED"));
        QVERIFY(w.chat->waitingReply());
        // The empty message is created by hand, since no token came. With nothing in the message
        // and no content in agent.done, the reply falls back to a fixed text.
        w.chat->messages()->ensureAgentMessage(51);
        events.onSseEvent(ev(QStringLiteral("agent.done"), in4({}, 50)));
        QCOMPARE(replyText(w), QStringLiteral("已处理。"));
        QVERIFY(!w.chat->waitingReply());
        QVERIFY(!w.core().watchdog->isActive());
    }

    void confirmationAndToolEventsDriveTheRun()
    {
        ChatWorld w;
        bootInto4(w);
        ChatEvents &events = w.chat->eventsPart();
        // No agent.run_started came first: a tool event is enough to make run 50 the active one
        // and show it as running.
        events.onSseEvent(ev(QStringLiteral("agent.tool_started"),
                             in4({{QStringLiteral("tool"), QStringLiteral("web.search")}}, 50)));
        QCOMPARE(w.chat->runStatus(), QStringLiteral("RUNNING"));
        QCOMPARE(w.chat->activeRunId(), QVariant(qint64(50)));
        // actionId 9 is what the later agent.action_confirmed names as confirmationId 9. That
        // event carries no status, so the card must be found by this number and changed in place.
        const QJsonObject card{{QStringLiteral("type"), QStringLiteral("agent_confirmation")},
                               {QStringLiteral("actionId"), 9},
                               {QStringLiteral("tool"), QStringLiteral("task.create")},
                               {QStringLiteral("status"), QStringLiteral("PENDING")}};
        events.onSseEvent(ev(QStringLiteral("agent.confirmation_required"), in4({{QStringLiteral("card"), card}}, 50)));
        QCOMPARE(w.chat->runStatus(), QStringLiteral("PAUSED"));
        // A run waiting for the user's answer may stay quiet for long, so the watchdog is off
        // while it is paused. The confirmation starts it again below.
        QVERIFY(!w.core().watchdog->isActive());
        QCOMPARE(w.chat->messages()->find(51)->card->value(QStringLiteral("actionId")).toInteger(), 9);
        // Counted just before the confirmation, so that requests made earlier don't matter and
        // exactly one more is expected. The request goes out asynchronously, hence the QTRY below.
        const int tasks = w.api().countTo(QStringLiteral("/api/tasks/today"));
        events.onSseEvent(
            ev(QStringLiteral("agent.action_confirmed"), in4({{QStringLiteral("confirmationId"), 9}}, 50)));
        QCOMPARE(w.chat->messages()->find(51)->card->value(QStringLiteral("status")).toString(),
                 QStringLiteral("CONFIRMED"));
        QVERIFY(w.chat->waitingReply());
        QVERIFY(w.core().watchdog->isActive());
        QTRY_COMPARE(w.api().countTo(QStringLiteral("/api/tasks/today")), tasks + 1);
    }

    // After an error the run's record is read; when it cannot be, the run
    // is let go and the next send goes out.
    void errorReleasesTheRunWhenItsRecordFails()
    {
        ChatWorld w;
        bootInto4(w);
        // The 500 makes reading the record fail, so the release of the run can't come from a
        // status in the record.
        w.api().replyStatus("GET", QStringLiteral("/api/agent/runs/50"), 500, "{}");
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(ev(QStringLiteral("agent.run_started"), in4({}, 50)));
        events.onSseEvent(ev(QStringLiteral("agent.error"), in4({}, 50)));
        // The error event has no message field, so the prompt shows the default text.
        // errorMergesTheRunRecord covers the case where the event brings its own.
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("阿澄暂时不可用")});
        QVERIFY(runTimelineProvider().state().failed());
        // The run is released only after the failed request has come back, so this has to wait;
        // the checks above hold as soon as onSseEvent returns.
        QTRY_VERIFY(!w.chat->runLive());
        QCOMPARE(w.chat->runStatus(), QStringLiteral("FAILED"));
        w.api().replyEnvelope(
            "POST", QStringLiteral("/api/agent/sessions/4/messages"),
            QJsonObject{{QStringLiteral("runId"), 60}, {QStringLiteral("mode"), QStringLiteral("ACTIVE")}});
        w.chat->setComposerText(QStringLiteral("再试"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        QCOMPARE(int(w.sends().size()), 1);
    }

    void errorMergesTheRunRecord()
    {
        ChatWorld w;
        bootInto4(w);
        // Set after bootInto4, which registers its own answer for this list. While the list is
        // unanswered, the reply text checked below can't come from reloaded messages.
        w.api().stall("GET", QStringLiteral("/api/agent/sessions/4/messages")); // the reload stays out
        // agentMessageId links the record to message 51, which no token has created. The error's
        // own text goes to the prompter, while the reply gets the fixed retry text.
        w.api().replyEnvelope("GET", QStringLiteral("/api/agent/runs/50"),
                              QJsonObject{{QStringLiteral("id"), 50},
                                          {QStringLiteral("status"), QStringLiteral("FAILED")},
                                          {QStringLiteral("agentMessageId"), 51}});
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(ev(QStringLiteral("agent.run_started"), in4({}, 50)));
        events.onSseEvent(
            ev(QStringLiteral("agent.error"), in4({{QStringLiteral("message"), QStringLiteral("模型超时")}}, 50)));
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("模型超时")});
        QTRY_VERIFY(w.chat->hasFailedRun());
        QVERIFY(!w.chat->runLive());
        QCOMPARE(replyText(w), QStringLiteral("这次没有完成，可以重试。"));
    }

    void runEventsApplyTheirRecord()
    {
        ChatWorld w;
        bootInto4(w);
        w.api().stall("GET", QStringLiteral("/api/agent/sessions/4/messages")); // the reload stays out
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(ev(QStringLiteral("agent.run_started"), in4({}, 50)));
        // The payload does have runId 50, but that only says which run the event belongs to.
        // Without "id" it isn't read as a run record, so the run stays live.
        events.onSseEvent(
            ev(QStringLiteral("agent.run_completed"), in4({{QStringLiteral("status"), QStringLiteral("OK")}}, 50)));
        QVERIFY(w.chat->runLive()); // no numeric "id": not a run
        // With "id" the payload itself is the record. No token has filled the reply, so
        // resultPreview becomes its text.
        events.onSseEvent(ev(QStringLiteral("agent.run_completed"),
                             in4({{QStringLiteral("id"), 50},
                                  {QStringLiteral("status"), QStringLiteral("COMPLETED")},
                                  {QStringLiteral("resultPreview"), QStringLiteral("摘要")}},
                                 50)));
        QTRY_VERIFY(!w.chat->runLive());
        QCOMPARE(replyText(w), QStringLiteral("摘要"));
        // Later events of the finished run are ignored.
        events.onSseEvent(
            ev(QStringLiteral("agent.token"), in4({{QStringLiteral("delta"), QStringLiteral("晚")}}, 50)));
        QCOMPARE(replyText(w), QStringLiteral("摘要"));
    }

    // A refused stream asks for a fresh URL: the stored token is refreshed
    // first when it is still the refused one.
    // A stream dropped every few events, whose server replays a little more
    // than it was asked for: every token lands in the reply once.
    void droppedStreamAddsEachTokenOnce()
    {
        ChatWorld w;
        constexpr int kTokens = 40;
        w.api().on("GET", QStringLiteral("/api/agent/stream"), [&](const FakeRequest &req, FakeResponder r) {
            // Each connection sends at most five tokens and starts two before the requested place.
            // The first sends 1 to 5; the next asks from 5, so after is 3 and it sends 4 to 8, of
            // which 6, 7 and 8 are new. The max keeps after from going below zero.
            const QByteArray last = req.header("last-event-id");
            const int after = last.isEmpty() ? 0 : std::max(0, last.toInt() - 2);
            r.startStream();
            for (int i = after + 1; i <= std::min(after + 5, kTokens); ++i) {
                // Each token is its own number, so a lost, repeated or misplaced one shows in the
                // final text.
                const QJsonObject data = in4({{QStringLiteral("delta"), QStringLiteral("%1;").arg(i)}}, 50);
                r.sendEvent("agent.token", QJsonDocument(data).toJson(QJsonDocument::Compact), QByteArray::number(i));
            }
            r.drop();
        });
        bootInto4(w);
        w.core().activeRunId = 50;
        QString expected;
        for (int i = 1; i <= kTokens; ++i)
            expected += QStringLiteral("%1;").arg(i);
        QTRY_VERIFY(w.chat->eventsPart().client());
        SseClient *client = w.chat->eventsPart().client();
        // The attempt must have ended before the clock moves, or there is no pending retry for the
        // advance to trigger. The bound on rounds ends the loop when the reply stops growing, and
        // the comparison below then fails.
        for (int round = 0; round < kTokens && replyText(w) != expected; ++round) {
            QTRY_VERIFY(client->attempts() == round + 1 && !client->isConnecting());
            w.clock.advance(3000);
        }
        QTRY_COMPARE(replyText(w), expected);
        // Five tokens after the first connection and three more after each later one take 13
        // attempts to reach 40, well above 40 / 5 = 8. This shows that the stream really was
        // dropped and resumed.
        QVERIFY(client->attempts() > kTokens / 5);
    }

    void refusedStreamRefreshesTheToken()
    {
        ChatWorld w;
        QStringList tokens;
        // The handler records the token of each stream request, refuses t1 and keeps the stream
        // open for another token, so the list shows the order of attempts.
        w.api().on("GET", QStringLiteral("/api/agent/stream"), [&](const FakeRequest &req, FakeResponder r) {
            const QString token = req.query.queryItemValue(QStringLiteral("token"));
            tokens << token;
            if (token == u"t1")
                r.send(401, R"({"code":401})");
            else
                r.startStream();
        });
        w.env.serveRefresh(QStringLiteral("t2"), QStringLiteral("r2"));
        bootInto4(w);
        QTRY_COMPARE(tokens, QStringList{QStringLiteral("t1")});
        SseClient *client = w.chat->eventsPart().client();
        // Wait for the refused attempt to finish before moving the clock, since the retry is timed
        // from there.
        QTRY_VERIFY(client && !client->isConnecting());
        w.clock.advance(3000);
        QTRY_COMPARE(tokens.size(), 2);
        QCOMPARE(tokens.last(), QStringLiteral("t2"));
        // The second URL carries t2 after a single refresh request, so the refused token was
        // neither sent again nor refreshed twice.
        QCOMPARE(w.api().countTo(QStringLiteral("/api/auth/refresh-token")), 1);
        w.chat->dispose();
        QVERIFY(!w.chat->eventsPart().client());
    }
};

// The tests need an event loop but no windows, so a QCoreApplication is enough. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestChatEvents)
#include "tst_events.moc"
