/*
 * Checks a line diff and a model that presents such rows, with Qt Test. Data rows feed small text
 * pairs to buildLineDiff and compare the result as short strings, so a failure prints readable
 * rows. Larger inputs probe the size at which line matching is given up. The last test drives a
 * CodeDiffModel through its setters and reads back rows, counts and signals.
 */
#include "screens/ai/workbench/code_diff.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;

namespace {

// "kind old new text" per row, "-" for a missing number.
QStringList describe(const QList<CodeDiffLine> &rows)
{
    QStringList out;
    for (const CodeDiffLine &r : rows) {
        // The four-argument arg() fills the places in one pass, so a %1 inside r.text stays as it
        // is.
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.kind, r.oldLine ? QString::number(*r.oldLine) : QStringLiteral("-"),
                        r.newLine ? QString::number(*r.newLine) : QStringLiteral("-"), r.text);
    }
    return out;
}

// Joins without a final line feed, because a trailing one would count as one more, empty line.
QString numberedLines(int count, const QString &tag)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << tag + QString::number(i);
    return lines.join(u'\n');
}

} // namespace

class TestCodeDiff : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void diffs_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("identical") << "a\nb"
                                   << "a\nb" << QStringList{"same 1 1 a", "same 2 2 b"};
        QTest::newRow("both empty") << ""
                                    << "" << QStringList{"same 1 1 "};
        // An empty text still holds one empty line, which shows up as removed when the other side
        // has no empty line to match.
        QTest::newRow("empty file against two lines") << ""
                                                      << "x\ny" << QStringList{"remove 1 - ", "add - 1 x", "add - 2 y"};
        // Keeping a or keeping b gives an equally short diff; this row pins the choice of b.
        QTest::newRow("swapped lines") << "a\nb"
                                       << "b\na" << QStringList{"remove 1 - a", "same 2 1 b", "add - 2 a"};
        QTest::newRow("changed line: removal first")
            << "a\nb\nc"
            << "a\nB\nc" << QStringList{"same 1 1 a", "remove 2 - b", "add - 2 B", "same 3 3 c"};
        QTest::newRow("final line feed added") << "a\nb"
                                               << "a\nb\n"
                                               << QStringList{"same 1 1 a", "same 2 2 b", "add - 3 "};
        QTest::newRow("final line feed removed") << "a\n"
                                                 << "a" << QStringList{"same 1 1 a", "remove 2 - "};
        // The carriage return stays part of the line, so the two first lines differ.
        QTest::newRow("carriage returns on one side")
            << "a\r\nb"
            << "a\nb" << QStringList{"remove 1 - a\r", "add - 1 a", "same 2 2 b"};
        QTest::newRow("insertion in the middle") << "a\nc"
                                                 << "a\nb\nc" << QStringList{"same 1 1 a", "add - 2 b", "same 2 3 c"};
        QTest::newRow("leftovers: removals then additions")
            << "a\nx\ny"
            << "a\np\nq" << QStringList{"same 1 1 a", "remove 2 - x", "remove 3 - y", "add - 2 p", "add - 3 q"};
    }
    void diffs()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, rows);
        QCOMPARE(describe(buildLineDiff(before, after)), rows);
    }

    void pairLimit()
    {
        // 2,000 x 2,000 pairs are still matched; 2,001 x 2,000 are not.
        const QString shared = numberedLines(2000, QStringLiteral("line"));
        const QList<CodeDiffLine> matched = buildLineDiff(shared, shared);
        QCOMPARE(matched.size(), 2000);
        QVERIFY(std::all_of(matched.cbegin(), matched.cend(), [](const CodeDiffLine &l) { return l.kind == u"same"; }));

        // One more line makes 2,001 x 2,000 = 4,002,000 pairs, past the 4,000,000 still matched.
        // The result is then 2,001 removals followed by 2,000 additions, although 2,000 lines are
        // equal.
        const QList<CodeDiffLine> given = buildLineDiff(shared + QStringLiteral("\nextra"), shared);
        QCOMPARE(given.size(), 4001);
        QCOMPARE(given.first(), (CodeDiffLine{QStringLiteral("remove"), QStringLiteral("line0"), 1, std::nullopt}));
        QCOMPARE(given.at(2000), (CodeDiffLine{QStringLiteral("remove"), QStringLiteral("extra"), 2001, std::nullopt}));
        QCOMPARE(given.at(2001), (CodeDiffLine{QStringLiteral("add"), QStringLiteral("line0"), std::nullopt, 1}));
        QCOMPARE(given.last(), (CodeDiffLine{QStringLiteral("add"), QStringLiteral("line1999"), std::nullopt, 2000}));
    }

    void longSideAgainstOneLine()
    {
        // Far more lines on one side than the other still fit the table.
        const QString many = numberedLines(20'000, QStringLiteral("n"));
        // Only 2 x 20,000 = 40,000 pairs, so matching still runs. n9000 stands before n1 here but
        // after it in many, so just one of them can be matched: 1 shared row, 1 removal and 19,999
        // additions.
        const QList<CodeDiffLine> rows = buildLineDiff(QStringLiteral("n9000\nn1"), many);
        QCOMPARE(rows.size(), 2 + 20'000 - 1);
        QCOMPARE(std::count_if(rows.cbegin(), rows.cend(), [](const CodeDiffLine &l) { return l.kind == u"same"; }), 1);
    }

    void modelRowsAndCounts()
    {
        CodeDiffModel model;
        // Must be attached before the first change, since it watches the model's signals and
        // reports a broken model contract as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy diffChanged(&model, &CodeDiffModel::diffChanged);
        QVERIFY(model.unchanged());

        model.setTitle(QStringLiteral("main.py"));
        model.setBefore(QStringLiteral("a\nb\nc"));
        model.setAfter(QStringLiteral("a\nB\nc\nd"));
        // Three setters ran, but only two signals are expected: the title is no part of the diff.
        QCOMPARE(diffChanged.count(), 2);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.addedCount(), 2);
        QCOMPARE(model.removedCount(), 1);
        QVERIFY(!model.unchanged());

        const QModelIndex removed = model.index(1);
        QCOMPARE(model.data(removed, CodeDiffModel::KindRole).toString(), QStringLiteral("remove"));
        QCOMPARE(model.data(removed, CodeDiffModel::MarkerRole).toString(), QStringLiteral("\u2212"));
        QCOMPARE(model.data(removed, CodeDiffModel::OldLineRole).toInt(), 2);
        // A removed line has no number in the new text; the role gives a null value, which toInt()
        // would show as 0.
        QVERIFY(model.data(removed, CodeDiffModel::NewLineRole).isNull());
        QCOMPARE(model.data(model.index(0), CodeDiffModel::MarkerRole).toString(), QStringLiteral(" "));
        QCOMPARE(model.data(model.index(4), CodeDiffModel::MarkerRole).toString(), QStringLiteral("+"));

        model.setAfter(model.before());
        QVERIFY(model.unchanged());
        QCOMPARE(model.addedCount(), 0);
        QCOMPARE(model.removedCount(), 0);
    }
};

// Runs without a GUI application object. Q_OBJECT sits in a .cpp file, so the generated moc code
// has to be included below.
QTEST_GUILESS_MAIN(TestCodeDiff)
#include "tst_code_diff.moc"
