// The code of the assistant's finished replies goes into the workspace the
// request came from: once per reply, never over unsaved edits, with the
// dependency install and the preview after it; and the code buttons and
// preview phrases of the embedded chat.

#include "chat_world.h"
#include "screens/ai/chat/chat_delivery.h"
#include "services/local_exec/local_exec.h"
#include "support/wait_for.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

#include <QJsonDocument>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Each block names its file after the language on the fence line. Two blocks mean two saves and
// one refresh with 2 files wherever this reply is delivered.
const QString kPage =
    QStringLiteral("页面如下：\n\n```html index.html\n<h1>hi</h1>\n```\n\n```css style.css\nh1{}\n```\n");
// A single block whose name has no folder, so tests can tell it from the bound file
// src/login.html.
const QString kOneBlock = QStringLiteral("改好了：\n\n```html login.html\n<form></form>\n```\n");

// What one call to save a block was given, kept so tests can check the destination and not just
// the number of saves.
struct Saved {
    QString path; // the block's path or ""
    // The workspace folder the block should go to.
    std::optional<QString> folder;
    // Set when an existing file is to be replaced; unset means the block is saved under its own
    // path.
    std::optional<QString> overwrite;
};

// Replaces the disk and the workbench around an embedded chat with hooks that record their calls.
// The fields below set what the hooks answer, and a test can change them between two deliveries
// because the hooks read them at call time.
struct DeliveryWorld : ChatWorld {
    QList<Saved> saves;
    QList<int> refreshed;  // the number of files each refresh got
    QList<bool> shownRuns; // whether each refresh's files were the shown run's
    int previews = 0;
    // Returned unchanged as the result of the dependency install; it decides on toasts and
    // preview.
    QString installAnswer = QStringLiteral("none");
    bool failSaves = false;
    bool previewThrows = false;
    // Used in two places: the check for unsaved edits, and the saving hook, which picks another
    // name when a new file would take one of these.
    QStringList unsavedPaths;
    QList<ExtractedCode> applied;
    bool pagePreviewed = true;

    explicit DeliveryWorld(QJsonArray history = {})
    {
        // The history is served and the hooks are installed before the boot, because loading
        // messages can already lead to a delivery.
        serveSessions({ChatWorld::session(4)});
        serveMessages(4, history);
        chat->setEmbedded(true);
        install(*chat);
        boot();
    }
    // A second embedded chat on the same world and folder, booted.
    void openAgain(AIChatScreenState &again, const QString &root)
    {
        again.core().setContainer(container.get());
        again.setPrompter(&prompter);
        again.setEmbedded(true);
        // The folder is known before the boot here, so the history loaded by it could be delivered
        // at once. The tests that reopen a chat need just that.
        again.setWorkspaceRoot(root);
        install(again);
        bm::test::waitFor(again.boot());
        settle();
    }
    void install(AIChatScreenState &state)
    {
        ChatDelivery::Disk disk;
        disk.saveCode = [this](ExtractedCode block, std::optional<QString> folder,
                               std::optional<QString> overwrite) -> QCoro::Task<LocalCodeFile> {
            // Recorded before the failure below, so the list counts attempts and not files
            // written.
            saves << Saved{block.path.value_or(QString()), folder, overwrite};
            if (failSaves)
                throw LocalExecError(QStringLiteral("本机工作区不可写"));
            LocalCodeFile f;
            // The file to overwrite wins, then the block's own path, then a generated name with
            // the block's extension.
            f.name = overwrite ? *overwrite : block.path.value_or(QStringLiteral("acheng_generated") + block.ext);
            if (!overwrite && unsavedPaths.contains(f.name))
                f.name.replace(block.ext, QStringLiteral("_2") + block.ext);
            f.path = folder.value_or(QString()) + u'/' + f.name;
            f.ext = block.ext;
            co_return f;
        };
        disk.autoInstallDependencies = [this](QString) -> QCoro::Task<QString> { co_return installAnswer; };
        state.deliveryPart().setDisk(disk);
        ChatDelivery::Host host;
        host.onCodeSaved = [this](QList<LocalCodeFile> files, bool shownRun) -> QCoro::Task<void> {
            // Just the number of files is kept: one refresh with two files gives the list {2}, two
            // refreshes with one file each would give {1, 1}.
            refreshed << int(files.size());
            shownRuns << shownRun;
            co_return;
        };
        host.onDeliveryPreview = [this](QList<LocalCodeFile>, bool) -> QCoro::Task<void> {
            // Counted before the possible throw, so a preview that fails still counts as asked
            // for.
            ++previews;
            if (previewThrows)
                throw std::runtime_error("no page");
            co_return;
        };
        host.onApplyCode = [this](ExtractedCode block) { applied << block; };
        host.onOpenPreview = [this]() -> QCoro::Task<bool> { co_return pagePreviewed; };
        host.hasUnsavedEdits = [this](QString path) {
            for (const QString &p : unsavedPaths) {
                // The chat asks with a path that may include the folder, while the list holds
                // relative ones. Comparing the end makes /w/demo/src/login.html match
                // src/login.html.
                if (path.endsWith(p))
                    return true;
            }
            return false;
        };
        state.deliveryPart().setHost(host);
    }
    // Reply 51 of run 50, sent from `root`.
    void reply(const QString &content, const QString &root = QStringLiteral("/w/demo"))
    {
        ChatMessage m;
        m.id = 51;
        m.role = QStringLiteral("agent");
        m.content = content;
        m.runId = 50;
        // The reply goes straight into the message list, not through the server, so nothing is
        // delivered until a test finalises the run.
        core().messages->append(m);
        // The folder is kept for the run and for the message. Delivery goes to the folder the
        // request came from, whatever folder is open later.
        core().runWorkspaceRoots.insert(50, root);
        core().messageWorkspaceRoots.insert(51, root);
        core().messageWorkspaceNames.insert(51, QStringLiteral("演示"));
    }
};

SseEvent doneEvent()
{
    // The three ids have to match session 4 and the reply above, or the event would not concern
    // the reply under test.
    SseEvent e;
    e.event = QStringLiteral("agent.done");
    e.data = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("sessionId"), 4},
                                                         {QStringLiteral("runId"), 50},
                                                         {QStringLiteral("agentMessageId"), 51}})
                                   .toJson(QJsonDocument::Compact));
    return e;
}

} // namespace

class TestChatDelivery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aReplyFinalisedTwiceIsSavedOnce()
    {
        DeliveryWorld w;
        w.reply(kPage);
        // "agent.done" and the reload after the final snapshot, at once.
        w.chat->eventsPart().onSseEvent(doneEvent());
        // Started without waiting, so it overlaps with the delivery the event has begun. Waiting
        // for one before the other would not test that overlap.
        ChatCore::detach(w.chat->deliveryPart().finalizeRun(51, 50));
        w.settle();
        // The reply has two blocks, so 2 means one delivery; a second one would make it 4.
        QCOMPARE(w.saves.size(), 2);
        QCOMPARE(w.saves[0].path, QStringLiteral("index.html"));
        QCOMPARE(w.saves[0].folder, std::optional<QString>(QStringLiteral("/w/demo")));
        QCOMPARE(w.saves[0].overwrite, std::nullopt);
        QCOMPARE(w.refreshed, QList<int>{2});
        QCOMPARE(w.chat->deliveryPart().snackText(), QStringLiteral("已生成到演示 · 2 个文件"));
        QCOMPARE(w.previews, 1);
        // The snack bar goes after 4 s.
        w.clock.advance(ChatDelivery::kSnackMs);
        QVERIFY(w.chat->deliveryPart().snackText().isEmpty());
        // Later finalisations save nothing.
        bm::test::waitFor(w.chat->deliveryPart().finalizeRun(51, 50));
        QCOMPARE(w.saves.size(), 2);
    }

    void anEditedFileIsOverwrittenWithoutPreview()
    {
        DeliveryWorld w;
        w.reply(kOneBlock);
        // Ties run 50 and reply 51 to the file the user was editing when the message was sent.
        w.chat->workspacePart().bindAfterSend(50, 51, QStringLiteral("src/login.html"));
        bm::test::waitFor(w.chat->deliveryPart().finalizeRun(51, 50));
        QCOMPARE(w.saves.size(), 1);
        // The bound file is replaced even though the block calls itself login.html without the
        // folder.
        QCOMPARE(w.saves[0].overwrite, std::optional<QString>(QStringLiteral("src/login.html")));
        QCOMPARE(w.chat->deliveryPart().snackText(), QStringLiteral("已更新到演示 · 1 个文件"));
        // A change to a file that is being edited counts as an update, so it opens no preview. New
        // files do, as in the test above.
        QCOMPARE(w.previews, 0);
    }

    void unsavedEditsAreNeverOverwritten()
    {
        DeliveryWorld w;
        w.unsavedPaths = {QStringLiteral("src/login.html")};
        w.reply(kOneBlock);
        w.chat->workspacePart().bindAfterSend(50, 51, QStringLiteral("src/login.html"));
        bm::test::waitFor(w.chat->deliveryPart().finalizeRun(51, 50));
        QCOMPARE(w.saves.size(), 1);
        QCOMPARE(w.saves[0].overwrite, std::nullopt);
        // The block takes over the bound file's path, so the copy lands beside the original in src
        // and not in the root of the workspace.
        QCOMPARE(w.saves[0].path, QStringLiteral("src/login.html"));
        // The text names the new file, since the user would otherwise look for the change in the
        // open one.
        QCOMPARE(w.chat->deliveryPart().snackText(),
                 QStringLiteral("当前文件有未保存的修改，已另存为 src/login_2.html"));
    }

    void installAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("previews");
        QTest::newRow("installed") << "installed" << QStringList{"依赖已自动安装"} << 1;
        // The one result that holds the preview back. Its two toasts come in this order: first the
        // failure, then the reason why no preview opens.
        QTest::newRow("failed") << "failed" << QStringList{"依赖安装失败，请查看输出", "依赖未就绪，暂不自动打开预览"}
                                << 0;
        // Without permission to install, the user is told so, but the preview still opens.
        QTest::newRow("unauthorized") << "unauthorized" << QStringList{"依赖未安装（本机执行未授权）"} << 1;
        QTest::newRow("skipped") << "skipped" << QStringList{} << 1;
        QTest::newRow("none") << "none" << QStringList{} << 1;
    }
    void installAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, toasts);
        QFETCH(int, previews);
        DeliveryWorld w;
        w.installAnswer = answer;
        w.reply(kPage);
        bm::test::waitFor(w.chat->deliveryPart().finalizeRun(51, 50));
        QCOMPARE(w.prompter.messages(), toasts);
        QCOMPARE(w.previews, previews);
    }

    void aFailedSaveIsTriedAgainLater()
    {
        DeliveryWorld w;
        w.failSaves = true;
        w.reply(kPage);
        bm::test::waitFor(w.chat->deliveryPart().finalizeRun(51, 50));
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("代码未能写入工作区，请检查目录权限")});
        // No file was written, so the workbench is not asked to refresh.
        QVERIFY(w.refreshed.isEmpty());
        // A reply is marked as delivered after its files are saved. Marking it earlier would make
        // the second attempt below do nothing.
        QVERIFY(!w.chat->deliveryPart().delivered(51));
        w.failSaves = false;
        bm::test::waitFor(w.chat->deliveryPart().finalizeRun(51, 50));
        QCOMPARE(w.refreshed, QList<int>{2});
    }

    void reopeningTheChatDeliversNothing()
    {
        // Reply 63 is the newest but has no code, so the search has to go back past it to reply
        // 61.
        const QJsonArray history{ChatWorld::message(60, QStringLiteral("user"), QStringLiteral("做个页面")),
                                 ChatWorld::message(61, QStringLiteral("agent"), kPage, 50),
                                 ChatWorld::message(62, QStringLiteral("user"), QStringLiteral("谢谢")),
                                 ChatWorld::message(63, QStringLiteral("agent"), QStringLiteral("不客气"), 52)};
        DeliveryWorld w(history);
        w.chat->setWorkspaceRoot(QStringLiteral("/w/demo"));
        // The newest reply with code is handed over after the history loads.
        bm::test::waitFor(w.chat->sessionsPart().reloadMessages());
        w.settle();
        QCOMPARE(w.refreshed, QList<int>{2});
        // The mark is kept in the preferences under a key with the user id, as a list of message
        // ids in text form. It therefore outlives the chat that set it.
        QCOMPARE(PreferenceStore::shared().getStringList(ChatDelivery::deliveredKey(QStringLiteral("1"))),
                 std::optional<QStringList>(QStringList{QStringLiteral("61")}));
        // A chat opened again on the same account does not deliver it again.
        AIChatScreenState again;
        w.openAgain(again, QStringLiteral("/w/demo"));
        // Still the one refresh from before: the second chat loads the same history and finds
        // reply 61 in the stored list.
        QCOMPARE(w.refreshed, QList<int>{2});
        again.dispose();
    }

    // Signing out and in again on the same account: the workbench's chat
    // does not hand the old reply's code over (and ask to run it) again.
    void signingInAgainDeliversNothing()
    {
        const QJsonArray history{ChatWorld::message(60, QStringLiteral("user"), QStringLiteral("做个页面")),
                                 ChatWorld::message(61, QStringLiteral("agent"), kPage, 50)};
        DeliveryWorld w(history);
        w.chat->setWorkspaceRoot(QStringLiteral("/w/demo"));
        bm::test::waitFor(w.chat->sessionsPart().reloadMessages());
        w.settle();
        QCOMPARE(w.saves.size(), 2);
        w.chat->dispose();

        // Stands for signing out. The record of delivered replies has to survive it, so it cannot
        // be part of what is cleared here.
        bm::test::waitFor(StorageUtil::clear());
        // The same user id with new tokens. The record is found again because it depends on the
        // user and not on the session.
        w.env.signIn(1, QStringLiteral("t2"), QStringLiteral("r2"));
        AIChatScreenState again;
        w.openAgain(again, QStringLiteral("/w/demo"));
        QCOMPARE(w.saves.size(), 2);
        QCOMPARE(w.refreshed, QList<int>{2});
        again.dispose();
    }

    void aStoredRootOutsideTheWorkspaceFoldersSavesNothing()
    {
        const QJsonArray history{
            ChatWorld::message(60, QStringLiteral("user"),
                               QStringLiteral("做个页面\n\n<workspace_file>\nroot: /etc\n--- content ---\n\n"
                                              "--- end content ---\n</workspace_file>")),
            ChatWorld::message(61, QStringLiteral("agent"), kPage, 50)};
        // No folder is set on the chat, so the one written into the stored user message is the
        // candidate. It lies outside the workspace folders and must be turned down, which leaves
        // the reply undelivered.
        DeliveryWorld w(history);
        bm::test::waitFor(w.chat->sessionsPart().reloadMessages());
        w.settle();
        QVERIFY(w.saves.isEmpty());
    }

    void manualSaveApplyAndPreviewPhrases()
    {
        DeliveryWorld w;
        w.chat->setWorkspaceRoot(QStringLiteral("/w/demo"));
        // There is no reply with code yet, so both buttons answer with a hint in the snack bar,
        // each with its own wording.
        bm::test::waitFor(w.chat->deliveryPart().extractCodeToLocal());
        QCOMPARE(w.chat->deliveryPart().snackText(), QStringLiteral("回复里还没有可运行的代码块"));
        w.chat->deliveryPart().applyLatestCode();
        QCOMPARE(w.chat->deliveryPart().snackText(), QStringLiteral("回复里还没有可应用的代码块"));

        w.reply(kPage);
        w.chat->deliveryPart().applyLatestCode();
        QCOMPARE(w.applied.size(), 1);
        // Applying takes the last block of the reply, which is the style sheet, and leaves the
        // page before it alone.
        QCOMPARE(w.applied.first().path, std::optional<QString>(QStringLiteral("style.css")));
        bm::test::waitFor(w.chat->deliveryPart().extractCodeToLocal());
        // Saving by hand takes all blocks of the reply, here two, and then opens the preview as a
        // delivery does.
        QCOMPARE(w.chat->deliveryPart().snackText(), QStringLiteral("已存 2 个代码文件到本机工作区"));
        QCOMPARE(w.previews, 1);

        // The phrase is recognised in spite of its exclamation mark.
        w.chat->setComposerText(QStringLiteral("打开预览！"));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        w.settle();
        QVERIFY(w.chat->composerText().isEmpty());
        // The phrase is handled inside the app: the composer is emptied, but no message is posted
        // to the session.
        QVERIFY(w.sends().isEmpty());
        QVERIFY(w.prompter.messages().contains(QStringLiteral("已打开本机网页预览")));
        w.pagePreviewed = false;
        // Spaces around the phrase do not matter either. The host now reports that no page was
        // opened, so the toast gives the reason in place of a success.
        w.chat->setComposerText(QStringLiteral(" 预览网页 "));
        bm::test::waitFor(w.chat->runsPart().sendMessage());
        w.settle();
        QVERIFY(w.prompter.messages().contains(QStringLiteral("当前工作区还没有可预览的 HTML 文件")));
    }
};

QTEST_MAIN(TestChatDelivery)
#include "tst_delivery.moc"
