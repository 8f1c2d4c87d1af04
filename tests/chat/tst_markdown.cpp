// The reply renderer: rich text per block against golden files, the path
// test of inline code, the tilde rule, raw HTML shown as text, the cache
// that re-renders only the growing end of a streamed reply, and the stream
// (clean-up, blocks and the view's rows) that gives a whole render's blocks
// at every token while keeping the finished ones.

#include "screens/ai/chat/chat_text.h"
#include "screens/ai/chat/reply_block_model.h"
#include "support/golden_file.h"
#include "widgets/markdown_renderer.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;

namespace {

// Short, fixed values keep the golden files independent of the application's real icon font.
// chipIcon searches the HTML for the family name "Icons", so the two must change together.
MarkdownStyle testStyle()
{
    MarkdownStyle style;
    style.iconFamily = QStringLiteral("Icons");
    style.fileGlyph = QStringLiteral("F");
    return style;
}

// Writes each block as a "[kind]" line, with the language if there is one, followed by its body.
// The golden files hold exactly this layout, so changing it here means renewing all of them.
QString dump(const QList<MarkdownBlock> &blocks)
{
    QString out;
    for (const MarkdownBlock &b : blocks) {
        out += QStringLiteral("[%1]").arg(b.kind);
        if (!b.language.isEmpty())
            out += QStringLiteral(" lang=") + b.language;
        out += QLatin1Char('\n');
        // Code blocks are compared by their code field and the other kinds by their HTML.
        out += b.kind == u"code" ? b.code : b.html;
        out += QStringLiteral("\n");
    }
    return out;
}

} // namespace

class TestMarkdownRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void golden_data()
    {
        // The file column names the golden file: "lists" is compared with golden/md_lists.txt.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("headings") << "headings"
                                  << "# 一级\n\n## 二级\n\n### 三级\n\n正文 **粗** *斜*";
        QTest::newRow("nested lists") << "lists"
                                      << "- 一\n  - 一.一\n  - 一.二\n- 二\n\n1. a\n2. b\n   1. b1";
        QTest::newRow("table") << "table"
                               << "| 名称 | 数量 |\n|:---|---:|\n| 苹果 | 3 |\n| `a.py` | 4 |";
        QTest::newRow("quote") << "quote"
                               << "> 引用一行\n> 第二行 **重点**";
        QTest::newRow("code with language") << "code_lang"
                                            << "```python\nprint(\"<hi>\")\n```";
        QTest::newRow("code without language") << "code_plain"
                                               << "```\na ~~b~~ c\n```";
        QTest::newRow("inline chips") << "chips"
                                      << "打开 `index.html`，再看 `a b.txt` 和 `src/app/main.cpp`、`x`";
        QTest::newRow("links") << "links"
                               << "见 [文档](https://example.com/x) 和 https://example.com/y";
        // The tildes come in four forms: a pair around text, a single one between digits, one
        // after a word, and runs of three in the middle of a line.
        QTest::newRow("raw html and tildes") << "html_tildes"
                                             << "<script>alert(1)</script> <b>x</b>\n\n~~删掉~~ 1~3 喵~ ~~~三~~~";
    }

    void golden()
    {
        QFETCH(QString, file);
        QFETCH(QString, markdown);
        const QString actual = dump(MarkdownRenderer::render(markdown, testStyle()));
        const QString message =
            bm::test::goldenMismatch(actual, bm::test::areaPath(QStringLiteral("golden/md_%1.txt").arg(file)));
        // goldenMismatch returns an empty string when the text matches; otherwise its message
        // becomes the failure text.
        if (!message.isEmpty())
            QFAIL(qPrintable(message));
    }

    void pathLike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("path");
        QTest::newRow("file name") << "index.html" << true;
        QTest::newRow("relative path") << "src/app/main.cpp" << true;
        QTest::newRow("windows path") << "C:\\a\\b.py" << false; // the colon is not a path character
        QTest::newRow("backslashes") << "a\\b\\c.txt" << true;
        QTest::newRow("hyphen") << "my-file.v2.json" << true;
        // This row and the next fix the limit on the extension: six characters pass, seven don't.
        QTest::newRow("six-char extension") << "a.abcdef" << true;
        QTest::newRow("seven-char extension") << "a.abcdefg" << false;
        QTest::newRow("space") << "a b.txt" << false;
        QTest::newRow("no extension") << "Makefile" << false;
        QTest::newRow("ends in a dot") << "a." << false;
        QTest::newRow("chinese name") << "笔记.md" << true;
    }

    void pathLike()
    {
        QFETCH(QString, text);
        QFETCH(bool, path);
        QCOMPARE(MarkdownRenderer::pathLike(text), path);
    }

    void chipIcon()
    {
        // Both names end in an extension, but the space in "a b.txt" fails the path test, so that
        // chip has no icon while its text is still shown.
        const QString withIcon = MarkdownRenderer::renderHtml(QStringLiteral("`index.html`"), testStyle());
        const QString without = MarkdownRenderer::renderHtml(QStringLiteral("`a b.txt`"), testStyle());
        QVERIFY(withIcon.contains(u"font-family:'Icons'"));
        QVERIFY(!without.contains(u"font-family:'Icons'"));
        QVERIFY(without.contains(u"a b.txt"));
    }

    void everythingIsText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("mustNotContain");
        // The forbidden fragment begins with a raw "<", so a tag that appears as escaped text
        // still passes.
        QTest::newRow("script") << "<script>x</script>"
                                << "<script";
        QTest::newRow("image tag") << "<img src=x onerror=y>"
                                   << "<img";
        QTest::newRow("markdown image") << "![alt](http://e.x/p.png)"
                                        << "<img";
        // Here the word itself must be missing from the output: the link's target may not appear
        // even as plain text.
        QTest::newRow("link target") << "[a](javascript:alert(1))"
                                     << "javascript";
        QTest::newRow("html block") << "<div>\nhi\n</div>"
                                    << "<div";
        // An ordinary https link must not become a clickable anchor either.
        QTest::newRow("anchor") << "[t](https://e.x)"
                                << "href";
    }

    void everythingIsText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, mustNotContain);
        QVERIFY(!MarkdownRenderer::renderHtml(markdown, testStyle()).contains(mustNotContain));
    }

    void pieces()
    {
        // The blank line between pieces belongs to neither of them. The extra parentheses are
        // needed because the macro would otherwise split its arguments at the comma inside the
        // braces.
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("a\n\nb")), (QStringList{"a", "b"}));
        // Never inside a fence, never before an indented continuation.
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("```\nx\n\ny\n```\n\nz")),
                 (QStringList{"```\nx\n\ny\n```", "z"}));
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("- a\n\n  more\n\nb")), (QStringList{"- a\n\n  more", "b"}));
        // Blank lines alone give no pieces at all, not one empty piece.
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("\n\n\n")), QStringList());
    }

    // A reply streamed character by character ends as the whole render; the
    // same text again changes no block, and another theme renders afresh.
    void streamFollowsTheTextAndTheTheme()
    {
        const QString reply =
            QStringLiteral("# 标题\n\n第一段。\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```js\nlet x = 1;\n```\n\n最后");
        MarkdownStream stream;
        // Each call passes the whole text so far, not just the new character, so each text extends
        // the one before it.
        for (qsizetype n = 1; n <= reply.size(); ++n)
            stream.update(reply.left(n), testStyle());
        QCOMPARE(stream.blocks(), MarkdownRenderer::render(reply, testStyle()));
        stream.update(reply, testStyle());
        // unchangedBlocks counts the blocks the last update left alone. The same text and style
        // again must leave all of them.
        QCOMPARE(stream.unchangedBlocks(), stream.blocks().size());
        MarkdownStyle dark = testStyle();
        dark.text = QStringLiteral("#ffffffff");
        QCOMPARE(stream.update(reply, dark), MarkdownRenderer::render(reply, dark));
        // The heading was finished long ago, so finding the new colour in the first block shows
        // that blocks kept from the old style weren't reused.
        QVERIFY(stream.blocks().first().html.contains(u"#ffffffff"));
    }

    // Replies streamed in tokens of a few UTF-16 code units: at every step
    // the stream's clean-up and blocks equal a whole render of the text so
    // far, and the view's rows follow them.
    void streamEqualsWholeRender_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("fence opened and closed")
            << "先看代码：\n\n```python\ndef f(x):\n\n    return x * x\n```\n\n运行后输出 4。";
        // The "~~" line is too short to close a fence of three tildes, and the longer "~~~~" does
        // close it, so "b" is a block of its own.
        QTest::newRow("tilde fence, longer closer") << "~~~\na\n\n~~\n~~~~\n\nb";
        QTest::newRow("fence never closed") << "说明\n\n```js\nlet a = 1;\n\nlet b = 2;";
        QTest::newRow("growing table")
            << "| 方法 | 条件 |\n| --- | :---: |\n| 洛必达 | 0/0 型 |\n| 泰勒 | 可展开 |\n\n表后一段。";
        QTest::newRow("lists with continuation")
            << "- 单调有界\n- 夹逼准则\n  - 两边同极限\n\n  续写的一段\n\n1. 一\n2. 二\n\n结束";
        QTest::newRow("quote and rule") << "> 引用一行\n> 第二行\n\n---\n\n正文";
        QTest::newRow("chinese paragraphs")
            << "第一段，学习上的事交给我。\n\n第二段：**重点**是夹逼。\n\n第三段 `index.html`。";
        // Each emoji takes two UTF-16 code units, so with tokens of one unit some prefixes end in
        // the middle of a character.
        QTest::newRow("emoji split between tokens") << "😀 开始\n\n第二段 😺😺\n\n- 𝔸 列表\n\n完";
        QTest::newRow("maths across lines") << "设 $\\frac{a\n+1}{b}$ 与 \\sqrt{x\n\ny}\n\n再看 "
                                               "\\overline{\\frac{a}}{b}\n\n\\bar{AB\n\n} 完\n\n$x$ \\times y";
        // The second group of a fraction may arrive on a later line, or after a blank one, so text
        // that looked complete can still change when it does.
        QTest::newRow("fraction groups across lines") << "\\frac{1}\n{2}\n\n\\frac{1}{\n\n2}\n\n结尾";
        // The first brace never closes and is plain prose, while the one after \sqrt closes only
        // several lines later. At first the stream can't tell which kind it has.
        QTest::newRow("open brace in prose") << "集合 {1, 2\n\n下一段\n\n\\sqrt{2\n\n再一段\n\n}";
        QTest::newRow("blank runs and dollars") << "\n\n  开头\n\n\n\n\n中间\n$\n\n\\\n\n末尾  \n\n";
        QTest::newRow("indented code after a blank") << "段落\n\n    缩进代码\n\n  继续\n\n尾";
    }

    void streamEqualsWholeRender()
    {
        QFETCH(QString, reply);
        // One unit at a time visits each prefix. Steps of three and seven make markers such as a
        // fence or a blank line arrive whole, or together with the text after them. Each size
        // starts with new objects, so nothing is kept from the previous run.
        for (const int token : {1, 3, 7}) {
            chat_text::AiTextStream clean;
            MarkdownStream stream;
            ReplyBlockModel model;
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Starts with the empty text and runs past the end so that the full reply is always
            // reached. For 10 units and a token of 3, n is 0, 3, 6, 9 and 12, and left(12) gives
            // all 10.
            for (qsizetype n = 0; n < reply.size() + token; n += token) {
                const QString raw = reply.left(n);
                const QString whole = chat_text::formatAiText(raw);
                QCOMPARE(clean.format(raw), whole);
                const QList<MarkdownBlock> expected = MarkdownRenderer::render(whole, testStyle());
                QCOMPARE(stream.update(whole, testStyle()), expected);
                // The model takes the raw reply and does its own clean-up, whereas MarkdownStream
                // is given text that is already cleaned.
                model.setText(raw);
                // The model was given no style, so its blocks are compared with a render in the
                // default one. The row count can still use expected, because the style changes the
                // HTML but not the number of blocks.
                QCOMPARE(model.blocks(), MarkdownRenderer::render(whole, MarkdownStyle()));
                QCOMPARE(model.rowCount(), int(expected.size()));
            }
        }
    }

    // The stream keeps what can no longer change: after a long reply only
    // its last line is cleaned again and only its last piece rendered, and
    // the rows above the growing block are never touched.
    void streamKeepsTheFinishedBlocks()
    {
        QString reply;
        // Each section ends with a blank line, so its table is finished before the next heading,
        // and the closing sentence becomes a separate last block.
        for (int i = 1; i <= 40; ++i)
            reply += QStringLiteral("## 第 %1 节\n\n$x \\to 0$ 时，**重点**。\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n")
                         .arg(i);
        reply += QStringLiteral("最后一段还在写");
        chat_text::AiTextStream clean;
        MarkdownStream stream;
        for (qsizetype n = 1; n <= reply.size(); ++n)
            stream.update(clean.format(reply.left(n)), testStyle());
        // The last line has seven code units, so at least everything before it must be kept. It
        // may still change and is the part that is cleaned again.
        QVERIFY(clean.keptLength() >= reply.size() - qsizetype(QStringLiteral("最后一段还在写").size()));
        QCOMPARE(stream.keptBlocks(), stream.blocks().size() - 1);

        ReplyBlockModel model;
        model.setText(reply);
        // The spies are attached after the first setText, so the rows inserted for the long reply
        // aren't counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setText(reply + QStringLiteral("，接着写"));
        QCOMPARE(changed.size(), 1);
        // Argument 0 of dataChanged is the top left index. Since it is already the last row, no
        // row above it was reported as changed.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), model.rowCount() - 1);
        QCOMPARE(inserted.size(), 0);
        // This text doesn't continue the previous one: "，接着写" is replaced by "。" and a new
        // paragraph. The finished rows are still kept, so only one row is inserted.
        model.setText(reply + QStringLiteral("。\n\n新的一段"));
        QCOMPARE(inserted.size(), 1);
        // Argument 1 of rowsInserted is the first new row, which must be the last row of the
        // model.
        QCOMPARE(inserted.first().at(1).toInt(), model.rowCount() - 1);
        QCOMPARE(model.blocks(), MarkdownRenderer::render(chat_text::formatAiText(model.text()), MarkdownStyle()));
        // Another text starts afresh.
        model.setText(QStringLiteral("# 新"));
        // The many rows of the long reply must all give way to the single heading.
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.data(model.index(0), ReplyBlockModel::HtmlRole).toString().contains(u"新"));
    }
};

// Item models and HTML strings need only Qt Core, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestMarkdownRenderer)
#include "tst_markdown.moc"
