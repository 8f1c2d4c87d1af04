// Sending a message, the quota gate, the watchdog, run snapshots and the
// user's stop, retry and confirmation decisions.

#include "chat_world.h"
#include "providers/run_timeline_provider.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Drives sending, stopping, retrying and confirming against a scripted server. A test builds a
// fresh ChatWorld, registers the answers it needs, calls into runsPart() and then compares the
// recorded requests with the chat's visible state. Answers have to be registered before the call
// that asks for them; where a request must stay open, its responder is held or its route stalled,
// and the call is detached instead of awaited. Time moves only through the world's clock, which
// the watchdog test steps by hand. The run timeline provider outlives a single ChatWorld, so it is
// reset before each case.
const QString kSend = QStringLiteral("/api/agent/sessions/4/messages");

QJsonObject sendAnswer(std::optional<qint64> runId, qint64 replyId, const QString &mode = QStringLiteral("ACTIVE"))
{
    QJsonObject o{{QStringLiteral("agentMessageId"), replyId}, {QStringLiteral("mode"), mode}};
    // Without a run the key is left out altogether, not set to null, which is the shape the
    // watchdog test relies on.
    if (runId)
        o.insert(QStringLiteral("runId"), *runId);
    return o;
}

// The used count is derived from the fixed allowance of 5, so remaining 1 gives used 4 and the two
// agree. Keep remaining between 0 and 5, or used turns negative or exceeds the allowance.
QJsonObject quota(bool admin, bool checkedIn, int remaining)
{
    return QJsonObject{{QStringLiteral("admin"), admin},
                       {QStringLiteral("checkedInToday"), checkedIn},
                       {QStringLiteral("allowance"), 5},
                       {QStringLiteral("used"), 5 - remaining},
                       {QStringLiteral("remaining"), remaining},
                       {QStringLiteral("paidBalance"), 0},
                       {QStringLiteral("carry"), 0},
                       {QStringLiteral("baseQuota"), 5}};
}

// A chat booted into the empty session 4.
void bootInto4(ChatWorld &w)
{
    // Both answers must be in place before boot(), which reads the session list and then the
    // history of the session it opens.
    w.serveSessions({ChatWorld::session(4)});
    w.serveMessages(4, {});
    w.boot();
    QCOMPARE(w.chat->sessionId(), QVariant(qint64(4)));
}

// Fills just the fields the snapshot tests vary and leaves the rest of AgentRun at its defaults. A
// test that needs more, such as a pending confirmation, sets it on the returned copy.
AgentRun run(qint64 id, const QString &status, std::optional<qint64> reply = std::nullopt)
{
    AgentRun r;
    r.id = id;
    r.status = status;
    r.agentMessageId = reply;
    return r;
}

} // namespace

class TestChatSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so a run
    // begun in one case cannot show up in the next.
    void init() { runTimelineProvider().reset(); }

    // Follows one message from the request bytes to the running state. The answer's run is never
    // finished here, because the refused second send at the end needs it live.
    void postsBodyInKeyOrderAndFollowsActiveRun()
    {
        ChatWorld w;
        bootInto4(w);
        w.api().replyEnvelope("POST", kSend, sendAnswer(50, 51));
        // The surrounding spaces are there to be trimmed: both the request and the shown message
        // must hold the bare two characters.
        w.chat->setComposerText(QStringLiteral("  你好  "));
        w.chat->setAttachment(AgentAttachment::fromJson(
                                  QJsonObject{{QStringLiteral("url"), QStringLiteral("/uploads/agent-images/a.png")},
                                              {QStringLiteral("name"), QStringLiteral("a.png")}}),
                              QStringLiteral("/tmp/a.png"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        const QByteArray body = w.sends().first().body;
        // The order is read from the raw bytes, since a parsed QJsonObject sorts its keys and
        // would hide it.
        const qsizetype text = body.indexOf("\"text\""), id = body.indexOf("\"clientMsgId\""),
                        attachment = body.indexOf("\"attachment\"");
        // Index 1 puts the text key right after the opening brace. As the other two must lie
        // beyond it, a missing key, reported as -1, fails here as well.
        QVERIFY(text == 1 && text < id && id < attachment);
        // Options that were not chosen must be absent from the body, not sent as null or false.
        QVERIFY(!body.contains("knowledgeMode") && !body.contains("localTools") && !body.contains("workspace"));
        const QJsonObject sent = QJsonDocument::fromJson(body).object();
        QCOMPARE(sent.value(QStringLiteral("text")).toString(), QStringLiteral("你好"));
        // In a UUID written without braces, 8 + 1 + 4 + 1 characters precede the version digit, so
        // index 14 must hold the 4 of a random UUID. Adding braces would shift it by one.
        QCOMPARE(sent.value(QStringLiteral("clientMsgId")).toString().mid(14, 1), QStringLiteral("4"));

        QCOMPARE(w.chat->activeRunId(), QVariant(qint64(50)));
        QCOMPARE(w.chat->runStatus(), QStringLiteral("RUNNING"));
        // The two flags end at different times: sending covers the POST itself, while waitingReply
        // goes on until the run has delivered.
        QVERIFY(w.chat->waitingReply());
        QVERIFY(!w.chat->sending());
        QCOMPARE(runTimelineProvider().state().runId, std::optional<qint64>(50));
        const ChatMessage &mine = w.chat->messages()->at(0);
        // The user's message is shown under a local negative id, which keeps it apart from the
        // positive ids in the server's answers.
        QVERIFY(*mine.id < 0);
        QCOMPARE(mine.content, QStringLiteral("你好"));
        // The card has the same shape that retryReattachesThePhoto builds by hand, so a change to
        // one has to be carried over to the other.
        QCOMPARE(mine.card->value(QStringLiteral("type")).toString(), QStringLiteral("attachment"));
        QCOMPARE(mine.localImagePath, std::optional<QString>(QStringLiteral("/tmp/a.png")));
        QVERIFY(w.chat->composerText().isEmpty());
        QVERIFY(!w.chat->hasAttachment());
        QVERIFY(w.core().watchdog->isActive());

        // A live run refuses a second send.
        w.chat->setComposerText(QStringLiteral("再来"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        QCOMPARE(int(w.sends().size()), 1);
    }

    void loneAttachmentSendsItsDefaultText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::newRow("photo") << QStringLiteral("/uploads/agent-images/a.png") << QStringLiteral("帮我批改这份作业");
        QTest::newRow("document") << QStringLiteral("/uploads/docs/a.pdf") << QStringLiteral("根据这份文档帮我做个PPT");
    }
    void loneAttachmentSendsItsDefaultText()
    {
        QFETCH(QString, url);
        QFETCH(QString, text);
        ChatWorld w;
        bootInto4(w);
        w.api().replyEnvelope("POST", kSend, sendAnswer(50, 51));
        // No text, name or local path is given, so the url is all that can tell the photo row from
        // the document row.
        w.chat->setAttachment(AgentAttachment::fromJson(QJsonObject{{QStringLiteral("url"), url}}), QString());
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        const QJsonObject sent = w.sends().first().json().toObject();
        QCOMPARE(sent.value(QStringLiteral("text")).toString(), text);
    }

    void quotaGate_data()
    {
        QTest::addColumn<QJsonObject>("quota");
        QTest::addColumn<QString>("toast");
        // An admin passes although nothing remains, so the admin flag has to be looked at before
        // the count.
        QTest::newRow("admin without quota sends") << quota(true, true, 0) << QString();
        // This row and the next both have 0 remaining and differ only in the check-in flag. The
        // missing check-in must win, or the user would be told the quota is used up.
        QTest::newRow("not checked in") << quota(false, false, 0) << QStringLiteral("先完成每日打卡，解锁今日额度");
        QTest::newRow("used up") << quota(false, true, 0) << QStringLiteral("今日阿澄额度已用完，可升级套餐或明天再来");
        QTest::newRow("some left") << quota(false, true, 1) << QString();
        // An empty object makes the test serve no quota at all. An unknown quota must not block
        // the message.
        QTest::newRow("unknown") << QJsonObject() << QString();
    }
    void quotaGate()
    {
        QFETCH(QJsonObject, quota);
        QFETCH(QString, toast);
        ChatWorld w;
        bootInto4(w);
        if (!quota.isEmpty())
            w.serveQuota(quota);
        w.api().replyEnvelope("POST", kSend, sendAnswer(50, 51));
        w.chat->setComposerText(QStringLiteral("问题"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        // The toast column doubles as the expected outcome: empty means one POST and no toast, any
        // text means no POST and exactly that toast.
        QCOMPARE(int(w.sends().size()), toast.isEmpty() ? 1 : 0);
        QCOMPARE(w.prompter.messages(), toast.isEmpty() ? QStringList() : QStringList{toast});
        if (!toast.isEmpty())
            QCOMPARE(w.chat->composerText(), QStringLiteral("问题"));
    }

    void failedPostRestoresTheComposer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("toast");
        // A failed request names what went wrong; a refusal, or an answer
        // without data, shows the fallback.
        QTest::newRow("HTTP 500") << 500 << 0 << QStringLiteral("服务器忙");
        // The HTTP request succeeds here and the refusal is in the envelope's code, 429.
        QTest::newRow("refused") << 200 << 429 << QStringLiteral("发送失败，请重试");
        QTest::newRow("no data") << 200 << 200 << QStringLiteral("发送失败，请重试");
    }
    void failedPostRestoresTheComposer()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, toast);
        ChatWorld w;
        bootInto4(w);
        // Both branches carry the same server message, so the differing toasts can come only from
        // the way the send failed: by HTTP status, or by an envelope with a refusing code or null
        // data.
        if (status != 200)
            w.api().replyStatus("POST", kSend, status, R"({"code":500,"message":"服务器忙"})");
        else
            w.api().replyEnvelope("POST", kSend, QJsonValue::Null, code, QStringLiteral("服务器忙"));
        w.chat->setComposerText(QStringLiteral("问题"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        // The message shown while the POST was out has to be taken back, and its text returned to
        // the composer, so that the user can send again without a duplicate.
        QVERIFY(w.chat->messages()->isEmpty());
        QCOMPARE(w.chat->composerText(), QStringLiteral("问题"));
        QVERIFY(!w.chat->waitingReply());
        QVERIFY(!w.chat->sending());
        QCOMPARE(w.prompter.messages(), QStringList{toast});
    }

    // A send from session 4 fails after the user has moved to session 3. The rollback belongs to
    // the session left behind, so it must not touch the list or raise a toast in the new one.
    void overtakenSendLeavesNoTrace()
    {
        ChatWorld w;
        w.serveSessions({ChatWorld::session(4), ChatWorld::session(3)});
        w.serveMessages(4, {});
        w.serveMessages(3, {ChatWorld::message(1, QStringLiteral("USER"), QStringLiteral("旧"))});
        w.boot();
        QList<FakeResponder> held;
        w.api().on("POST", kSend, [&](const FakeRequest &, FakeResponder r) { held << r; });
        w.chat->setComposerText(QStringLiteral("问题"));
        // Detached because the answer is sent further down by this same test; waiting here would
        // never end.
        ChatCore::detach(w.chat->runsPart().sendMessage());
        QTRY_COMPARE(held.size(), 1);
        bm::test::waitFor(w.chat->sessionsPart().selectSession(3));
        held.first().send(500, "{}");
        // The flag drops once the late failure has been handled, so the checks below see its full
        // effect and not the state before it.
        QTRY_VERIFY(!w.chat->sending());
        QCOMPARE(w.chat->messages()->count(), 1);
        QCOMPARE(w.chat->messages()->at(0).content, QStringLiteral("旧"));
        QVERIFY(w.prompter.toasts.isEmpty());
    }

    void watchdogReloadsWhenTheAnswerHasNoRun()
    {
        ChatWorld w;
        bootInto4(w);
        w.api().replyEnvelope("POST", kSend, sendAnswer(std::nullopt, 51));
        w.chat->setComposerText(QStringLiteral("问题"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        QVERIFY(w.chat->waitingReply());
        // The baseline is taken after the send because the history GET and the send POST share
        // this path.
        const int loads = w.api().countTo(QStringLiteral("/api/agent/sessions/4/messages"));
        w.serveMessages(4,
                        {ChatWorld::message(1, QStringLiteral("USER"), QStringLiteral("问题")),
                         ChatWorld::message(51, QStringLiteral("ASSISTANT"), QStringLiteral("答"))});
        // One millisecond short of 12 seconds nothing may be loaded; the next step of 1 reaches
        // 12,000 and must cause exactly one reload.
        w.clock.advance(11'999);
        QCOMPARE(w.api().countTo(QStringLiteral("/api/agent/sessions/4/messages")), loads);
        w.clock.advance(1);
        QTRY_VERIFY(!w.chat->waitingReply());
        QCOMPARE(w.api().countTo(QStringLiteral("/api/agent/sessions/4/messages")), loads + 1);
        // The reload replaces the local message with the stored pair. Had it been added to them,
        // the count would be above 2.
        QCOMPARE(w.chat->messages()->count(), 2);
    }

    void instantRunIsRemembered()
    {
        ChatWorld w;
        bootInto4(w);
        w.api().replyEnvelope("POST", kSend, sendAnswer(60, 61, QStringLiteral("INSTANT")));
        w.chat->setComposerText(QStringLiteral("问题"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        // The answer does carry a run id, but the INSTANT mode means it is noted in instantRunIds
        // and not followed as a live run, unlike the ACTIVE answer in the first test.
        QVERIFY(w.core().instantRunIds.contains(60));
        QVERIFY(!w.chat->runLive());
    }

    void finalSnapshotFillsAnEmptyReply_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("completed") << QStringLiteral("COMPLETED") << QStringLiteral("已处理。");
        QTest::newRow("cancelled") << QStringLiteral("CANCELLED") << QStringLiteral("已停止这次处理。");
        QTest::newRow("failed") << QStringLiteral("FAILED") << QStringLiteral("这次没有完成，可以重试。");
    }
    void finalSnapshotFillsAnEmptyReply()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        ChatWorld w;
        bootInto4(w);
        // A final snapshot also reloads the history. Left unanswered, that reload cannot overwrite
        // the filled-in text before it is checked.
        w.api().stall("GET", QStringLiteral("/api/agent/sessions/4/messages")); // the reload stays out
        w.core().activeRunId = 50;
        // Detached since the stalled reload keeps it from finishing. No event loop runs before the
        // next check, so the snapshot has to change the message list before it first waits.
        ChatCore::detach(w.chat->runsPart().applyRunSnapshot(run(50, status, 51)));
        // Session 4 was booted empty, so the snapshot itself has to add message 51 before it can
        // give it a text.
        QCOMPARE(w.chat->messages()->find(51)->content, text);
        QVERIFY(!w.chat->messages()->find(51)->streaming);
        QVERIFY(!w.chat->runLive());
        QVERIFY(w.core().finishedRunIds.contains(50));
        // Of the three final states only FAILED leaves something to retry; a run that was stopped
        // or completed must not offer it.
        QCOMPARE(w.chat->hasFailedRun(), status == u"FAILED");
        // A late running snapshot never reopens the run.
        bm::test::waitFor(w.chat->runsPart().applyRunSnapshot(run(50, QStringLiteral("RUNNING"), 51)));
        QCOMPARE(w.chat->runStatus(), status);
        QVERIFY(!w.chat->runLive());
    }

    void pausedSnapshotShowsTheConfirmationCard()
    {
        ChatWorld w;
        bootInto4(w);
        AgentRun paused = run(50, QStringLiteral("PAUSED"), 51);
        AgentConfirmation c;
        c.id = 9;
        c.runId = 50;
        c.tool = QStringLiteral("task.create");
        paused.pendingConfirmation = c;
        bm::test::waitFor(w.chat->runsPart().applyRunSnapshot(paused));
        const QJsonObject card = *w.chat->messages()->find(51)->card;
        QCOMPARE(card.value(QStringLiteral("type")).toString(), QStringLiteral("agent_confirmation"));
        QCOMPARE(card.value(QStringLiteral("actionId")).toInteger(), 9);
        QCOMPARE(card.value(QStringLiteral("status")).toString(), QStringLiteral("PENDING"));
        // isNull() is false for a missing key, so a confirmation without an expiry must still put
        // expiresAt on the card, as an explicit null.
        QVERIFY(card.value(QStringLiteral("expiresAt")).isNull());
        // A paused run is still the active one: it waits for the user's decision, and the watchdog
        // keeps running meanwhile.
        QCOMPARE(w.chat->activeRunId(), QVariant(qint64(50)));
        QVERIFY(w.core().watchdog->isActive());
    }

    void stopEndsTheRunEvenWithoutItsReply()
    {
        ChatWorld w;
        bootInto4(w);
        // The run is set up by hand in both the core and the timeline, because the stop has to
        // reach both. No message for it exists in the list, so ending it cannot depend on finding
        // one.
        w.core().activeRunId = 50;
        w.core().runStatus = QStringLiteral("RUNNING");
        runTimelineProvider().beginRun(50);
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/runs/50/cancel"), QJsonObject());
        // Queues the user's answer to the question that cancelActiveRun() asks; true chooses to
        // stop.
        w.prompter.answers = {true};
        bm::test::waitFor(w.chat->runsPart().cancelActiveRun());
        QCOMPARE(w.prompter.questions, QStringList{QStringLiteral("停止这次处理？|继续处理|停止")});
        QCOMPARE(w.chat->runStatus(), QStringLiteral("CANCELLED"));
        QVERIFY(!w.chat->runLive());
        QVERIFY(runTimelineProvider().state().cancelled());
    }

    void refusedStopKeepsTheRun()
    {
        ChatWorld w;
        bootInto4(w);
        w.core().activeRunId = 50;
        w.core().runStatus = QStringLiteral("RUNNING");
        // The refusal comes as envelope code 409, and the server's own message is shown. A refused
        // send differs: it shows a fixed fallback.
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/runs/50/cancel"), QJsonValue::Null, 409,
                              QStringLiteral("这次处理已经结束"));
        w.prompter.answers = {true};
        bm::test::waitFor(w.chat->runsPart().cancelActiveRun());
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("这次处理已经结束")});
        QVERIFY(w.chat->runLive());
        QCOMPARE(w.chat->runStatus(), QStringLiteral("RUNNING"));
    }

    void retryReattachesThePhoto()
    {
        ChatWorld w;
        bootInto4(w);
        // Stands for a message sent earlier with a photo: a negative local id, the attachment card
        // and the path of the local image. It is appended before the snapshot, so it comes ahead
        // of the failed reply.
        ChatMessage request;
        request.id = -5;
        request.role = QStringLiteral("user");
        request.content = QStringLiteral("批改");
        request.card =
            QJsonObject{{QStringLiteral("type"), QStringLiteral("attachment")},
                        {QStringLiteral("attachment"),
                         QJsonObject{{QStringLiteral("url"), QStringLiteral("/uploads/agent-images/p.png")}}}};
        request.localImagePath = QStringLiteral("/tmp/p.png");
        w.chat->messages()->append(request);
        w.api().stall("GET", QStringLiteral("/api/agent/sessions/4/messages")); // the reload stays out
        w.core().activeRunId = 50;
        ChatCore::detach(w.chat->runsPart().applyRunSnapshot(run(50, QStringLiteral("FAILED"), 51)));
        QVERIFY(w.chat->hasFailedRun());
        w.api().replyEnvelope("POST", kSend, sendAnswer(52, 53));
        bm::test::waitFor(w.chat->runsPart().retryFailedRun());
        const QJsonObject sent = w.sends().first().json().toObject();
        QCOMPARE(sent.value(QStringLiteral("text")).toString(), QStringLiteral("批改"));
        QCOMPARE(sent.value(QStringLiteral("attachment")).toObject().value(QStringLiteral("url")).toString(),
                 QStringLiteral("/uploads/agent-images/p.png"));
        // The resent message takes over the local path too, not just the url that goes to the
        // server.
        QCOMPARE(w.chat->messages()->messages().last().localImagePath,
                 std::optional<QString>(QStringLiteral("/tmp/p.png")));
    }

    void retryWithoutTheRequestSaysSo()
    {
        ChatWorld w;
        bootInto4(w);
        // The failed run is set directly while the list is empty, so there is no user message to
        // send again. The failure must stay in place after the toast.
        w.core().failedRun = run(50, QStringLiteral("FAILED"), 51);
        bm::test::waitFor(w.chat->runsPart().retryFailedRun());
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("没有找到原请求，请重新发送")});
        QVERIFY(w.chat->hasFailedRun());
    }

    void doubleDecisionSendsOne()
    {
        ChatWorld w;
        bootInto4(w);
        QList<FakeResponder> held;
        w.api().on("POST", QStringLiteral("/api/agent/confirmations/9/confirm"),
                   [&](const FakeRequest &, FakeResponder r) { held << r; });
        w.api().replyEnvelope(
            "GET", QStringLiteral("/api/agent/runs/50"),
            QJsonObject{{QStringLiteral("id"), 50}, {QStringLiteral("status"), QStringLiteral("RUNNING")}});
        // Both calls are made before the event loop runs again, so the second must be turned away
        // by a mark the first sets at once, not by the server's answer.
        ChatCore::detach(w.chat->runsPart().decideConfirmation(9, true));
        ChatCore::detach(w.chat->runsPart().decideConfirmation(9, true));
        QTRY_COMPARE(held.size(), 1);
        QVERIFY(w.chat->isDeciding(9));
        held.first().sendEnvelope(
            QJsonObject{{QStringLiteral("status"), QStringLiteral("CONFIRMED")}, {QStringLiteral("runId"), 50}});
        QTRY_VERIFY(!w.chat->isDeciding(9));
        // Counted again at the end because held reaching 1 does not rule out a second request
        // arriving later.
        QCOMPARE(w.api().countTo(QStringLiteral("/api/agent/confirmations/9/confirm")), 1);
        QCOMPARE(w.chat->activeRunId(), QVariant(qint64(50)));
        QVERIFY(w.core().watchdog->isActive());
    }
};

// Runs on a QCoreApplication, so nothing here may need a window. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestChatSend)
#include "tst_send.moc"
