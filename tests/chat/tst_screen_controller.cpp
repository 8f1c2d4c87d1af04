// The chat screen's controller over a chat on the fake server: which
// messages show, when the typing indicator and the run card are due, the
// send button's states, the workbench's stop requests, the session sheet's
// answers, and photo and document uploads with their limits and failures.

#include "chat_world.h"
#include "platform/file_dialogs.h"
#include "platform/haptics.h"
#include "platform/standard_folders.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/chat_screen_controller.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Tests AND a file's permissions with this mask and expect an empty set, so a single bit left to
// the group or to others fails the check, whatever the owner's bits are.
const QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The photo copies below `temp`, in any folder.
QStringList photoCopies(const QString &temp)
{
    QStringList out;
    // The search goes into subfolders because a copy lies in a folder of its own below `temp`. A
    // flat search would find nothing there, and the checks that expect no leftover copy would pass
    // blindly.
    QDirIterator it(temp, {QStringLiteral("chat_photo_*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Members are destroyed in reverse order, so the controller goes first, before the chat it was
// given, and the temporary folder goes last, together with whatever was written into it. The
// services are installed in the constructor's body, which means the controller is already built by
// then.
struct Fixture {
    Fixture()
    {
        FileDialogs::setInstance(&dialogs);
        Haptics::setInstance(&haptics);
        // Sending the temporary folder into `dir` puts the photo copies where photoCopies() can
        // count them.
        folders.temporaryPath = dir.path();
        StandardFolders::setInstance(&folders);
        controller.setChat(w.chat.get());
    }
    ~Fixture()
    {
        // This body runs while the members still exist, so the global pointers are cleared before
        // the objects behind them go. Otherwise they would dangle into the next test.
        FileDialogs::setInstance(nullptr);
        Haptics::setInstance(nullptr);
        StandardFolders::setInstance(nullptr);
    }
    // The canned replies are set before boot() so that they are there when loading starts. The
    // tests rely on session 4 being the open one afterwards and on session 1 being the companion.
    void bootInto4(const QJsonArray &messages = {})
    {
        w.serveSessions({ChatWorld::session(4), ChatWorld::session(1, QStringLiteral("COMPANION"))});
        w.serveMessages(4, messages);
        w.boot();
    }
    // resize() sets the length without the test having to build the content, which matters for the
    // 10 MiB cases. A failure ends in qFatal() because QVERIFY returns without a value and so
    // cannot be used in a function that returns one.
    QString fileOf(const QString &name, qint64 size)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
            qFatal("cannot write %s", qPrintable(name));
        // This is the full path below `dir`, as a file dialog would hand it out, not the bare name
        // passed in.
        return f.fileName();
    }

    QTemporaryDir dir;
    ChatWorld w;
    ScriptedFileDialogs dialogs;
    RecordingHaptics haptics;
    FixedStandardFolders folders;
    ChatScreenController controller;
};

// The card holds nothing but its type, so whether a message with it shows depends on the message's
// text alone.
QJsonObject teamCard()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("agent_team")}};
}

} // namespace

class TestChatScreenController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a stop request or a run
    // left by one test cannot reach the next.
    void init() { runTimelineProvider().reset(); }

    void visibleMessagesDropOnlyEmptyTeamCards()
    {
        Fixture f;
        // The content is two spaces rather than nothing: blank text has to count as empty too.
        QJsonObject emptyTeam = ChatWorld::message(11, QStringLiteral("agent"), QStringLiteral("  "));
        emptyTeam.insert(QStringLiteral("card"), teamCard());
        QJsonObject team = ChatWorld::message(12, QStringLiteral("agent"), QStringLiteral("做好了"));
        team.insert(QStringLiteral("card"), teamCard());
        f.bootInto4({ChatWorld::message(10, QStringLiteral("USER"), QStringLiteral("你好")), emptyTeam, team});
        // The tester is attached before the text of message 11 changes, so it also checks the
        // model's signals when that row is inserted further down.
        QAbstractItemModelTester tester(f.controller.messages(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.controller.messages()->count(), 2);
        // Row 1 holds message 12, which shows that 11 was left out from between the two others.
        QCOMPARE(f.controller.messages()->index(1, 0).data(MessageListModel::IdRole).toLongLong(), 12);
        QVERIFY(f.controller.showList());
        // A streamed message that fills an empty team card shows up.
        const int row = f.w.chat->messages()->rowOf(11);
        // `row` counts in the chat's own list, which still holds message 11. The controller's
        // filtered list has no row for it at this point, so the two row numbers must not be mixed.
        f.w.chat->messages()->setContent(row, QStringLiteral("来了"));
        QCOMPARE(f.controller.messages()->count(), 3);
    }

    void welcomeFollowsTheOpenSession()
    {
        Fixture f;
        f.bootInto4();
        QVERIFY(!f.controller.showList());
        QVERIFY(!f.controller.companionOpen());
        QCOMPARE(f.controller.welcomeTitle(), QStringLiteral("喵~ 我是阿澄，学习上的事交给我！"));
        // bootInto4() served messages for session 4 only, so session 1 needs its own empty list
        // before it is selected.
        f.w.serveMessages(1, {});
        bm::test::waitFor(f.w.chat->sessionsPart().selectSession(1));
        QVERIFY(f.controller.companionOpen());
        QCOMPARE(f.controller.welcomeTitle(), QStringLiteral("嗨，我是阿澄。今天过得怎么样？"));
    }

    // The states are reached by writing the core's fields directly and calling publish(), so no
    // request has to be made and the count of sends stays at zero unless a key causes one.
    void typingIndicatorAndSendStates()
    {
        Fixture f;
        f.bootInto4({ChatWorld::message(10, QStringLiteral("USER"), QStringLiteral("你好"))});
        QCOMPARE(f.controller.sendState(), QStringLiteral("idle"));
        QVERIFY(!f.controller.typingDue());
        ChatCore &c = f.w.core();
        c.waitingReply = true;
        c.publish();
        QCOMPARE(f.controller.sendState(), QStringLiteral("busy"));
        QVERIFY(f.controller.typingDue());
        QVERIFY(f.controller.typingAvatar()); // the last message is the user's
        // A streaming reply replaces the indicator while the reply is awaited.
        const int row = c.messages->ensureAgentMessage(77);
        // Id 77 was not in the list, so ensureAgentMessage() has to add a row for it and mark it
        // as streaming.
        QVERIFY(c.messages->at(row).streaming);
        QVERIFY(!f.controller.typingDue());
        // waitingReply is still true here, so this also checks the precedence: an active run shows
        // as "running" even though the wait alone would show as "busy".
        c.activeRunId = 5;
        c.publish();
        QCOMPARE(f.controller.sendState(), QStringLiteral("running"));
        // Enter while running is eaten and sends nothing.
        c.composerText = QStringLiteral("再来");
        // True means the key is used up and the text field must not act on it. The composer holds
        // text, so an empty message cannot be the reason that nothing is sent.
        QVERIFY(f.controller.composerKey(Qt::Key_Return, Qt::NoModifier, false));
        f.w.settle();
        QCOMPARE(f.w.sends().size(), 0);
    }

    void enterSendsOnceIdle()
    {
        Fixture f;
        f.bootInto4();
        f.w.api().replyEnvelope("POST", QStringLiteral("/api/agent/sessions/4/messages"),
                                QJsonObject{{QStringLiteral("agentMessageId"), 51},
                                            {QStringLiteral("mode"), "ACTIVE"},
                                            {QStringLiteral("runId"), 50}});
        f.w.chat->setComposerText(QStringLiteral("解释一下"));
        // False leaves the key to the text field. The chat is idle and text is waiting, so the
        // zero sends below come from the Shift key in the first call and from the last argument in
        // the second.
        QVERIFY(!f.controller.composerKey(Qt::Key_Return, Qt::ShiftModifier, false));
        QVERIFY(!f.controller.composerKey(Qt::Key_Return, Qt::NoModifier, true));
        f.w.settle();
        QCOMPARE(f.w.sends().size(), 0);
        // The Enter key of the number pad arrives with a modifier of its own, which must not be
        // taken for Shift.
        QVERIFY(f.controller.composerKey(Qt::Key_Enter, Qt::KeypadModifier, false));
        QTRY_COMPARE(f.w.sends().size(), 1);
        QCOMPARE(f.w.sends().first().json().toObject().value("text").toString(), QStringLiteral("解释一下"));
    }

    void stopRequestsCancelTheRun()
    {
        Fixture f;
        f.bootInto4();
        f.w.api().replyEnvelope("POST", QStringLiteral("/api/agent/runs/5/cancel"), QJsonValue::Null);
        // The run id has to match the 5 in the path served above, since the cancel request is
        // built from the active run.
        f.w.core().activeRunId = 5;
        f.w.core().publish();
        f.w.prompter.answers = {true};
        // The stop is asked through the shared provider and not by a call to the controller, so
        // this covers the controller's listening as well as the cancelling.
        runTimelineProvider().requestStop();
        f.w.settle();
        // The recorded entry joins the question and the labels of its two answers with "|", so a
        // changed label fails here too.
        QCOMPARE(f.w.prompter.questions, QStringList{QStringLiteral("停止这次处理？|继续处理|停止")});
        QCOMPARE(f.w.api().countTo(QStringLiteral("/api/agent/runs/5/cancel")), 1);
    }

    void sheetChoices()
    {
        Fixture f;
        f.bootInto4();
        const QVariantList rows = f.controller.sessionRows();
        QCOMPARE(rows.size(), 2);
        const auto first = rows.at(0).value<ChatSessionRow>();
        const auto companion = rows.at(1).value<ChatSessionRow>();
        QCOMPARE(first.label, QStringLiteral("新的对话"));
        QVERIFY(first.current);
        QCOMPARE(companion.label, QStringLiteral("阿澄 · 个人伙伴"));
        QVERIFY(!companion.current);
        // Deleting the companion asks nothing and deletes nothing.
        f.controller.runSheetChoice(QVariantMap{{"action", "delete"}, {"id", 1}});
        f.w.settle();
        QVERIFY(f.w.prompter.questions.isEmpty());
        // Going through the methods of all requests catches a deletion sent to any path, not only
        // to the companion's.
        for (const FakeRequest &r : f.w.api().requests())
            QVERIFY(r.method != "DELETE");
        // A dismissal (no value) does nothing either.
        f.controller.runSheetChoice(QVariant());
        f.w.serveMessages(1, {});
        f.controller.runSheetChoice(QVariantMap{{"action", "select"}, {"id", 1}});
        // The choice is carried out asynchronously, so the test polls. The expected value is
        // wrapped as a qint64 because sessionId() returns a QVariant.
        QTRY_COMPARE(f.w.chat->sessionId(), QVariant(qint64(1)));
    }

    void documentLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("uploaded");
        // 10 × 1024 × 1024 = 10485760 bytes is still accepted: the limit is inclusive, and
        // 10485761 is the first size refused.
        QTest::newRow("exactly 10 MiB") << qint64(10485760) << true;
        QTest::newRow("one byte more") << qint64(10485761) << false;
    }

    void documentLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, uploaded);
        Fixture f;
        f.bootInto4();
        // The reply is set for the refused row as well, so a count of zero there shows that the
        // size was checked before any request went out.
        f.w.api().replyEnvelope("POST", QStringLiteral("/api/files/document"),
                                QJsonObject{{"url", "/uploads/documents/d.pdf"}, {"name", "讲义.pdf"}});
        f.dialogs.answers = {f.fileOf(QStringLiteral("讲义.pdf"), size)};
        bm::test::waitFor(f.controller.pickDocument());
        QCOMPARE(f.w.api().countTo(QStringLiteral("/api/files/document")), uploaded ? 1 : 0);
        QCOMPARE(f.w.chat->hasAttachment(), uploaded);
        QVERIFY(!f.w.chat->uploading());
        // The list is compared as a whole, so each case must give exactly one message, either the
        // success or the limit.
        QCOMPARE(f.w.prompter.messages(),
                 QStringList{uploaded ? QStringLiteral("文档已附上，发送后我按内容生成 PPT")
                                      : QStringLiteral("文档最大 10MB")});
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas. The order of the extensions counts in the comparison.
        QCOMPARE(f.dialogs.asked.first().extensions, (QStringList{"txt", "md", "docx", "doc", "pdf", "csv"}));
        if (uploaded) {
            QCOMPARE(f.controller.attachmentLine(), QStringLiteral("讲义.pdf · 发送后生成 PPT"));
            QVERIFY(!f.w.chat->attachment().isPhoto());
        }
    }

    void uploadFailuresKeepThePreviousAttachment_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 0 << "文件太大";
        // Status 200 without data still counts as a failure, and the envelope's own message, here
        // "ok", becomes the error toast.
        QTest::newRow("no data") << 1 << "ok";
        QTest::newRow("server error") << 2 << "服务暂时不可用（500）";
    }

    void uploadFailuresKeepThePreviousAttachment()
    {
        QFETCH(int, how);
        QFETCH(QString, toast);
        Fixture f;
        f.bootInto4();
        AgentAttachment before = AgentAttachment::fromJson(QJsonObject{{"url", "/uploads/documents/a.pdf"}});
        f.w.chat->setAttachment(before, QString());
        const QString path = f.dir.filePath(QStringLiteral("p.png"));
        // This is a real picture, so it passes the preparation and the failure comes from the
        // upload.
        QImage(40, 30, QImage::Format_RGB32).save(path);
        f.dialogs.answers = {path};
        const QString kImage = QStringLiteral("/api/files/agent-image");
        if (how == 0)
            f.w.api().replyEnvelope("POST", kImage, QJsonValue::Null, 413, QStringLiteral("文件太大"));
        else if (how == 1)
            f.w.api().replyEnvelope("POST", kImage, QJsonValue::Null, 200, QStringLiteral("ok"));
        else
            f.w.api().replyStatus("POST", kImage, 500);
        bm::test::waitFor(f.controller.pickPhoto());
        QCOMPARE(f.w.prompter.messages(), QStringList{toast});
        QVERIFY(f.w.prompter.toasts.first().isError);
        // The new attachment may replace the old one only after a successful upload, so the
        // earlier document's address has to be unchanged.
        QCOMPARE(f.w.chat->attachment().url, QStringLiteral("/uploads/documents/a.pdf"));
        QVERIFY(!f.w.chat->uploading());
        // The photo's copy went with the failed upload; the picked file stays.
        QVERIFY(QFile::exists(path));
        QCOMPARE(photoCopies(f.dir.path()), QStringList());
    }

    void photoUploadAttachesTheLocalCopy()
    {
        Fixture f;
        f.bootInto4();
        const QString path = f.dir.filePath(QStringLiteral("wide.jpg"));
        // The picture is 3000 wide, above the 2048 the copy is checked for below, so it has to be
        // scaled down. The smaller picture in photosKeepTheirSize() is not.
        QImage(3000, 1000, QImage::Format_RGB32).save(path, "JPEG");
        f.dialogs.answers = {path};
        f.w.api().replyEnvelope("POST", QStringLiteral("/api/files/agent-image"),
                                QJsonObject{{"url", "/uploads/agent-images/x.jpg"}, {"name", "wide.jpg"}});
        bm::test::waitFor(f.controller.pickPhoto());
        QVERIFY(f.w.chat->attachment().isPhoto());
        const QString local = f.w.chat->attachmentPath();
        QVERIFY(local.startsWith(f.dir.path()));
        QCOMPARE(QImage(local).width(), 2048);
        // In a folder of its own below the temporary folder, for this user
        // only, under a name nobody could foresee.
        const QFileInfo copy(local);
        // The first absolutePath() gives the copy's own folder and the second that folder's
        // parent, which has to be the temporary folder itself.
        QCOMPARE(QFileInfo(copy.absolutePath()).absolutePath(), QFileInfo(f.dir.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(copy.absolutePath()).permissions() & kOthersAccess, QFileDevice::Permissions());
        QCOMPARE(copy.permissions() & kOthersAccess, QFileDevice::Permissions());
        QVERIFY(copy.fileName().startsWith(QStringLiteral("chat_photo_")));
        QCOMPARE(photoCopies(f.dir.path()), QStringList{local});
        QCOMPARE(f.controller.attachmentLine(), QStringLiteral("wide.jpg · 发送后 AI 批改"));
        QCOMPARE(f.w.prompter.messages(), QStringList{QStringLiteral("照片已附上，发送即可批改；也可补充题目要求")});
        // Nothing more while a reply is awaited.
        f.w.core().waitingReply = true;
        f.dialogs.answers = {path};
        bm::test::waitFor(f.controller.pickPhoto());
        // An answer is ready, yet `asked` still holds only the first pick's entry: the second call
        // ends before a dialog opens.
        QCOMPARE(f.dialogs.asked.size(), 1);
    }

    void photosKeepTheirSize()
    {
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("s.png"));
        // 800 × 600 needs no scaling, so the copy must keep both dimensions and the PNG format.
        QImage(800, 600, QImage::Format_RGB32).save(small);
        // A link planted where a copy might go is never followed.
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("keep me");
        v.close();
        for (int i = 0; i < 10; ++i)
            QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("chat_photo_%1.png").arg(i))));
        const QString out = ChatScreenController::preparePhoto(small, dir.path());
        QCOMPARE(QImage(out).size(), QSize(800, 600));
        QVERIFY(out.endsWith(u".png"));
        QVERIFY(!QFileInfo(out).isSymLink());
        // The file behind the links is opened again for reading. Had the copy been written through
        // one of them, its text would be gone.
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep me"));
        const QString broken = dir.filePath(QStringLiteral("b.jpg"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        // A file that cannot be decoded gives back the input path and no copy. A caller that
        // removes the result after an upload must therefore check first that it is not the user's
        // own file.
        QCOMPARE(ChatScreenController::preparePhoto(broken, dir.path()), broken);
    }
};

// The test class is declared in a .cpp file, so its moc output is included below it. Without that
// include its meta-object would be undefined at link time.
QTEST_MAIN(TestChatScreenController)
#include "tst_screen_controller.moc"
