// The assistant's read request as the user meets it: the chat asks through
// the window's approval dialog (no stand-in presenter), the user answers in
// the drawn dialog, and the answer is posted to the run.

#include "chat_world.h"
#include "services/workbench_approvals.h"
#include "shell/approval_dialog.h"
#include "support/quick_items.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The path names run 50, so the events and the workspace bindings below must use that same id, or
// posts() would find nothing.
const QString kResults = QStringLiteral("/api/agent/runs/50/tool-results");

// Session 4 and run 50 match what DialogWorld serves and binds. The payload travels as compact
// JSON text inside the event, so the chat has to parse it as it would one from the stream.
SseEvent readRequest(const QString &callId, const QString &tool = QStringLiteral("fs.read"),
                     const QString &path = QStringLiteral("notes.txt"))
{
    QJsonObject payload{{QStringLiteral("sessionId"), 4},
                        {QStringLiteral("runId"), 50},
                        {QStringLiteral("toolCallId"), callId},
                        {QStringLiteral("tool"), tool},
                        {QStringLiteral("arguments"), QJsonObject{{QStringLiteral("path"), path}}}};
    SseEvent e;
    e.event = QStringLiteral("agent.tool.request");
    e.data = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    return e;
}

// A chat bound to a workspace, in a window whose root holds the app's
// approval dialog layer.
struct DialogWorld : ChatWorld {
    QTemporaryDir workspace;
    QQmlEngine engine;
    QQuickWindow window;
    // Declared after the engine and the window, so the item tree is destroyed before both.
    std::unique_ptr<QQuickItem> root;

    DialogWorld()
    {
        QFile file(workspace.filePath(QStringLiteral("notes.txt")));
        file.open(QIODevice::WriteOnly);
        file.write("第一行\n");
        file.close();

        // Lets the import of Brenmoor below resolve to a module held in the application's
        // resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nItem { ApprovalDialogLayer {} }\n", QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        // create() gives null when the QML does not compile or an import is not found. Aborting
        // here prints the QML error, where going on would crash on the null root.
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        window.resize(1000, 700);
        // This sets the visual parent only: without it the items belong to no scene and are never
        // drawn, while ownership stays with the unique_ptr. The item does not follow the window's
        // size, so it gets the same size by hand.
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(1000, 700));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);

        api().replyEnvelope("POST", kResults, QJsonObject{{QStringLiteral("accepted"), true}});
        serveSessions({ChatWorld::session(4)});
        serveMessages(4, {});
        boot();
        core().runWorkspaceRoots.insert(50, workspace.path());
        core().runWorkspaceNames.insert(50, QStringLiteral("演示"));
        core().activeRunId = 50;
    }
    ~DialogWorld()
    {
        // Let the queue's pause after the last dialog pass on this clock.
        settle();
        // The settle() before this lets pending work finish, so the pause has begun when the clock
        // moves. The one after it runs whatever the pause was holding back while this world still
        // exists.
        clock.advance(WorkbenchApprovals::kGapMs);
        settle();
        root.reset();
    }

    // Hidden items do not count, so a null result also serves as the check that a dialog has
    // closed.
    QQuickItem *named(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
    // Lets the request reach the dialog and the dialog be drawn.
    QQuickItem *waitForDialog()
    {
        // Each round gives pending work a turn and then draws a frame, for at most 200 rounds. If
        // the card never shows, the result is null, so callers put the call inside QVERIFY.
        for (int i = 0; i < 200 && !named(QStringLiteral("approvalCard")); ++i) {
            settle(1);
            drawFrame(window);
        }
        // One more frame, so that even a card found in the last round has been drawn again before
        // a test reads or clicks it.
        drawFrame(window);
        return named(QStringLiteral("approvalCard"));
    }
    QList<QJsonObject> posts()
    {
        QList<QJsonObject> out;
        for (const FakeRequest &r : api().requestsTo(kResults))
            out << r.json().toObject();
        return out;
    }
};

} // namespace

class TestToolDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answeredInTheWindowsDialog_data()
    {
        // The answer is the object name of the button to click, or the word Escape for the key.
        // Escape must end in the same error code as the refuse button.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("allow") << "approvalApprove" << true << QString();
        QTest::newRow("refuse") << "approvalReject" << false << "user_rejected";
        QTest::newRow("Escape") << "Escape" << false << "user_rejected";
    }
    void answeredInTheWindowsDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(QString, errorCode);
        DialogWorld w;
        // Checked before the comparison below, because two null presenters would compare equal and
        // prove nothing.
        QVERIFY(ApprovalPresenter::windowPresenter());
        QCOMPARE(w.core().approvalPresenter(), ApprovalPresenter::windowPresenter());

        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c1")));
        QVERIFY(w.waitForDialog());
        auto *title = w.named(QStringLiteral("approvalTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("允许阿澄读取这个文件？"));
        QCOMPARE(w.named(QStringLiteral("approvalTarget"))->property("text").toString(), QStringLiteral("notes.txt"));
        // The scope line joins the name and the folder bound to run 50, with the path in
        // full-width brackets after the name.
        QCOMPARE(w.named(QStringLiteral("approvalScope"))->property("text").toString(),
                 QStringLiteral("范围：演示（") + w.workspace.path() + QStringLiteral("）"));
        // Nothing may be posted while the question is still open.
        QVERIFY(w.posts().isEmpty());

        if (answer == u"Escape")
            QTest::keyClick(&w.window, Qt::Key_Escape);
        else
            QVERIFY(clickItem(w.window, w.named(answer)));
        // The answer reaches the server through queued work after the click, so the count is
        // retried and not read once.
        QTRY_COMPARE(w.posts().size(), 1);
        const QJsonObject body = w.posts().first();
        QCOMPARE(body.value(QStringLiteral("toolCallId")).toString(), QStringLiteral("c1"));
        QCOMPARE(body.value(QStringLiteral("ok")).toBool(), ok);
        // On the allow row the key is expected to be absent: toString() on a missing value gives a
        // null string, which equals the row's QString().
        QCOMPARE(body.value(QStringLiteral("errorCode")).toString(), errorCode);
        // The text is what the constructor wrote to notes.txt, so a match shows the file was
        // really read from the bound workspace.
        if (ok)
            QCOMPARE(body.value(QStringLiteral("data")).toObject().value(QStringLiteral("content")).toString(),
                     QStringLiteral("第一行\n"));
        drawFrame(w.window);
        QVERIFY(!w.named(QStringLiteral("approvalCard")));
    }

    // A path padded with new lines or spaces is shown as the tool will read
    // it, beside the folder being read; never as a blank line.
    void aPaddedPathShowsTheNameRead()
    {
        DialogWorld w;
        w.chat->eventsPart().onSseEvent(
            readRequest(QStringLiteral("c2"), QStringLiteral("fs.read"),
                        QStringLiteral("\n\n\n") + QString(120, u' ') + QStringLiteral(".env")));
        QVERIFY(w.waitForDialog());
        QCOMPARE(w.named(QStringLiteral("approvalTarget"))->property("text").toString(), QStringLiteral(".env"));
        QVERIFY(w.named(QStringLiteral("approvalScope"))->property("text").toString().contains(w.workspace.path()));
        // The workspace holds no .env file. The code user_rejected, and not an error about a
        // missing file, shows that the refusal ended the request before any read.
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.posts().size(), 1);
        QCOMPARE(w.posts().first().value(QStringLiteral("errorCode")).toString(), QStringLiteral("user_rejected"));
    }

    // The folder read is cut in the middle to fit the card; under the
    // pointer the app's tooltip shows it whole. A folder that fits has no
    // tooltip.
    void aCutFolderShowsWholeUnderThePointer_data()
    {
        QTest::addColumn<bool>("longFolder");
        QTest::newRow("long") << true;
        QTest::newRow("short") << false;
    }
    void aCutFolderShowsWholeUnderThePointer()
    {
        QFETCH(bool, longFolder);
        DialogWorld w;
        // The short one is refused before anything is read.
        QString folder = QDir::rootPath();
        // Replaces the folder bound by the constructor. The temporary folder's path varies in
        // length between machines, while the root path is short enough to fit the card.
        w.core().runWorkspaceRoots.insert(50, folder);
        if (longFolder) {
            // The length is spread over nested folders, each name well below the usual limit of
            // 255 bytes for one name, so that mkpath() can create them.
            folder = w.workspace.filePath(QStringLiteral("第二学期的课程作业与实验报告/") + QString(90, u'a')
                                          + QStringLiteral("/最后一层"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(w.workspace.filePath(QStringLiteral("notes.txt")),
                                QDir(folder).filePath(QStringLiteral("notes.txt"))));
            w.core().runWorkspaceRoots.insert(50, folder);
        }
        w.chat->eventsPart().onSseEvent(readRequest(QStringLiteral("c3")));
        QVERIFY(w.waitForDialog());
        QQuickItem *scope = w.named(QStringLiteral("approvalScope"));
        QVERIFY(scope);
        // Also proves that each row set up its own case: the long path really is cut and the short
        // one is not. Text is laid out later than it is set, hence the retry.
        QTRY_COMPARE(scope->property("truncated").toBool(), longFolder);
        QTest::mouseMove(&w.window, centreOf(scope).toPoint());
        drawFrame(w.window);
        QQuickItem *tip = w.named(QStringLiteral("approvalScopeTip"));
        QVERIFY(tip);
        if (!longFolder) {
            QVERIFY(!tip->property("shown").toBool());
            QVERIFY(!tip->property("active").toBool());
        } else {
            // The tooltip's content may not exist until it is wanted, so the test waits for the
            // item before searching inside it. The bubble is then looked up as a plain QObject,
            // which does not require it to be a visual item.
            QTRY_VERIFY(tip->property("item").value<QQuickItem *>());
            auto *bubble =
                tip->property("item").value<QQuickItem *>()->findChild<QObject *>(QStringLiteral("appTooltip"));
            QVERIFY(bubble);
            QTRY_VERIFY(bubble->property("visible").toBool());
            QVERIFY(bubble->property("text").toString().contains(folder));
        }
        // The dialog is answered and the post awaited before the world goes, so no open question
        // is left behind in the shared queue.
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.posts().size(), 1);
    }
};

QTEST_MAIN(TestToolDialog)
#include "tst_tool_dialog.moc"
