// The command palette's model: the thirteen commands in five groups, the
// trimmed, lower-cased substring filter over label, group and shortcut, the
// highlight (back to the first match on typing, no wrap-around) and the
// keys (Enter passed on while the input method composes).

#include "screens/ai/workbench/command_palette.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;

namespace {

// The order of the list is kept, so comparing the result with a literal list checks the filter's
// order as well as its matches.
QStringList labels(const QList<PaletteCommand> &commands)
{
    QStringList out;
    for (const PaletteCommand &c : commands)
        out << c.label;
    return out;
}

// Group names are read from the rows flagged with HeaderRole, in row order, so a group whose flag
// was set on two rows would show up twice here.
QStringList headers(const CommandPaletteModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        if (model.data(model.index(i), CommandPaletteModel::HeaderRole).toBool())
            out << model.data(model.index(i), CommandPaletteModel::GroupRole).toString();
    return out;
}

} // namespace

class TestCommandPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("shortcut") << "ctrl" << QStringList{"保存当前文件", "运行当前文件"};
        // Trimming and lower-casing turn this into "ctrl+s", which leaves out the run command that
        // plain "ctrl" also finds.
        QTest::newRow("shortcut any case, trimmed") << "  CTRL+s " << QStringList{"保存当前文件"};
        // None of the three expected labels contains the query, so they can be found through their
        // group alone.
        QTest::newRow("group") << "视图" << QStringList{"运行当前文件", "切换输出面板", "切换编辑器"};
        QTest::newRow("word in labels") << "文件"
                                        << QStringList{"新建代码文件",       "新建文件夹",         "保存当前文件",
                                                       "运行当前文件",       "切换当前文件上下文", "解释当前文件",
                                                       "检查并修复当前文件", "为当前文件生成测试"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(labels(filterPaletteCommands(query)), expected);
    }

    void blankQueryListsAllInFiveGroups()
    {
        CommandPaletteModel model;
        // The tester checks the model's consistency now and again whenever it signals a change, so
        // the setQuery call below is covered too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 13);
        QCOMPARE(headers(model), (QStringList{"文件", "工作区", "视图", "对话", "阿澄"}));
        // Three spaces trim to an empty query, which lists everything instead of searching for
        // blanks.
        model.setQuery(QStringLiteral("   "));
        QCOMPARE(model.rowCount(), 13);
        QCOMPARE(headers(model).size(), 5);
        QCOMPARE(model.highlightedId(), QStringLiteral("new"));
        QVERIFY(model.data(model.index(0), CommandPaletteModel::HighlightRole).toBool());
    }

    void highlightWithoutWrapAround()
    {
        CommandPaletteModel model;
        QSignalSpy chosen(&model, &CommandPaletteModel::chosen);
        // The key counts as handled even though the highlight is already on the first row and
        // stays there.
        QVERIFY(model.handleKey(Qt::Key_Up, false));
        QCOMPARE(model.highlighted(), 0);
        // From row 0, twelve presses reach the last row, 12, and the other eight must change
        // nothing. Wrapping round would end on row 7 instead.
        for (int i = 0; i < 20; ++i)
            model.handleKey(Qt::Key_Down, false);
        QCOMPARE(model.highlighted(), 12);
        QVERIFY(model.handleKey(Qt::Key_Up, false));
        QCOMPARE(model.highlighted(), 11);

        // Typing brings the highlight back to the first match.
        model.setQuery(QStringLiteral("当前"));
        QCOMPARE(model.highlighted(), 0);
        // The highlight has to leave row 0 first, or the check after the next query would pass
        // without any reset.
        model.handleKey(Qt::Key_Down, false);
        model.setQuery(QStringLiteral("当前文"));
        QCOMPARE(model.highlighted(), 0);
        model.handleKey(Qt::Key_Down, false);
        QVERIFY(model.handleKey(Qt::Key_Enter, false));
        QCOMPARE(chosen.count(), 1);
        // "当前文" matches save, run, context, explain, fix and tests in that order, so one step down
        // from row 0 lands on run.
        QCOMPARE(chosen.last().first().toString(), QStringLiteral("run"));

        // A press highlights an entry; a tap chooses it.
        model.highlight(3);
        // Rows count within the filtered list, not the full thirteen: row 3 is explain, and row 4
        // below is fix.
        QCOMPARE(model.highlightedId(), QStringLiteral("explain"));
        model.choose(4);
        QCOMPARE(chosen.last().first().toString(), QStringLiteral("fix"));
    }

    void noMatchAndComposition()
    {
        CommandPaletteModel model;
        QSignalSpy chosen(&model, &CommandPaletteModel::chosen);
        QSignalSpy dismissed(&model, &CommandPaletteModel::dismissed);

        // Enter during a composition goes to the input method.
        QVERIFY(!model.handleKey(Qt::Key_Return, true));
        QCOMPARE(chosen.count(), 0);

        // No match: arrows and Enter are taken and do nothing; Esc closes.
        model.setQuery(QStringLiteral("没有这种命令"));
        QCOMPARE(model.rowCount(), 0);
        // An empty list is marked by -1, since 0 would name a row that does not exist.
        QCOMPARE(model.highlighted(), -1);
        QVERIFY(model.handleKey(Qt::Key_Down, false));
        QVERIFY(model.handleKey(Qt::Key_Return, false));
        // Submitting directly bypasses handleKey, so the empty list must be handled here as well.
        model.submitHighlighted();
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(dismissed.count(), 0);
        // A plain letter is reported as unhandled, unlike the arrows and Enter above.
        QVERIFY(!model.handleKey(Qt::Key_A, false));
        QVERIFY(model.handleKey(Qt::Key_Escape, false));
        QCOMPARE(dismissed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCommandPalette)
#include "tst_command_palette.moc"
