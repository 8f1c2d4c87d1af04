/*
 * Checks how workspace text is cleaned, cut to a length limit and searched for words from a query.
 * The two data tables cover cleaning and term extraction alone. The tests between them run
 * compressWorkspaceContext on numbered filler text with words planted at known offsets, so
 * expected passages can be sliced from the same text. Cleaning comes before the limit is applied,
 * so the filler has to pass through it unchanged or those offsets would shift.
 */
#include "support/golden_file.h"
#include "utils/workspace_context_compressor.h"

#include <QTest>

using namespace bm;

namespace {

// Taken from the tested code's own constant, so most checks follow a changed marker. The fixed
// 43838 in noHitsKeepHeadAndTail does not: it needs a marker of 19 characters, as 33000 + 10800 +
// 2 * 19.
const QString kMarker = QString::fromUtf16(workspace_context::kMarker);

// `length` characters of numbered lines that cleaning leaves as they are
// (no blanks, no empty lines, no final line break).
QString plainText(qsizetype length, const QString &tag = QStringLiteral("r"))
{
    QString text;
    // A row with the default tag has 19 characters, so the loop ends at most 18 past `length` and
    // the reserve covers it.
    text.reserve(length + 32);
    // The row number makes each line different, so finding a long slice in a result shows that
    // this very place was kept, not a similar one.
    for (int row = 0; text.size() < length; ++row)
        text += tag + QStringLiteral("%1-abcdefghij\n").arg(row, 6, 10, QChar(u'0'));
    text.truncate(length);
    // For a multiple of 19, such as 38, the cut falls right after a line break. Cleaning would
    // drop that break, so a letter takes its place and the length stays exact.
    if (text.endsWith(u'\n'))
        text.back() = u'x';
    return text;
}

// Keeps a sample on one line, as a raw line break would split its entry in the outline.
QString visible(QStringView s)
{
    QString out = s.toString();
    out.replace(u'\n', QStringLiteral("\\n"));
    return out;
}

// The compressed text as the parts between markers: length, start and end.
QString outline(const QString &text)
{
    QString out = QStringLiteral("total %1\n").arg(text.size());
    // Two markers in a row give an empty part between them, which is listed as a segment of 0
    // chars.
    const QStringList parts = text.split(kMarker);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        if (i > 0)
            out += QStringLiteral("[marker]\n");
        // Both samples go into a single arg() call. With chained calls, a "%4" inside the first
        // sample would be taken for a placeholder.
        out += QStringLiteral("segment %1: %2 chars, starts \"%3\", ends \"%4\"\n")
                   .arg(i)
                   .arg(p.size())
                   .arg(visible(QStringView(p).left(60)), visible(QStringView(p).right(24)));
    }
    return out;
}

} // namespace

class TestContextCompressor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleans_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("Windows line ends") << "a\r\nb\r\n"
                                           << "a\nb";
        QTest::newRow("lone carriage return stays") << "a\rb"
                                                    << "a\rb";
        QTest::newRow("HTML comment over lines") << "<p>\n<!-- note\nmore -->x</p>"
                                                 << "<p>\nx</p>";
        // Each comment ends at the nearest "-->". A match up to the last one would swallow "keep"
        // as well.
        QTest::newRow("shortest HTML comment") << "<!--a-->keep<!--b-->"
                                               << "keep";
        QTest::newRow("unclosed HTML comment stays") << "a <!-- b\nc"
                                                     << "a <!-- b\nc";
        // The closing "-->" may not share dashes with the opening "<!--", so the comment runs on
        // to the second "-->".
        QTest::newRow("<!--> does not close itself") << "<!-->x-->y"
                                                     << "y";
        QTest::newRow("block comment alone on a line") << "a\n  /* note */\nb"
                                                       << "a\nb";
        QTest::newRow("block comment after code stays") << "x = 1; /* note */\ny"
                                                        << "x = 1; /* note */\ny";
        // The tab before the comment goes with it, while the blank after it stays in front of "b =
        // 2".
        QTest::newRow("text after the comment stays") << "a\n\t/* one\n two */ b = 2\nc"
                                                      << "a\n b = 2\nc";
        QTest::newRow("comment at the very start") << "/* head */\ncode"
                                                   << "code";
        // Removal does not look at the line again: once the first comment is gone, the second
        // begins its line but is still kept.
        QTest::newRow("second comment on the same line stays") << "/* a */ /* b */\nc"
                                                               << " /* b */\nc";
        QTest::newRow("line comments stay") << "// note\ncode // more"
                                            << "// note\ncode // more";
        QTest::newRow("unclosed block comment stays") << "a\n/* open\nb"
                                                      << "a\n/* open\nb";
        QTest::newRow("/*/ does not close itself") << "/*/ x */\ny"
                                                   << "y";
        // 300 characters after "data:" are the shortest run that is replaced. The quote is not
        // part of the run and stays.
        QTest::newRow("data URL of 300") << "src=\"data:" + QString(300, u'A') + "\""
                                         << "src=\"data:[omitted]\"";
        QTest::newRow("data URL of 299 stays") << "data:" + QString(299, u'A') << "data:" + QString(299, u'A');
        // The slash, semicolon, comma and equals signs count as part of the URL, and the closing
        // bracket ends it.
        QTest::newRow("data URL characters") << "url(data:image/png;base64," + QString(5000, u'q') + "==)"
                                             << "url(data:[omitted])";
        // Blanks go only at line ends, so the tab that indents "b" survives.
        QTest::newRow("trailing blanks and blank lines") << "a  \t\n\n   \n\tb\t \n \n"
                                                         << "a\n\tb";
        QTest::newRow("line of other white space dropped") << "a\n\u3000\nb"
                                                           << "a\nb";
        QTest::newRow("empty") << ""
                               << "";
    }
    void cleans()
    {
        QFETCH(QString, input);
        QFETCH(QString, cleaned);
        QCOMPARE(workspace_context::clean(input), cleaned);
        // Text this short is never cut, so the full call has to give the same as clean() alone.
        // `sourceLength` counts the input before cleaning, and `compressed` is set by any change,
        // not just by a cut.
        const WorkspaceContextCompression result = compressWorkspaceContext(input, QString());
        QCOMPARE(result.text, cleaned);
        QCOMPARE(result.sourceLength, input.size());
        QCOMPARE(result.compressed, cleaned != input);
    }

    void limitIsInclusive()
    {
        const QString text = plainText(workspace_context::kLimit);
        const WorkspaceContextCompression same = compressWorkspaceContext(text, QStringLiteral("anything"));
        QCOMPARE(same.text, text);
        QVERIFY(!same.compressed);

        // The limit applies to the cleaned text: at 60,000 characters the 3157 line breaks make
        // this input 63157 long, yet it comes back whole. It still counts as compressed because
        // the line ends changed.
        QString windows = text;
        windows.replace(u'\n', QStringLiteral("\r\n"));
        const WorkspaceContextCompression crlf = compressWorkspaceContext(windows, QString());
        QCOMPARE(crlf.text, text);
        QCOMPARE(crlf.sourceLength, windows.size());
        QVERIFY(crlf.compressed);

        // The figures themselves: 60,000 characters pass unchanged, one more
        // is compressed to its head, markers and tail.
        const QString atLimit = plainText(60000);
        QCOMPARE(compressWorkspaceContext(atLimit, QString()).text, atLimit);
        const QString over = plainText(60001);
        const WorkspaceContextCompression cut = compressWorkspaceContext(over, QString());
        QVERIFY(cut.compressed);
        QCOMPARE(cut.sourceLength, 60001);
        // The two markers touch because an empty query yields no passages between head and tail.
        QCOMPARE(cut.text, over.left(33000) + kMarker + kMarker + over.right(10800));
    }

    void noHitsKeepHeadAndTail()
    {
        const QString text = plainText(100000);
        const WorkspaceContextCompression result = compressWorkspaceContext(text, QStringLiteral("找到没有 zzzqqq"));
        QCOMPARE(result.text.size(), 43838);
        QCOMPARE(result.text, text.left(33000) + kMarker + kMarker + text.right(10800));
        QCOMPARE(result.sourceLength, 100000);
        QVERIFY(result.compressed);
    }

    void passagesAroundTerms()
    {
        QString text = plainText(120000);
        const QStringList words = {QStringLiteral("alphaWidget"), QStringLiteral("betaHandler"),
                                   QStringLiteral("gammaStore"), QStringLiteral("deltaQueue"),
                                   QStringLiteral("epsilonNode")};
        // Replaces as many characters as it inserts, so the text keeps its length and the next
        // offsets stay right.
        for (qsizetype i = 0; i < words.size(); ++i)
            text.replace(50000 + i * 10000, words.at(i).size(), words.at(i));
        const QString query = QStringLiteral("请看 ALPHAWIDGET betaHandler gammaStore deltaQueue epsilonNode 按钮");
        const WorkspaceContextCompression result = compressWorkspaceContext(text, query);
        QVERIFY(result.text.size() <= workspace_context::kLimit);
        // Head, tail and two markers take 43838 characters, and four passages of 3400 bring that
        // to 57438 before their headings. A fifth would pass 60000, so the last term is left out.
        QCOMPARE(result.text.count(QStringLiteral("…[与「")), 4);
        QVERIFY(!result.text.contains(QStringLiteral("epsilonNode")));
        // A passage runs from 900 characters before the hit to 2500 after its start. The search
        // ignores case, and the heading shows the term as the query spells it.
        QVERIFY(result.text.contains(QStringLiteral("…[与「ALPHAWIDGET」相关]…\n") + text.mid(50000 - 900, 3400)));
        BM_COMPARE_GOLDEN(outline(result.text), "golden/compressed_passages.txt");
    }

    void termHitsAndRanges()
    {
        // A term's first two hits only; a range found again is not repeated.
        QString text = plainText(130000);
        for (qsizetype at : {40000, 55000, 70000})
            text.replace(at, 9, QStringLiteral("tripleHit"));
        text.replace(90000, 9, QStringLiteral("shareSpot"));
        // "shareSpo" hits at 90000 like "shareSpot", so its range is the same and gets no second
        // heading. Only three passages result, so it is not lack of room that drops the hit at
        // 70000.
        const WorkspaceContextCompression result =
            compressWorkspaceContext(text, QStringLiteral("tripleHit shareSpot shareSpo"));
        QCOMPARE(result.text.count(QStringLiteral("…[与「tripleHit」相关]…")), 2);
        QVERIFY(!result.text.contains(text.mid(70000 - 900, 3400)));
        QCOMPARE(result.text.count(QStringLiteral("…[与「shareSpot」相关]…")), 1);
        QCOMPARE(result.text.count(QStringLiteral("…[与「shareSpo」相关]…")), 0);
    }

    void rangesStayWithinTheText()
    {
        // Hits near both ends clamp their ranges to the text.
        QString text = plainText(80000);
        text.replace(100, 7, QStringLiteral("nearTop"));
        text.replace(79990, 7, QStringLiteral("nearEnd"));
        const WorkspaceContextCompression result = compressWorkspaceContext(text, QStringLiteral("nearTop nearEnd"));
        // 100 - 900 is below zero, so the passage starts at 0 and ends at 100 + 2500 = 2600. It
        // appears although the head already holds it.
        QVERIFY(result.text.contains(QStringLiteral("…[与「nearTop」相关]…\n") + text.left(2600) + kMarker));
        // Starts at 79090 and stops at the end of the text, so it has 910 characters instead of
        // 3400.
        QVERIFY(result.text.contains(QStringLiteral("…[与「nearEnd」相关]…\n") + text.mid(79990 - 900) + kMarker));
    }

    void passagesKeepTheirPlaceInTheText()
    {
        // Lower-casing "İ" gives two characters; the passage must still be cut
        // around the hit in the text as it is.
        QString text = plainText(90000);
        // A search in a lower-cased copy would find the word 3000 places too far on, at 63000.
        text.replace(40000, 3000, QString(3000, QChar(0x0130)));
        text.replace(60000, 8, QStringLiteral("findThis"));
        const WorkspaceContextCompression result = compressWorkspaceContext(text, QStringLiteral("findthis"));
        QVERIFY(
            result.text.contains(QStringLiteral("…[与「findthis」相关]…\n") + text.mid(60000 - 900, 3400) + kMarker));
    }

    void longTermsRunOutOfRoom()
    {
        QString text = plainText(200000);
        QStringList terms;
        for (int i = 0; i < 4; ++i) {
            // The heading repeats the whole term, so each passage costs over 12400 characters,
            // 9006 of them for the term.
            const QString term = QStringLiteral("term%1_").arg(i) + QString(9000, QChar(u'a' + i));
            text.replace(30000 + i * 40000, term.size(), term);
            terms << term;
        }
        const WorkspaceContextCompression result = compressWorkspaceContext(text, terms.join(u' '));
        // Two passages reach about 57900, and the third is cut off inside its heading at the
        // limit. The tail that should follow is lost, which the check on the last 200 characters
        // confirms.
        QCOMPARE(result.text.size(), workspace_context::kLimit);
        QCOMPARE(result.text.count(QStringLiteral("…[与「")), 3);
        QVERIFY(!result.text.endsWith(text.right(200)));
        QVERIFY(result.text.startsWith(text.left(33000) + kMarker));
    }

    void queryTerms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("blank") << "  \t " << QStringList{};
        // Chinese text is split into overlapping pairs. Of the ten pairs here, 帮我, 这个 and 页面 are
        // dropped as too common.
        QTest::newRow("stop bigrams skipped")
            << "帮我看看这个页面的按钮" << QStringList{"我看", "看看", "看这", "个页", "面的", "的按", "按钮"};
        QTest::newRow("identifiers first, repeats once")
            << "修复 handleClick 和 handleClick、my-var 与 _x1" << QStringList{"handleClick", "my-var", "_x1", "修复"};
        QTest::newRow("case kept apart") << "Foo foo FOO" << QStringList{"Foo", "foo", "FOO"};
        // An identifier needs three characters and cannot start with a digit, so "9abc" gives
        // "abc" while "ab", "a1" and "x-" give nothing.
        QTest::newRow("short words and leading digits") << "ab 9abc a1 x- y-z" << QStringList{"abc", "y-z"};
        // Pairs do not reach across blanks.
        QTest::newRow("single Chinese characters") << "改 一 下" << QStringList{};
        QTest::newRow("repeated pairs") << "按钮按钮" << QStringList{"按钮", "钮按"};
        // Fourteen characters make thirteen pairs, and the last one, 万亿, is dropped.
        QTest::newRow("twelve terms at most")
            << "一二三四五六七八九十百千万亿" << QStringList{"一二", "二三", "三四", "四五", "五六", "六七",
                                                             "七八", "八九", "九十", "十百", "百千", "千万"};
        QStringList fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen << QStringLiteral("word%1").arg(i);
        // Identifiers are not held to twelve: all fifteen stay. One pair is still added after
        // them, 个按, since 这个 is skipped, and then the list ends at sixteen.
        QTest::newRow("many identifiers and one pair")
            << fifteen.join(u' ') + QStringLiteral(" 这个按钮颜色") << fifteen + QStringList{"个按"};
    }
    void queryTerms()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, terms);
        QCOMPARE(workspace_context::queryTerms(query), terms);
    }
};

QTEST_GUILESS_MAIN(TestContextCompressor)
#include "tst_context_compressor.moc"
