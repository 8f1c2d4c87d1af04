/*
 * Runs isAcceptableNewFileName over a table of names. Qt Test calls newFileNames once for each row
 * that newFileNames_data adds, so a rule is covered by adding a row and needs no new code.
 */
#include "services/local_exec/local_text_names.h"

#include <QTest>

using namespace bm::localtext;

// The names accepted for a new text file: one plain name in its folder.
class TestNameRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("notes.md") << true;
        QTest::newRow("Chinese") << QStringLiteral("复习笔记.md") << true;
        QTest::newRow("console is no device") << QStringLiteral("console.md") << true;
        // 77 letters and the three characters of ".md" make exactly 80, the longest name accepted;
        // one more letter in the next row is refused.
        QTest::newRow("80 characters") << QString(77, QLatin1Char('a')) + QStringLiteral(".md") << true;
        QTest::newRow("81 characters") << QString(78, QLatin1Char('a')) + QStringLiteral(".md") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("slash") << QStringLiteral("a/b.md") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b.md") << false;
        QTest::newRow("colon") << QStringLiteral("a:b.md") << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        // The extension does not free a device name. "console.md" above is accepted, so the whole
        // part before the dot has to match, not just its beginning.
        QTest::newRow("device") << QStringLiteral("con.md") << false;
        QTest::newRow("device with blanks") << QStringLiteral("nul .md") << false;
        QTest::newRow("device with a superscript digit") << QStringLiteral("lpt\u00b2.md") << false;
        QTest::newRow("tab") << QStringLiteral("a\tb.md") << false;
        QTest::newRow("delete character") << QStringLiteral("a\u007fb.md") << false;
    }
    void newFileNames()
    {
        QFETCH(QString, name);
        // QTEST compares with the named column of the current row.
        QTEST(isAcceptableNewFileName(name), "accepted");
    }
};

QTEST_GUILESS_MAIN(TestNameRules)
#include "tst_name_rules.moc"
