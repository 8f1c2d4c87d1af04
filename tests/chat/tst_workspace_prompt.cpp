// What a request tells the assistant about the workbench's open file: the
// prompt block, the rules on the request's words, the edit target, and the
// body of a send from the workbench.

#include "chat_world.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "support/wait_for.h"

#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

WorkspaceFileContext loginContext()
{
    WorkspaceFileContext c;
    c.name = QStringLiteral("login.html");
    c.path = QStringLiteral("D:\\work\\demo\\src\\login.html");
    c.content = QStringLiteral("<form></form>");
    c.workspaceName = QStringLiteral("demo");
    c.workspaceRoot = QStringLiteral("D:\\work\\demo");
    c.fileNames = {QStringLiteral("index.html"), QStringLiteral("src/login.html")};
    return c;
}

} // namespace

class TestWorkspacePrompt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void promptBlockLines()
    {
        const QString block = loginContext().promptBlockFor(QStringLiteral("美化"));
        QCOMPARE(
            block,
            QStringLiteral("<workspace_file>\nworkspace: demo\nworkspaceRoot: D:\\work\\demo\n"
                           "root: D:\\work\\demo\\src\\login.html\nfiles: index.html, src/login.html\n"
                           "instruction: 当前文件内容已提供，不要要求用户粘贴或重新整理。生成完整可运行项目时多文件"
                           "使用独立代码块；修改当前文件时使用原文件名输出完整替换代码。代码围栏标注语言与文件名，"
                           "例如 ```html index.html。\n--- content ---\n<form></form>\n--- end content ---\n"
                           "</workspace_file>"));
    }

    void emptyContentWithARoot()
    {
        WorkspaceFileContext c;
        c.name = QStringLiteral("demo");
        c.path = QStringLiteral("/home/u/demo");
        c.workspaceRoot = QStringLiteral("/home/u/demo");
        const QString block = c.promptBlockFor(QStringLiteral("做个页面"));
        QVERIFY(block.contains(QStringLiteral("\nworkspaceRoot: /home/u/demo\nroot: /home/u/demo\ninstruction: ")));
        QVERIFY(!block.contains(QStringLiteral("workspace: ")));
        QVERIFY(!block.contains(QStringLiteral("note: ")));
        QVERIFY(!block.contains(QStringLiteral("files: ")));
        QVERIFY(block.endsWith(QStringLiteral("--- content ---\n\n--- end content ---\n</workspace_file>")));
    }

    void onlyThirtyFilesAndTheCompressionNote()
    {
        WorkspaceFileContext c = loginContext();
        c.fileNames.clear();
        for (int i = 0; i < 40; ++i)
            c.fileNames << QStringLiteral("f%1.txt").arg(i);
        c.content = QString(70000, u'a');
        const QString block = c.promptBlockFor(QStringLiteral("x"));
        QVERIFY(block.contains(QStringLiteral(", f29.txt\n")));
        QVERIFY(!block.contains(QStringLiteral("f30.txt")));
        QVERIFY(block.contains(QStringLiteral("note: context compressed 70000→")));
        QVERIFY(block.contains(QStringLiteral(" chars; omitted parts are marked; do not ask the user to paste.\n")));
    }

    void classifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("generation");
        QTest::addColumn<bool>("read");
        QTest::newRow("help beautify the login page") << "帮我美化登录页" << true << true << false;
        QTest::newRow("only reading words") << "看看项目结构" << false << false << true;
        QTest::newRow("reading and generating") << "看看代码然后生成测试" << false << true << false;
        QTest::newRow("make") << "做一个计时器" << false << true << false;
        QTest::newRow("English read") << "Please read README" << false << false << true;
        QTest::newRow("English fix") << "fix the list" << false << false << false;
        QTest::newRow("add as a word only") << "address list" << false << false << true;
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("question") << "今天天气怎么样" << false << false << false;
    }
    void classifiers()
    {
        QFETCH(QString, text);
        QFETCH(bool, edit);
        QFETCH(bool, generation);
        QFETCH(bool, read);
        QCOMPARE(isWorkspaceFileEditPrompt(text), edit);
        QCOMPARE(isWorkspaceGenerationPrompt(text), generation);
        QCOMPARE(wantsLocalWorkspaceRead(text), read);
    }

    void previewCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("command");
        QTest::newRow("full-width exclamation") << "打开预览！" << true;
        QTest::newRow("spaces around") << "  预览网页  " << true;
        QTest::newRow("more words") << "打开预览看看效果" << false;
        QTest::newRow("help open") << "帮我打开预览~" << true;
        QTest::newRow("demo page") << "演示网页。" << true;
    }
    void previewCommands()
    {
        QFETCH(QString, text);
        QFETCH(bool, command);
        QCOMPARE(isPreviewCommand(text), command);
    }

    void editTargets_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::newRow("inside, other case") << "D:\\Work\\Demo\\"
                                            << "d:\\work\\demo\\src\\Login.html"
                                            << "Login.html"
                                            << "src/Login.html";
        QTest::newRow("the root itself") << "/home/u/demo"
                                         << "/home/u/demo"
                                         << "demo"
                                         << "<none>";
        QTest::newRow("outside, with a dot") << "/home/u/demo"
                                             << "/tmp/x/page.html"
                                             << "page.html"
                                             << "page.html";
        QTest::newRow("outside, no dot") << "/home/u/demo"
                                         << "/tmp/x/Makefile"
                                         << "Makefile"
                                         << "<none>";
        QTest::newRow("no root") << ""
                                 << "/tmp/x/page.html"
                                 << "page.html"
                                 << "<none>";
    }
    void editTargets()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, target);
        WorkspaceFileContext c;
        c.workspaceRoot = root;
        c.path = path;
        c.name = name;
        QCOMPARE(relativeWorkspaceTarget(c).value_or(QStringLiteral("<none>")), target);
    }

    void aWorkbenchEditRequestCarriesTheBlockAndTheTarget()
    {
        ChatWorld w;
        w.serveSessions({ChatWorld::session(4)});
        w.serveMessages(4, {});
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions/4/messages"),
                              QJsonObject{{QStringLiteral("runId"), 50},
                                          {QStringLiteral("agentMessageId"), 51},
                                          {QStringLiteral("mode"), QStringLiteral("ACTIVE")}});
        w.chat->setEmbedded(true);
        w.boot();
        w.chat->setWorkspaceContext(loginContext());
        w.chat->setComposerText(QStringLiteral("帮我美化登录页"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        QCOMPARE(w.sends().size(), 1);
        const QJsonObject body = w.sends().first().json().toObject();
        const QString text = body.value(QStringLiteral("text")).toString();
        QVERIFY(text.startsWith(QStringLiteral("帮我美化登录页\n\n修改目标：当前打开文件 `src/login.html`。")));
        QVERIFY(text.contains(QStringLiteral("；不要新建文件，不要改名。\n\n<workspace_file>\n")));
        QCOMPARE(body.value(QStringLiteral("knowledgeMode")).toString(), QStringLiteral("CODE"));
        QVERIFY(!body.contains(QStringLiteral("localTools")));
        // The run and its reply belong to the workspace the request came from.
        QCOMPARE(w.core().runWorkspaceRoots.value(50), QStringLiteral("D:\\work\\demo"));
        QCOMPARE(w.core().messageWorkspaceNames.value(51), QStringLiteral("demo"));
        QCOMPARE(w.chat->workspacePart().runEditTarget(50), std::optional<QString>(QStringLiteral("src/login.html")));
        QCOMPARE(w.chat->workspacePart().messageEditTarget(51),
                 std::optional<QString>(QStringLiteral("src/login.html")));
        // The user's message shows only what was typed.
        QCOMPARE(w.chat->messages()->messages().first().content, QStringLiteral("帮我美化登录页"));
    }

    void aReadingRequestAsksForLocalTools()
    {
        ChatWorld w;
        w.serveSessions({ChatWorld::session(4)});
        w.serveMessages(4, {});
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions/4/messages"),
                              QJsonObject{{QStringLiteral("runId"), 50},
                                          {QStringLiteral("agentMessageId"), 51},
                                          {QStringLiteral("mode"), QStringLiteral("ACTIVE")}});
        w.chat->setEmbedded(true);
        w.boot();
        w.chat->setWorkspaceRoot(QStringLiteral("/home/u/demo"));
        w.chat->setWorkspaceContext(loginContext());
        w.chat->setComposerText(QStringLiteral("看看项目结构"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        const QJsonObject body = w.sends().first().json().toObject();
        QCOMPARE(body.value(QStringLiteral("text")).toString(), QStringLiteral("看看项目结构"));
        QCOMPARE(body.value(QStringLiteral("localTools")), QJsonValue(true));
        QVERIFY(!body.contains(QStringLiteral("knowledgeMode")));
        QCOMPARE(w.core().runWorkspaceRoots.value(50), QStringLiteral("/home/u/demo"));
    }

    void theStandaloneChatSendsNoWorkspace()
    {
        ChatWorld w;
        w.serveSessions({ChatWorld::session(4)});
        w.serveMessages(4, {});
        w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions/4/messages"),
                              QJsonObject{{QStringLiteral("runId"), 50},
                                          {QStringLiteral("agentMessageId"), 51},
                                          {QStringLiteral("mode"), QStringLiteral("ACTIVE")}});
        w.boot();
        w.chat->setComposerText(QStringLiteral("帮我看看这个文件"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        const QJsonObject body = w.sends().first().json().toObject();
        QCOMPARE(body.value(QStringLiteral("text")).toString(), QStringLiteral("帮我看看这个文件"));
        QVERIFY(!body.contains(QStringLiteral("knowledgeMode")));
        QVERIFY(!body.contains(QStringLiteral("localTools")));
        QVERIFY(w.core().runWorkspaceRoots.isEmpty());
    }
};

QTEST_MAIN(TestWorkspacePrompt)
#include "tst_workspace_prompt.moc"
