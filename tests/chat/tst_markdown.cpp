// The reply renderer: rich text per block against golden files, the path
// test of inline code, the tilde rule, raw HTML shown as text, and the
// cache that re-renders only the growing end of a streamed reply.

#include "support/golden_file.h"
#include "widgets/markdown_renderer.h"

#include <QTest>

using namespace bm;

namespace {

MarkdownStyle testStyle()
{
    MarkdownStyle style;
    style.iconFamily = QStringLiteral("Icons");
    style.fileGlyph = QStringLiteral("F");
    return style;
}

QString dump(const QList<MarkdownBlock> &blocks)
{
    QString out;
    for (const MarkdownBlock &b : blocks) {
        out += QStringLiteral("[%1]").arg(b.kind);
        if (!b.language.isEmpty())
            out += QStringLiteral(" lang=") + b.language;
        out += QLatin1Char('\n');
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
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("headings") << "headings" << "# 一级\n\n## 二级\n\n### 三级\n\n正文 **粗** *斜*";
        QTest::newRow("nested lists") << "lists" << "- 一\n  - 一.一\n  - 一.二\n- 二\n\n1. a\n2. b\n   1. b1";
        QTest::newRow("table") << "table" << "| 名称 | 数量 |\n|:---|---:|\n| 苹果 | 3 |\n| `a.py` | 4 |";
        QTest::newRow("quote") << "quote" << "> 引用一行\n> 第二行 **重点**";
        QTest::newRow("code with language") << "code_lang" << "```python\nprint(\"<hi>\")\n```";
        QTest::newRow("code without language") << "code_plain" << "```\na ~~b~~ c\n```";
        QTest::newRow("inline chips") << "chips" << "打开 `index.html`，再看 `a b.txt` 和 `src/app/main.cpp`、`x`";
        QTest::newRow("links") << "links" << "见 [文档](https://example.com/x) 和 https://example.com/y";
        QTest::newRow("raw html and tildes")
            << "html_tildes" << "<script>alert(1)</script> <b>x</b>\n\n~~删掉~~ 1~3 喵~ ~~~三~~~";
    }

    void golden()
    {
        QFETCH(QString, file);
        QFETCH(QString, markdown);
        const QString actual = dump(MarkdownRenderer::render(markdown, testStyle()));
        const QString message =
            bm::test::goldenMismatch(actual, bm::test::areaPath(QStringLiteral("golden/md_%1.txt").arg(file)));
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
        QTest::newRow("script") << "<script>x</script>" << "<script";
        QTest::newRow("image tag") << "<img src=x onerror=y>" << "<img";
        QTest::newRow("markdown image") << "![alt](http://e.x/p.png)" << "<img";
        QTest::newRow("link target") << "[a](javascript:alert(1))" << "javascript";
        QTest::newRow("html block") << "<div>\nhi\n</div>" << "<div";
        QTest::newRow("anchor") << "[t](https://e.x)" << "href";
    }

    void everythingIsText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, mustNotContain);
        QVERIFY(!MarkdownRenderer::renderHtml(markdown, testStyle()).contains(mustNotContain));
    }

    void pieces()
    {
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("a\n\nb")), (QStringList{"a", "b"}));
        // Never inside a fence, never before an indented continuation.
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("```\nx\n\ny\n```\n\nz")),
                 (QStringList{"```\nx\n\ny\n```", "z"}));
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("- a\n\n  more\n\nb")), (QStringList{"- a\n\n  more", "b"}));
        QCOMPARE(MarkdownRenderer::pieces(QStringLiteral("\n\n\n")), QStringList());
    }

    void streamingRendersOnlyTheEnd()
    {
        const QString reply = QStringLiteral("# 标题\n\n第一段。\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```js\nlet x = 1;\n```\n\n最后");
        MarkdownRenderer renderer;
        QList<MarkdownBlock> last;
        for (qsizetype n = 1; n <= reply.size(); ++n)
            last = renderer.renderCached(reply.left(n), testStyle());
        QCOMPARE(last, MarkdownRenderer::render(reply, testStyle()));
        // Only finished pieces stay cached besides the growing ones.
        const int before = renderer.cachedPieces();
        renderer.renderCached(reply, testStyle());
        QCOMPARE(renderer.cachedPieces(), before);
        // Another theme renders afresh.
        MarkdownStyle dark = testStyle();
        dark.text = QStringLiteral("#ffffffff");
        QVERIFY(renderer.renderCached(reply, dark).first().html.contains(u"#ffffffff"));
    }
};

QTEST_GUILESS_MAIN(TestMarkdownRenderer)
#include "tst_markdown.moc"
