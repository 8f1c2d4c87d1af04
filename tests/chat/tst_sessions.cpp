// Booting the chat, opening, creating and deleting sessions, and turning
// the stored history into the message list.

#include "chat_world.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

// Checks which session the chat opens, creates or falls back to, and how stored messages become
// the shown list. The boot tests register a session list and histories, call boot() and look at
// the resulting session id, requests and messages; options such as the embedded flag, the preset
// and the workspace folders are set before boot(). Later tests switch or delete through
// sessionsPart(), including switches that fail or are overtaken. The table tests call the
// prompt-parsing functions directly, without a ChatWorld.
class TestChatSessions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void embeddedBootWithoutSessionsCreatesOnDesktop()
    {
        ChatWorld w;
        w.chat->setEmbedded(true);
        w.serveSessions({});
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions"), ChatWorld::session(5));
        w.boot();
        // Listing and creating share one path and differ by method, so the first request is the
        // list and the last one the creation.
        const FakeRequest list = w.api().requestsTo(QStringLiteral("/api/agent/sessions")).first();
        QCOMPARE(list.query.queryItemValue(QStringLiteral("channel")), QStringLiteral("DESKTOP"));
        const FakeRequest created = w.api().requestsTo(QStringLiteral("/api/agent/sessions")).last();
        QCOMPARE(created.method, QByteArray("POST"));
        // The body is compared as bytes: an embedded chat names its channel, while
        // companionOnlyListGetsNewSession expects an empty object.
        QCOMPARE(created.body, QByteArray(R"({"channel":"DESKTOP"})"));
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(5)));
        QVERIFY(!w.chat->loading());
        QVERIFY(w.chat->messages()->isEmpty());
    }

    void companionOnlyListGetsNewSession()
    {
        ChatWorld w;
        // A companion session does not count as a chat to open, so a list holding nothing else has
        // to lead to a creation, just as an empty list does.
        w.serveSessions({ChatWorld::session(3, QStringLiteral("COMPANION"))});
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions"), ChatWorld::session(8));
        w.boot();
        const FakeRequest created = w.api().requestsTo(QStringLiteral("/api/agent/sessions")).last();
        QCOMPARE(created.body, QByteArray("{}"));
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(8)));
        QCOMPARE(w.core().sessions.size(), 2); // the companion session stays listed
        // The new session goes to the front of the list, ahead of the companion one.
        QCOMPARE(w.core().sessions.first().id, std::optional<qint64>(8));
    }

    // "开始复盘" on the home opens the chat with a preset; the greeting then
    // opens the companion session, and the preset must land there, in the
    // session the screen shows, not in the newest chat.
    void presetWaitsForTheGreetingsSession()
    {
        ChatWorld w;
        // Session 4 is what a plain boot would open, so a preset sent too early would show up
        // there as a POST.
        w.serveSessions({ChatWorld::session(4), ChatWorld::session(2, QStringLiteral("COMPANION"))});
        w.serveMessages(4, {});
        w.serveMessages(2, {ChatWorld::message(20, QStringLiteral("ASSISTANT"), QStringLiteral("早上好"))});
        w.api().replyEnvelope("GET", QStringLiteral("/api/agent/companion/greeting"),
                              QJsonObject{{QStringLiteral("message"), QStringLiteral("今天也一起加油吧！")},
                                          {QStringLiteral("sessionId"), 2}});
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions/2/messages"),
                              QJsonObject{{QStringLiteral("runId"), 50},
                                          {QStringLiteral("agentMessageId"), 51},
                                          {QStringLiteral("mode"), QStringLiteral("ACTIVE")}});
        w.chat->setPresetText(QStringLiteral("复盘"));
        w.boot();
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(2)));
        QCOMPARE(w.sends(4).size(), 0);
        QCOMPARE(w.sends(2).size(), 1);
        QCOMPARE(w.sends(2).first().json().toObject().value(QStringLiteral("text")).toString(), QStringLiteral("复盘"));
    }

    void bootOpensNewestVisibleAndStripsPromptBlocks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("main.py"));
        // The prompt's root names a file, not a folder. The file is really created so that it can
        // be resolved on disk to the folder containing it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ChatWorld w;
        // A root named by a stored prompt counts inside the account's workspace folders.
        w.chat->setWorkspaceFolders({dir.path()});
        // The list is out of order on purpose. Session 9 has the highest id but is a companion, so
        // 4 is the one to open, not the first entry and not the highest.
        w.serveSessions(
            {ChatWorld::session(2), ChatWorld::session(9, QStringLiteral("COMPANION")), ChatWorld::session(4)});
        const QString prompt =
            QStringLiteral("改一下\n\n<workspace_file>\nworkspace: 作业\nroot: %1\n</workspace_file>\n").arg(file);
        // Attached before boot(), so the model's signals are checked while the history is being
        // loaded and not just afterwards.
        QAbstractItemModelTester tester(w.chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.serveMessages(4,
                        {ChatWorld::message(1, QStringLiteral("USER"), prompt),
                         ChatWorld::message(2, QStringLiteral("ASSISTANT"), QStringLiteral("好的"), 77)});
        w.boot();
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(4)));
        QCOMPARE(w.chat->messages()->count(), 2);
        QCOMPARE(w.chat->messages()->at(0).content, QStringLiteral("改一下"));
        // The root is read from user message 1 but stored under the reply that follows it, message
        // 2, and under that reply's run 77. Its value is the folder of main.py, not the file path.
        QCOMPARE(w.core().messageWorkspaceRoots.value(2), dir.path());
        QCOMPARE(w.core().runWorkspaceRoots.value(77), dir.path());
        QCOMPARE(w.core().messageWorkspaceNames.value(2), QStringLiteral("作业"));
        // The newest message with a run is restored from the server.
        QCOMPARE(w.api().countTo(QStringLiteral("/api/agent/runs/77")), 1);
    }

    void strip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("block at the end")
            << QStringLiteral("问\n\n<workspace_file>\nx\n</workspace_file>\n") << QStringLiteral("问");
        // A block is removed only at the very end of the text. Here more text follows, so the
        // whole message stays as it was, tags included.
        QTest::newRow("text after the block") << QStringLiteral("问\n\n<workspace_file>\nx\n</workspace_file>\n再问")
                                              << QStringLiteral("问\n\n<workspace_file>\nx\n</workspace_file>\n再问");
        // Stored messages may end in this literal marker instead of a block. It goes together with
        // the blank lines before it and the spaces after it.
        QTest::newRow("legacy marker") << QStringLiteral("问\n\nInstance of 'WorkspaceFileContext'.promptBlock  \n")
                                       << QStringLiteral("问");
        QTest::newRow("plain") << QStringLiteral("只是问题") << QStringLiteral("只是问题");
        // Without the closing tag nothing is cut, so text that merely looks like a block is not
        // lost.
        QTest::newRow("unclosed block") << QStringLiteral("问\n\n<workspace_file>\nx")
                                        << QStringLiteral("问\n\n<workspace_file>\nx");
    }
    void strip()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(stripAttachedWorkspaceContext(stored), shown);
    }

    void workspaceRoot_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QVariant>("root");
        // Both lines are present, and the workspaceRoot line is preferred to the root line.
        QTest::newRow("folder line wins") << QStringLiteral("workspaceRoot: /a/b\nroot: /c") << QVariant("/a/b");
        // The key may stand on a later line, and the tab before the path and the space after it
        // are trimmed.
        QTest::newRow("root line") << QStringLiteral("x\nroot:\t/c/d \n") << QVariant("/c/d");
        QTest::newRow("not at line start") << QStringLiteral("x root: /c") << QVariant();
        // A blank value counts as no root at all, not as an empty path.
        QTest::newRow("empty") << QStringLiteral("root:   \n") << QVariant();
    }
    void workspaceRoot()
    {
        QFETCH(QString, prompt);
        QFETCH(QVariant, root);
        const auto found = workspaceRootFromPrompt(prompt);
        // An absent result becomes an invalid QVariant, which is what the rows without a root
        // hold.
        QCOMPARE(found ? QVariant(*found) : QVariant(), root);
    }

    // A select that fails leaves the shown session the one sends go to.
    void failedSelectRestoresPreviousSession()
    {
        ChatWorld w;
        w.serveSessions({ChatWorld::session(2), ChatWorld::session(3)});
        w.serveMessages(3, {ChatWorld::message(1, QStringLiteral("USER"), QStringLiteral("hi"))});
        // Session 3 opens normally at boot; only the later switch to session 2 runs into this
        // failure.
        w.api().replyStatus("GET", QStringLiteral("/api/agent/sessions/2/messages"), 500, R"({"message":"坏了"})");
        w.boot();
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(3)));
        bm::test::waitFor(w.chat->sessionsPart().selectSession(2));
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("坏了")});
        // The id and the messages must go back together. If the id stayed at 2, the next message
        // would go to a session that is not on screen.
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(3)));
        QCOMPARE(w.chat->messages()->count(), 1);
        QVERIFY(!w.chat->switchingSession());
    }

    void olderAnswerIsDroppedAfterSwitching()
    {
        ChatWorld w;
        w.serveSessions({ChatWorld::session(2), ChatWorld::session(3)});
        w.serveMessages(3, {});
        w.serveMessages(2, {ChatWorld::message(5, QStringLiteral("USER"), QStringLiteral("二"))});
        w.boot();
        QList<FakeResponder> held;
        // Registered after boot(), so the first load of session 3 is answered normally and just
        // the second one is held.
        w.api().on("GET", QStringLiteral("/api/agent/sessions/3/messages"),
                   [&](const FakeRequest &, FakeResponder r) { held << r; });
        // The open session 3 is empty, so selecting it again reloads it.
        ChatCore::detach(w.chat->sessionsPart().selectSession(3));
        QTRY_COMPARE(held.size(), 1);
        // The user moves on while the answer is out (a switch in flight
        // blocks the next one, so the test lets it through).
        w.core().switchingSession = false;
        bm::test::waitFor(w.chat->sessionsPart().selectSession(2));
        held.first().sendEnvelope(QJsonArray{ChatWorld::message(9, QStringLiteral("USER"), QStringLiteral("三"))});
        // Gives the late answer time to be handled. Without this the checks could pass simply
        // because it had not arrived yet.
        w.settle();
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(2)));
        QCOMPARE(w.chat->messages()->count(), 1);
        QCOMPARE(w.chat->messages()->at(0).content, QStringLiteral("二"));
    }

    void deletingOpenSessionOpensNext()
    {
        ChatWorld w;
        w.serveSessions(
            {ChatWorld::session(2), ChatWorld::session(3), ChatWorld::session(1, QStringLiteral("COMPANION"))});
        w.serveMessages(3, {});
        w.serveMessages(2, {ChatWorld::message(5, QStringLiteral("USER"), QStringLiteral("二"))});
        w.api().replyEnvelope("DELETE", QStringLiteral("/api/agent/sessions/3"), QJsonValue::Null);
        w.boot();
        w.prompter.answers = {true};
        bm::test::waitFor(w.chat->sessionsPart().deleteSession(3));
        QCOMPARE(w.prompter.questions, QStringList{QStringLiteral("删除这段对话？|取消|删除")});
        // With 3 gone, sessions 2 and 1 remain, and the ordinary chat is opened instead of the
        // companion.
        QCOMPARE(w.chat->sessionId(), QVariant(qint64(2)));
        QCOMPARE(w.core().sessions.size(), 2);
        // The companion session is never offered for deletion.
        bm::test::waitFor(w.chat->sessionsPart().deleteSession(1));
        // The count is still 1 from the first deletion, so the second call returned without asking
        // anything.
        QCOMPARE(w.prompter.questions.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestChatSessions)
#include "tst_sessions.moc"
