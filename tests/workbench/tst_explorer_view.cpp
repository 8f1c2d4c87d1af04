// The workbench's explorer as drawn, driven with the mouse and the keyboard
// over a real folder on disk and server groups held in memory: the tree
// with its sections and a folder expanded, opening a file, the search, the
// workspace picker and a switch with unsaved tabs, the folder menu, the
// new-file and new-folder dialogs, and the command palette from its keys.

#include "platform/file_dialogs.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workspace_sources.h"
#include "services/local_exec/local_exec.h"
#include "support/fake_clock.h"
#include "support/quick_items.h"
#include "support/session_env.h"
#include "widgets/sheet_host.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// The coroutine finishes without suspending and returns a filled optional. Its ids reappear in tab
// ids: the second note opens as "note:2".
QCoro::Task<std::optional<QList<NoteModel>>> demoNotes()
{
    QList<NoteModel> notes;
    for (const auto &[id, title, content] :
         {std::tuple{"1", "链表笔记", "快慢指针判环"}, std::tuple{"2", "公式整理", "泰勒公式"}}) {
        NoteModel n;
        n.id = QString::fromUtf8(id);
        n.title = QString::fromUtf8(title);
        n.content = QString::fromUtf8(content);
        notes << n;
    }
    co_return notes;
}

// Missing parent folders are created first, so "src/main.py" needs no separate step. If the file
// cannot be opened, QVERIFY records the failure and leaves this helper, not the test that called
// it.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that cannot be opened and an empty file both give an empty array, so compare the result
// with non-empty text to prove that a file was written.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Local execution chooses its default folder once a process: every test
// shares one temporary folder, emptied at the start of each.
QString sharedBase()
{
    static QTemporaryDir folder;
    return folder.path();
}

// One complete workbench for one test: a clean folder, scripted services, a QML scene in a real
// window, and helpers that find and drive items by object name. The constructor changes
// process-wide settings and the destructor puts them back, so a test should hold one at a time.
struct Explorer {
    // The order matters. Folders, fakes, sources and replies are in place before the providers and
    // local execution start, and the files are on disk before the scene is created. A failed
    // QVERIFY returns from the constructor early and leaves later members, such as state, unset.
    Explorer()
    {
        base = sharedBase();
        QVERIFY(!base.isEmpty());
        // Hidden entries are included so that dot files from an earlier test go too.
        // NoDotAndDotDot is essential: without it the loop would reach the parent folder and
        // delete it recursively.
        for (const QFileInfo &entry :
             QDir(base).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
        env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
        // The fakes are members of this object, so the destructor must clear both pointers before
        // the members are destroyed.
        Haptics::setInstance(&haptics);
        FileDialogs::setInstance(&dialogs);
        runTimelineProvider().reset();
        // The path is captured by value, so the callback does not depend on this object still
        // being alive.
        LocalExec::instance().setStandardFolders([b = base] {
            return LocalExec::StandardFolders{b, b, b + QStringLiteral("/appdata"), b};
        });
        // The factory starts from the usual sources and replaces three of them, which fills the
        // notes from memory and leaves the wrong questions and user files empty.
        AchengWorkbenchState::setSourcesFactory([] {
            WorkspaceSources sources = workspaceSources(CourseFileApi(), NoteApi(), WrongQuestionApi());
            sources.getNotes = demoNotes;
            // The optional holds an empty list, which is different from holding no list at all.
            sources.getWrongQuestions = []() -> QCoro::Task<std::optional<QList<WrongQuestionFacts>>> {
                co_return QList<WrongQuestionFacts>();
            };
            sources.getUserFiles = []() -> QCoro::Task<std::optional<QList<CourseFileFacts>>> {
                co_return QList<CourseFileFacts>();
            };
            return sources;
        });
        // These replies are registered before the providers and the workbench are created, so that
        // requests made during start-up already have their answers scripted.
        env.api.replyEnvelope("GET", QStringLiteral("/api/user/profile"), QJsonObject{{"id", 1}});
        env.api.replyEnvelope("GET", QStringLiteral("/api/agent/companion/greeting"), QJsonValue::Null);
        env.api.stall("GET", QStringLiteral("/api/agent/stream"));
        env.api.replyEnvelope("GET", QStringLiteral("/api/agent/sessions"), QJsonArray{});
        ProviderContainer::create();
        // The default folder, chosen once local execution has started.
        QCoro::waitFor(LocalExec::instance().init());
        // The root can be read only after init has finished. Checking that it lies under the
        // temporary base keeps the writes below out of the user's own folders.
        root = LocalExec::instance().defaultRoot();
        QVERIFY(root.startsWith(base));
        QVERIFY(QDir().mkpath(root));
        // Each file has a part in the tests: main.py sits in a folder that must be expanded,
        // page.html matches a search by name, and readme.md mentions "page" only in its text.
        write(QDir(root).filePath(QStringLiteral("src/main.py")), "print('hi')\n");
        write(QDir(root).filePath(QStringLiteral("page.html")), "<h1>打卡</h1>\n");
        write(QDir(root).filePath(QStringLiteral("readme.md")), "说明：打开 page 看看\n");

        engine.addImportPath(QStringLiteral("qrc:/"));
        // QML warnings are collected here and judged in the destructor, so one that appears at any
        // point while the scene lives can fail the test.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1600, 900);
        QQmlComponent component(&engine);
        // The workbench must stay the first child because focusWorkbench takes child 0. The sheet
        // and toast layers follow it, so they are drawn above it.
        component.setData("import QtQuick\nimport Brenmoor\nItem {\nAchengWorkbench { anchors.fill: parent }\n"
                          "SheetLayer {}\nToastLayer {}\n}\n",
                          QUrl());
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        // A scene that fails to load stops the whole run with the QML error, since everything
        // after this point uses the item.
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets the visual parent only; the unique_ptr still owns the item.
        item->setParentItem(window.contentItem());
        // The window does not resize items placed in its content item, so the size is copied by
        // hand and the workbench's anchors have something to fill.
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        state = item->findChild<AchengWorkbenchState *>();
        QVERIFY(state);
        // The row for page.html shows that the folder has been read and the tree drawn, so tests
        // can click rows straight after construction.
        QVERIFY(QTest::qWaitFor([this] { return named(QStringLiteral("treeRow_page.html")); }, 5000));
    }
    // The scene is taken down first, while the fakes and the sources factory are still installed,
    // and only then are the process-wide settings restored. Resetting them earlier would let the
    // dying scene reach the defaults.
    ~Explorer()
    {
        SheetHost::instance()->dismissAll();
        item.reset();
        QCoreApplication::processEvents();
        // Processing events does not by itself guarantee that deleteLater calls made at this level
        // are carried out, so they are flushed explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AchengWorkbenchState::setSourcesFactory({});
        LocalExec::instance().setStandardFolders({});
        FileDialogs::setInstance(nullptr);
        Haptics::setInstance(nullptr);
        runTimelineProvider().reset();
        // This comes last so that warnings raised while the scene was being destroyed count as
        // well. All of them are joined into one failure.
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }
    // Hidden items are not found, so a null result means either absent or invisible. The tests
    // rely on this to check that a dialog has closed.
    QQuickItem *named(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
    bool click(const QString &name) { return clickItem(window, named(name)); }
    bool clickRow(const QString &title) { return click(QStringLiteral("rowFace_") + title); }
    // A frame is drawn even when the five seconds run out, so that later lookups see current
    // geometry. Passing a condition that is already true is a way to ask for just that frame.
    bool waitFor(const std::function<bool()> &condition)
    {
        const bool met = QTest::qWaitFor(condition, 5000);
        drawFrame(window);
        return met;
    }
    // Each character is sent as a Latin-1 key press, so Chinese text cannot be typed this way;
    // tests set it through the state objects instead.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
        drawFrame(window);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window, key, modifiers);
        drawFrame(window);
    }
    // Despite the name, this returns what follows the prefix in object names, not displayed text:
    // "treeRow_page.html" gives "page.html". The walk is depth first, parents before children, and
    // skips everything below a hidden item.
    QStringList texts(const QString &prefix)
    {
        QStringList out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (!at->isVisible())
                return;
            if (at->objectName().startsWith(prefix))
                out << at->objectName().mid(prefix.size());
            for (QQuickItem *child : at->childItems())
                walk(child);
        };
        walk(window.contentItem());
        return out;
    }
    // A missing item and an item with empty text both give an empty string, so an empty result
    // proves neither.
    QString text(const QString &name)
    {
        QQuickItem *found = named(name);
        return found ? found->property("text").toString() : QString();
    }
    // The workbench's key bindings act while the focus is inside it.
    void focusWorkbench() { item->childItems().at(0)->forceActiveFocus(); }
    // The text must match exactly, and the first visible match in tree order wins. This serves
    // controls looked up by their caption instead of an object name.
    bool clickItemWithText(const QString &wanted)
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (found || !at->isVisible())
                return;
            if (at->property("text").toString() == wanted)
                found = at;
            for (QQuickItem *child : at->childItems())
                walk(child);
        };
        walk(window.contentItem());
        return clickItem(window, found);
    }
    // Focus normally rests on an item inside the input bar, so the search climbs from it through
    // its parents. With no focus item or no visible bar the answer is false.
    bool composerFocused()
    {
        QQuickItem *focus = window.activeFocusItem();
        QQuickItem *bar = named(QStringLiteral("inputBar"));
        for (QQuickItem *at = focus; at; at = at->parentItem())
            if (at == bar)
                return true;
        return false;
    }

    QString base;
    // Local execution's default folder, known only after init; it lies somewhere below base.
    QString root;
    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    ScriptedFileDialogs dialogs;
    QQmlEngine engine;
    QQuickWindow window;
    // Declared after the engine and the window, so even without the explicit reset it would be
    // destroyed before both.
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;
    // Belongs to the scene and is found inside it, so it dangles once item has been reset.
    AchengWorkbenchState *state = nullptr;
};

} // namespace

class TestExplorerView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeSectionsAndOpening()
    {
        Explorer e;
        // Sections start collapsed; a click expands one, a second collapses
        // it, the others keep their state.
        QVERIFY(e.named(QStringLiteral("treeRow_笔记")));
        QVERIFY(!e.named(QStringLiteral("treeRow_链表笔记")));
        QVERIFY(e.clickRow(QStringLiteral("笔记")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("treeRow_链表笔记")); }));
        // The two clicks open and close this section again, so the set below must hold "note"
        // alone. The note row checked in between shows that the other section was not disturbed.
        QVERIFY(e.clickRow(QStringLiteral("错题")));
        QVERIFY(e.clickRow(QStringLiteral("错题")));
        QVERIFY(e.named(QStringLiteral("treeRow_公式整理")));
        QCOMPARE(e.state->expandedSections(), (QSet<QString>{QStringLiteral("note")}));

        // A folder expands in place; a file opens as the active tab and its
        // row becomes the active one.
        QVERIFY(e.clickRow(QStringLiteral("src")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("treeRow_main.py")); }));
        QVERIFY(e.clickRow(QStringLiteral("main.py")));
        QVERIFY(e.waitFor([&] { return e.state->tabCount() == 1; }));
        QCOMPARE(e.state->activeTabTitle(), QStringLiteral("main.py"));
        QCOMPARE(e.state->editorText(e.state->activeTab()->id), QStringLiteral("print('hi')\n"));
        const auto *rows = e.state->treeModel();
        // Counting matters as much as the title: a stale highlight on a second row would pass the
        // title check if it had the same name, but not the count.
        int activeRows = 0;
        for (const WbTreeRow &row : rows->rows())
            if (row.active) {
                ++activeRows;
                QCOMPARE(row.title, QStringLiteral("main.py"));
            }
        QCOMPARE(activeRows, 1);

        // An item row opens the note.
        QVERIFY(e.clickRow(QStringLiteral("公式整理")));
        QVERIFY(e.waitFor([&] { return e.state->tabCount() == 2; }));
        // The tab id joins the section key and the note's id, here "note" and "2" from demoNotes.
        QCOMPARE(e.state->activeTab()->id, QStringLiteral("note:2"));
    }

    void search()
    {
        Explorer e;
        e.state->selectSearchActivity();
        // The condition is met at once; the call is there to draw the search page before its text
        // is read.
        e.waitFor([] { return true; });
        QCOMPARE(e.text(QStringLiteral("searchEmptyText")), QStringLiteral("输入文件名或正文关键词"));
        QVERIFY(e.click(QStringLiteral("explorerSearchField")));
        // readme.md mentions "page" only in its text, which is not cached
        // until it is opened.
        e.type(QStringLiteral("PAGE "));
        // Case and the trailing space are ignored, so the query acts as "page". It matches one
        // file name, while the readme stays out as long as its text has not been loaded.
        QCOMPARE(e.texts(QStringLiteral("treeRow_")), (QStringList{"page.html"}));
        // Waiting for the open to finish puts the readme's text in the cache, and the unchanged
        // query then finds it by content.
        QCoro::waitFor(e.state->openNode(e.state->store()->nodeForPath(QDir(e.root).filePath("readme.md"))));
        e.waitFor([] { return true; });
        QCOMPARE(e.texts(QStringLiteral("treeRow_")), (QStringList{"page.html", "readme.md"}));

        // Opening the readme may have moved the focus, so the field is clicked again before
        // typing.
        QVERIFY(e.click(QStringLiteral("explorerSearchField")));
        e.type(QStringLiteral("zz"));
        // The field still holds "PAGE " with its space, so two more letters make "PAGE zz". The
        // message quotes the text with its original case, not the form used for matching.
        QCOMPARE(e.text(QStringLiteral("searchEmptyText")), QStringLiteral("没有匹配 “PAGE zz”"));
        QVERIFY(e.clickItemWithText(QStringLiteral("清除搜索")));
        QCOMPARE(e.state->searchText(), QString());
    }

    void paletteFromKeys()
    {
        Explorer e;
        // Counts the commands the state passes on through this signal, to show later that running
        // with a note active emits none.
        QSignalSpy later(e.state, &AchengWorkbenchState::commandChosen);
        e.focusWorkbench();
        e.key(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("commandPalette")); }));
        // The blank query lists every command, the same thirteen that the model has.
        QCOMPARE(e.texts(QStringLiteral("paletteEntry_")).size(), 13);
        e.type(QStringLiteral("ctrl"));
        QCOMPARE(e.texts(QStringLiteral("paletteEntry_")), (QStringList{"保存当前文件", "运行当前文件"}));
        // Esc closes it and hands the keyboard to the composer.
        e.key(Qt::Key_Escape);
        QVERIFY(e.waitFor([&] { return !e.named(QStringLiteral("commandPalette")); }));
        QVERIFY(e.composerFocused());

        // "运行当前文件" with a note active does nothing.
        WorkspaceItem noteTab = e.state->store()->itemsIn(QStringLiteral("note")).first();
        // A note becomes the active tab here, which sets up the case where there is no code file
        // to run.
        e.state->openItem(noteTab);
        e.focusWorkbench();
        // This is the second key combination for the palette; Ctrl+K above is the first.
        e.key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("commandPalette")); }));
        // The shortcut is typed as ordinary text into the filter. It leaves one entry, highlighted
        // because typing returns to the first match, and Return then chooses it.
        e.type(QStringLiteral("Ctrl+Enter"));
        QCOMPARE(e.texts(QStringLiteral("paletteEntry_")), (QStringList{"运行当前文件"}));
        e.key(Qt::Key_Return);
        QVERIFY(e.waitFor([&] { return !e.named(QStringLiteral("commandPalette")); }));
        QCOMPARE(later.count(), 0);
        // Choosing a command that does nothing still closes the palette and gives the keyboard to
        // the composer, just as Esc does.
        QVERIFY(e.composerFocused());

        // A click on an entry runs it: the new-file dialog opens.
        e.focusWorkbench();
        e.key(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("commandPalette")); }));
        QVERIFY(e.click(QStringLiteral("paletteEntry_新建代码文件")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("newFileDialog")); }));
        QVERIFY(!e.named(QStringLiteral("commandPalette")));
    }

    void pickerAndSwitchWithUnsavedTabs()
    {
        Explorer e;
        // The folder is made under the shared base, so the clearing at the start of the next test
        // removes it.
        const QString other = QDir(e.base).filePath(QStringLiteral("other"));
        write(QDir(other).filePath(QStringLiteral("a.py")), "a = 1\n");
        write(QDir(other).filePath(QStringLiteral("b.py")), "b = 1\n");
        // Adding a folder also makes it the active workspace, which is why its files appear
        // without any further step.
        QVERIFY(QCoro::waitFor(e.state->store()->addFolder(other)));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("treeRow_a.py")); }));
        QVERIFY(e.clickRow(QStringLiteral("a.py")));
        QVERIFY(e.clickRow(QStringLiteral("b.py")));
        QVERIFY(e.waitFor([&] { return e.state->tabCount() == 2; }));
        // Both tabs are changed, not just the active one, so the question must count two files and
        // saving must reach a tab in the background.
        for (const WorkspaceItem &tab : e.state->tabs())
            e.state->setEditorText(tab.id, e.state->editorText(tab.id) + QStringLiteral("# edited\n"));

        // The picker offers the local group and the user folder only.
        QVERIFY(e.click(QStringLiteral("workspaceChip")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("workspacePicker")); }));
        // The server groups shown in the tree, such as the notes, are left out because they cannot
        // serve as a workspace.
        QCOMPARE(e.texts(QStringLiteral("pickerChoice_")), (QStringList{"程序（本机）", "other"}));

        QVERIFY(e.click(QStringLiteral("pickerChoice_程序（本机）")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("switchQuestion")); }));
        QCOMPARE(e.state->switchQuestion(), QStringLiteral("2 个文件有未保存修改，保存后再切换？"));
        QVERIFY(e.click(QStringLiteral("dialogButton_取消")));
        QVERIFY(e.waitFor([&] { return !e.named(QStringLiteral("switchQuestion")); }));
        // Cancelling keeps the tabs and the workspace. The edits survive too, because the second
        // attempt below asks the same question again.
        QCOMPARE(e.state->tabCount(), 2);
        QCOMPARE(e.state->workspaceName(), QStringLiteral("other"));

        QVERIFY(e.click(QStringLiteral("workspaceChip")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("workspacePicker")); }));
        QVERIFY(e.click(QStringLiteral("pickerChoice_程序（本机）")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("switchQuestion")); }));
        QVERIFY(e.click(QStringLiteral("dialogButton_保存并切换")));
        // The new name is awaited first and the tree after it, since saving, switching and listing
        // the folder need not finish in the same turn.
        QVERIFY(e.waitFor([&] { return e.state->workspaceName() == QStringLiteral("程序（本机）"); }));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("treeRow_page.html")); }));
        QCOMPARE(e.state->tabCount(), 0);
        // Reading from disk proves that each edit was written before its tab was closed; the tab
        // count alone would also fit edits that were thrown away.
        QCOMPARE(read(QDir(other).filePath(QStringLiteral("a.py"))), QByteArray("a = 1\n# edited\n"));
        QCOMPARE(read(QDir(other).filePath(QStringLiteral("b.py"))), QByteArray("b = 1\n# edited\n"));
    }

    void removingTheActiveFolderKeepsItOnDisk()
    {
        Explorer e;
        const QString other = QDir(e.base).filePath(QStringLiteral("other"));
        write(QDir(other).filePath(QStringLiteral("a.py")), "a = 1\n");
        QVERIFY(QCoro::waitFor(e.state->store()->addFolder(other)));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("treeRow_a.py")); }));
        QQuickItem *rootRow = e.named(QStringLiteral("rowFace_other"));
        QVERIFY(rootRow);
        // The folder menu opens on the right button, so the click is sent to the row's centre
        // directly with that button.
        QTest::mouseClick(&e.window, Qt::RightButton, Qt::NoModifier, centreOf(rootRow).toPoint());
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("folderMenu")); }));
        QVERIFY(e.click(QStringLiteral("folderMenu")));
        // With the active folder gone, the workspace falls back to the built-in local group.
        QVERIFY(e.waitFor([&] { return e.state->workspaceName() == QStringLiteral("程序（本机）"); }));
        QVERIFY(e.state->store()->folders().isEmpty());
        // Removing takes the folder off the list and leaves its files alone.
        QVERIFY(QFileInfo(QDir(other).filePath(QStringLiteral("a.py"))).isFile());
        // The built-in group's root row has no folder menu.
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("rowFace_程序（本机）")); }));
        QTest::mouseClick(&e.window, Qt::RightButton, Qt::NoModifier,
                          centreOf(e.named(QStringLiteral("rowFace_程序（本机）"))).toPoint());
        // Nothing can be awaited when the expected result is that no menu appears, so one frame is
        // drawn to give it the chance before checking.
        drawFrame(e.window);
        QVERIFY(!e.named(QStringLiteral("folderMenu")));
    }

    void newFileTwice()
    {
        Explorer e;
        QVERIFY(e.click(QStringLiteral("quiet_新建代码文件")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("newFileDialog")); }));
        QCOMPARE(e.text(QStringLiteral("fileNameField")), QStringLiteral("untitled.py"));
        // Enter in the field creates the file; it opens as a tab.
        e.key(Qt::Key_Return);
        QVERIFY(e.waitFor([&] { return !e.named(QStringLiteral("newFileDialog")); }));
        QVERIFY(QFileInfo(QDir(e.root).filePath(QStringLiteral("untitled.py"))).isFile());
        QVERIFY(e.waitFor([&] { return e.state->tabCount() == 1; }));
        QCOMPARE(e.state->activeTabTitle(), QStringLiteral("untitled.py"));

        // The dialog is opened again without changing the suggested name. The file created above
        // already exists, so creating it must now be refused.
        QVERIFY(e.click(QStringLiteral("quiet_新建代码文件")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("newFileDialog")); }));
        QVERIFY(e.click(QStringLiteral("dialogButton_创建")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("fileError")); }));
        QCOMPARE(e.text(QStringLiteral("fileError")), QStringLiteral("文件名无效、类型不支持或文件已存在"));
        // A refusal leaves the dialog open for another try, and cancelling it adds no tab.
        QVERIFY(e.named(QStringLiteral("newFileDialog")));
        QVERIFY(e.click(QStringLiteral("dialogButton_取消")));
        QVERIFY(e.waitFor([&] { return !e.named(QStringLiteral("newFileDialog")); }));
        QCOMPARE(e.state->tabCount(), 1);
    }

    void newFolderRefusesNames()
    {
        Explorer e;
        QVERIFY(e.click(QStringLiteral("quiet_新建文件夹")));
        QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("newFolderDialog")); }));
        QCOMPARE(e.text(QStringLiteral("folderLocation")), e.root);
        // The three names fail for different reasons: a path separator, the parent folder, and a
        // device name reserved on Windows. They share one message.
        for (const QString &name : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("con")}) {
            // Typing adds to what the field already holds, so the refused name has to be cleared
            // before each round.
            e.state->newFolderDialog()->setName(QString());
            QVERIFY(e.click(QStringLiteral("folderNameField")));
            e.type(name);
            QVERIFY(e.click(QStringLiteral("dialogButton_创建")));
            QVERIFY(e.waitFor([&] { return e.named(QStringLiteral("folderError")); }));
            QCOMPARE(e.text(QStringLiteral("folderError")), QStringLiteral("名称为空或该位置不可写"));
        }
        // Folder "a" is checked because treating "a/b" as a path would have created it on the way.
        QVERIFY(!QFileInfo::exists(QDir(e.root).filePath(QStringLiteral("a"))));
        QVERIFY(!QFileInfo::exists(QDir(e.root).filePath(QStringLiteral("con"))));
        // At most 20 characters can be typed.
        e.state->newFolderDialog()->setName(QString());
        QVERIFY(e.click(QStringLiteral("folderNameField")));
        e.type(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        // Of the 26 letters typed, the first 20 are kept, ending at t, and the rest are dropped.
        QCOMPARE(e.state->newFolderDialog()->name(), QStringLiteral("abcdefghijklmnopqrst"));

        // "选择位置…" takes the chosen directory; a good name creates the
        // folder there and makes it the active workspace.
        const QString place = QDir(e.base).filePath(QStringLiteral("place"));
        QVERIFY(QDir().mkpath(place));
        // The answer is queued before the button is clicked, so the scripted dialog can return it
        // without a native window.
        e.dialogs.folderAnswers << place;
        QVERIFY(e.click(QStringLiteral("dialogButton_选择位置…")));
        QVERIFY(e.waitFor([&] { return e.text(QStringLiteral("folderLocation")) == place; }));
        QCOMPARE(e.dialogs.foldersAsked.last().first, QStringLiteral("选择文件夹位置"));
        // The name goes in through the dialog's state because type() can send Latin-1 characters
        // only.
        e.state->newFolderDialog()->setName(QStringLiteral("课程项目"));
        QVERIFY(e.click(QStringLiteral("dialogButton_创建")));
        QVERIFY(e.waitFor([&] { return !e.named(QStringLiteral("newFolderDialog")); }));
        // The folder must appear in the chosen place, not in the default location the dialog
        // started with.
        QVERIFY(QFileInfo(QDir(place).filePath(QStringLiteral("课程项目"))).isDir());
        QVERIFY(e.waitFor([&] { return e.state->workspaceName() == QStringLiteral("课程项目"); }));
    }
};

QTEST_MAIN(TestExplorerView)
#include "tst_explorer_view.moc"
