// The artifact pane as drawn in the workbench, driven with the mouse: tabs
// chosen by a click, closed with their close button (the tab that becomes
// active, and that the click does not also choose the closed tab's
// neighbour), the editor typed into (the dirty dot replaces the close
// button) and the run button with the output panel showing what the
// program printed. With BM_SHOTS_DIR set it saves the pane after the run.

#include "platform/desktop_services.h"
#include "platform/haptics.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workspace_sources.h"
#include "services/local_exec/local_exec.h"
#include "support/fake_clock.h"
#include "support/quick_items.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

void write(const QString &path, const QByteArray &text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Local execution chooses its default folder once a process.
QString sharedBase()
{
    static QTemporaryDir folder;
    return folder.path();
}

struct Pane {
    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    RecordingDesktopServices desktop;
    QTemporaryDir bin;
    QByteArray oldPath = qgetenv("PATH");
    QString root;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;

    Pane()
    {
        const QString base = sharedBase();
        QDir(base).removeRecursively();
        QDir().mkpath(base);
        env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
        Haptics::setInstance(&haptics);
        DesktopServices::setInstance(&desktop);
        runTimelineProvider().reset();
        // A python3 that prints a line naming the script.
        write(bin.filePath(QStringLiteral("python3")), "#!/bin/sh\necho \"打卡成功：$(basename \"$1\")\"\n", true);
        qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
        LocalExec::instance().setStandardFolders([base] {
            return LocalExec::StandardFolders{base, base, base + QStringLiteral("/appdata"), base};
        });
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
        QDir().mkpath(root);
        for (const char *name : {"a.py", "b.py", "c.py"})
            write(path(QString::fromLatin1(name)), QByteArray(name).left(1) + " = 1\n");

        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1600, 900);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { AchengWorkbench { anchors.fill: parent } ToastLayer {} }\n",
                          QUrl());
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.requestActivate();
        (void)QTest::qWaitForWindowActive(&window);
        settle();
        (void)QTest::qWaitFor([this] { return state()->store()->tree() != nullptr; }, 5000);
    }
    ~Pane()
    {
        item.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        test::waitFor(LocalExec::instance().revoke());
        LocalExec::instance().clearOutput();
        AchengWorkbenchState::setSourcesFactory({});
        LocalExec::instance().setStandardFolders({});
        DesktopServices::setInstance(nullptr);
        Haptics::setInstance(nullptr);
        runTimelineProvider().reset();
        qputenv("PATH", oldPath);
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    AchengWorkbenchState *state() const { return item->findChild<AchengWorkbenchState *>(); }
    QString path(const QString &name) const { return QDir(root).filePath(name); }
    void open(const QString &name)
    {
        const auto found = test::waitFor(state()->store()->itemForPath(path(name)));
        QVERIFY2(found, qPrintable(name));
        state()->openItem(*found, false);
        settle();
    }
    QStringList titles() const
    {
        QStringList out;
        for (const WorkspaceItem &tab : state()->tabs())
            out << tab.title;
        return out;
    }
    QString active() const { return state()->hasActiveTab() ? state()->activeTabTitle() : QString(); }

    QQuickItem *find(const std::function<bool(QQuickItem *)> &match) const
    {
        return bm::test::findVisible(window.contentItem(), match);
    }
    QQuickItem *named(const QString &name) const
    {
        return find([&](QQuickItem *i) { return i->objectName() == name; });
    }
    // Clicks the middle of the part of `target` that can be seen (inside
    // the window and every clipping item around it): the editor's text field
    // reaches far beyond its view.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QRectF seen = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        for (QQuickItem *up = target->parentItem(); up; up = up->parentItem())
            if (up->clip())
                seen = seen.intersected(up->mapRectToScene(QRectF(0, 0, up->width(), up->height())));
        seen = seen.intersected(QRectF(QPointF(0, 0), window.size()));
        QVERIFY2(!seen.isEmpty(), qPrintable(target->objectName()));
        const QPoint at = seen.center().toPoint();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
        auto drawn = std::make_shared<bool>(false);
        const auto connection =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
        window.update();
        (void)QTest::qWaitFor([drawn] { return *drawn; }, 1000);
        QObject::disconnect(connection);
    }
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("BM_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        settle();
        QVERIFY(window.grabWindow().save(QDir(dir).filePath(name)));
    }
};

// A file of 3,000 lines "line_N = " followed by `width` x's.
QByteArray longFile(int width)
{
    QByteArray text;
    for (int i = 1; i <= 3000; ++i)
        text += "line_" + QByteArray::number(i) + " = " + QByteArray(width, 'x') + "\n";
    return text;
}

} // namespace

class TestArtifactPaneView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsByMouse()
    {
        Pane p;
        p.open(QStringLiteral("a.py"));
        p.open(QStringLiteral("b.py"));
        p.open(QStringLiteral("c.py"));
        QCOMPARE(p.titles(), (QStringList{"a.py", "b.py", "c.py"}));
        QCOMPARE(p.active(), QStringLiteral("c.py"));

        // A click on a tab makes it active; the editor shows its text.
        p.click(p.named(QStringLiteral("tab_a.py")));
        QCOMPARE(p.active(), QStringLiteral("a.py"));
        QCOMPARE(p.named(QStringLiteral("editor"))->property("text").toString(), QStringLiteral("a = 1\n"));
        QCOMPARE(p.named(QStringLiteral("toolbarTitle"))->property("text").toString(), QStringLiteral("a.py"));

        // Closing another tab leaves the active one active.
        p.click(p.named(QStringLiteral("tabClose_b.py")));
        QCOMPARE(p.titles(), (QStringList{"a.py", "c.py"}));
        QCOMPARE(p.active(), QStringLiteral("a.py"));
        QVERIFY(!p.named(QStringLiteral("tab_b.py")));

        // Closing the active first tab makes the next one active.
        p.click(p.named(QStringLiteral("tabClose_a.py")));
        QCOMPARE(p.titles(), QStringList{"c.py"});
        QCOMPARE(p.active(), QStringLiteral("c.py"));
        QCOMPARE(p.named(QStringLiteral("editor"))->property("text").toString(), QStringLiteral("c = 1\n"));
    }

    // Typing marks the tab: the dot replaces its close button; the
    // line and column follow the caret.
    void typingShowsTheDirtyDot()
    {
        Pane p;
        p.open(QStringLiteral("a.py"));
        QVERIFY(p.named(QStringLiteral("tabClose_a.py")));
        QQuickItem *editor = p.named(QStringLiteral("editor"));
        p.click(editor);
        QVERIFY(editor->hasActiveFocus());
        QTest::keyClick(&p.window, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&p.window, Qt::Key_B);
        p.settle();
        QCOMPARE(p.state()->activeText(), QStringLiteral("a = 1\nb"));
        QVERIFY(p.named(QStringLiteral("tabDot_a.py")));
        QVERIFY(!p.named(QStringLiteral("tabClose_a.py")));
        QVERIFY(p.named(QStringLiteral("toolbarDot")));
        QVERIFY(p.find([](QQuickItem *i) { return i->property("text").toString() == QStringLiteral("Ln 2, Col 2"); }));
        // The keys after the first reach the workbench edit by edit.
        QTest::keyClick(&p.window, Qt::Key_C);
        QTest::keyClick(&p.window, Qt::Key_Backspace);
        QTest::keyClick(&p.window, Qt::Key_Return);
        QTest::keyClick(&p.window, Qt::Key_D);
        p.settle();
        QCOMPARE(p.state()->activeText(), QStringLiteral("a = 1\nb\nd"));
        QVERIFY(p.find([](QQuickItem *i) { return i->property("text").toString() == QStringLiteral("Ln 3, Col 2"); }));
    }

    // Typing along a line until it is several views wide never changes the
    // text field's width (a change lays the whole document out again); the
    // view's scroll width follows the line and the view keeps the caret in
    // sight.
    void typingALongLineKeepsTheFieldsWidth()
    {
        Pane p;
        p.open(QStringLiteral("a.py"));
        QQuickItem *editor = p.named(QStringLiteral("editor"));
        p.click(editor);
        QVERIFY(editor->hasActiveFocus());
        QTest::keyClick(&p.window, Qt::Key_End, Qt::ControlModifier);
        QQuickItem *flick = editor->parentItem()->parentItem();
        const qreal width = editor->width();
        QVERIFY(width >= flick->width());
        QString typed;
        for (int chunk = 0; chunk < 6; ++chunk) {
            const char key = char('a' + chunk);
            for (int i = 0; i < 40; ++i)
                QTest::keyClick(&p.window, key);
            typed += QString(40, QLatin1Char(key));
            p.settle();
            QCOMPARE(editor->width(), width);
        }
        QCOMPARE(p.state()->activeText(), QStringLiteral("a = 1\n") + typed);
        const qreal lineWidth = editor->property("contentWidth").toReal();
        QVERIFY2(lineWidth > 2 * flick->width(), qPrintable(QString::number(lineWidth)));
        QVERIFY(flick->property("contentWidth").toReal() >= lineWidth);
        // The caret at the line's end is inside the view.
        const QRectF caret = editor->property("cursorRectangle").toRectF();
        const QPointF inView = flick->mapFromItem(editor, caret.center());
        QVERIFY2(inView.x() > 0 && inView.x() < flick->width(), qPrintable(QString::number(inView.x())));
        QVERIFY(
            p.find([](QQuickItem *i) { return i->property("text").toString() == QStringLiteral("Ln 2, Col 241"); }));
        p.shot(QStringLiteral("pane-long-line.png"));
    }

    // Far down a long file: a letter typed, a selection over line breaks
    // typed over, a paste, undo: after each the workbench holds the editor's
    // text (it follows the edits in its own copy) and the status line shows
    // where the caret is.
    void editsFarDownALongFileReachTheWorkbench()
    {
        const QByteArray text = longFile(20);
        Pane p;
        write(p.path(QStringLiteral("long.py")), text);
        p.open(QStringLiteral("long.py"));
        QQuickItem *editor = p.named(QStringLiteral("editor"));
        p.click(editor);
        QVERIFY(editor->hasActiveFocus());
        const auto status = [&](const QString &expected) {
            return p.find([&](QQuickItem *i) { return i->property("text").toString() == expected; }) != nullptr;
        };
        const auto same = [&] { return p.state()->activeText() == editor->property("text").toString(); };
        QTest::keyClick(&p.window, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&p.window, Qt::Key_Up);
        QTest::keyClick(&p.window, Qt::Key_End);
        QTest::keyClick(&p.window, Qt::Key_Q);
        p.settle();
        QVERIFY(same());
        QVERIFY(p.state()->activeText().endsWith(QStringLiteral("line_3000 = ") + QString(20, u'x')
                                                 + QStringLiteral("q\n")));
        QVERIFY(status(QStringLiteral("Ln 3000, Col 34")));
        // Three lines selected upwards and typed over.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&p.window, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&p.window, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(&p.window, Qt::Key_Z);
        p.settle();
        QVERIFY(same());
        QVERIFY2(p.state()->activeText().endsWith(QStringLiteral("line_2997 = ") + QString(20, u'x')
                                                  + QStringLiteral("z\n")),
                 qPrintable(p.state()->activeText().right(80)));
        QVERIFY(status(QStringLiteral("Ln 2997, Col 34")));
        // A paste of two lines, then undo of it.
        QGuiApplication::clipboard()->setText(QStringLiteral("p1\np2"));
        QTest::keyClick(&p.window, Qt::Key_V, Qt::ControlModifier);
        p.settle();
        QVERIFY(same());
        QVERIFY(p.state()->activeText().endsWith(QStringLiteral("zp1\np2\n")));
        QVERIFY(status(QStringLiteral("Ln 2998, Col 3")));
        QTest::keyClick(&p.window, Qt::Key_Z, Qt::ControlModifier);
        p.settle();
        QVERIFY(same());
        QVERIFY(!p.state()->activeText().contains(QStringLiteral("p1")));
        QVERIFY(p.state()->dirty());
    }

    // A long file: the editor draws only the lines in its view, and after a
    // jump to the end the lines there are drawn (not an empty view).
    void longFileDrawsTheLinesInView()
    {
        const QByteArray text = longFile(40);
        Pane p;
        write(p.path(QStringLiteral("long.py")), text);
        p.open(QStringLiteral("long.py"));
        QQuickItem *editor = p.named(QStringLiteral("editor"));
        QVERIFY(editor);
        QVERIFY(editor->flags().testFlag(QQuickItem::ItemObservesViewport));
        // The flickable the editor scrolls in (its content item between).
        QQuickItem *flick = editor->parentItem()->parentItem();
        const QRect view = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height())).toRect();
        // Pixels that are not the view's background: the drawn text.
        const auto inked = [&] {
            p.settle();
            const QImage image = p.window.grabWindow().copy(view);
            const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
            int count = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    count += image.pixel(x, y) != background;
            return count;
        };
        const int atTop = inked();
        QVERIFY2(atTop > 500, qPrintable(QString::number(atTop)));
        QTest::mouseClick(&p.window, Qt::LeftButton, Qt::NoModifier, view.center());
        p.settle();
        QVERIFY(editor->hasActiveFocus());
        QTest::keyClick(&p.window, Qt::Key_End, Qt::ControlModifier);
        const int atEnd = inked();
        QVERIFY2(atEnd > atTop / 3, qPrintable(QStringLiteral("%1 at the top, %2 at the end").arg(atTop).arg(atEnd)));
        p.shot(QStringLiteral("pane-long-file-end.png"));
    }

    // The session pane's "打开" on a file the run wrote opens its tab; "查看"
    // on a waiting step explains it.
    void sessionPaneActionsReachTheWorkbench()
    {
        Pane p;
        RunTimelineNotifier &timeline = runTimelineProvider();
        timeline.beginRun(7);
        timeline.toolRequest(QStringLiteral("读取工作区文件"), QStringLiteral("call-1"), QStringLiteral("notes.md"), 7);
        p.state()->revealRightPane(true);
        p.settle();
        QQuickItem *detail = p.named(QStringLiteral("stepAction"));
        QVERIFY(detail);
        p.click(detail);
        QVERIFY(p.find([](QQuickItem *i) {
            return i->property("text").toString() == QStringLiteral("请在审批弹窗中确认；超时未确认会自动拒绝。");
        }));
        p.click(p.find([](QQuickItem *i) { return i->property("text").toString() == QStringLiteral("关闭"); }));
        QTRY_VERIFY(!p.find([](QQuickItem *i) {
            return i->property("text").toString() == QStringLiteral("请在审批弹窗中确认；超时未确认会自动拒绝。");
        }));

        timeline.recordArtifacts({RunArtifact{QStringLiteral("b.py"), p.path(QStringLiteral("b.py"))}});
        timeline.complete(7);
        p.state()->revealRightPane(true);
        p.settle();
        QQuickItem *row = p.named(QStringLiteral("artifactRow"));
        QVERIFY(row);
        QQuickItem *open = bm::test::findVisible(
            row, [](QQuickItem *i) { return i->property("label").toString() == QStringLiteral("打开"); });
        p.click(open);
        QTRY_COMPARE(p.active(), QStringLiteral("b.py"));
    }

    // The toolbar's ask menu (made at its first opening) hands the chosen
    // request to the chat with the file attached; a second opening shows the
    // same three entries.
    void askMenuPrefillsTheChat_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("prefill");
        QTest::newRow("explain") << QStringLiteral("解释这个文件")
                                 << QStringLiteral("请解释当前文件的结构、关键逻辑和注意事项。");
        QTest::newRow("fix") << QStringLiteral("检查问题并修复")
                             << QStringLiteral("请检查当前文件的问题并给出修复后的完整代码。");
        QTest::newRow("test") << QStringLiteral("为这个文件生成测试")
                              << QStringLiteral("请为当前文件生成可运行的测试代码，并说明如何运行。");
    }
    void askMenuPrefillsTheChat()
    {
        QFETCH(QString, entry);
        QFETCH(QString, prefill);
        Pane p;
        p.open(QStringLiteral("a.py"));
        const auto withText = [](const QString &text) {
            return [text](QQuickItem *i) { return i->property("text").toString() == text; };
        };
        QVERIFY(!p.find(withText(entry)));
        for (int opening = 0; opening < 2; ++opening) {
            const int revision = p.state()->prefillRevision();
            p.click(p.named(QStringLiteral("action_带当前文件问阿澄")));
            QTRY_VERIFY(p.find(withText(QStringLiteral("解释这个文件"))));
            QVERIFY(p.find(withText(QStringLiteral("检查问题并修复"))));
            QVERIFY(p.find(withText(QStringLiteral("为这个文件生成测试"))));
            p.click(p.find(withText(entry)));
            QTRY_COMPARE(p.state()->prefillRevision(), revision + 1);
            QCOMPARE(p.state()->prefillText(), prefill);
            QVERIFY(p.state()->hasWorkspaceContext());
            QTRY_VERIFY(!p.find(withText(entry)));
        }
    }

    // The run button runs the saved script; the output panel shows what it
    // printed and its exit code.
    void runButtonShowsTheOutput()
    {
        Pane p;
        test::waitFor(LocalExec::instance().grant());
        p.open(QStringLiteral("a.py"));
        // The toolbar's and the status bar's actions name themselves under the pointer.
        QCOMPARE(hoverTip(p.window, p.named(QStringLiteral("statusAction_运行"))), QStringLiteral("运行"));
        QCOMPARE(hoverTip(p.window, p.named(QStringLiteral("action_运行 · Ctrl+Enter"))),
                 QStringLiteral("运行 · Ctrl+Enter"));
        p.click(p.named(QStringLiteral("action_运行 · Ctrl+Enter")));
        QVERIFY(QTest::qWaitFor([&] { return LocalExec::instance().exitCodeOf(p.path("a.py")).isValid(); }, 10000));
        p.settle();
        QCOMPARE(LocalExec::instance().outputOf(p.path("a.py")), QStringLiteral("打卡成功：a.py\n"));
        QVERIFY(
            p.find([](QQuickItem *i) { return i->property("text").toString() == QStringLiteral("打卡成功：a.py\n"); }));
        QVERIFY(p.find([](QQuickItem *i) { return i->property("text").toString() == QStringLiteral("退出码 0"); }));
        QCOMPARE(hoverTip(p.window, p.named(QStringLiteral("action_清空输出"))), QStringLiteral("清空输出"));
        p.shot(QStringLiteral("pane-run-output.png"));
    }
};

QTEST_MAIN(TestArtifactPaneView)
#include "tst_artifact_pane_view.moc"
