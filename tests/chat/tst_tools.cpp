// The assistant's requests to list or read files of the user's workspace:
// each is answered once, after the user's approval, inside the run's own
// workspace.

#include "chat_world.h"
#include "providers/run_timeline_provider.h"
#include "services/workbench_approvals.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorosignal.h>

using namespace bm;
using namespace bm::test;

namespace {

const QString kResults = QStringLiteral("/api/agent/runs/50/tool-results");

// Shows "dialogs" that run the real countdown; a test answers through the
// open one.
class RecordingPresenter : public ApprovalPresenter
{
    Q_OBJECT
public:
    // Copies of the requests in the order they came. They remain after their dialogs close, so the
    // size counts the dialogs shown in this world.
    QList<ApprovalRequest> shown;
    QStringList announcements;
    // Does not own the countdown, which belongs to the running presentApproval() call. It is null
    // when no dialog is open.
    QPointer<ApprovalCountdown> open;

    // The request is a reference and this is a coroutine, so everything needed from it is taken
    // before the first co_await. The caller's object need not outlive that point for this code.
    QCoro::Task<std::optional<ApprovalDecision>> presentApproval(const ApprovalRequest &request,
                                                                 ApprovalSession *session) override
    {
        shown << request;
        auto countdown = std::make_unique<ApprovalCountdown>(session, request.timeoutMs);
        // Passing this as the context drops the connection when the presenter is destroyed, so the
        // lambda cannot write to a dead list.
        connect(countdown.get(), &ApprovalCountdown::announce, this, [this](const QString &m) { announcements << m; });
        // Set before start(), so anything that start() sets off already finds the open dialog.
        open = countdown.get();
        countdown->start();
        // The wait below can outlast the test's presenter. The guard keeps the resumed coroutine
        // from writing to a member of a destroyed object.
        const QPointer<RecordingPresenter> alive(this);
        // The countdown may already be over when start() returns. Waiting then for a signal that
        // has already been sent would never end.
        if (!countdown->isFinished())
            co_await qCoro(countdown.get(), &ApprovalCountdown::finished);
        if (alive)
            open = nullptr;
        // The decision is read while the countdown is still alive. It is deleted with the
        // coroutine's locals, which turns any QPointer a test holds to it into null.
        co_return countdown->decision();
    }
};

// Adds the session and run ids to the given fields, replacing any already there. A payload that
// must lack a run id therefore cannot be built with this.
SseEvent toolEvent(QJsonObject extra, qint64 runId = 50)
{
    extra.insert(QStringLiteral("sessionId"), 4);
    extra.insert(QStringLiteral("runId"), runId);
    SseEvent e;
    e.event = QStringLiteral("agent.tool.request");
    e.data = QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact));
    return e;
}

// Without a path the whole arguments object is left out, which is a different case from sending a
// blank path.
SseEvent readRequest(const QString &callId, std::optional<QString> path = QStringLiteral("notes.txt"),
                     const QString &tool = QStringLiteral("fs.read"), qint64 runId = 50)
{
    QJsonObject e{{QStringLiteral("toolCallId"), callId}, {QStringLiteral("tool"), tool}};
    if (path)
        e.insert(QStringLiteral("arguments"), QJsonObject{{QStringLiteral("path"), *path}});
    return toolEvent(e, runId);
}

// No run is bound at the start: a test that needs a workspace calls bindRun(), and one without it
// sees a run that has none.
struct ToolWorld : ChatWorld {
    RecordingPresenter presenter;
    QTemporaryDir workspace;

    ToolWorld()
    {
        QFile file(workspace.filePath(QStringLiteral("notes.txt")));
        file.open(QIODevice::WriteOnly);
        file.write("第一行\n");
        file.close();
        // Replaces the window's dialog before boot(), so each question in these tests goes to the
        // recording presenter.
        chat->core().setApprovalPresenter(&presenter);
        api().replyEnvelope("POST", kResults, QJsonObject{{QStringLiteral("accepted"), true}});
        serveSessions({ChatWorld::session(4)});
        serveMessages(4, {});
        boot();
    }
    ~ToolWorld()
    {
        // The queue is process-wide: let its pause after the last dialog
        // pass on this test's clock, so the next test starts idle.
        settle();
        // The first settle() lets a closing dialog reach its pause, since advancing the clock
        // before the pause has begun would not end it.
        clock.advance(WorkbenchApprovals::kGapMs);
        settle();
    }
    // Run 50 was sent from `root`.
    void bindRun(const QString &root, qint64 runId = 50)
    {
        // The folder is stored under the run's id, so opening another workspace later leaves this
        // entry as it is.
        core().runWorkspaceRoots.insert(runId, root);
        core().runWorkspaceNames.insert(runId, QStringLiteral("演示"));
        core().activeRunId = runId;
    }
    QList<QJsonObject> posts()
    {
        QList<QJsonObject> out;
        for (const FakeRequest &r : api().requestsTo(kResults))
            out << r.json().toObject();
        return out;
    }
    // Searches the raw body, because a parsed QJsonObject keeps its keys sorted and loses the
    // order they were sent in. Each key found is stored as its offset and name, sorted by offset,
    // then stripped. For {"toolCallId":"c1","ok":true} the entries are "1 toolCallId" and "19 ok".
    QStringList postedKeys(int i)
    {
        QStringList keys;
        const QByteArray body = api().requestsTo(kResults).at(i).body;
        // The keys in the order they were written.
        for (const QString &k : {QStringLiteral("toolCallId"), QStringLiteral("ok"), QStringLiteral("data"),
                                 QStringLiteral("errorCode"), QStringLiteral("errorMessage")}) {
            // The quotes and the colon are part of the pattern, so a plain value such as "ok" is
            // not taken for a key. Only the first match counts, at any depth of nesting.
            const qsizetype at = body.indexOf("\"" + k.toUtf8() + "\":");
            if (at >= 0)
                keys << QString::number(at) + u' ' + k;
        }
        // Offsets are compared as numbers: as text, "100" would sort before "19".
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
            return a.section(u' ', 0, 0).toLongLong() < b.section(u' ', 0, 0).toLongLong();
        });
        for (QString &k : keys)
            k = k.section(u' ', 1);
        return keys;
    }
    // The count is the total shown since the world was made, not the number of new dialogs. The
    // last one must also still be open. After 200 rounds it returns without failing, so the caller
    // has to check what was shown.
    void waitForDialog(int count = 1)
    {
        for (int i = 0; i < 200 && (presenter.shown.size() < count || !presenter.open); ++i)
            settle(1);
    }
};

} // namespace

class TestChatTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The provider is reached
    // through a free function and not through a world, so what one test left in it would otherwise
    // be seen by the next.
    void init() { runTimelineProvider().reset(); }

    void sameRequestTwiceGivesOneDialogAndOnePost()
    {
        ToolWorld w;
        w.bindRun(w.workspace.path());
        ChatEvents &events = w.chat->eventsPart();
        events.onSseEvent(readRequest(QStringLiteral("c1")));
        // Sent while the first request is still unanswered. The repeat at the end covers the other
        // case, in which the answer has already been posted.
        events.onSseEvent(readRequest(QStringLiteral("c1")));
        w.waitForDialog();
        QCOMPARE(w.presenter.shown.size(), 1);
        const ApprovalRequest &asked = w.presenter.shown.first();
        QCOMPARE(asked.title, QStringLiteral("允许阿澄读取这个文件？"));
        QCOMPARE(asked.confirmLabel, QStringLiteral("允许读取"));
        QCOMPARE(asked.target, QStringLiteral("notes.txt"));
        QCOMPARE(asked.scope, QStringLiteral("演示（") + w.workspace.path() + QStringLiteral("）"));
        QCOMPARE(asked.detail, QStringLiteral("只读取内容，不会修改或删除；仅限当前工作区。"));
        QCOMPARE(asked.runId, std::optional<qint64>(50));
        // While the user decides, the run counts as paused and the watchdog is stopped, so time
        // spent on the dialog cannot set it off.
        QCOMPARE(w.chat->runStatus(), QStringLiteral("PAUSED"));
        QVERIFY(!w.chat->waitingReply());
        QVERIFY(!w.core().watchdog->isActive());

        w.presenter.open->approve();
        QTRY_COMPARE(w.posts().size(), 1);
        // QTRY_COMPARE stops at the first match, so a second post arriving a little later would be
        // missed. Settling and counting again catches it.
        w.settle();
        QCOMPARE(w.posts().size(), 1);
        const QJsonObject body = w.posts().first();
        // A success carries data and no error fields, and the order of the keys is part of the
        // check.
        QCOMPARE(w.postedKeys(0),
                 (QStringList{QStringLiteral("toolCallId"), QStringLiteral("ok"), QStringLiteral("data")}));
        QCOMPARE(body.value(QStringLiteral("toolCallId")).toString(), QStringLiteral("c1"));
        QVERIFY(body.value(QStringLiteral("ok")).toBool());
        QCOMPARE(body.value(QStringLiteral("data")).toObject().value(QStringLiteral("content")).toString(),
                 QStringLiteral("第一行\n"));
        // Waiting resumes only after the answer has gone out, and may come slightly later than the
        // post, hence the retry.
        QTRY_VERIFY(w.chat->waitingReply());
        QVERIFY(w.core().watchdog->isActive());
        // A request is remembered by its run id and call id joined with a colon, so the same call
        // id in another run has a different key.
        QVERIFY(w.chat->toolsPart().handled(QStringLiteral("50:c1")));
        // A repeat after the answer is not answered again either.
        events.onSseEvent(readRequest(QStringLiteral("c1")));
        w.settle();
        QCOMPARE(w.presenter.shown.size(), 1);
        QCOMPARE(w.posts().size(), 1);
    }

    // The dialog shows the path as the tool will read it, never a blank
    // one, and the folder being read.
    void theDialogShowsWhatIsRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // White space is dropped at the ends only, backslashes become slashes, and empty or "."
        // parts vanish: "./a//b/./c.txt" leaves a, b and c.txt. "  ./ " leaves no part at all,
        // which is shown as "." for the root itself.
        QTest::newRow("leading new lines") << QStringLiteral("\n\n\n\n.env") << QStringLiteral(".env");
        QTest::newRow("120 spaces") << QString(120, u' ') + QStringLiteral(".env") << QStringLiteral(".env");
        QTest::newRow("empty and dot parts") << QStringLiteral("./a//b/./c.txt") << QStringLiteral("a/b/c.txt");
        QTest::newRow("backslashes") << QStringLiteral("a\\b.txt") << QStringLiteral("a/b.txt");
        QTest::newRow("the root") << QStringLiteral("  ./ ") << QStringLiteral(".");
    }
    void theDialogShowsWhatIsRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        ToolWorld w;
        // A root given as a file of the workspace reads its folder.
        w.bindRun(w.workspace.filePath(QStringLiteral("notes.txt")));
        // Each row uses fs.list, because the last one names the workspace root, which can be
        // listed but not read as a file.
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c9"), path, QStringLiteral("fs.list")));
        w.waitForDialog();
        QCOMPARE(w.presenter.shown.size(), 1);
        QCOMPARE(w.presenter.shown.first().target, shown);
        // The run was bound to notes.txt, yet the scope must name the folder that holds it, since
        // that is where the paths are resolved.
        QCOMPARE(w.presenter.shown.first().scope, QStringLiteral("演示（") + w.workspace.path() + QStringLiteral("）"));
        // Refusing means nothing is looked up on disk, so the paths in the rows need not exist.
        w.presenter.open->reject();
        QTRY_COMPARE(w.posts().size(), 1);
    }

    // A path the tool would refuse is refused without asking: no dialog can
    // show an invisible or misleading name.
    void unreadablePathsAreRefusedWithoutADialog_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Line breaks at the ends are trimmed, but one inside the path is refused. The direction
        // override would make the last letters run backwards on screen, so "env" would look like
        // "vne". The blank row trims to nothing, which a read cannot accept.
        QTest::newRow("bell") << QStringLiteral("a\u0007.env") << QStringLiteral("路径包含非法字符");
        QTest::newRow("new line inside") << QStringLiteral("docs\n\n.env") << QStringLiteral("路径包含非法字符");
        QTest::newRow("direction override") << QStringLiteral("txt.\u202Eenv") << QStringLiteral("路径包含非法字符");
        QTest::newRow("parent") << QStringLiteral("../.env") << QStringLiteral("路径不能越出工作区");
        QTest::newRow("blank read") << QStringLiteral("\n \n") << QStringLiteral("路径不能为空");
    }
    void unreadablePathsAreRefusedWithoutADialog()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        ToolWorld w;
        w.bindRun(w.workspace.path());
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c8"), path));
        // Nobody answers a dialog here, so the arrival of a post already shows that the refusal
        // did not wait for the user.
        QTRY_COMPARE(w.posts().size(), 1);
        QVERIFY(w.presenter.shown.isEmpty());
        const QJsonObject body = w.posts().first();
        // Compared with a JSON false and not through toBool(), which would also give false if the
        // key were missing.
        QCOMPARE(body.value(QStringLiteral("ok")), QJsonValue(false));
        QCOMPARE(body.value(QStringLiteral("errorCode")).toString(), QStringLiteral("invalid_path"));
        QCOMPARE(body.value(QStringLiteral("errorMessage")).toString(), message);
    }

    // bindRun() is not called, so run 50 has no folder. The request must still be answered, as the
    // run would otherwise be left waiting for a result.
    void standaloneChatRefusesAtOnce()
    {
        ToolWorld w;
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c2")));
        QTRY_COMPARE(w.posts().size(), 1);
        QVERIFY(w.presenter.shown.isEmpty());
        const QJsonObject body = w.posts().first();
        // A failure carries the code and the message in place of data.
        QCOMPARE(w.postedKeys(0),
                 (QStringList{QStringLiteral("toolCallId"), QStringLiteral("ok"), QStringLiteral("errorCode"),
                              QStringLiteral("errorMessage")}));
        QCOMPARE(body.value(QStringLiteral("ok")), QJsonValue(false));
        QCOMPARE(body.value(QStringLiteral("errorCode")).toString(), QStringLiteral("workspace_unavailable"));
        QCOMPARE(body.value(QStringLiteral("errorMessage")).toString(), QStringLiteral("还没有选择工作区"));
        // The chat's run state is not touched on this path.
        QVERIFY(w.chat->runStatus().isEmpty());
    }

    void refusalsPostTheirCode_data()
    {
        QTest::addColumn<bool>("timeOut");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("decision");
        QTest::newRow("refused") << false << "user_rejected"
                                 << "用户拒绝读取"
                                 << "rejected";
        QTest::newRow("60 s without an answer") << true << "client_timeout"
                                                << "用户未在 60 秒内确认"
                                                << "timeout";
    }
    void refusalsPostTheirCode()
    {
        QFETCH(bool, timeOut);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, decision);
        ToolWorld w;
        w.bindRun(w.workspace.path());
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c3")));
        w.waitForDialog();
        if (timeOut) {
            // The clock moves in steps of one second so that the countdown can tick as it would
            // for a user. After 59 steps the request is still open, and the 60th ends it.
            for (int s = 0; s < 59; ++s)
                w.clock.advance(1000);
            QVERIFY(w.posts().isEmpty());
            w.clock.advance(1000);
            // The list must hold exactly one entry: the notice for the last ten seconds is given
            // once and not repeated at each tick.
            QCOMPARE(w.presenter.announcements, QStringList{QStringLiteral("审批还剩 10 秒，即将自动拒绝")});
        } else {
            w.presenter.open->reject();
        }
        QTRY_COMPARE(w.posts().size(), 1);
        const QJsonObject body = w.posts().first();
        QCOMPARE(body.value(QStringLiteral("ok")), QJsonValue(false));
        QCOMPARE(body.value(QStringLiteral("errorCode")).toString(), code);
        QCOMPARE(body.value(QStringLiteral("errorMessage")).toString(), message);
        // A refusal must not carry any file content.
        QVERIFY(!body.contains(QStringLiteral("data")));
        Q_UNUSED(decision);
    }

    void stoppingTheRunClosesTheDialogAndPostsNothing()
    {
        ToolWorld w;
        w.bindRun(w.workspace.path());
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c4")));
        w.waitForDialog();
        // Kept apart from the presenter's own pointer, which is cleared when the dialog ends. The
        // countdown may by then be deleted or merely finished, and the check below accepts both.
        QPointer<ApprovalCountdown> dialog = w.presenter.open;
        // Goes straight to the shared queue by run id. Unlike a refusal by the user, a dismissal
        // posts no result.
        WorkbenchApprovals::instance().dismissRun(50);
        w.settle();
        QVERIFY(!dialog || dialog->isFinished());
        QVERIFY(w.posts().isEmpty());
    }

    void ignoredRequests_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<bool>("finishedRun");
        // Complete in itself, so the row that uses it can only be ignored because the run has
        // finished.
        const QJsonObject call{{QStringLiteral("runId"), 50}, {QStringLiteral("toolCallId"), QStringLiteral("c5")}};
        QTest::newRow("no run id") << QJsonObject{{QStringLiteral("toolCallId"), QStringLiteral("c5")}} << false;
        QTest::newRow("no tool call id") << QJsonObject{{QStringLiteral("runId"), 50}} << false;
        QTest::newRow("empty tool call id")
            << QJsonObject{{QStringLiteral("runId"), 50}, {QStringLiteral("toolCallId"), QString()}} << false;
        QTest::newRow("finished run") << call << true;
    }
    void ignoredRequests()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(bool, finishedRun);
        ToolWorld w;
        w.bindRun(w.workspace.path());
        if (finishedRun)
            w.core().finishedRunIds.insert(50);
        // Handed over directly and not as an event, because toolEvent() would fill in the run id
        // that one row leaves out.
        w.chat->toolsPart().handleLocalToolRequest(payload);
        w.settle();
        QVERIFY(w.presenter.shown.isEmpty());
        QVERIFY(w.posts().isEmpty());
        // An ignored request must not be remembered as handled, or a later valid one with the same
        // id would be dropped as a repeat.
        QCOMPARE(w.chat->toolsPart().handledCount(), 0);
    }

    void theRunKeepsTheWorkspaceItWasSentFrom()
    {
        ToolWorld w;
        QTemporaryDir other;
        w.bindRun(w.workspace.path());
        // The user opened another workspace since.
        w.core().pendingWorkspaceRoot = other.path();
        // The open workspace now differs from the run's, while the entry stored for run 50 still
        // names the first folder.
        w.chat->setWorkspaceRoot(other.path());
        // With no arguments at all, a listing falls back to the workspace root, shown as ".".
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c6"), std::nullopt, QStringLiteral("fs.list")));
        w.waitForDialog();
        QCOMPARE(w.presenter.shown.first().title, QStringLiteral("允许阿澄查看这个目录？"));
        QCOMPARE(w.presenter.shown.first().confirmLabel, QStringLiteral("允许查看"));
        QCOMPARE(w.presenter.shown.first().target, QStringLiteral("."));
        w.presenter.open->approve();
        QTRY_COMPARE(w.posts().size(), 1);
        const QJsonArray entries =
            w.posts().first().value(QStringLiteral("data")).toObject().value(QStringLiteral("entries")).toArray();
        // The other folder is empty, so the single entry notes.txt can only come from the folder
        // the run was bound to.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("notes.txt"));
    }

    void aFailedReadIsPostedAsItIs()
    {
        ToolWorld w;
        w.bindRun(w.workspace.path());
        // The file does not exist, yet the user is still asked: its absence comes out only when
        // the approved read is tried.
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c7"), QStringLiteral("missing.txt")));
        w.waitForDialog();
        w.presenter.open->approve();
        QTRY_COMPARE(w.posts().size(), 1);
        const QJsonObject body = w.posts().first();
        QCOMPARE(body.value(QStringLiteral("ok")), QJsonValue(false));
        QCOMPARE(body.value(QStringLiteral("errorCode")).toString(), QStringLiteral("path_not_found"));
        // A failed read is still an answer to the run, so the chat goes back to waiting for the
        // reply as after a success.
        QTRY_VERIFY(w.chat->waitingReply());
    }

    void aFailedPostIsToldOnce()
    {
        ToolWorld w;
        // Takes the place of the accepting reply set up by the constructor, so it has to come
        // before the request is answered.
        w.api().replyStatus("POST", kResults, 500);
        w.bindRun(w.workspace.path());
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c8")));
        w.waitForDialog();
        w.presenter.open->approve();
        // The read itself succeeds here and only its delivery fails. The user is told, and the
        // chat does not go back to waiting for a reply.
        QTRY_VERIFY(w.prompter.messages().contains(QStringLiteral("读取结果回传失败，阿澄可能超时")));
        QCOMPARE(w.posts().size(), 1);
        QVERIFY(!w.chat->waitingReply());
    }

    // A root named by a stored prompt counts only inside the account's
    // workspace folders: elsewhere the run has no workspace.
    void hostileRootsFromHistoryAreNotBound_data()
    {
        // %1 stands for the user's own folder and %2 for the other one, both filled in by the
        // test. The parent and link rows begin with the text of the allowed folder, so comparing
        // path prefixes alone would let them through. Only the resolved path shows that they lead
        // outside.
        QTest::addColumn<QString>("root");
        QTest::newRow("system folder") << "/etc";
        QTest::newRow("parent of the workspace") << "%1/..";
        QTest::newRow("link out of the workspace") << "%1/out";
        QTest::newRow("another account's folder") << "%2";
    }
    void hostileRootsFromHistoryAreNotBound()
    {
        QFETCH(QString, root);
        QTemporaryDir mine;
        QTemporaryDir theirs;
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement.
        QFile(theirs.filePath(QStringLiteral("secret.txt"))).open(QIODevice::WriteOnly);
        QFile::link(theirs.path(), mine.filePath(QStringLiteral("out")));
        root.replace(QStringLiteral("%1"), mine.path()).replace(QStringLiteral("%2"), theirs.path());
        ToolWorld w;
        // Set before the reload, because the roots found in the history are judged against these
        // folders while the messages are loaded.
        w.chat->setWorkspaceFolders({mine.path()});
        // The prompt names the root, but only the agent's message after it carries run 50. Loading
        // has to join the two to learn which folder the run was sent from.
        w.serveMessages(4,
                        {ChatWorld::message(60, QStringLiteral("user"),
                                            QStringLiteral("看看\n\n<workspace_file>\nroot: ") + root
                                                + QStringLiteral("\n--- content ---\n\n--- end content ---\n"
                                                                 "</workspace_file>")),
                         ChatWorld::message(61, QStringLiteral("agent"), QStringLiteral("好的"), 50)});
        bm::test::waitFor(w.chat->sessionsPart().reloadMessages());
        // Both maps must stay empty, the one by run and the one by the agent's message, since an
        // entry in either would record the rejected root.
        QVERIFY(!w.core().runWorkspaceRoots.contains(50));
        QVERIFY(!w.core().messageWorkspaceRoots.contains(61));
        // Set by hand and not through bindRun(), which would give the run a folder and defeat the
        // test.
        w.core().activeRunId = 50;
        // This file does exist in the other folder, so in the rows that lead there the refusal
        // cannot be put down to a missing file.
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c9"), QStringLiteral("secret.txt")));
        QTRY_COMPARE(w.posts().size(), 1);
        QCOMPARE(w.posts().first().value(QStringLiteral("errorCode")).toString(),
                 QStringLiteral("workspace_unavailable"));
        // The user is not asked either, so a rejected root never appears in a dialog as something
        // to approve.
        QVERIFY(w.presenter.shown.isEmpty());
    }

    void aRootInsideTheWorkspaceFoldersIsBound()
    {
        QTemporaryDir mine;
        // The root lies below the allowed folder and is not equal to it, so the test also shows
        // that subfolders are accepted.
        QDir(mine.path()).mkdir(QStringLiteral("site"));
        ToolWorld w;
        w.chat->setWorkspaceFolders({mine.path()});
        w.serveMessages(4,
                        {ChatWorld::message(60, QStringLiteral("user"),
                                            QStringLiteral("做个页面\n\n<workspace_file>\nworkspace: 站点\nroot: ")
                                                + mine.filePath(QStringLiteral("site"))
                                                + QStringLiteral("\n--- content ---\n\n--- end content ---\n"
                                                                 "</workspace_file>")),
                         ChatWorld::message(61, QStringLiteral("agent"), QStringLiteral("好的"), 50)});
        bm::test::waitFor(w.chat->sessionsPart().reloadMessages());
        QCOMPARE(w.core().runWorkspaceRoots.value(50), mine.filePath(QStringLiteral("site")));
        // The name comes from the workspace line of the block and is stored under the agent's
        // message 61, not under the prompt that contained it.
        QCOMPARE(w.core().messageWorkspaceNames.value(61), QStringLiteral("站点"));
        // The block and the blank line before it are cut from the shown text, which leaves only
        // what the user typed.
        QCOMPARE(w.chat->messages()->find(60)->content, QStringLiteral("做个页面"));
    }
};

// Two classes in this source use Q_OBJECT, so their generated code has to be included here at the
// end, after both are defined.
QTEST_MAIN(TestChatTools)
#include "tst_tools.moc"
