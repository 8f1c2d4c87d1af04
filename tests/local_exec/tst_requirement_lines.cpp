// Which requirements lines an automatic install leaves to the user.

#include "services/local_exec/requirement_lines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace bm;

namespace {

// Checks three things about requirements text: how it splits into logical lines, which of those
// lines are not plain requirements, and whether raw bytes may be read as UTF-8. One shared table
// of texts and expected lines serves two tests: the first compares the splitter with the table,
// the second compares the splitter with pip's own preprocessing of the same texts. The other
// checks are data rows or one combined text. Only the comparison with pip starts a process, and it
// is skipped where python3 or its pip is not found.
struct LineCase {
    const char *name;
    QString text;
    // Expected result after joining continuations, dropping comments and blank lines, and
    // trimming, in the order of the text.
    QStringList lines;
};

// Requirements texts and the logical lines pip reads in them.
const QList<LineCase> &lineCases()
{
    const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
    // Some literals are cut before the "b" because a hex escape takes every hex digit that
    // follows: "\x1cb" would be one character, not a separator and a letter. Joining comes before
    // comment stripping: "a # c \" followed by "b" becomes "a # c b" and leaves "a". A line that
    // is itself a comment ends the continuation instead, so its own backslash swallows nothing.
    // The form feed row shows an option that exists only once its two halves are joined.
    static const QList<LineCase> cases{
        {"form feed", QStringLiteral("a\fb"), ab},
        {"vertical tab", QStringLiteral("a\vb"), ab},
        {"file separator",
         QStringLiteral("a\x1c"
                        "b"),
         ab},
        {"group separator",
         QStringLiteral("a\x1d"
                        "b"),
         ab},
        {"record separator",
         QStringLiteral("a\x1e"
                        "b"),
         ab},
        {"next line", QStringLiteral("a\u0085b"), ab},
        {"line separator", QStringLiteral("a\u2028b"), ab},
        {"paragraph separator", QStringLiteral("a\u2029b"), ab},
        {"CR, LF, CRLF",
         QStringLiteral("a\r\nb\rc\n\nd\n"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {"unit separator is a blank, not a break",
         QStringLiteral("a\x1f"
                        "b \x1f#c"),
         {QStringLiteral("a\x1f"
                         "b")}},
        {"ideographic space starts a comment", QStringLiteral("a\u3000#c"), {QStringLiteral("a")}},
        {"no-break space starts a comment", QStringLiteral("a\u00a0#c"), {QStringLiteral("a")}},
        {"hash inside a word", QStringLiteral("a#b"), {QStringLiteral("a#b")}},
        {"comment ending in a backslash", QStringLiteral("# c \\\nb"), {QStringLiteral("b")}},
        {"indented comment ending in a backslash", QStringLiteral("  # c \\\nb"), {QStringLiteral("b")}},
        {"trailing comment continues", QStringLiteral("a # c \\\nb"), {QStringLiteral("a")}},
        {"comment line ends a continuation", QStringLiteral("a \\\n# c \\\nb"), ab},
        {"backslashes at both ends dropped", QStringLiteral("\\\\a\\\\\nb"), {QStringLiteral("ab")}},
        {"lone backslash line", QStringLiteral("a\\\n\\\nb"), {QStringLiteral("ab")}},
        {"continued at the end", QStringLiteral("a\\"), {QStringLiteral("a")}},
        {"continued across CRLF then a comment", QStringLiteral("a\\\r\n#x\nb"), ab},
        {"continued across a form feed", QStringLiteral("-\\\f-index-url x"), {QStringLiteral("--index-url x")}},
        {"only blanks and breaks", QStringLiteral("  \u0085 \f\t\u3000"), {}},
        {"byte-order mark", QStringLiteral("\uFEFFa"), {QStringLiteral("a")}},
    };
    return cases;
}

} // namespace

class TestRequirementLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Plain rows are a name with optional extras, version limits and markers. Options, URLs,
    // paths, archive names and variables are not, even when an ordinary name stands first.
    void singleLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("plain");
        QTest::newRow("name") << QStringLiteral("requests") << true;
        QTest::newRow("pinned") << QStringLiteral("numpy==1.26.4") << true;
        QTest::newRow("range") << QStringLiteral("Django >= 4.2, < 5") << true;
        QTest::newRow("extras") << QStringLiteral("uvicorn[standard]~=0.29") << true;
        QTest::newRow("markers") << QStringLiteral("pywin32>=306; sys_platform == \"win32\"") << true;
        QTest::newRow("pre-release") << QStringLiteral("torch==2.3.0rc1") << true;
        QTest::newRow("no binary") << QStringLiteral("--no-binary :all:") << false;
        QTest::newRow("short option") << QStringLiteral("-e .") << false;
        QTest::newRow("nested file") << QStringLiteral("-r other.txt") << false;
        QTest::newRow("index") << QStringLiteral("--index-url https://example.invalid/simple") << false;
        QTest::newRow("option after name") << QStringLiteral("lxml --global-option=build_ext") << false;
        QTest::newRow("direct reference") << QStringLiteral("pkg @ https://example.invalid/pkg.whl") << false;
        QTest::newRow("url") << QStringLiteral("https://example.invalid/pkg-1.0.tar.gz") << false;
        QTest::newRow("vcs") << QStringLiteral("git+https://example.invalid/pkg.git#egg=pkg") << false;
        QTest::newRow("relative path") << QStringLiteral("./vendor/pkg") << false;
        QTest::newRow("parent path") << QStringLiteral("../pkg") << false;
        QTest::newRow("absolute path") << QStringLiteral("/opt/pkg") << false;
        QTest::newRow("windows path") << QStringLiteral("C:\\pkgs\\pkg") << false;
        // No slash and no scheme here: a check for path separators alone would take this file name
        // for a package name.
        QTest::newRow("archive beside") << QStringLiteral("pkg-1.0-py3-none-any.whl") << false;
        QTest::newRow("tarball beside") << QStringLiteral("pkg-1.0.tar.gz") << false;
        // pip replaces ${NAME} from the environment, so the text alone does not tell what would be
        // installed.
        QTest::newRow("variable") << QStringLiteral("${PKG}") << false;
        QTest::newRow("url in markers") << QStringLiteral("pkg; extra == \"https://x\"") << false;
    }
    void singleLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, plain);
        QCOMPARE(requirements::isPlainRequirement(line), plain);
        // The rows have no comment or outer blanks, so a held-back line must come back unchanged.
        // The "#egg" in the vcs row stays because no blank precedes the hash.
        QCOMPARE(requirements::linesNeedingReview(line), plain ? QStringList() : QStringList{line});
    }

    void wholeFile()
    {
        // Mixes a byte-order mark, both line endings, continuations and a last line without a
        // break. "numpy" and "==1.26" join into one plain requirement, while "--no-binary" and
        // ":all:" join into one option that is reported whole, without its indent.
        const QString text = QStringLiteral("\xFEFF# tools\r\n"
                                            "requests==2.31  # http\r\n"
                                            "\r\n"
                                            "numpy \\\n"
                                            "  ==1.26\n"
                                            "   --no-binary \\\n"
                                            ":all:\n"
                                            "flask#not-a-comment\n"
                                            "-e ./lib   # editable\n"
                                            "pandas");
        QCOMPARE(requirements::linesNeedingReview(text),
                 (QStringList{QStringLiteral("--no-binary :all:"), QStringLiteral("flask#not-a-comment"),
                              QStringLiteral("-e ./lib")}));
        QVERIFY(requirements::linesNeedingReview(QStringLiteral("# only comments\n\n  \n")).isEmpty());
    }

    void pipLineRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        for (const LineCase &c : lineCases())
            QTest::newRow(c.name) << c.text << c.lines;
    }
    void pipLineRules()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(requirements::logicalLines(text), lines);
    }

    // The same table, read by pip itself where this machine's Python has it.
    void pipLineRulesMatchPip()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("no python3");
        QJsonArray texts;
        // pip removes a byte-order mark while decoding the file, before this step, so the mark is
        // taken off by hand here. The splitter still gets the text with it.
        for (const LineCase &c : lineCases())
            texts.append(c.text.startsWith(QChar(0xFEFF)) ? c.text.mid(1) : c.text);
        QProcess pip;
        // Isolated mode keeps PYTHON* variables and the user's site folder out of the import. Exit
        // code 3 is kept for a failed import, so that any other failure still fails the test.
        pip.start(python,
                  {QStringLiteral("-I"), QStringLiteral("-c"),
                   QStringLiteral("import json, sys\n"
                                  "try:\n"
                                  "    from pip._internal.req.req_file import preprocess\n"
                                  "except ImportError:\n"
                                  "    sys.exit(3)\n"
                                  "texts = json.load(sys.stdin)\n"
                                  "print(json.dumps([[l for _, l in preprocess(t)] for t in texts]))\n")});
        pip.write(QJsonDocument(texts).toJson());
        // json.load reads to the end of its input; with the channel left open the child would wait
        // until the timeout.
        pip.closeWriteChannel();
        QVERIFY(pip.waitForFinished(60000));
        if (pip.exitCode() == 3)
            QSKIP("python3 has no pip");
        QCOMPARE(pip.exitCode(), 0);
        const QJsonArray answers = QJsonDocument::fromJson(pip.readAllStandardOutput()).array();
        // Output that is not JSON parses to an empty array, and the loop would then pass without
        // comparing anything.
        QCOMPARE(answers.size(), lineCases().size());
        for (qsizetype i = 0; i < answers.size(); ++i) {
            QStringList theirs;
            for (const QJsonValue &v : answers.at(i).toArray())
                theirs << v.toString();
            // No data row is active in this loop, so the message has to name the case.
            QVERIFY2(requirements::logicalLines(lineCases().at(i).text) == theirs, lineCases().at(i).name);
        }
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("plain") << QByteArray("requests\n") << true;
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBFrequests\n") << true;
        QTest::newRow("declared utf-8") << QByteArray("# -*- coding: utf-8 -*-\nrequests\n") << true;
        QTest::newRow("declared utf8 second line") << QByteArray("\n# coding=UTF8\nrequests\n") << true;
        // These bytes are all ASCII and would pass as UTF-8; the declared encoding alone makes the
        // answer false.
        QTest::newRow("declared utf-7") << QByteArray("# coding: utf-7\nrequests+AAo--r x\n") << false;
        QTest::newRow("declared latin-1 second line") << QByteArray("requests\n#vim: coding=latin-1\n") << false;
        // A declaration counts on the first two lines only, so this one is an ordinary comment.
        QTest::newRow("declaration on the third line is no declaration")
            << QByteArray("a\nb\n# coding: utf-7\n") << true;
        // The length is given because the bytes contain a null, where the constructor would
        // otherwise stop after three.
        QTest::newRow("utf-16 mark") << QByteArray("\xFF\xFEr\0", 4) << false;
        // 0xE9 opens a three-byte sequence, and the line feed after it is no continuation byte.
        QTest::newRow("invalid utf-8") << QByteArray("caf\xE9\n") << false;
        // These three bytes would spell U+D800, a surrogate, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80\n") << false;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(requirements::decodesAsUtf8(bytes), utf8);
    }
};

QTEST_GUILESS_MAIN(TestRequirementLines)
#include "tst_requirement_lines.moc"
