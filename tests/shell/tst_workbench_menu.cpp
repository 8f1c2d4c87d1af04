// The title-bar menu model: attach and detach with their notifications, and
// choosing an entry by its position.
#include "shell/workbench_menu.h"

#include <QSignalSpy>
#include <QTest>

using bm::WorkbenchMenuCommand;
using bm::WorkbenchMenuController;

class TestWorkbenchMenu : public QObject
{
    Q_OBJECT

    QStringList chosen;

    // The returned entry's action appends its own label to chosen, so a test can read which
    // entries ran, in what order and how often. The lambda copies label, because the action
    // outlives this call.
    WorkbenchMenuCommand command(const QString &label, const QString &shortcut = {})
    {
        return {label, shortcut, [this, label] { chosen << label; }};
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. The controller
    // is one shared instance, so lists left by an earlier row have to be detached here, and chosen
    // emptied, or select() would compare against labels from the row before.
    void init()
    {
        WorkbenchMenuController::instance().detach();
        chosen.clear();
    }

    void attachAndDetachNotifyOnlyWhenEffective()
    {
        auto &menus = WorkbenchMenuController::instance();
        QSignalSpy changed(&menus, &WorkbenchMenuController::changed);
        QVERIFY(!menus.attached());

        menus.detach(); // nothing attached: nothing happens
        QCOMPARE(changed.count(), 0);

        // Designated initializers have to follow the order in which Lists declares its members, so
        // edit comes before file here.
        menus.attach({.edit = {command("回退未保存修改")},
                      .file = {command("新建代码文件"), command("保存当前文件", "Ctrl+S")},
                      .help = {},
                      .view = {command("命令面板", "Ctrl+K")}});
        QCOMPARE(changed.count(), 1);
        QVERIFY(menus.attached());
        QCOMPARE(menus.file().size(), 2);
        // The whole map is compared, so an entry shows exactly a label and a shortcut, and its
        // action stays out of it.
        QCOMPARE(menus.fileEntries().at(1).toMap(), (QVariantMap{{"label", "保存当前文件"}, {"shortcut", "Ctrl+S"}}));
        QCOMPARE(menus.editEntries().at(0).toMap().value("shortcut").toString(), QString());

        // Empty lists still count as attached, which is why the detach below raises the count from
        // 2 to 3.
        menus.attach({}); // a second attach replaces the lists and notifies again
        QCOMPARE(changed.count(), 2);
        QVERIFY(menus.file().isEmpty());

        menus.detach();
        QCOMPARE(changed.count(), 3);
        QVERIFY(!menus.attached());
        menus.detach();
        QCOMPARE(changed.count(), 3);
    }

    void select_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file second") << "file" << 1 << QStringList{"保存当前文件"};
        QTest::newRow("edit first") << "edit" << 0 << QStringList{"保存当前文件"};
        QTest::newRow("help last") << "help" << 3 << QStringList{"关于 Brenmoor"};
        QTest::newRow("past the end") << "view" << 4 << QStringList{};
        QTest::newRow("negative") << "file" << -1 << QStringList{};
        QTest::newRow("unknown menu") << "tools" << 0 << QStringList{};
    }
    void select()
    {
        QFETCH(QString, menu);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        auto &menus = WorkbenchMenuController::instance();
        menus.attach({.edit = {command("保存当前文件", "Ctrl+S")},
                      .file = {command("新建代码文件"), command("保存当前文件", "Ctrl+S")},
                      .help = {command("快捷键"), command("模型路由"), command("额度与用量"), command("关于 Brenmoor")},
                      .view = {command("资源管理器", "Ctrl+B"), command("切换编辑器"), command("切换输出面板"),
                               command("命令面板", "Ctrl+K")}});
        // The action has to run before select() returns, as chosen is read on the next line. With
        // "file" and 1 the second of two entries runs; with "view" and 4 the index is one past the
        // last of four entries, so chosen stays empty.
        menus.select(menu, index);
        QCOMPARE(chosen, expected);
    }

    // The action removes the lists it was chosen from and then still writes through its captures,
    // so select() has to keep the action usable until it returns.
    void commandMayDetachWhileRunning()
    {
        auto &menus = WorkbenchMenuController::instance();
        bool ran = false;
        WorkbenchMenuController::Lists lists;
        lists.file = {{"关闭", {}, [&] {
                           menus.detach();
                           ran = true;
                       }}};
        menus.attach(lists);
        menus.select(QStringLiteral("file"), 0);
        QVERIFY(ran);
        QVERIFY(!menus.attached());
        menus.select(QStringLiteral("file"), 0); // gone: nothing
    }
};

QTEST_GUILESS_MAIN(TestWorkbenchMenu)
#include "tst_workbench_menu.moc"
