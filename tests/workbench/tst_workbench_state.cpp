// The workbench's state: what each action does in each layout mode, the
// moments the pane layout is stored, Esc, the output toggles, the run-start
// reveal, the workspace context handed to the chat, the title-bar menus and
// the order of the tear-down.

#include "models/workbench_layout_entry.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "shell/workbench_menu.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace bm;

namespace {

// Drives a real AchengWorkbenchState through its actions at chosen widths, then reads back what is
// visible, how wide it is and what was stored. Bench is the fixture: it fills the temporary
// preferences, empties the shared run timeline, and only then builds the state and gives it a
// width. Tests make a fresh Bench for each case, so unless an entry was passed in, an empty
// stored() means that no action has written yet. The run timeline and the menu controller outlive
// a Bench, so its tear-down has to leave both as it found them.
struct Bench {
    test::FakeClock clock;
    test::TempPrefs prefs;
    // Held by pointer so that it can be built after the preferences are filled, and dropped and
    // rebuilt by restart() while they stay open.
    std::unique_ptr<AchengWorkbenchState> state;

    explicit Bench(double width, const QString &stored = {})
    {
        // The write has to finish before the state is built, or the state could start without the
        // entry.
        if (!stored.isEmpty())
            test::waitFor(prefs.store().setString(WorkbenchLayoutEntry::kPreferenceKey, stored));
        // The provider is shared between tests; a run left in it could change whether the next
        // beginRun() counts as a start.
        runTimelineProvider().reset();
        state = std::make_unique<AchengWorkbenchState>();
        state->setWidth(width);
    }
    // The state goes before the timeline is emptied, so it is no longer there to react to the
    // reset. It also goes before the preferences, which are destroyed as members after this body.
    ~Bench()
    {
        state.reset();
        runTimelineProvider().reset();
    }
    // The stored entry as text, "" when there is none.
    QString stored() { return prefs.store().getString(WorkbenchLayoutEntry::kPreferenceKey).value_or(QString()); }
    // Puts a new state on the same preferences, so only what was stored survives; slide-overs,
    // pages and the open output do not carry over. The width is not taken from the entry and has
    // to be handed across.
    void restart()
    {
        const double width = state->width();
        // Dropped explicitly first: a plain assignment would build the new state while the old one
        // still existed.
        state.reset();
        state = std::make_unique<AchengWorkbenchState>();
        state->setWidth(width);
    }
};

// Joins a menu into one line, adding "|shortcut" only where there is one, so a single comparison
// covers labels, order and shortcuts.
QString menuLabels(const QList<WorkbenchMenuCommand> &commands)
{
    QStringList out;
    for (const auto &c : commands)
        out << (c.shortcut.isEmpty() ? c.label : c.label + QLatin1Char('|') + c.shortcut);
    return out.join(QLatin1Char(','));
}

// Finds a command's position, because select() takes a menu name and an index. An unknown label
// gives -1.
int indexOf(const QList<WorkbenchMenuCommand> &commands, const QString &label)
{
    for (int i = 0; i < commands.size(); ++i) {
        if (commands.at(i).label == label)
            return i;
    }
    return -1;
}

} // namespace

class TestWorkbenchState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Inline means a column in the row, visible means on screen in whatever form. With no
    // slide-over open the two agree, so dual mode shows only the right pane and the two narrowest
    // modes show neither.
    void visibilityByMode_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("filesInline");
        QTest::addColumn<bool>("rightInline");
        QTest::addColumn<bool>("filesVisible");
        QTest::addColumn<bool>("rightVisible");
        QTest::newRow("wide") << 1600.0 << true << true << true << true;
        QTest::newRow("mid") << 1100.0 << true << true << true << true;
        QTest::newRow("dual") << 1000.0 << false << true << false << true;
        QTest::newRow("overlay") << 800.0 << false << false << false << false;
        QTest::newRow("single") << 700.0 << false << false << false << false;
    }
    void visibilityByMode()
    {
        QFETCH(double, width);
        QFETCH(bool, filesInline);
        QFETCH(bool, rightInline);
        QFETCH(bool, filesVisible);
        QFETCH(bool, rightVisible);
        Bench b(width);
        QCOMPARE(b.state->filesInline(), filesInline);
        QCOMPARE(b.state->rightInline(), rightInline);
        QCOMPARE(b.state->filesVisible(), filesVisible);
        QCOMPARE(b.state->rightVisible(), rightVisible);
    }

    // Each action by mode, and whether the entry was written.
    void actions_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("filesVisible");
        QTest::addColumn<bool>("rightVisible");
        QTest::addColumn<bool>("saved");

        // In wide and mid modes both panes are columns, and hiding one flips a collapse flag that
        // is stored.
        QTest::newRow("wide toggleFiles") << 1600.0 << "toggleFiles" << false << true << true;
        QTest::newRow("mid toggleEditor") << 1100.0 << "toggleEditor" << true << false << true;
        // The explorer is a slide-over in dual mode and leaves no trace in the entry, while the
        // right pane is still a column there, so toggling that one is stored.
        QTest::newRow("dual toggleFiles") << 1000.0 << "toggleFiles" << true << true << false;
        QTest::newRow("dual toggleEditor") << 1000.0 << "toggleEditor" << false << false << true;
        QTest::newRow("dual collapse") << 1000.0 << "collapseRightPane" << false << false << true;
        // The pane was already showing, yet revealing it writes the entry all the same; wide
        // revealFiles below does too.
        QTest::newRow("dual reveal") << 1000.0 << "revealRightPane" << false << true << true;
        QTest::newRow("overlay toggleFiles") << 800.0 << "toggleFiles" << true << false << false;
        QTest::newRow("overlay toggleEditor") << 800.0 << "toggleEditor" << false << true << false;
        QTest::newRow("overlay reveal") << 800.0 << "revealRightPane" << false << true << false;
        QTest::newRow("single toggleFiles") << 700.0 << "toggleFiles" << true << false << false;
        QTest::newRow("single toggleEditor") << 700.0 << "toggleEditor" << false << true << false;
        // Called without an argument, the reveal does not open the pane in single mode. The calls
        // with true further down do.
        QTest::newRow("single reveal without session") << 700.0 << "revealRightPane" << false << false << false;
        QTest::newRow("wide revealFiles") << 1600.0 << "revealFiles" << true << true << true;
    }
    void actions()
    {
        QFETCH(double, width);
        QFETCH(QString, action);
        QFETCH(bool, filesVisible);
        QFETCH(bool, rightVisible);
        QFETCH(bool, saved);
        Bench b(width);
        // The action is looked up by name, so it must be a slot or invokable that can be called
        // without arguments; a misspelt name makes invokeMethod return false and fails the row.
        QVERIFY(QMetaObject::invokeMethod(b.state.get(), action.toLatin1().constData()));
        QCOMPARE(b.state->filesVisible(), filesVisible);
        QCOMPARE(b.state->rightVisible(), rightVisible);
        // The Bench starts without an entry, so any stored text must come from the action itself.
        QCOMPARE(!b.stored().isEmpty(), saved);
    }

    void overlaySlideOversExcludeEachOther()
    {
        Bench b(800);
        b.state->toggleFiles();
        QVERIFY(b.state->filesOverlayOpen());
        b.state->toggleEditor();
        QVERIFY(b.state->rightOverlayOpen());
        QVERIFY(!b.state->filesOverlayOpen());
        b.state->revealFiles();
        QVERIFY(b.state->filesOverlayOpen());
        QVERIFY(!b.state->rightOverlayOpen());
        QVERIFY(b.stored().isEmpty()); // slide-overs are never stored
    }

    void escByMode()
    {
        {
            // With both panes as columns there is nothing to close, and Esc must not collapse
            // them.
            Bench b(1600);
            b.state->closeOverlays();
            QVERIFY(b.state->filesVisible() && b.state->rightVisible());
        }
        {
            // Overlay: both slide-overs close at once.
            Bench b(800);
            b.state->toggleFiles();
            b.state->openRightOverlay(false); // the narrow bar keeps the explorer's flag
            QVERIFY(b.state->filesOverlayOpen() && b.state->rightOverlayOpen());
            // A true result means the key was handled; the test goes through the key binding here
            // and calls closeOverlays() directly in the other blocks.
            QVERIFY(b.state->handleKey(Qt::Key_Escape, Qt::NoModifier));
            QVERIFY(!b.state->filesOverlayOpen() && !b.state->rightOverlayOpen());
        }
        {
            // Single: first the right slide-over, then back to the chat.
            Bench b(700);
            b.state->setSinglePage(1);
            b.state->revealRightPane(true);
            QVERIFY(b.state->rightOverlayOpen());
            // Each call undoes one layer: the first closes the slide-over and leaves page 1 alone,
            // and only the second returns to page 0.
            b.state->closeOverlays();
            QVERIFY(!b.state->rightOverlayOpen());
            QCOMPARE(b.state->singlePage(), 1);
            b.state->closeOverlays();
            QCOMPARE(b.state->singlePage(), 0);
            QCOMPARE(b.state->singleSubPage(), 0);
        }
    }

    // The button has two meanings. With the tree (activity 0) on show it toggles the column; with
    // the search (activity 1) on show it only switches back to the tree, so the user does not lose
    // the column by changing views.
    void explorerButtonHidesTheTreeButSwitchesFromSearch()
    {
        Bench b(1600);
        b.state->selectExplorerActivity(); // the tree is shown: the column hides
        QVERIFY(!b.state->filesVisible());
        b.state->selectExplorerActivity();
        QVERIFY(b.state->filesVisible());
        b.state->selectSearchActivity(); // the search: switched, column kept
        QCOMPARE(b.state->activity(), 1);
        QVERIFY(b.state->filesVisible());
        b.state->selectExplorerActivity();
        QCOMPARE(b.state->activity(), 0);
        QVERIFY(b.state->filesVisible());
    }

    void flagsOutliveABreakpoint()
    {
        Bench b(1000);
        b.state->toggleFiles();  // an explorer slide-over in dual mode
        b.state->setWidth(1200); // mid: the flag is left alone
        // In mid mode the explorer is a column and visible whatever the flag says, so the flag is
        // checked separately on the next line.
        QVERIFY(b.state->filesVisible());
        QVERIFY(b.state->filesOverlayOpen());
        b.state->closeOverlays(); // mid: clears the flag left from dual
        b.state->setWidth(1000);
        // Back in dual mode the explorer shows only through its flag, so a flag not cleared in mid
        // mode would bring the slide-over back here.
        QVERIFY(!b.state->filesVisible());
    }

    // A new width within a mode tells only the widths (a window dragged
    // wider re-runs nothing else); one across a breakpoint tells everything.
    // Either way the state is the one a fresh pass at that width gives.
    void widthSteps_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("everything");
        QTest::newRow("wide") << 1600.0 << 1601.0 << QString() << false;
        // At this width the right pane gives way and the chat keeps 480: 1290 - 48 - 252 - 480 =
        // 510, then 509 at 1289. A width changes in both directions of the split, yet the mode
        // does not, so the general notice stays silent.
        QTest::newRow("wide, right pane at its reserve") << 1290.0 << 1289.0 << QString() << false;
        QTest::newRow("wide to mid") << 1280.0 << 1279.0 << QString() << true;
        QTest::newRow("mid to wide") << 1279.0 << 1280.0 << QString() << true;
        // The chat alone takes the step, from 952 to 953, since a collapsed pane holds no place in
        // the row.
        QTest::newRow("dual, right pane collapsed")
            << 1000.0 << 1001.0 << QStringLiteral(R"({"filesCollapsed":false,"rightCollapsed":true})") << false;
        QTest::newRow("dual to overlay") << 960.0 << 959.0 << QString() << true;
        QTest::newRow("overlay") << 800.0 << 801.0 << QString() << false;
        QTest::newRow("overlay to single") << 760.0 << 759.0 << QString() << true;
        QTest::newRow("single") << 700.0 << 701.0 << QString() << false;
    }
    void widthSteps()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, stored);
        QFETCH(bool, everything);
        Bench b(from, stored);
        // The spies are attached after the Bench has set its first width, so they count the step
        // alone.
        QSignalSpy changes(b.state.get(), &AchengWorkbenchState::changed);
        QSignalSpy widths(b.state.get(), &AchengWorkbenchState::widthsChanged);
        b.state->setWidth(to);
        QCOMPARE(changes.size(), everything ? 1 : 0);
        // The width notice comes exactly once in both cases; crossing a breakpoint adds the
        // general one and does not replace it.
        QCOMPARE(widths.size(), 1);

        // The second state reads the same preferences as the first, so both start from one entry
        // and any difference comes from how the width was reached. That guards against the short
        // path within a mode leaving a divider or column out of date.
        AchengWorkbenchState fresh;
        fresh.setWidth(to);
        QCOMPARE(b.state->modeName(), fresh.modeName());
        QCOMPARE(b.state->filesWidth(), fresh.filesWidth());
        QCOMPARE(b.state->rightWidth(), fresh.rightWidth());
        QCOMPARE(b.state->chatWidth(), fresh.chatWidth());
        QCOMPARE(b.state->filesDividerX(), fresh.filesDividerX());
        QCOMPARE(b.state->rightDividerX(), fresh.rightDividerX());
        QCOMPARE(b.state->filesInRow(), fresh.filesInRow());
        QCOMPARE(b.state->rightInRow(), fresh.rightInRow());
    }

    void collapsedRightPaneInDualSurvivesARestart()
    {
        Bench b(1000);
        b.state->collapseRightPane();
        QVERIFY(!b.state->rightVisible());
        b.restart();
        QVERIFY(!b.state->rightVisible());
        // One flag serves dual and wide modes alike, so a pane collapsed at 1000 stays collapsed
        // at 1600.
        b.state->setWidth(1600);
        QVERIFY(!b.state->rightVisible());
        QVERIFY(!b.state->rightInRow());
    }

    void dividers()
    {
        Bench b(1600);
        b.state->dragFilesDivider(60);
        // 252 + 60 = 312, and the second step would give 372, which stops at 320.
        b.state->dragFilesDivider(60); // adds to the width on screen, up to 320
        QCOMPARE(b.state->filesWidth(), 320.0);
        QVERIFY(b.stored().isEmpty()); // nothing stored while dragging
        // The end of the drag is the one moment the new width is written, and it is the limited
        // 320 that is stored, not the 372 asked for.
        b.state->endDividerDrag();
        QCOMPARE(b.stored(), QStringLiteral(R"({"filesWidth":320.0,"filesCollapsed":false,"rightCollapsed":false})"));
        b.state->dragRightDivider(-40); // towards the chat: wider, up to 640
        // The pane lies to the right of its divider, so a negative step widens it: 520 + 40 = 560.
        QCOMPARE(b.state->rightWidth(), 560.0);
        b.state->endDividerDrag();
        // A reset stores at once, with no drag to end, and drops only its own key; the right width
        // of 560 stays in the entry.
        b.state->resetFilesDivider();
        QCOMPARE(b.stored(), QStringLiteral(R"({"rightWidth":560.0,"filesCollapsed":false,"rightCollapsed":false})"));
        b.state->resetRightDivider();
        QCOMPARE(b.stored(), QStringLiteral(R"({"filesCollapsed":false,"rightCollapsed":false})"));

        // The right divider does nothing outside the wide mode.
        b.state->setWidth(1200);
        b.state->dragRightDivider(-40);
        QCOMPARE(b.state->rightWidth(), 440.0);
        QVERIFY(!b.state->rightDividerEnabled());
    }

    // Limits apply when the layout is computed and not when the entry is read. The screen shows
    // 200 and 640 while the entry keeps 150 and 900, so loading alone does not rewrite the user's
    // values.
    void storedEntryLaysOut()
    {
        Bench b(1600,
                QStringLiteral(R"({"filesWidth":150,"rightWidth":900,"filesCollapsed":false,"rightCollapsed":false})"));
        QCOMPARE(b.state->filesWidth(), 200.0);
        QCOMPARE(b.state->rightWidth(), 640.0);
        QCOMPARE(b.state->layout()->filesWidth(), std::optional<double>(150)); // read unchanged
        QCOMPARE(b.state->layout()->rightWidth(), std::optional<double>(900));
    }

    void terminalPanel()
    {
        {
            // Wide, right pane collapsed: the output opens and the pane shows (stored).
            Bench b(1600);
            b.state->toggleEditor();
            QVERIFY(!b.state->rightVisible());
            // Opening the output inside a hidden pane would show nothing, so this action also
            // lifts the collapse and stores it. Closing the output below does not put the collapse
            // back.
            b.state->toggleTerminalPanel();
            QVERIFY(b.state->outputOpen());
            QVERIFY(b.state->rightVisible());
            QCOMPARE(b.stored(), QStringLiteral(R"({"filesCollapsed":false,"rightCollapsed":false})"));
            b.state->toggleTerminalPanel();
            QVERIFY(!b.state->outputOpen());
            QVERIFY(b.state->rightVisible());
        }
        {
            Bench b(700);
            // Single mode has no column to reveal; the output is reached by going to page 1,
            // sub-page 1.
            b.state->toggleTerminalPanel();
            QCOMPARE(b.state->singlePage(), 1);
            QCOMPARE(b.state->singleSubPage(), 1);
        }
        {
            // The activity bar's button reveals nothing.
            Bench b(1600);
            b.state->toggleEditor();
            b.state->toggleOutput();
            QVERIFY(b.state->outputOpen());
            QVERIFY(!b.state->rightVisible());
        }
        {
            // The right pane comes back as it was left: the session view stays.
            Bench b(1600);
            b.state->setSessionView(true);
            b.state->collapseRightPane();
            // Ctrl+` reveals the pane like toggleTerminalPanel(), unlike the button above, and
            // must leave the chosen view inside it alone.
            b.state->handleKey(Qt::Key_QuoteLeft, Qt::ControlModifier);
            QVERIFY(b.state->rightVisible());
            QVERIFY(b.state->sessionView());
        }
    }

    void runStartRevealsTheSessionPane_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("revealed");
        QTest::newRow("wide, collapsed") << 1600.0 << true;
        QTest::newRow("overlay") << 800.0 << true;
        QTest::newRow("single: not opened") << 700.0 << false;
    }
    void runStartRevealsTheSessionPane()
    {
        QFETCH(double, width);
        QFETCH(bool, revealed);
        Bench b(width);
        // Hiding the pane first means that a visible pane afterwards can only come from the run
        // start.
        b.state->collapseRightPane();
        // The run begins in the shared provider and no method of the state is called, so this also
        // proves that the state listens to the timeline.
        runTimelineProvider().beginRun(7);
        QCOMPARE(b.state->rightVisible(), revealed);
        QCOMPARE(b.state->sessionView(), revealed);
        // 760 is the lower edge of the overlay mode, so this branch covers the single row only.
        if (width < 760) {
            // The chat's open-run action opens a full-width slide-over.
            b.state->revealRightPane(true);
            QVERIFY(b.state->rightOverlayOpen());
            // The slide-over takes all but the 48 beside it: 700 - 48 = 652.
            QCOMPARE(b.state->rightWidth(), width - 48);
        }
    }

    void workspaceContext()
    {
        Bench b(1600);
        // No workspace root: no context.
        QVERIFY(!b.state->workspaceContext());
    }

    void editableItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hasContent");
        QTest::addColumn<bool>("editable");
        // The ending is compared without regard to case, so .PY counts as Python.
        QTest::newRow("python") << "/w/a.PY" << true << true;
        QTest::newRow("no content") << "/w/a.py" << false << false;
        QTest::newRow("no dot") << "/w/Makefile" << true << false;
        // The dot has to be looked for in the file name; a search over the whole path would take
        // "d/Makefile" for the ending.
        QTest::newRow("dot in folder") << "/w.d/Makefile" << true << false;
        QTest::newRow("picture") << "/w/a.png" << true << false;
        QTest::newRow("server item") << "" << true << false;
    }
    void editableItems()
    {
        QFETCH(QString, path);
        QFETCH(bool, hasContent);
        QFETCH(bool, editable);
        WorkspaceItem item;
        // The id begins with "local:" in each row, even for the server item, so what makes that
        // one not editable is its missing localPath and not its id.
        item.id = QStringLiteral("local:") + path;
        if (!path.isEmpty())
            item.localPath = path;
        // Content is left unset, not set to empty text, when a row has none; a known ending alone
        // does not make an item editable.
        if (hasContent)
            item.content = QStringLiteral("x");
        QCOMPARE(AchengWorkbenchState::isEditable(item), editable);
    }

    // Follows the menus through one state's life: not attached before the first frame, then wired
    // to the state, and detached once the state is gone. The steps in between build on each other,
    // so their order matters.
    void menusAttachAfterTheFirstFrameAndGoFirst()
    {
        // Taken outside the inner block because the controller is checked again after the Bench
        // has been destroyed.
        auto &menus = WorkbenchMenuController::instance();
        {
            Bench b(1600);
            QVERIFY(!menus.attached());
            b.state->firstFrameDrawn();
            QVERIFY(menus.attached());
            QCOMPARE(menuLabels(menus.file()),
                     QStringLiteral(
                         "新建代码文件,新建文件夹,保存当前文件|Ctrl+S,载入示例工程,安装当前工作区依赖,打开程序目录"));
            QCOMPARE(menuLabels(menus.edit()),
                     QStringLiteral("保存当前文件|Ctrl+S,回退未保存修改,运行当前文件|Ctrl+Enter,切换当前文件上下文"));
            QCOMPARE(menuLabels(menus.view()),
                     QStringLiteral("资源管理器|Ctrl+B,切换编辑器,切换输出面板,命令面板|Ctrl+K"));
            QCOMPARE(menuLabels(menus.help()), QStringLiteral("快捷键,模型路由,额度与用量,关于 Brenmoor"));

            // 切换输出面板 with the right pane collapsed in wide mode.
            b.state->collapseRightPane();
            // Looked up by label, so this step does not depend on the command's place in the menu.
            menus.select(QStringLiteral("view"), indexOf(menus.view(), QStringLiteral("切换输出面板")));
            QVERIFY(b.state->outputOpen());
            QVERIFY(b.state->rightVisible());

            // 打开程序目录 while the explorer shows the search.
            b.state->selectSearchActivity();
            // Hides the explorer column, so the command below has two things to do: switch from
            // the search to the tree and bring the column back.
            b.state->toggleFiles();
            menus.select(QStringLiteral("file"), indexOf(menus.file(), QStringLiteral("打开程序目录")));
            QCOMPARE(b.state->activity(), 0);
            QVERIFY(b.state->filesVisible());

            menus.select(QStringLiteral("edit"), indexOf(menus.edit(), QStringLiteral("切换当前文件上下文")));
            QVERIFY(!b.state->attachContext());

            // The state only asks for these dialogs by signal, so the test counts requests and
            // needs no windows.
            QSignalSpy shortcuts(b.state.get(), &AchengWorkbenchState::shortcutsRequested);
            QSignalSpy about(b.state.get(), &AchengWorkbenchState::aboutRequested);
            QSignalSpy models(b.state.get(), &AchengWorkbenchState::modelDialogRequested);
            QSignalSpy usage(b.state.get(), &AchengWorkbenchState::quotaDialogRequested);
            // From here on fixed positions are used; they follow the label order checked above, so
            // reordering a menu means changing these numbers too.
            menus.select(QStringLiteral("help"), 0);
            menus.select(QStringLiteral("help"), 1);
            menus.select(QStringLiteral("help"), 2);
            QCOMPARE(models.count(), 1);
            QCOMPARE(usage.count(), 1);
            menus.select(QStringLiteral("help"), 3);
            // Position 3 of the view menu is the palette, which is the state's own flag and not a
            // signal.
            menus.select(QStringLiteral("view"), 3);
            QCOMPARE(shortcuts.count(), 1);
            QCOMPARE(about.count(), 1);
            // "命令面板" opens the palette; closing it answers nothing.
            QVERIFY(b.state->paletteOpen());
            b.state->answerPalette(QString());
            QVERIFY(!b.state->paletteOpen());
            // Ctrl+S with nothing open changes and writes nothing.
            const QString before = b.stored();
            // The key counts as handled even with no file to save, so it is not passed on to
            // anything else.
            QVERIFY(b.state->handleKey(Qt::Key_S, Qt::ControlModifier));
            QCOMPARE(b.stored(), before);
            // An unbound combination returns false, which leaves the key to others.
            QVERIFY(!b.state->handleKey(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier));
            QVERIFY(!b.state->handleKey(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
            QVERIFY(b.state->handleKey(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier));
            QVERIFY(b.state->paletteOpen());
        }
        // The controller outlives the state, so a menu still attached here would hold commands for
        // an object that no longer exists.
        QVERIFY(!menus.attached());
    }
};

// As in the layout test, the moc include must follow the class it describes.
QTEST_MAIN(TestWorkbenchState)
#include "tst_workbench_state.moc"
