// The workbench as drawn, driven with the mouse and the keyboard: columns
// by width, the activity bar, the explorer slide-over and its scrim, Esc,
// a divider dragged and double-clicked, the session pane through the mode
// switch, and the shortcuts dialog from the help menu.

#include "models/workbench_layout_entry.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "shell/workbench_menu.h"
#include "support/fake_clock.h"
#include "support/quick_items.h"
#include "support/temp_prefs.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;

namespace {

// Hosts one live workbench in a real window, so a test can resize it, click and type, then read
// back what is on screen. The constructor clears the shared run timeline, loads the QML, shows the
// window and lets it settle. Tests then look items up by object name or text, act on them, and
// call settle() before checking, because animations follow the fake clock. The destructor turns
// every QML warning gathered on the way into a test failure, so a passing check is not enough if
// the QML complained.
struct Screen {
    test::FakeClock clock;
    test::TempPrefs prefs;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QStringList warnings;

    // The warning handler is connected before the component is loaded, so warnings raised during
    // creation are caught too. A root that cannot be created ends the whole run with the
    // component's error text, since no test could go on without it.
    explicit Screen(int width, int height = 900)
    {
        runTimelineProvider().reset();
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(width, height);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { AchengWorkbench { anchors.fill: parent } ToastLayer {} }\n",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets the visual parent only; the unique_ptr still owns the root. The window does
        // not size its child items, hence the explicit size here and the setWidth() in resize().
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        settle();
    }
    // The root is torn down first, while the warnings list still exists, so complaints made during
    // destruction count. Objects waiting on deleteLater() are then deleted at once instead of
    // during the next test, and the run timeline is cleared because it outlives this struct: a run
    // begun in one test would otherwise show in the next.
    ~Screen()
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runTimelineProvider().reset();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    // Searches the item tree by type on each call and gives null if there is none. The object
    // belongs to the tree, so the pointer must not be kept beyond the Screen.
    AchengWorkbenchState *state() const { return root->findChild<AchengWorkbenchState *>(); }

    // Window and root have to change together, and the layout is only worth reading after
    // settle(). A test that must see the state before the clock moves does the two resizes itself.
    void resize(int width)
    {
        window.resize(width, window.height());
        root->setWidth(width);
        settle();
    }
    // Sees only visible items, unlike test::findItem, which also returns hidden ones. The tests
    // use the pair to tell "not shown" from "not made".
    QQuickItem *find(const std::function<bool(QQuickItem *)> &match) const
    {
        return bm::test::findVisible(window.contentItem(), match);
    }
    QQuickItem *named(const QString &name) const
    {
        return find([&](QQuickItem *i) { return i->objectName() == name; });
    }
    // Compares the whole text, not a part of it. An item without a text property reads as an empty
    // string, so searching for empty text would match those as well.
    QQuickItem *withText(const QString &text) const
    {
        return find([&](QQuickItem *i) { return i->property("text").toString() == text; });
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // The press goes to a point in the window, not to the item itself, so whatever lies on top at
    // the item's centre receives it. The item must be visible and in its final place when this is
    // called.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
        settle();
    }
    // Moves the fake clock by 300 in three steps, handling events after each so that work started
    // by one step can go on in the next. It then asks for a repaint and waits up to a second of
    // real time for a frame. The wait's result is ignored, so a frame that never comes does not
    // fail the test by itself.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
        // The flag is shared with the lambda, so it stays valid however long the connection lives.
        // Disconnecting afterwards keeps handlers from piling up over many calls.
        auto drawn = std::make_shared<bool>(false);
        const auto connection =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
        window.update();
        (void)QTest::qWaitFor([drawn] { return *drawn; }, 1000);
        QObject::disconnect(connection);
    }
    // Gives the saved layout as raw JSON, or an empty string when nothing has been saved yet.
    QString stored() { return prefs.store().getString(WorkbenchLayoutEntry::kPreferenceKey).value_or(QString()); }
};

} // namespace

// Each test builds its own Screen, so none depends on what another left behind. The starting width
// is part of the scenario, because it decides which columns stand in the row and which open as
// slide-overs.
class TestWorkbenchView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsByWidth()
    {
        Screen s(1600);
        QVERIFY(s.state());
        QCOMPARE(s.named(QStringLiteral("rightColumn"))->width(), 520.0);
        QCOMPARE(s.named(QStringLiteral("chatColumnHost"))->width(), 780.0);
        QCOMPARE(s.named(QStringLiteral("filesColumn"))->width(), 252.0);
        // The right column ends flush with the window: it starts at 1600 - 520 = 1080.
        QCOMPARE(s.named(QStringLiteral("rightColumn"))->x(), 1600.0 - 520);

        s.resize(1080);
        QCOMPARE(s.named(QStringLiteral("rightColumn"))->width(), 380.0);
        QCOMPARE(s.named(QStringLiteral("chatColumnHost"))->width(), 420.0);

        // At 960 the explorer leaves the row and opens as a 248-px slide-over.
        s.resize(960);
        QVERIFY(!s.named(QStringLiteral("filesColumn")));
        s.click(s.named(QStringLiteral("activity_资源管理器（Ctrl+B）")));
        QQuickItem *panel = s.named(QStringLiteral("filesSlideOver"));
        QVERIFY(panel);
        // The panel covers x from 48 to 48 + 248 = 296, so the click at x 700 further down is well
        // outside it and lands on the scrim.
        QCOMPARE(panel->width(), 248.0);
        QCOMPARE(panel->x(), 48.0); // against the activity bar once shown
        // A tap on the scrim closes it.
        QTest::mouseClick(&s.window, Qt::LeftButton, Qt::NoModifier, QPoint(700, 400));
        s.settle();
        QVERIFY(!s.state()->filesOverlayOpen());
        QVERIFY(!s.named(QStringLiteral("filesSlideOver")));
    }

    // A slide-over left open in dual mode stands open again, at once and
    // with its content, when the window comes back from mid mode; one left
    // closed stays closed. Nothing of it shows in between.
    void slideOverComesBackAsItWasLeft()
    {
        Screen s(960);
        s.click(s.named(QStringLiteral("activity_资源管理器（Ctrl+B）")));
        QVERIFY(s.named(QStringLiteral("filesSlideOver")));
        s.resize(1200);
        QVERIFY(!s.named(QStringLiteral("filesSlideOver")));
        QVERIFY(!s.named(QStringLiteral("overlayScrim")));
        QVERIFY(s.named(QStringLiteral("filesColumn")));

        // Back without the clock moving: no slide, the panel is in place.
        s.window.resize(960, s.window.height());
        s.root->setWidth(960);
        // Only events are handled here. settle() would move the clock by 300 and let a slide
        // finish, and the position of 48 would then no longer prove that there was none.
        QCoreApplication::processEvents();
        QQuickItem *panel = s.named(QStringLiteral("filesSlideOver"));
        QVERIFY(panel);
        QCOMPARE(panel->x(), 48.0);
        QVERIFY(test::findItem(panel, QStringLiteral("explorerColumn")));

        // Esc closes the panel that came back (the keyboard is with it).
        QTest::keyClick(&s.window, Qt::Key_Escape);
        s.settle();
        QVERIFY(!s.state()->filesOverlayOpen());
        // The same round trip with the panel closed: it must not come back, and neither must its
        // scrim.
        s.resize(1200);
        s.resize(960);
        QVERIFY(!s.named(QStringLiteral("filesSlideOver")));
        QVERIFY(!s.named(QStringLiteral("overlayScrim")));
    }

    // Once the first frame is out, the narrow modes' parts are made and
    // kept hidden (the slide-overs without content): crossing into the
    // single and overlay modes then shows the very items made, and makes
    // none of them.
    void narrowPartsAreMadeAfterTheFirstFrame()
    {
        Screen s(1440);
        // The flag turns on some time after the first frame, so it is polled rather than read
        // once.
        QTRY_VERIFY(s.state()->sparePartsWanted());
        s.settle();
        QQuickItem *all = s.window.contentItem();
        // A QPointer becomes null when its item is destroyed. If a part were thrown away and made
        // again, the comparisons below would fail instead of matching a stale address.
        const QPointer<QQuickItem> bar = test::findItem(all, QStringLiteral("single_对话"));
        const QPointer<QQuickItem> files = test::findItem(all, QStringLiteral("filesSlideOver"));
        const QPointer<QQuickItem> right = test::findItem(all, QStringLiteral("rightSlideOver"));
        QVERIFY(bar && files && right);
        for (const char *name : {"single_对话", "filesSlideOver", "rightSlideOver", "overlayScrim"})
            QVERIFY2(!s.named(QString::fromUtf8(name)), name);
        // The slide-overs exist at this point as empty shells; their content is made on opening.
        QVERIFY(!test::findItem(right, QStringLiteral("tabRow")));
        QVERIFY(!test::findItem(files, QStringLiteral("explorerColumn")));

        s.resize(700);
        // Compares addresses, so an equal-looking item made afresh would not pass.
        QCOMPARE(s.named(QStringLiteral("single_对话")), bar.data());
        s.state()->revealRightPane(true);
        s.settle();
        QCOMPARE(s.named(QStringLiteral("rightSlideOver")), right.data());
        // The slide-over leaves 48 px of the window free: 700 - 48 = 652.
        QCOMPARE(right->width(), 700.0 - 48);
        QTest::keyClick(&s.window, Qt::Key_Escape);
        s.settle();
        QVERIFY(!s.named(QStringLiteral("rightSlideOver")));

        s.resize(900);
        QVERIFY(!s.named(QStringLiteral("single_对话")));
        s.click(s.named(QStringLiteral("activity_资源管理器（Ctrl+B）")));
        QCOMPARE(s.named(QStringLiteral("filesSlideOver")), files.data());
        QVERIFY(test::findItem(files, QStringLiteral("explorerColumn")));
    }

    void escInOverlayAndSingleModes()
    {
        Screen s(800);
        // The narrow bar opens the right slide-over; the explorer's then
        // opens from the activity bar, which no scrim covers. (Both flags
        // are set at once only from the state: opening one from the screen
        // closes the other.)
        s.click(s.named(QStringLiteral("quiet_打开编辑器")));
        QVERIFY(s.named(QStringLiteral("rightSlideOver")));
        s.state()->toggleFiles();
        s.state()->openRightOverlay(false);
        s.settle();
        QVERIFY(s.state()->filesOverlayOpen() && s.state()->rightOverlayOpen());
        // A single Esc has to close both slide-overs when both are open.
        QTest::keyClick(&s.window, Qt::Key_Escape);
        s.settle();
        QVERIFY(!s.state()->filesOverlayOpen());
        QVERIFY(!s.state()->rightOverlayOpen());

        s.resize(700);
        s.click(s.named(QStringLiteral("single_文件")));
        QCOMPARE(s.state()->singlePage(), 1);
        QVERIFY(s.named(QStringLiteral("explorerColumn")));
        s.state()->revealRightPane(true);
        s.settle();
        QVERIFY(s.named(QStringLiteral("rightSlideOver")));
        // Esc undoes one layer at a time in single mode: the first press closes the slide-over and
        // leaves page 1 in place, the second goes back to page 0, the chat.
        QTest::keyClick(&s.window, Qt::Key_Escape);
        s.settle();
        QVERIFY(!s.state()->rightOverlayOpen());
        QCOMPARE(s.state()->singlePage(), 1);
        QTest::keyClick(&s.window, Qt::Key_Escape);
        s.settle();
        QCOMPARE(s.state()->singlePage(), 0);
        QVERIFY(s.named(QStringLiteral("embeddedChat")));
    }

    void dividerDragAndReset()
    {
        Screen s(1600);
        QQuickItem *divider = s.named(QStringLiteral("filesDivider"));
        QVERIFY(divider);
        const QPoint from = s.centreOf(divider);
        QTest::mousePress(&s.window, Qt::LeftButton, Qt::NoModifier, from);
        // The drag is made in four moves of 10 px, with the layout settling after each, so the
        // divider is already moving under the pointer during the drag. The total of 40 px turns
        // the explorer's 252 into 292.
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(&s.window, from + QPoint(10 * i, 0));
            s.settle();
        }
        QTest::mouseRelease(&s.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
        s.settle();
        QCOMPARE(s.named(QStringLiteral("filesColumn"))->width(), 292.0);
        // The stored text is compared as a whole, so key order and the number format (292.0)
        // matter as well as the values.
        QCOMPARE(s.stored(), QStringLiteral(R"({"filesWidth":292.0,"filesCollapsed":false,"rightCollapsed":false})"));
        // The divider is looked up again because the drag has moved it, and the old centre would
        // miss it.
        QTest::mouseDClick(&s.window, Qt::LeftButton, Qt::NoModifier,
                           s.centreOf(s.named(QStringLiteral("filesDivider"))));
        s.settle();
        QCOMPARE(s.named(QStringLiteral("filesColumn"))->width(), 252.0);
        // A reset removes the width from the saved layout instead of writing 252, so a missing
        // filesWidth means the default.
        QCOMPARE(s.stored(), QStringLiteral(R"({"filesCollapsed":false,"rightCollapsed":false})"));
    }

    void sessionPaneThroughTheModeSwitch()
    {
        Screen s(1440);
        s.click(s.named(QStringLiteral("mode_会话")));
        QVERIFY(s.state()->sessionView());
        QQuickItem *status = s.named(QStringLiteral("sessionStatus"));
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(), QStringLiteral("空闲"));
        QVERIFY(!s.named(QStringLiteral("runSwitcher")));
        QVERIFY(s.withText(QStringLiteral("任务开始后，这里会显示阿澄的每一步")));
        // A run that starts shows in the header.
        runTimelineProvider().beginRun(12);
        s.settle();
        QCOMPARE(s.named(QStringLiteral("sessionStatus"))->property("text").toString(), QStringLiteral("运行中"));
        s.click(s.named(QStringLiteral("quiet_收起右栏")));
        QVERIFY(!s.named(QStringLiteral("rightColumn")));
        QVERIFY(s.stored().contains(QStringLiteral(R"("rightCollapsed":true)")));
    }

    // What the first frame does not show is not made: the dialogs, the
    // editor, the output panel, the preview; each comes when it is asked
    // for. A closed slide-over holds no content, and drops it once it has
    // slid out.
    void hiddenPartsAreMadeWhenAskedFor()
    {
        Screen s(1440);
        // Asks whether an item exists at all, shown or hidden, which named() cannot tell.
        const auto made = [&](QQuickItem *under, const QString &name) {
            return test::findItem(under, name) != nullptr;
        };
        QQuickItem *all = s.window.contentItem();
        for (const char *name : {"shortcutsDialog", "aboutDialog", "modelDialog", "usageDialog", "upgradeDialog",
                                 "editor", "gutter", "outputPanel", "previewFrame", "readOnlyView"})
            QVERIFY2(!made(all, QString::fromLatin1(name)), name);

        QTRY_VERIFY(WorkbenchMenuController::instance().attached());
        // Entry 3 of the help menu opens the about dialog; entry 0, used in the next test, opens
        // the shortcuts. Reordering that menu means changing both numbers.
        WorkbenchMenuController::instance().select(QStringLiteral("help"), 3);
        s.settle();
        QVERIFY(s.named(QStringLiteral("aboutDialog")));
        QVERIFY(s.withText(QStringLiteral("阿澄工作区 · 桌面版")));
        QVERIFY(!made(all, QStringLiteral("shortcutsDialog")));
        s.click(s.named(QStringLiteral("dialogClose")));
        QVERIFY(!s.named(QStringLiteral("aboutDialog")));

        // No such file is created on disk; the editor's text comes from the content handed to
        // adoptTab().
        WorkspaceItem tab;
        tab.id = QStringLiteral("local:/ws/main.py");
        tab.title = QStringLiteral("main.py");
        tab.kind = WorkspaceKind::code;
        tab.localPath = QStringLiteral("/ws/main.py");
        tab.content = QStringLiteral("print(1)\n");
        s.state()->adoptTab(tab, *tab.content);
        s.settle();
        QQuickItem *editor = s.named(QStringLiteral("editor"));
        QVERIFY(editor);
        QCOMPARE(editor->property("text").toString(), QStringLiteral("print(1)\n"));
        QVERIFY(!made(all, QStringLiteral("outputPanel")));
        s.state()->toggleOutput();
        s.settle();
        QVERIFY(s.named(QStringLiteral("outputPanel")));

        // At this width the right pane lives in a slide-over, which has its shell but no tab row
        // until it is opened.
        s.resize(900);
        QQuickItem *panel = test::findItem(all, QStringLiteral("rightSlideOver"));
        QVERIFY(panel);
        QVERIFY(!made(panel, QStringLiteral("tabRow")));
        s.state()->openRightOverlay(true);
        s.settle();
        QVERIFY(made(panel, QStringLiteral("tabRow")));
        // The editor is now found inside the slide-over with the same text, so an open tab
        // survives the move out of the right column.
        QCOMPARE(test::findItem(panel, QStringLiteral("editor"))->property("text").toString(),
                 QStringLiteral("print(1)\n"));
        // The content goes only after the panel has slid out, which the clock steps in settle()
        // allow for.
        s.state()->closeRightOverlay();
        s.settle();
        QVERIFY(!made(panel, QStringLiteral("tabRow")));
    }

    void helpMenuShowsTheShortcuts()
    {
        Screen s(1440);
        QTRY_VERIFY(WorkbenchMenuController::instance().attached());
        WorkbenchMenuController::instance().select(QStringLiteral("help"), 0);
        s.settle();
        QVERIFY(s.named(QStringLiteral("shortcutsDialog")));
        QVERIFY(s.withText(QStringLiteral("Ctrl `")));
        s.click(s.named(QStringLiteral("dialogClose")));
        QVERIFY(!s.named(QStringLiteral("shortcutsDialog")));
        // Ctrl+B from the keyboard hides the explorer column.
        QTest::keyClick(&s.window, Qt::Key_B, Qt::ControlModifier);
        s.settle();
        QVERIFY(!s.named(QStringLiteral("filesColumn")));
    }

    // With BM_WB_SHOTS set to a folder: the workbench alone at 900 px with
    // the right slide-over open, and at 1440 with the session pane.
    void screenshots()
    {
        // The folder has to exist already: nothing creates it, and a failed save fails the test.
        // Each block below ends its Screen before the next begins, so only one window and one use
        // of the shared timeline are alive at a time.
        const QString dir = qEnvironmentVariable("BM_WB_SHOTS");
        if (dir.isEmpty())
            QSKIP("BM_WB_SHOTS not set");
        {
            Screen s(900, 700);
            s.click(s.named(QStringLiteral("quiet_打开编辑器")));
            s.settle();
            QVERIFY(s.window.grabWindow().save(QDir(dir).filePath(QStringLiteral("workbench-900-right.png"))));
            QTest::keyClick(&s.window, Qt::Key_Escape);
            s.click(s.named(QStringLiteral("activity_资源管理器（Ctrl+B）")));
            s.settle();
            QVERIFY(s.window.grabWindow().save(QDir(dir).filePath(QStringLiteral("workbench-900-files.png"))));
        }
        {
            Screen s(1440, 860);
            runTimelineProvider().beginRun(42);
            s.settle();
            QVERIFY(s.window.grabWindow().save(QDir(dir).filePath(QStringLiteral("workbench-1440-session.png"))));
        }
        {
            Screen s(700, 700);
            QVERIFY(s.window.grabWindow().save(QDir(dir).filePath(QStringLiteral("workbench-700-single.png"))));
        }
    }
};

QTEST_MAIN(TestWorkbenchView)
#include "tst_workbench_view.moc"
