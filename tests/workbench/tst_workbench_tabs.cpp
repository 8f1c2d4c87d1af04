// The workbench's editor tabs over a real folder on disk: which items get
// an editor, reopening, the optimistic save (a file changed by another
// program is never overwritten), revert and close with their questions,
// which tab becomes active after a close, and where an item's source lies;
// then what the workbench does with delivered files: their order, the
// sample page, applying a code block, and which pages get a preview.

#include "platform/desktop_services.h"
#include "platform/haptics.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workspace_sources.h"
#include "services/local_exec/local_exec.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include "services/local_exec/local_paths.h"
#include <QDir>
#include <QFile>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// Creates missing parent folders and replaces the file's content. The file is opened without text
// mode, so "\r\n" and "\n" reach the disk exactly as given, which the line break tests depend on.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing file and an empty one both read as empty, so a test that cares about deletion asks
// QFile::exists() as well.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Local execution chooses its default folder once a process: every test
// shares one temporary folder, emptied at the start of each.
QString sharedBase()
{
    // Static, so the folder lasts until the process ends. The default root chosen inside it must
    // stay valid from one test to the next.
    static QTemporaryDir folder;
    return folder.path();
}

// Builds a workbench state over a.py, b.py and c.py, with recorders in place of haptics and the
// desktop. The order in the constructor matters: folders and sources are set before LocalExec
// starts, and the files are written before the state that lists them is created.
struct Tabs {
    Tabs()
    {
        const QString base = sharedBase();
        // Hidden entries are included so that nothing of that kind carries over. "." and ".." must
        // stay excluded, or the removal below would take the shared folder itself and its parent.
        for (const QFileInfo &entry :
             QDir(base).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
        env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
        Haptics::setInstance(&haptics);
        DesktopServices::setInstance(&desktop);
        runTimelineProvider().reset();
        // Every standard folder points into the temporary one, so the default root ends up there
        // and not in the user's own documents.
        LocalExec::instance().setStandardFolders([base] {
            return LocalExec::StandardFolders{base, base, base + QStringLiteral("/appdata"), base};
        });
        // Notes, wrong questions and user files answer with lists that are present but empty, so
        // the tests need no service for them. The factory must be in place before the state is
        // constructed.
        AchengWorkbenchState::setSourcesFactory([] {
            WorkspaceSources sources = workspaceSources(CourseFileApi(), NoteApi(), WrongQuestionApi());
            sources.getNotes = []() -> QCoro::Task<std::optional<QList<NoteModel>>> { co_return QList<NoteModel>(); };
            sources.getWrongQuestions = []() -> QCoro::Task<std::optional<QList<WrongQuestionFacts>>> {
                co_return QList<WrongQuestionFacts>();
            };
            sources.getUserFiles = []() -> QCoro::Task<std::optional<QList<CourseFileFacts>>> {
                co_return QList<CourseFileFacts>();
            };
            return sources;
        });
        test::waitFor(LocalExec::instance().init());
        root = LocalExec::instance().defaultRoot();
        QVERIFY(QDir().mkpath(root));
        // Gives each file one line named after its first letter: "a.py" holds "a = 1\n". The tests
        // rely on these exact texts.
        for (const char *name : {"a.py", "b.py", "c.py"})
            write(path(QString::fromLatin1(name)), QByteArray(name).left(1) + " = 1\n");
        state = std::make_unique<AchengWorkbenchState>();
        state->setWidth(1600);
        // The tree is loaded asynchronously. Toasts are connected only after it is there, so the
        // recorded list starts with what the test itself does.
        QVERIFY(QTest::qWaitFor([this] { return state->store()->tree() != nullptr; }, 5000));
        connect();
    }
    ~Tabs()
    {
        // The state goes first, while the recorders and factories it may still use are installed.
        // Only then are the process-wide settings put back, before the members they point to are
        // destroyed.
        state.reset();
        // A question still open is closed with no answer; its flow ends.
        QCoreApplication::processEvents();
        AchengWorkbenchState::setSourcesFactory({});
        LocalExec::instance().setStandardFolders({});
        DesktopServices::setInstance(nullptr);
        Haptics::setInstance(nullptr);
        runTimelineProvider().reset();
    }
    // Error toasts are stored with a leading "!", so one string checks both text and kind:
    // "!网页不存在或无法预览" is an error, "已保存 a.py" is not. The state is the context object, so the
    // connection ends with it.
    void connect()
    {
        QObject::connect(state.get(), &AchengWorkbenchState::toastRequested, state.get(),
                         [this](const QString &text, bool error) { toasts << (error ? "!" : "") + text; });
    }
    QString path(const QString &name) const { return QDir(root).filePath(name); }
    WorkspaceItem item(const QString &name)
    {
        const auto found = test::waitFor(state->store()->itemForPath(path(name)));
        // Ends the process, because the callers use the item at once and there is no sensible
        // value to return in its place.
        if (!found)
            qFatal("no item for %s", qPrintable(name));
        return *found;
    }
    void open(const QString &name) { state->openItem(item(name), false); }
    QStringList titles() const
    {
        QStringList out;
        for (const WorkspaceItem &tab : state->tabs())
            out << tab.title;
        return out;
    }
    // Local tabs are identified by "local:" and the full path, not by title, so two files with the
    // same name keep separate tabs.
    QString tabs_id(const QString &name) const { return QStringLiteral("local:") + path(name); }
    QString activeTitle() const { return state->hasActiveTab() ? state->activeTabTitle() : QString(); }
    void edit(const QString &text) { state->setActiveText(text); }
    // Answers the open question once it is shown.
    void answer(const QString &kind, const QString &answer)
    {
        // The flows ask from coroutines, so the question may appear only after some events have
        // run. Its kind is checked before answering, so a reply meant for "close" is never counted
        // for "revert". An empty answer stands for a dismissed question.
        QVERIFY(QTest::qWaitFor([&] { return state->question().open; }, 5000));
        QCOMPARE(state->question().kind, kind);
        state->answerQuestion(answer);
    }

    // The clock and the session are declared before the state and so outlive it. The two recorders
    // are installed globally by pointer, which is why the destructor uninstalls them before the
    // members go.
    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    RecordingDesktopServices desktop;
    QString root;
    std::unique_ptr<AchengWorkbenchState> state;
    QStringList toasts;
};

// An item with no local path whose text comes along in "content", as opposed to the files on disk
// that the other tests open.
WorkspaceItem serverItem(WorkspaceKind kind, const QString &id)
{
    WorkspaceItem item;
    item.id = id;
    item.title = QStringLiteral("链表笔记");
    item.kind = kind;
    item.content = QStringLiteral("快慢指针");
    return item;
}

} // namespace

class TestWorkbenchTabs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorsOnlyForEditableLocalText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editable");
        // The name alone decides, since the test writes the same "x\n" into each of these files.
        // The suffix is compared without regard to case, so page.HTML gets an editor; a name
        // without a suffix does not.
        QTest::newRow("python") << "a.py" << true;
        QTest::newRow("page") << "page.HTML" << true;
        QTest::newRow("no extension") << "Makefile" << false;
        QTest::newRow("not a text extension") << "data.bin" << false;
    }
    void editorsOnlyForEditableLocalText()
    {
        QFETCH(QString, name);
        QFETCH(bool, editable);
        Tabs t;
        write(t.path(name), "x\n");
        test::waitFor(t.state->store()->load());
        t.open(name);
        QCOMPARE(t.state->activeEditable(), editable);
        QCOMPARE(t.state->attachContext(), editable);
        // Typing is tried on the read-only files as well: there the text must be ignored, so
        // dirty() has to equal "editable" and not simply be true.
        t.edit(QStringLiteral("y\n"));
        QCOMPARE(t.state->dirty(), editable);
    }

    // An edit to such an item is dropped without an error: the tab stays clean and its facts still
    // give the original text.
    void serverItemsOpenReadOnly()
    {
        Tabs t;
        t.state->openItem(serverItem(WorkspaceKind::note, QStringLiteral("note:1")));
        QVERIFY(!t.state->activeEditable());
        t.edit(QStringLiteral("改了"));
        QVERIFY(!t.state->dirty());
        QCOMPARE(t.state->activeFacts().content, QStringLiteral("快慢指针"));
    }

    void reopeningKeepsTheTabAndItsEdits()
    {
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.open(QStringLiteral("b.py"));
        // Leaves a.py edited and active, then opens b.py and a.py again. Had reopening made new
        // tabs there would be four; had it read the disk again, the text would be back to "a =
        // 1\n".
        t.state->selectTab(0);
        t.edit(QStringLiteral("a = 2\n"));
        t.open(QStringLiteral("b.py"));
        t.open(QStringLiteral("a.py"));
        QCOMPARE(t.titles(), (QStringList{"a.py", "b.py"}));
        QCOMPARE(t.activeTitle(), QStringLiteral("a.py"));
        QCOMPARE(t.state->activeText(), QStringLiteral("a = 2\n"));
        QVERIFY(t.state->dirty());
    }

    void savingWritesOverTheLastReadText()
    {
        Tabs t;
        t.open(QStringLiteral("a.py"));
        // A clean tab does not save at all.
        t.state->saveActive();
        // Gives a save that was started by mistake the chance to show its toast before the list is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(t.toasts.isEmpty());

        t.edit(QStringLiteral("a = 2\n"));
        QVERIFY(test::waitFor(t.state->saveItem(*t.state->activeTab())));
        QCOMPARE(read(t.path(QStringLiteral("a.py"))), QByteArray("a = 2\n"));
        QVERIFY(!t.state->dirty());
        QCOMPARE(t.toasts, QStringList{"已保存 a.py"});
        // The next save expects the text just written.
        t.edit(QStringLiteral("a = 3\n"));
        // A save goes through only if the disk still holds the text last read or written. If the
        // first save had not updated that text, this one would compare "a = 1\n" with "a = 2\n"
        // and be refused.
        QVERIFY(test::waitFor(t.state->saveItem(*t.state->activeTab())));
        QCOMPARE(read(t.path(QStringLiteral("a.py"))), QByteArray("a = 3\n"));
    }

    // The editor works with "\n" while the file has "\r\n". Comparing the two directly would make
    // an untouched file look edited, and saving the editor's text as it is would change line
    // breaks the user never touched.
    void windowsLineBreaksAreKept()
    {
        Tabs t;
        write(t.path(QStringLiteral("w.py")), "a = 1\r\nb = 2\r\n");
        t.open(QStringLiteral("w.py"));
        // The editor hands back "\n" breaks: the same text is no edit.
        t.edit(QStringLiteral("a = 1\nb = 2\n"));
        QVERIFY(!t.state->dirty());
        t.edit(QStringLiteral("a = 1\nb = 3\n"));
        QVERIFY(t.state->dirty());
        QVERIFY(test::waitFor(t.state->saveItem(*t.state->activeTab())));
        QCOMPARE(read(t.path(QStringLiteral("w.py"))), QByteArray("a = 1\r\nb = 3\r\n"));
        QVERIFY(!t.state->dirty());
    }

    // The editor's edits are made in the text held for the active tab, in
    // order; edits that do not fit it, another tab's edits and a file kept
    // with Windows line breaks leave the text alone (the editor then hands
    // over the whole text).
    void typingEditsTheHeldText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("otherTab");
        // "position:removed:inserted", each against the text the ones before
        // it left.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("lengthOff"); // added to the right length
        QTest::addColumn<QString>("text");  // "" : not applied
        QTest::addColumn<bool>("dirty");
        // In "a = 1\n" position 4 is the digit, so "4:1:2" removes the 1 and inserts a 2.
        QTest::newRow("a letter typed") << "a.py" << false << QStringList{"4:1:2"} << 0 << "a = 2\n" << true;
        // The first edit inserts six characters, so the second counts in the longer text: "a" is
        // now at 6, the space at 7 and "=" at 8, where the x goes in.
        QTest::newRow("a line pasted, then a letter")
            << "a.py" << false << QStringList{"0:0:# a\nb\n", "8:0:x"} << 0 << "# a\nb\na x= 1\n"
            << true;
        // Both edits arrive in one call and end at the saved text, so the tab never counts as
        // dirty and no broad change is signalled.
        QTest::newRow("typed and taken back") << "a.py" << false << QStringList{"4:1:2", "4:1:1"} << 0 << "a = 1\n"
                                              << false;
        QTest::newRow("nothing") << "a.py" << false << QStringList{} << 0 << "a = 1\n" << false;
        // The text has six characters. Position 7 lies beyond the end, and in the next row
        // removing 3 from position 5 would reach 8; in both cases the call is refused and nothing
        // is changed.
        QTest::newRow("past the end") << "a.py" << false << QStringList{"7:0:x"} << 0 << "" << false;
        QTest::newRow("removes past the end") << "a.py" << false << QStringList{"5:3:"} << 0 << "" << false;
        QTest::newRow("another length") << "a.py" << false << QStringList{"4:1:2"} << 1 << "" << false;
        QTest::newRow("another tab's edits") << "a.py" << true << QStringList{"4:1:2"} << 0 << "" << false;
        QTest::newRow("windows line breaks") << "w.py" << false << QStringList{"4:1:2"} << 0 << "" << false;
    }
    void typingEditsTheHeldText()
    {
        QFETCH(QString, file);
        QFETCH(bool, otherTab);
        QFETCH(QStringList, edits);
        QFETCH(int, lengthOff);
        QFETCH(QString, text);
        QFETCH(bool, dirty);
        Tabs t;
        write(t.path(QStringLiteral("w.py")), "a = 1\r\nb = 2\r\n");
        t.open(QStringLiteral("b.py"));
        t.open(file);
        const QString before = t.state->activeText();
        QList<WbTextEdit> list;
        qsizetype length = before.size();
        for (const QString &edit : edits) {
            // Takes everything after the second colon, so inserted text may itself contain colons.
            const QString inserted = edit.section(u':', 2);
            list << WbTextEdit{edit.section(u':', 0, 0).toInt(), edit.section(u':', 1, 1).toInt(), inserted};
            // Works out the length the text should have afterwards. In the row with the pasted
            // line this is 6 + 6 + 1 = 13. editActiveText() compares it with its own result, and
            // lengthOff makes the two disagree.
            length += inserted.size() - list.last().removed;
        }
        // The spies start after the tabs are opened, so only signals caused by the edit are
        // counted.
        QSignalSpy changed(t.state.get(), &AchengWorkbenchState::changed);
        QSignalSpy typed(t.state.get(), &AchengWorkbenchState::textEdited);
        // b.py is open but not active. Edits sent under its id must not land in the active tab,
        // although they would fit its text.
        const QString id = otherTab ? t.tabs_id(QStringLiteral("b.py")) : t.state->activeTabId();
        QCOMPARE(t.state->editActiveText(id, list, length + lengthOff), !text.isEmpty());
        QCOMPARE(t.state->activeText(), text.isEmpty() ? before : text);
        QCOMPARE(t.state->dirty(), dirty);
        QCOMPARE(t.state->editorText(t.tabs_id(QStringLiteral("b.py"))), QStringLiteral("b = 1\n"));
        // The broad change only when the tab turns dirty or clean; every
        // applied edit tells the text's readers (the chat's context).
        QCOMPARE(changed.size(), dirty ? 1 : 0);
        QCOMPARE(typed.size(), !text.isEmpty() && !list.isEmpty() ? 1 : 0);
        if (dirty) {
            // Saving shows that the edited text is also what reaches the disk, not just what
            // activeText() reports.
            QVERIFY(test::waitFor(t.state->saveItem(*t.state->activeTab())));
            QCOMPARE(read(t.path(file)), text.toUtf8());
        }
    }

    void aFileChangedElsewhereIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("changed by another program") << "changed";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("now a link out of the folder") << "link";
    }
    void aFileChangedElsewhereIsNeverOverwritten()
    {
        QFETCH(QString, change);
        Tabs t;
        QTemporaryDir outside;
        const QString target = QDir(outside.path()).filePath(QStringLiteral("a.py"));
        // The file outside holds the same text the tab last read. In the link case comparing
        // contents would find no difference, so the save has to be refused because of the link
        // itself.
        write(target, "a = 1\n");
        t.open(QStringLiteral("a.py"));
        t.edit(QStringLiteral("a = 2\n"));
        const QString file = t.path(QStringLiteral("a.py"));
        if (change == u"changed") {
            write(file, "a = 100\n");
        } else {
            // QFile::link() does not replace an existing file, so the old one has to be removed
            // first.
            QVERIFY(QFile::remove(file));
            if (change == u"link")
                QVERIFY(QFile::link(target, file));
        }
        // The three cases end alike: false, one error toast, and a tab that is still dirty with
        // its edits, so the user loses nothing.
        QVERIFY(!test::waitFor(t.state->saveItem(*t.state->activeTab())));
        QCOMPARE(t.toasts, QStringList{"!保存失败：文件已在外部修改，或权限／大小受限"});
        QVERIFY(t.state->dirty());
        QCOMPARE(t.state->activeText(), QStringLiteral("a = 2\n"));
        if (change == u"changed")
            QCOMPARE(read(file), QByteArray("a = 100\n"));
        else if (change == u"deleted")
            QVERIFY(!QFile::exists(file));
        // Guards the link case in particular: a save that followed the link would have written "a
        // = 2\n" here.
        QCOMPARE(read(target), QByteArray("a = 1\n"));
    }

    void closingMovesTheActiveTab_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("close");
        QTest::addColumn<QString>("nowActive");
        QTest::addColumn<int>("activeIndex");
        // The active index keeps its number unless it now lies past the end. With b.py active at
        // 1, closing a.py leaves b.py and c.py, and index 1 then names c.py. Closing the last of
        // three while it is active moves index 2 to 1.
        QTest::newRow("left of the active") << 1 << 0 << "c.py" << 1;
        QTest::newRow("the last, active") << 2 << 2 << "b.py" << 1;
        QTest::newRow("right of the active") << 0 << 2 << "a.py" << 0;
        QTest::newRow("the active in the middle") << 1 << 1 << "c.py" << 1;
    }
    void closingMovesTheActiveTab()
    {
        QFETCH(int, active);
        QFETCH(int, close);
        QFETCH(QString, nowActive);
        QFETCH(int, activeIndex);
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.open(QStringLiteral("b.py"));
        t.open(QStringLiteral("c.py"));
        t.state->selectTab(active);
        test::waitFor(t.state->closeTab(close));
        QCOMPARE(t.state->tabCount(), 2);
        QCOMPARE(t.activeTitle(), nowActive);
        QCOMPARE(t.state->activeIndex(), activeIndex);
    }

    void closingTheOnlyTab()
    {
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.edit(QStringLiteral("a = 2\n"));
        t.state->closeTabAt(0);
        t.answer(QStringLiteral("close"), QStringLiteral("discard"));
        QVERIFY(QTest::qWaitFor([&] { return t.state->tabCount() == 0; }, 5000));
        // The index is 0 even with no tabs left, so it cannot tell whether a tab is active;
        // hasActiveTab() has to be asked.
        QCOMPARE(t.state->activeIndex(), 0);
        QVERIFY(!t.state->hasActiveTab());
        // The editor went with the tab: reopening reads the disk again.
        t.open(QStringLiteral("a.py"));
        QCOMPARE(t.state->activeText(), QStringLiteral("a = 1\n"));
        QCOMPARE(read(t.path(QStringLiteral("a.py"))), QByteArray("a = 1\n"));
    }

    void closingADirtyTabAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changedOnDisk");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("disk");
        QTest::newRow("cancel") << "cancel" << false << false << QByteArray("a = 1\n");
        // A dismissed question counts as "cancel": the tab stays open with its edits and the disk
        // is untouched.
        QTest::newRow("dismissed") << "" << false << false << QByteArray("a = 1\n");
        QTest::newRow("discard") << "discard" << false << true << QByteArray("a = 1\n");
        QTest::newRow("save") << "save" << false << true << QByteArray("a = 2\n");
        // A failed save must keep the tab open. Closing it anyway would lose the edits, while the
        // file keeps the other program's "a = 9\n".
        QTest::newRow("save fails") << "save" << true << false << QByteArray("a = 9\n");
    }
    void closingADirtyTabAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, changedOnDisk);
        QFETCH(bool, closed);
        QFETCH(QByteArray, disk);
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.edit(QStringLiteral("a = 2\n"));
        if (changedOnDisk)
            write(t.path(QStringLiteral("a.py")), "a = 9\n");
        bool done = false;
        // The references are passed as parameters because those are kept in the coroutine's frame.
        // Captures would belong to the temporary lambda, which is gone by the time the task
        // resumes after the question.
        [](Tabs &tabs, bool &finished) -> QCoro::Task<void> {
            co_await tabs.state->closeTab(0);
            finished = true;
        }(t, done);
        // The task has already run up to its question when the call returns, so title, text and
        // labels can be read without waiting.
        QCOMPARE(t.state->question().title, QStringLiteral("保存 a.py？"));
        QCOMPARE(t.state->question().text, QStringLiteral("文件有未保存修改。"));
        QCOMPARE(t.state->question().labels, (QStringList{"取消", "不保存", "保存"}));
        t.answer(QStringLiteral("close"), answer);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QCOMPARE(t.state->tabCount(), closed ? 0 : 1);
        QVERIFY(!t.state->question().open);
        QCOMPARE(read(t.path(QStringLiteral("a.py"))), disk);
        if (!closed)
            QCOMPARE(t.state->activeText(), QStringLiteral("a = 2\n"));
    }

    void revertAsksAndTouchesNoFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reverted");
        QTest::newRow("revert") << "true" << true;
        QTest::newRow("cancel") << "false" << false;
        QTest::newRow("dismissed") << "" << false;
    }
    void revertAsksAndTouchesNoFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reverted);
        Tabs t;
        t.open(QStringLiteral("a.py"));
        // Nothing to revert: no question.
        t.state->revertActive();
        QCoreApplication::processEvents();
        QVERIFY(!t.state->question().open);

        t.edit(QStringLiteral("a = 2\n"));
        // The revision has to rise only when the text is really replaced by the revert; after a
        // cancel or a dismissal it must be unchanged.
        const int revision = t.state->editorRevision();
        t.state->revertActive();
        QCOMPARE(t.state->question().title, QStringLiteral("还原未保存修改？"));
        QCOMPARE(t.state->question().text, QStringLiteral("将恢复到上次保存的 a.py。"));
        t.answer(QStringLiteral("revert"), answer);
        // In the rows that keep the edits this condition is true at once, so the events run on the
        // next line are what lets the flow finish. In the revert row it waits for the tab to turn
        // clean.
        QVERIFY(QTest::qWaitFor([&] { return t.state->dirty() != reverted; }, 2000));
        QCoreApplication::processEvents();
        QCOMPARE(t.state->dirty(), !reverted);
        QCOMPARE(t.state->activeText(), reverted ? QStringLiteral("a = 1\n") : QStringLiteral("a = 2\n"));
        QCOMPARE(t.state->editorRevision() > revision, reverted);
        QCOMPARE(read(t.path(QStringLiteral("a.py"))), QByteArray("a = 1\n"));
    }

    // There is no check after the question opens: the test is the teardown itself, which has to
    // end the waiting close flow without an answer.
    void aQuestionOpenAtTheEndLeavesNothingBehind()
    {
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.edit(QStringLiteral("a = 2\n"));
        t.state->closeTabAt(0);
        QVERIFY(t.state->question().open);
        // The fixture ends the state with the question open.
    }

    void deliveryOrder_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("sorted");
        // Index pages come first, then other pages, then the rest; within a rank fewer folders
        // win. So /w/index.html precedes /w/site/index.html, and style.css comes last although it
        // was given first.
        QTest::newRow("pages first, shallow first")
            << QStringList{"/w/site/style.css", "/w/site/about.html", "/w/site/index.html", "/w/index.html"}
            << QStringList{"/w/index.html", "/w/site/index.html", "/w/site/about.html", "/w/site/style.css"};
        // Rank counts before depth: INDEX.HTML lies one folder deeper and still leads. It also has
        // to be recognised in capitals and behind backslashes.
        QTest::newRow("backslashes and case") << QStringList{"C:\\W\\Sub\\INDEX.HTML", "C:\\W\\b.htm", "C:\\W\\A.html"}
                                              << QStringList{"C:\\W\\Sub\\INDEX.HTML", "C:\\W\\A.html", "C:\\W\\b.htm"};
        // Compared by plain character codes, "A.py" would come before "a.js"; with lower-cased
        // paths "a.js" is first.
        QTest::newRow("same rank and depth by lower-cased path")
            << QStringList{"/w/b.py", "/w/A.py", "/w/a.js"} << QStringList{"/w/a.js", "/w/A.py", "/w/b.py"};
        QTest::newRow("no path: by title after the paths of one segment")
            << QStringList{"", "/w/x.txt"} << QStringList{"", "/w/x.txt"};
    }
    void deliveryOrder()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, sorted);
        QList<WorkspaceItem> items;
        for (const QString &path : paths) {
            WorkspaceItem item;
            item.title = QStringLiteral("t");
            // An empty string in the data means no path at all, so localPath is left unset here
            // rather than set to an empty value.
            if (!path.isEmpty())
                item.localPath = path;
            items << item;
        }
        wbSortForDelivery(items);
        QStringList out;
        for (const WorkspaceItem &item : items)
            out << item.localPath.value_or(QString());
        QCOMPARE(out, sorted);
        // The comparison itself is antisymmetric.
        for (const WorkspaceItem &a : items)
            for (const WorkspaceItem &b : items)
                QCOMPARE(wbCompareDeliveryItems(a, b) < 0, wbCompareDeliveryItems(b, a) > 0);
    }

    void deliveredFilesOpenTheBestPage()
    {
        Tabs t;
        write(t.path(QStringLiteral("site/style.css")), "p{}\n");
        write(t.path(QStringLiteral("site/about.html")), "<p>about</p>\n");
        write(t.path(QStringLiteral("site/index.html")), "<p>site</p>\n");
        write(t.path(QStringLiteral("index.html")), "<p>top</p>\n");
        QList<LocalCodeFile> files;
        for (const char *name : {"site/style.css", "site/about.html", "site/index.html", "index.html"})
            files << LocalCodeFile{QString::fromLatin1(name), t.path(QString::fromLatin1(name)), {}, 0, 0};
        test::waitFor(t.state->refreshAfterCodeSaved(files));
        QCOMPARE(t.activeTitle(), QStringLiteral("index.html"));
        // Two of the delivered files are titled index.html, so only the path proves that the one
        // at the top was opened.
        QCOMPARE(t.state->activeFacts().path, t.path(QStringLiteral("index.html")));

        // Files outside the active folder are never offered.
        QTemporaryDir outside;
        write(QDir(outside.path()).filePath(QStringLiteral("x.html")), "<p>x</p>\n");
        test::waitFor(
            t.state->showDeliveryPreview({LocalCodeFile{QStringLiteral("x.html"),
                                                        QDir(outside.path()).filePath(QStringLiteral("x.html")),
                                                        {},
                                                        0,
                                                        0}}));
        QCOMPARE(t.toasts.last(), QStringLiteral("代码已保存，但没有可预览的 HTML 页面"));
        // Still one tab: of the four delivered files only the best page was opened, and the file
        // from outside added none.
        QCOMPARE(t.state->tabCount(), 1);
    }

    void theChatNeverReplacesUnsavedEdits()
    {
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.edit(QStringLiteral("a = 2\n"));
        // Asked by path, so the file need not be active or even open: b.py has no tab yet and
        // simply has no unsaved edits.
        QVERIFY(t.state->hasUnsavedEdits(t.path(QStringLiteral("a.py"))));
        QVERIFY(!t.state->hasUnsavedEdits(t.path(QStringLiteral("b.py"))));
        // A version written anyway: the dirty tab keeps its edits, a clean
        // tab shows the new text.
        t.open(QStringLiteral("b.py"));
        write(t.path(QStringLiteral("a.py")), "a = 5\n");
        write(t.path(QStringLiteral("b.py")), "b = 5\n");
        test::waitFor(t.state->refreshAfterCodeSaved(
            {LocalCodeFile{QStringLiteral("a.py"), t.path(QStringLiteral("a.py")), {}, 0, 0},
             LocalCodeFile{QStringLiteral("b.py"), t.path(QStringLiteral("b.py")), {}, 0, 0}}));
        QCOMPARE(t.state->editorText(t.tabs_id(QStringLiteral("a.py"))), QStringLiteral("a = 2\n"));
        QCOMPARE(t.state->editorText(t.tabs_id(QStringLiteral("b.py"))), QStringLiteral("b = 5\n"));
        // The saved text moves along with the shown one. If it stayed at "b = 1\n", the refreshed
        // tab would look edited and its next save would be refused.
        QCOMPARE(t.state->savedText(t.tabs_id(QStringLiteral("b.py"))), QStringLiteral("b = 5\n"));
    }

    // Where the file system tells letter case apart, "A.py" and "a.py" are
    // two files: the edits of one never stand for the other, and a saved
    // "a.py" refreshes its own tab.
    void namesDifferingInCaseAreTwoFiles()
    {
        // On such a system writing A.py would replace the content of a.py, and there would be no
        // second file to tell apart.
        if (localpath::kCase == Qt::CaseInsensitive)
            QSKIP("one file where letter case is ignored");
        Tabs t;
        write(t.path(QStringLiteral("A.py")), "A = 1\n");
        test::waitFor(t.state->store()->load());
        t.open(QStringLiteral("A.py"));
        t.edit(QStringLiteral("A = 2\n"));
        t.open(QStringLiteral("a.py"));
        QCOMPARE(t.state->tabCount(), 2);
        // Only A.py has been edited. Comparing paths without regard to case would report unsaved
        // edits for a.py too and keep its tab from being refreshed below.
        QVERIFY(t.state->hasUnsavedEdits(t.path(QStringLiteral("A.py"))));
        QVERIFY(!t.state->hasUnsavedEdits(t.path(QStringLiteral("a.py"))));
        write(t.path(QStringLiteral("a.py")), "a = 5\n");
        test::waitFor(t.state->refreshAfterCodeSaved(
            {LocalCodeFile{QStringLiteral("a.py"), t.path(QStringLiteral("a.py")), {}, 0, 0}}));
        QCOMPARE(t.state->editorText(t.tabs_id(QStringLiteral("a.py"))), QStringLiteral("a = 5\n"));
        QCOMPARE(t.state->editorText(t.tabs_id(QStringLiteral("A.py"))), QStringLiteral("A = 2\n"));
    }

    void theSamplePageIsWrittenOnce()
    {
        Tabs t;
        const QString page = wbSamplePage();
        // Pins the page's length in UTF-16 units, which is what QString counts and not bytes. Any
        // change to the page's text that alters its length needs a new number here.
        QCOMPARE(page.size(), 6584);
        for (const char *part : {"lang=\"zh-CN\"", "<title>学习打卡</title>", "id=\"stars\"", "id=\"todayLine\"",
                                 "id=\"streak\"", "id=\"total\"", "id=\"checkin\"", "id=\"days\"", "study_checkin_days",
                                 "今日已打卡", "prefers-reduced-motion"})
            QVERIFY2(page.contains(QString::fromUtf8(part)), part);

        test::waitFor(t.state->loadSampleProjectTask());
        const QString file = t.path(QStringLiteral("study_checkin.html"));
        QCOMPARE(QString::fromUtf8(read(file)), page);
        QCOMPARE(t.activeTitle(), QStringLiteral("study_checkin.html"));
        QVERIFY(t.toasts.isEmpty());

        // Stands for the user's own version of the page. The second load has to find it, open it
        // and say so, without writing the sample over it.
        write(file, "<p>mine</p>\n");
        t.state->closeTabAt(0);
        QVERIFY(QTest::qWaitFor([&] { return t.state->tabCount() == 0; }, 2000));
        test::waitFor(t.state->loadSampleProjectTask());
        QCOMPARE(t.toasts, QStringList{"示例工程已存在，已为你打开"});
        QCOMPARE(read(file), QByteArray("<p>mine</p>\n"));
        QCOMPARE(t.activeTitle(), QStringLiteral("study_checkin.html"));
    }

    // On Linux a name differing only in case is another file: the sample
    // that exists is the file of that exact name, wherever the others lie.
    void theSamplePageIsFoundByItsExactName()
    {
        Tabs t;
        // The other spellings lie beside the real file and in folders that sort before and after
        // it, so neither the first nor the last match of a search that ignores case is sure to be
        // the right one.
        for (const char *other :
             {"Study_Checkin.html", "STUDY_CHECKIN.HTML", "a/study_checkin.HTML", "z/Study_checkin.html"})
            write(t.path(QString::fromLatin1(other)), "<p>other</p>\n");
        const QString file = t.path(QStringLiteral("study_checkin.html"));
        write(file, "<p>mine</p>\n");
        test::waitFor(t.state->loadSampleProjectTask());
        QCOMPARE(t.toasts, QStringList{"示例工程已存在，已为你打开"});
        QCOMPARE(t.state->tabCount(), 1);
        // The title would look much the same for a wrong match; the full path shows that the exact
        // name was opened.
        QCOMPARE(t.state->tabs().constFirst().localPath.value_or(QString()), file);
        QCOMPARE(read(file), QByteArray("<p>mine</p>\n"));
    }

    void applyingACodeBlock_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("changedOnDisk");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QByteArray>("disk");
        // An empty answer means that no question is expected: a different language or a file
        // changed on disk is refused before the user is asked anything.
        QTest::newRow("other language") << ".js" << false << ""
                                        << "!代码语言与当前文件不一致，未修改文件" << QByteArray("a = 1\n");
        QTest::newRow("changed on disk") << ".py" << true << ""
                                         << "!文件已在外部修改，请重新打开后再应用" << QByteArray("a = 9\n");
        QTest::newRow("cancelled") << ".py" << false << "false"
                                   << "" << QByteArray("a = 1\n");
        QTest::newRow("applied") << ".py" << false << "true"
                                 << "已应用并保存 a.py" << QByteArray("a = 3\n");
    }
    void applyingACodeBlock()
    {
        QFETCH(QString, ext);
        QFETCH(bool, changedOnDisk);
        QFETCH(QString, answer);
        QFETCH(QString, toast);
        QFETCH(QByteArray, disk);
        Tabs t;
        t.open(QStringLiteral("a.py"));
        if (changedOnDisk)
            write(t.path(QStringLiteral("a.py")), "a = 9\n");
        bool done = false;
        // As in closingADirtyTabAsks, the values are parameters so that they survive in the
        // coroutine's frame; the extension is copied into it.
        [](Tabs &tabs, QString e, bool &finished) -> QCoro::Task<void> {
            co_await tabs.state->applyCodeTask(ExtractedCode{e, QStringLiteral("a = 3\n"), std::nullopt});
            finished = true;
        }(t, ext, done);
        if (!answer.isEmpty()) {
            QVERIFY(QTest::qWaitFor([&] { return t.state->question().open; }, 5000));
            QCOMPARE(t.state->question().title, QStringLiteral("应用到 a.py"));
            QCOMPARE(t.state->question().diffBefore, QStringLiteral("a = 1\n"));
            QCOMPARE(t.state->question().diffAfter, QStringLiteral("a = 3\n"));
            t.state->answerQuestion(answer);
        }
        // Also catches a question that should not appear: in the first two rows nobody would
        // answer it, the task would not finish, and this wait would fail.
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QCOMPARE(t.toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(read(t.path(QStringLiteral("a.py"))), disk);
        // Only the row changed on disk has the tab and the file differ: the tab still shows the "a
        // = 1\n" it read, while the file holds "a = 9\n". In the other rows the two agree, as
        // applying also saves.
        QCOMPARE(t.state->activeText(), QString::fromUtf8(disk == "a = 9\n" ? "a = 1\n" : disk));
        QVERIFY(!t.state->dirty());
    }

    void onlyPagesInsideTheFolderArePreviewed()
    {
        Tabs t;
        test::waitFor(LocalExec::instance().grant());
        write(t.path(QStringLiteral("page.html")), "<p>hi</p>\n");
        QTemporaryDir outside;
        write(QDir(outside.path()).filePath(QStringLiteral("x.html")), "<p>x</p>\n");
        // Built by hand with an existing file, a fitting id and real content, so its place outside
        // the folder is what is left to explain the refusal.
        WorkspaceItem foreign;
        foreign.id = QStringLiteral("local:") + QDir(outside.path()).filePath(QStringLiteral("x.html"));
        foreign.title = QStringLiteral("x.html");
        foreign.localPath = QDir(outside.path()).filePath(QStringLiteral("x.html"));
        foreign.content = QStringLiteral("<p>x</p>\n");
        QVERIFY(!test::waitFor(t.state->previewFile(foreign)));
        QCOMPARE(t.toasts, QStringList{"!网页不存在或无法预览"});

        const std::optional<QUrl> url = test::waitFor(t.state->previewFile(t.item(QStringLiteral("page.html"))));
        QVERIFY(url);
        // The page is served from the local machine's own loopback address and not handed out as a
        // file URL.
        QCOMPARE(url->host(), QStringLiteral("127.0.0.1"));
        // The preview and the consent belong to the process-wide LocalExec, so they are ended here
        // rather than left for the tests that follow.
        test::waitFor(LocalExec::instance().stopPreview());
        test::waitFor(LocalExec::instance().revoke());
    }

    void sourceOfAnItem()
    {
        Tabs t;
        t.open(QStringLiteral("a.py"));
        t.state->gotoActiveSource();
        QVERIFY(QTest::qWaitFor([&] { return !t.desktop.revealedPaths.isEmpty(); }, 2000));
        QCOMPARE(t.desktop.revealedPaths, QStringList{t.path(QStringLiteral("a.py"))});
    }
};

QTEST_MAIN(TestWorkbenchTabs)
#include "tst_workbench_tabs.moc"
