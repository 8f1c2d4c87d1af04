// The chat inside the workbench, driven with the mouse and the keyboard
// against the fake server: the embedded bar with the workspace's name,
// typing and sending, the code buttons with the reply's code, the context
// chip and its close button, and the session pane's run timeline with its
// stop button.

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workbench/run_timeline.h"
#include "screens/ai/workspace_store.h"
#include "services/local_exec/local_exec.h"
#include "services/sse_event.h"
#include "services/workbench_approvals.h"
#include "support/fake_clock.h"
#include "support/quick_items.h"
#include "support/session_env.h"
#include "utils/preference_store.h"
#include "widgets/sheet_host.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kMessages = QStringLiteral("/api/agent/sessions/4/messages");
const QString kReply = QStringLiteral("页面写好了：\n\n```html index.html\n<h1>打卡</h1>\n```\n");

QJsonObject message(qint64 id, const QString &role, const QString &content)
{
    return QJsonObject{{"id", id}, {"role", role}, {"content", content}};
}

struct Workbench {
    // `userFolder`, when given, is saved as the account's own workspace
    // folder "proj" beside the default one before the workbench opens (the
    // default stays active).
    explicit Workbench(const QJsonArray &messages = {}, const QString &userFolder = {})
    {
        QVERIFY(folder.isValid());
        root = QDir(folder.path()).filePath(QStringLiteral("demo"));
        QVERIFY(QDir().mkpath(root));
        env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
        Haptics::setInstance(&haptics);
        runTimelineProvider().reset();
        // Local execution and the workspace store stay inside the temporary folder.
        const QString base = folder.path();
        LocalExec::instance().setStandardFolders([base] {
            return LocalExec::StandardFolders{base, base, base + QStringLiteral("/appdata"), base};
        });
        const QString workspace = root;
        AchengWorkbenchState::setSourcesFactory([workspace] {
            WorkspaceSources sources;
            sources.defaultRoot = [workspace] { return workspace; };
            return sources;
        });
        if (!userFolder.isEmpty()) {
            const QJsonObject saved{
                {"activeFolderId", "code"},
                {"folders", QJsonArray{QJsonObject{{"id", "f1"}, {"name", "proj"}, {"path", userFolder}}}}};
            QCoro::waitFor(PreferenceStore::shared().setString(
                WorkspaceStore::preferenceKey(QStringLiteral("1")),
                QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact))));
        }
        env.api.replyEnvelope("GET", QStringLiteral("/api/user/profile"), QJsonObject{{"id", 1}});
        env.api.replyEnvelope("GET", QStringLiteral("/api/agent/companion/greeting"), QJsonValue::Null);
        env.api.stall("GET", QStringLiteral("/api/agent/stream"));
        env.api.replyEnvelope("GET", QStringLiteral("/api/agent/sessions"),
                              QJsonArray{QJsonObject{{"id", 4}, {"type", "CHAT"}, {"title", "网页"}}});
        env.api.replyEnvelope("GET", kMessages, messages);
        ProviderContainer::create();

        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1600, 900);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nItem {\nAchengWorkbench { anchors.fill: parent }\n"
                          "SheetLayer {}\nToastLayer {}\nApprovalDialogLayer {}\n}\n",
                          QUrl());
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        state = item->findChild<AchengWorkbenchState *>();
        QQuickItem *screen = findItem(item.get(), QStringLiteral("embeddedChat"));
        QVERIFY(state && screen);
        chat = screen->property("chatState").value<AIChatScreenState *>();
        QVERIFY(chat);
        QVERIFY(QTest::qWaitFor([this] { return !chat->loading() && chat->sessionId().isValid(); }, 5000));
        drawFrame(window);
    }
    ~Workbench()
    {
        SheetHost::instance()->dismissAll();
        item.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AchengWorkbenchState::setSourcesFactory({});
        LocalExec::instance().setStandardFolders({});
        Haptics::setInstance(nullptr);
        runTimelineProvider().reset();
    }
    void resize(int width)
    {
        window.resize(width, window.height());
        item->setSize(QSizeF(width, window.height()));
        drawFrame(window);
    }
    QQuickItem *named(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
    bool click(const QString &name) { return clickItem(window, named(name)); }
    QList<QJsonObject> posts() const
    {
        QList<QJsonObject> out;
        for (const FakeRequest &r : env.api.requestsTo(kMessages))
            if (r.method == "POST")
                out << QJsonDocument::fromJson(r.body).object();
        return out;
    }
    // An editable file of the workspace as the active tab.
    void openFile(const QString &name, const QString &text)
    {
        WorkspaceItem file;
        file.id = QStringLiteral("local:") + QDir(root).filePath(name);
        file.title = name;
        file.localPath = QDir(root).filePath(name);
        file.content = text;
        state->adoptTab(file, text);
    }

    QTemporaryDir folder;
    QString root;
    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;
    AchengWorkbenchState *state = nullptr;
    AIChatScreenState *chat = nullptr;
};

} // namespace

class TestWorkbenchChat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theEmbeddedChatSendsWhatIsTyped()
    {
        Workbench w;
        QVERIFY(w.chat->embedded());
        QVERIFY(w.named(QStringLiteral("embeddedBar")));
        QVERIFY(!w.named(QStringLiteral("appBar")));
        QCOMPARE(w.named(QStringLiteral("workspaceLabel"))->property("text").toString(),
                 QStringLiteral("· ") + w.state->workspaceName());
        QCOMPARE(w.chat->workspaceRoot().toString(), w.root);

        w.env.api.replyEnvelope("POST", kMessages,
                                QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
        QQuickItem *field = w.named(QStringLiteral("composer"));
        QVERIFY(w.click(QStringLiteral("composer")));
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char c : QByteArray("hi"))
            QTest::keyClick(&w.window, c);
        QTest::keyClick(&w.window, Qt::Key_Return);
        QTRY_COMPARE(w.posts().size(), 1);
        QCOMPARE(w.posts().constFirst().value("text").toString(), QStringLiteral("hi"));
        // A sent request starts the run: the session pane comes into view.
        QTRY_VERIFY(w.state->sessionView());
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // "看看目录里有什么" is answered by reading the workspace: no code is
    // delivered, and the answer shows as it is (its quoted lines too), not
    // as a failed delivery. A code request whose reply holds no usable code
    // still asks to retry.
    void aReadingAnswerIsShownAsItIs_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        const QString reading = QStringLiteral("## 工作区概览\n\n根目录下共有 1 项：\n\n- `index.html`（20 B）\n\n"
                                               "## `index.html`\n\n开头几行：\n\n```text\n<h1>打卡</h1>\n```\n");
        QTest::newRow("reading") << QStringLiteral("看看目录里有什么") << reading << QStringLiteral("工作区概览");
        QTest::newRow("code without code") << QStringLiteral("帮我做个打卡页") << QStringLiteral("```text\nx\n```")
                                           << QStringLiteral("代码未完整生成，请重试。");
    }
    void aReadingAnswerIsShownAsItIs()
    {
        QFETCH(QString, request);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        Workbench w(QJsonArray{message(1, "USER", request), message(2, "ASSISTANT", reply)});
        QTRY_VERIFY(w.named(QStringLiteral("replyText")));
        const QString text = w.named(QStringLiteral("replyText"))->property("text").toString();
        QVERIFY2(text.contains(shown), qPrintable(text));
        if (shown != u"代码未完整生成，请重试。")
            QVERIFY2(!text.contains(QStringLiteral("代码未完整生成")), qPrintable(text));
        // Nothing was written to the workspace.
        QVERIFY(QDir(w.root).entryList(QDir::Files).isEmpty());
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // Another machine (a fresh profile) installs the history: the newest
    // reply with code, from an earlier run, is saved into the workspace
    // there, but when a reading run came after it, that run is still shown
    // as a reading run: its card under the last reply counts no files. When
    // the code reply is the last one, its files are the shown run's.
    void aReadingRunStaysOneWhenAnEarlierReplyIsSaved_data()
    {
        QTest::addColumn<bool>("readingLast");
        QTest::newRow("reading run last") << true;
        QTest::newRow("code run last") << false;
    }
    void aReadingRunStaysOneWhenAnEarlierReplyIsSaved()
    {
        QFETCH(bool, readingLast);
        const auto withRun = [](QJsonObject m, qint64 run) {
            m.insert(QStringLiteral("runId"), run);
            return m;
        };
        QJsonArray history{message(1, "USER", "做个打卡页"), withRun(message(2, "ASSISTANT", kReply), 10)};
        if (readingLast) {
            history << message(3, "USER", "看看目录里有什么")
                    << withRun(message(4, "ASSISTANT", "## 工作区概览\n\n根目录下共有 1 项。\n"), 11);
        }
        Workbench w(history);
        // The earlier reply's code is saved here too.
        QTRY_VERIFY(QFile::exists(QDir(w.root).filePath(QStringLiteral("index.html"))));
        // The hand-over has ended: the chat says where the files went.
        QTRY_VERIFY(w.chat->snackText().contains(QStringLiteral("1 个文件")));
        w.clock.advance(RunStatusCardModel::kSettleMs);
        drawFrame(w.window);
        QQuickItem *card = w.named(QStringLiteral("runStatusCard"));
        const QString shown = card ? findItem(card, QStringLiteral("statusText"))->property("text").toString() : "";
        if (readingLast) {
            QVERIFY(runTimelineProvider().state().artifacts.isEmpty());
            QVERIFY2(!shown.contains(QStringLiteral("个文件")), qPrintable(shown));
        } else {
            QCOMPARE(runTimelineProvider().state().artifacts.size(), 1);
            QCOMPARE(shown, QStringLiteral("已完成 · 1 个文件"));
        }
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // "list files" asks to read the workspace: the run asks for approval
    // at once, and while the dialog waits the user's own request stands in
    // the chat, drawn.
    void theReadingRequestShowsWhileItsApprovalWaits()
    {
        Workbench w(QJsonArray{message(1, "USER", "做个打卡页"), message(2, "ASSISTANT", kReply),
                               message(3, "USER", "看看目录里有什么"),
                               message(4, "ASSISTANT", "## 工作区概览\n\n根目录下共有 1 项。\n")});
        QTRY_VERIFY(QFile::exists(QDir(w.root).filePath(QStringLiteral("index.html"))));
        w.env.api.replyEnvelope("POST", kMessages,
                                QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
        QQuickItem *field = w.named(QStringLiteral("composer"));
        QVERIFY(w.click(QStringLiteral("composer")));
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char c : QByteArray("list files"))
            QTest::keyClick(&w.window, c);
        QTest::keyClick(&w.window, Qt::Key_Return);
        QTRY_COMPARE(w.posts().size(), 1);
        const QJsonObject request{{"sessionId", 4},
                                  {"runId", 50},
                                  {"toolCallId", "c1"},
                                  {"tool", "fs.list"},
                                  {"arguments", QJsonObject{{"path", "."}}}};
        SseEvent e;
        e.event = QStringLiteral("agent.tool.request");
        e.data = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
        w.chat->eventsPart().onSseEvent(e);
        QTRY_VERIFY(w.named(QStringLiteral("approvalCard")));
        for (int i = 0; i < 5; ++i)
            drawFrame(w.window);
        // The request just sent: the last bubble, inside the list's view
        // and clear of the approval card.
        QQuickItem *bubble = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (at->objectName() == u"userText" && at->isVisible())
                bubble = at;
            for (QQuickItem *c : at->childItems())
                walk(c);
        };
        walk(w.named(QStringLiteral("messageList")));
        QVERIFY(bubble);
        QCOMPARE(bubble->property("text").toString(), QStringLiteral("list files"));
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QQuickItem *list = w.named(QStringLiteral("messageList"));
        QVERIFY(sceneRect(list).contains(sceneRect(bubble)));
        QVERIFY(!sceneRect(w.named(QStringLiteral("approvalCard"))).intersects(sceneRect(bubble)));
        QTest::keyClick(&w.window, Qt::Key_Escape);
        // The refusal is posted; the queue's pause after a dialog passes.
        QTRY_COMPARE(w.env.api.countTo(QStringLiteral("/api/agent/runs/50/tool-results")), 1);
        w.clock.advance(WorkbenchApprovals::kGapMs);
        QTRY_VERIFY(!w.named(QStringLiteral("approvalCard")));
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    void theCodeButtonsCallThrough()
    {
        Workbench w(QJsonArray{message(1, "USER", "做个打卡页"), message(2, "ASSISTANT", kReply)});
        // The embedded reply shows what was delivered, not the code.
        QTRY_VERIFY(w.named(QStringLiteral("replyText")));
        QVERIFY(w.named(QStringLiteral("replyText"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("已生成到工作区")));
        QVERIFY(!w.named(QStringLiteral("replyCode")));
        // The reply's code was handed to the workspace when the history came.
        QTRY_VERIFY(QFile::exists(QDir(w.root).filePath(QStringLiteral("index.html"))));

        // Save: every block of the replies goes to the workspace again.
        QVERIFY(w.click(QStringLiteral("saveCodeButton")));
        QTRY_COMPARE(w.chat->snackText(), QStringLiteral("已存 1 个代码文件到本机工作区"));
        QTRY_VERIFY(w.named(QStringLiteral("snackBar")));
        QCOMPARE(w.named(QStringLiteral("snackText"))->property("text").toString(), w.chat->snackText());
        // The same code is not written twice.
        QCOMPARE(QDir(w.root).entryList(QDir::Files), QStringList{QStringLiteral("index.html")});

        // Apply: the newest block goes to the workbench, which needs an
        // editable file of the same language.
        QSignalSpy toasts(w.state, &AchengWorkbenchState::toastRequested);
        QSignalSpy later(w.state, &AchengWorkbenchState::commandChosen);
        QVERIFY(w.named(QStringLiteral("applyCodeButton")));
        QVERIFY(w.click(QStringLiteral("applyCodeButton")));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.constFirst().at(0).toString(), QStringLiteral("先打开一个可编辑的本机文件"));
        w.openFile(QStringLiteral("main.py"), QStringLiteral("print(1)\n"));
        QVERIFY(w.click(QStringLiteral("applyCodeButton")));
        QTRY_COMPARE(toasts.size(), 2);
        QCOMPARE(toasts.constLast().at(0).toString(), QStringLiteral("代码语言与当前文件不一致，未修改文件"));
        // A file whose disk text is not the tab's is left alone.
        w.openFile(QStringLiteral("index.html"), QStringLiteral("<p>旧</p>\n"));
        QVERIFY(w.click(QStringLiteral("applyCodeButton")));
        QTRY_COMPARE(toasts.size(), 3);
        QCOMPARE(toasts.constLast().at(0).toString(), QStringLiteral("文件已在外部修改，请重新打开后再应用"));
        // The same file as on disk: the diff is asked for, and a cancel
        // writes nothing.
        QFile page(QDir(w.root).filePath(QStringLiteral("index.html")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString disk = QString::fromUtf8(page.readAll());
        page.close();
        w.state->closeTabAt(w.state->tabCount() - 1);
        QTRY_COMPARE(w.state->tabCount(), 1);
        w.openFile(QStringLiteral("index.html"), disk);
        QVERIFY(w.click(QStringLiteral("applyCodeButton")));
        QTRY_VERIFY(w.named(QStringLiteral("wbQuestion_apply")));
        QCOMPARE(w.state->question().title, QStringLiteral("应用到 index.html"));
        QVERIFY(w.click(QStringLiteral("dialogButton_取消")));
        QTRY_VERIFY(!w.named(QStringLiteral("wbQuestion_apply")));
        QCOMPARE(toasts.size(), 3);
        QCOMPARE(later.size(), 0);
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // The chat knows the user's own folders from the workbench: a reply
    // whose request named such a folder goes there, not into the folder
    // open now.
    void aReplyForTheUsersFolderGoesThere()
    {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        const QString proj = QDir(other.path()).filePath(QStringLiteral("proj"));
        QVERIFY(QDir().mkpath(proj));
        const QString prompt =
            QStringLiteral("workspace: proj\nworkspaceRoot: ") + proj + QStringLiteral("\n做个打卡页");
        Workbench w(QJsonArray{message(1, "USER", prompt), message(2, "ASSISTANT", kReply)}, proj);
        QCOMPARE(w.state->workspacePath(), w.root);
        QCOMPARE(w.chat->workspaceFolders(), QStringList{proj});
        QTRY_VERIFY(QFile::exists(QDir(proj).filePath(QStringLiteral("index.html"))));
        QVERIFY(!QFile::exists(QDir(w.root).filePath(QStringLiteral("index.html"))));
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    void aPrefillReplacesTheComposer()
    {
        Workbench w;
        QQuickItem *screen = w.named(QStringLiteral("embeddedChat"));
        QQuickItem *field = w.named(QStringLiteral("composer"));
        QVERIFY(w.click(QStringLiteral("composer")));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(&w.window, 'a');
        // What the host puts into the composer, trimmed, with the caret after it.
        const QString ask = QStringLiteral("解释一下这个文件");
        screen->setProperty("prefillText", QStringLiteral("  ") + ask + QStringLiteral("  "));
        screen->setProperty("prefillRevision", 1);
        QTRY_COMPARE(field->property("text").toString(), ask);
        QTRY_COMPARE(field->property("cursorPosition").toInt(), int(ask.size()));
        // The same text again after an edit replaces the edit.
        QTest::keyClick(&w.window, 'x');
        QCOMPARE(field->property("text").toString(), ask + QStringLiteral("x"));
        screen->setProperty("prefillRevision", 2);
        QTRY_COMPARE(field->property("text").toString(), ask);
        QTRY_COMPARE(field->property("cursorPosition").toInt(), int(ask.size()));
        // A blank text leaves the composer alone.
        QTest::keyClick(&w.window, 'y');
        screen->setProperty("prefillText", QStringLiteral("   "));
        screen->setProperty("prefillRevision", 3);
        drawFrame(w.window);
        QCOMPARE(field->property("text").toString(), ask + QStringLiteral("y"));
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    void theContextChipFollowsTheOpenFile()
    {
        Workbench w;
        const QString workspace = w.state->workspaceName();
        QTRY_VERIFY(w.named(QStringLiteral("contextChip")));
        QCOMPARE(w.named(QStringLiteral("contextChipLabel"))->property("text").toString(), workspace);
        w.openFile(QStringLiteral("index.html"), QStringLiteral("<p>hi</p>\n"));
        QTRY_COMPARE(w.named(QStringLiteral("contextChipLabel"))->property("text").toString(),
                     workspace + QStringLiteral(" · index.html"));
        QCOMPARE(w.chat->workspaceContext().path, QDir(w.root).filePath(QStringLiteral("index.html")));

        // The chip's close button: the workbench stops attaching the file.
        QVERIFY(w.click(QStringLiteral("removeContext")));
        QTRY_VERIFY(!w.state->attachContext());
        QTRY_VERIFY(!w.named(QStringLiteral("contextChip")));
        QVERIFY(!w.chat->hasWorkspaceContext());
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // Typing in the open file does not hand its whole text to the chat at
    // every key; a request about the file sends the text as the editor holds
    // it when it is sent.
    void aRequestSendsTheFileAsItsEditorHoldsIt()
    {
        Workbench w;
        w.openFile(QStringLiteral("index.html"), QStringLiteral("<p>hi</p>\n"));
        QTRY_COMPARE(w.chat->workspaceContext().content, QStringLiteral("<p>hi</p>\n"));
        // The first key makes the tab dirty (the context follows that); the
        // later keys are the editor's alone until the request.
        w.state->setActiveText(QStringLiteral("<p>hi</p>\n<p>a"));
        w.state->setActiveText(QStringLiteral("<p>hi</p>\n<p>ab</p>\n"));
        QCoreApplication::processEvents();
        w.env.api.replyEnvelope("POST", kMessages,
                                QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
        w.chat->setComposerText(QStringLiteral("帮我修改这个页面"));
        w.chat->sendMessage();
        QTRY_COMPARE(w.posts().size(), 1);
        const QString sent = w.posts().constFirst().value("text").toString();
        QVERIFY2(sent.contains(QStringLiteral("<p>ab</p>")), qPrintable(sent));
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    void escapeIsTheWorkbenchsNotThePanels()
    {
        // The attach panel closes through its own button, a tile or a tap in
        // the field; Esc goes on to the workbench's binding. Here it clears
        // an explorer slide-over flag left from the dual mode.
        Workbench w;
        w.resize(1000);
        w.state->toggleFiles();
        QVERIFY(w.state->filesOverlayOpen());
        w.resize(1600);
        QVERIFY(w.state->filesOverlayOpen());
        QVERIFY(w.click(QStringLiteral("addButton")));
        auto *controller = w.named(QStringLiteral("embeddedChat"))->property("controller").value<QObject *>();
        QTRY_VERIFY(controller->property("panelOpen").toBool());
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QTRY_VERIFY(!w.state->filesOverlayOpen());
        QVERIFY(controller->property("panelOpen").toBool());
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    void theSessionPaneStopsOnlyTheLiveRun()
    {
        Workbench w;
        runTimelineProvider().beginRun(7);
        QTRY_VERIFY(w.state->sessionView());
        QTRY_VERIFY(w.named(QStringLiteral("sessionTimeline")));
        QVERIFY(w.named(QStringLiteral("stopButton")));
        QVERIFY(w.click(QStringLiteral("stopButton")));
        QTRY_COMPARE(runTimelineProvider().stopRequest(), 1);
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }
};

QTEST_MAIN(TestWorkbenchChat)
#include "tst_workbench_chat.moc"
