/*
 * Checks how code is taken out of chat replies and how a delivery summary is made from them. Fence
 * positions from findCodeFences are compared with those of a regular expression, which serves as
 * the reference. Further tests cover the extracted blocks, the rules a file name must meet to be
 * kept as a path, and the choice of chat messages. Summaries are held against a golden file,
 * except for the length cut, which is checked directly.
 */
#include "services/local_exec/code_extract.h"
#include "support/golden_file.h"

#include <QRegularExpression>
#include <QTest>

using namespace bm;

namespace {

// "ext|path|code", with "-" for a missing path.
QStringList describe(const QList<ExtractedCode> &blocks)
{
    QStringList out;
    // A block without a path is still a result, so the gap is written out and differs from a block
    // that was dropped.
    for (const ExtractedCode &b : blocks)
        out << b.ext + u'|' + b.path.value_or(QStringLiteral("-")) + u'|' + b.code;
    return out;
}

// A chat message as the chat keeps it.
struct Message {
    QString role;
    QString content;
    bool streaming = false;
};

// The fences as the pattern ```([A-Za-z0-9_+\-]*)([^\n]*)\n([\s\S]*?)``` finds them.
QList<detail::CodeFence> fencesByPattern(const QString &text)
{
    // The body is lazy and ends at the next three back-ticks, while the info part runs to the line
    // feed and may hold back-ticks itself. The language may be empty. Static, so the pattern is
    // compiled once.
    static const QRegularExpression fence(QStringLiteral("```([A-Za-z0-9_+\\-]*)([^\\n]*)\\n([\\s\\S]*?)```"));
    QList<detail::CodeFence> out;
    auto it = fence.globalMatch(text);
    // The search goes on after the end of the last match, so closing back-ticks cannot open the
    // next fence.
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Offsets count UTF-16 units from the start of the whole text, not of the fence.
        out.append({m.capturedStart(0), m.capturedEnd(0), m.capturedStart(1), m.capturedLength(1), m.capturedStart(2),
                    m.capturedLength(2), m.capturedStart(3), m.capturedLength(3)});
    }
    return out;
}

bool sameFences(const QList<detail::CodeFence> &a, const QList<detail::CodeFence> &b)
{
    // Comparing the sizes first keeps b.at(i) in range.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto &x = a.at(i);
        const auto &y = b.at(i);
        if (x.start != y.start || x.end != y.end || x.langStart != y.langStart || x.langLength != y.langLength
            || x.infoStart != y.infoStart || x.infoLength != y.infoLength || x.bodyStart != y.bodyStart
            || x.bodyLength != y.bodyLength)
            return false;
    }
    return true;
}

} // namespace

class TestCodeExtract : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extractsBlocks_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("language word any case, file name")
            << "```Python main.py\nprint(1)\n```" << QStringList{".py|main.py|print(1)\n"};
        QTest::newRow("backslashes become slashes")
            << "```html src\\index.html\n<p>\n```" << QStringList{".html|src/index.html|<p>\n"};
        QTest::newRow("leading ./ dropped")
            << "```html ./index.html\n<p>\n```" << QStringList{".html|index.html|<p>\n"};
        // The language word sets the extension, here .js; a name that does not fit it loses the
        // path, not the block.
        QTest::newRow("name with the wrong extension keeps the block")
            << "```js main.py\nx()\n```" << QStringList{".js|-|x()\n"};
        // A text block is kept for this file name, in any case, while notes.txt below is skipped.
        QTest::newRow("requirements.txt as text")
            << "```text requirements.txt\nflask\n```" << QStringList{".txt|requirements.txt|flask\n"};
        QTest::newRow("requirements.txt any case")
            << "```TXT Requirements.TXT\nflask\n```" << QStringList{".txt|Requirements.TXT|flask\n"};
        QTest::newRow("other text file skipped") << "```text notes.txt\nhello\n```" << QStringList{};
        QTest::newRow("no language word skipped") << "```\nplain\n```" << QStringList{};
        QTest::newRow("unknown language skipped") << "```rust main.rs\nfn main(){}\n```" << QStringList{};
        QTest::newRow("blank body skipped") << "```python\n\n  \n```" << QStringList{};
        QTest::newRow("no info line") << "```css\na{}\n```" << QStringList{".css|-|a{}\n"};
        QTest::newRow("first word of the info line")
            << "```python  app/main.py  --run fast\nx=1\n```" << QStringList{".py|app/main.py|x=1\n"};
        QTest::newRow("fence in the middle of a line") << "see ```py\nx = 1\n``` done" << QStringList{".py|-|x = 1\n"};
        // The info line ends at the line feed, so the carriage return before it lands in the info
        // part and must be trimmed from the name. The second line end already belongs to the body
        // and is kept.
        QTest::newRow("body not trimmed, Windows line ends")
            << "```py main.py\r\n\r\n  x\r\n```" << QStringList{".py|main.py|\r\n  x\r\n"};
        QTest::newRow("body closed without a line break") << "```json\n{}```" << QStringList{".json|-|{}"};
        QTest::newRow("two blocks in order")
            << "a\n```node server.js\nlisten()\n```\nb\n```bat run.bat\n@echo off\n```\n"
            << QStringList{".js|server.js|listen()\n", ".bat|run.bat|@echo off\n"};
        QTest::newRow("unclosed fence") << "```py main.py\nx = 1\n" << QStringList{};
        QTest::newRow("refused name gives no path") << "```py ../evil.py\nx\n```" << QStringList{".py|-|x\n"};
        // The first three back-ticks open the fence. The fourth is no language character, so the
        // language is empty, py falls into the info part, and the block is skipped.
        QTest::newRow("four back-ticks open a block without language") << "````py\nx\n```" << QStringList{};
        // Six back-ticks in a row close one block and open the next. Some words share an
        // extension: powershell and ps1 both give .ps1, while htm keeps .htm.
        QTest::newRow("language table")
            << "```htm "
               "a.htm\n1\n``````javascript\n2\n``````cmd\n3\n``````batch\n4\n``````powershell\n5\n``````ps1\n6\n```"
            << QStringList{".htm|a.htm|1\n", ".js|-|2\n", ".cmd|-|3\n", ".bat|-|4\n", ".ps1|-|5\n", ".ps1|-|6\n"};
    }
    void extractsBlocks()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(extractCodeBlocksFromContent(content)), expected);
    }

    void fencesMatchThePattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("plain") << "no code here";
        QTest::newRow("one") << "x```py a.py\nbody\n```y";
        // The inner back-ticks come before the line feed, so they belong to the info part and
        // close nothing; the body is code.
        QTest::newRow("back-ticks in the info line") << "```py ``` x\ncode```";
        // Gives two fences with empty bodies: the first spans 0 to 10, ending on three of the
        // second six back-ticks, and the second spans 10 to 17.
        QTest::newRow("many back-ticks") << "``````\n``````\n```";
        QTest::newRow("unclosed after a closed one") << "```a\n1```b\n```c\n2";
        QTest::newRow("no line break") << "```py print(1)```";
        QTest::newRow("adjacent") << "```a\n```\n```b\nx```";
        QTest::newRow("language chars") << "```c++-_9 z\n```";
        // The emoji takes two UTF-16 units, so the body has length 3 with its line feed; counting
        // code points would shift the offsets after it.
        QTest::newRow("CJK and surrogates") << "前```py 文件.py\n😀\n```后";
    }
    void fencesMatchThePattern()
    {
        QFETCH(QString, text);
        QVERIFY(sameFences(detail::findCodeFences(text), fencesByPattern(text)));
    }

    void normalizesPaths_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected"); // "" for refused
        QTest::newRow("backslashes") << "src\\index.html"
                                     << ".html"
                                     << "src/index.html";
        QTest::newRow("trimmed") << "  main.py  "
                                 << ".py"
                                 << "main.py";
        QTest::newRow("./ repeated") << "././a.py"
                                     << ".py"
                                     << "a.py";
        // Backslashes must be turned before a leading ./ is dropped, or this prefix would stay.
        QTest::newRow(".\\ turned first") << ".\\a.py"
                                          << ".py"
                                          << "a.py";
        QTest::newRow("extension any case") << "Main.PY"
                                            << ".py"
                                            << "Main.PY";
        // Device names carry a single digit: com1 is refused below, com10 is an ordinary name.
        QTest::newRow("com10 is no device") << "com10.py"
                                            << ".py"
                                            << "com10.py";
        QTest::newRow("console is no device") << "console.py"
                                              << ".py"
                                              << "console.py";
        QTest::newRow("colon after a folder") << "src/a:b.py"
                                              << ".py"
                                              << "src/a:b.py";
        // A colon after a single leading letter, as in C:x.py, names a drive and is refused. Here
        // it comes third and passes.
        QTest::newRow("colon inside a name") << "ab:c.py"
                                             << ".py"
                                             << "ab:c.py";
        // 237 + 3 for .py gives 240, the longest length accepted; 238 + 3 = 241 is refused below.
        QTest::newRow("240 characters") << QString(237, u'a') + ".py"
                                        << ".py" << QString(237, u'a') + ".py";
        QTest::newRow("con") << "con.py"
                             << ".py"
                             << "";
        QTest::newRow("CON upper case") << "CON.py"
                                        << ".py"
                                        << "";
        QTest::newRow("lpt1") << "lpt1.txt"
                              << ".txt"
                              << "";
        QTest::newRow("reserved part in a folder") << "nul/a.py"
                                                   << ".py"
                                                   << "";
        // What counts is the part before the first dot, aux, and not the name without its last
        // extension, aux.tar.
        QTest::newRow("reserved before the first dot") << "aux.tar.py"
                                                       << ".py"
                                                       << "";
        QTest::newRow("com1") << "src/COM1.py"
                              << ".py"
                              << "";
        QTest::newRow("device name before a colon") << "con:x.py"
                                                    << ".py"
                                                    << "";
        QTest::newRow("device name before blanks") << "prn .py"
                                                   << ".py"
                                                   << "";
        // Windows also takes superscript one as a device number, so this name is refused like
        // com1.
        QTest::newRow("superscript device digit") << QStringLiteral("com\u00b9.py") << ".py"
                                                  << "";
        QTest::newRow("parent folder") << "../x.py"
                                       << ".py"
                                       << "";
        // Only leading ./ parts are dropped; one further inside refuses the whole path.
        QTest::newRow("dot part") << "a/./b.py"
                                  << ".py"
                                  << "";
        QTest::newRow("empty part") << "a//b.py"
                                    << ".py"
                                    << "";
        QTest::newRow("drive relative") << "C:x.py"
                                        << ".py"
                                        << "";
        QTest::newRow("drive absolute") << "c:\\x.py"
                                        << ".py"
                                        << "";
        QTest::newRow("root") << "/x.py"
                              << ".py"
                              << "";
        // Dropping ./ leaves /x.py, so the root check has to look at the path after that step.
        QTest::newRow("./ then root") << ".//x.py"
                                      << ".py"
                                      << "";
        QTest::newRow("asterisk") << "a*b.py"
                                  << ".py"
                                  << "";
        QTest::newRow("question mark") << "a?.py"
                                       << ".py"
                                       << "";
        QTest::newRow("angle, quote, bar") << "a<b>|\".py"
                                           << ".py"
                                           << "";
        QTest::newRow("control character") << QStringLiteral("a\u0001.py") << ".py"
                                           << "";
        QTest::newRow("tab") << "a\tb.py"
                             << ".py"
                             << "";
        QTest::newRow("241 characters") << QString(238, u'a') + ".py"
                                        << ".py"
                                        << "";
        QTest::newRow("wrong extension") << "main.js"
                                         << ".py"
                                         << "";
        QTest::newRow("blank") << "   "
                               << ".py"
                               << "";
        // Trimming leaves ./ and dropping that leaves nothing, so emptiness must be checked after
        // both steps.
        QTest::newRow("nothing left after ./") << " ./ "
                                               << ".py"
                                               << "";
        QTest::newRow("trailing slash") << "a.py/"
                                        << ".py"
                                        << "";
    }
    void normalizesPaths()
    {
        QFETCH(QString, raw);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        // A refused name comes back as nullopt; value_or turns it into an empty string, which
        // compares equal to the expected one.
        QCOMPARE(normalizeCodeFilePath(raw, ext).value_or(QString()), expected);
    }

    void noNameGivesNoPath() { QCOMPARE(normalizeCodeFilePath(std::nullopt, QStringLiteral(".py")), std::nullopt); }

    void messagesSkipUserAndStreaming()
    {
        // Message is local to this test, so extractCodeBlocks has to accept a caller's own message
        // type.
        const QList<Message> chat = {
            {QStringLiteral("USER"), QStringLiteral("```py a.py\nuser\n```")},
            {QStringLiteral("agent"), QStringLiteral("```py b.py\nfirst\n```")},
            {QStringLiteral("user"), QStringLiteral("```py c.py\nuser\n```")},
            {QStringLiteral("assistant"), QStringLiteral("```py d.py\nstill coming\n```"), true},
            {QStringLiteral("User"), QStringLiteral("```py e.py\nlast\n```")},
        };
        // Results keep chat order. The agent and User blocks are expected, the USER and user ones
        // are not. The assistant block is left out although its fence is closed, because the
        // message is still streaming.
        QCOMPARE(describe(extractCodeBlocks(chat)), (QStringList{".py|b.py|first\n", ".py|e.py|last\n"}));
    }

    // Character-exact summaries of typical replies.
    void deliverySummaries()
    {
        const QList<std::pair<QString, QString>> replies = {
            {QStringLiteral("no code"), QStringLiteral("只是解释，没有代码。")},
            {QStringLiteral("page with conclusion"),
             QStringLiteral("好的，页面如下：\n```html index.html\n<html></html>\n```\n\n## "
                            "交付结论\n已完成打卡页面。\n\n## 其他\n不会出现。\n")},
            {QStringLiteral("script without names, test section, unclosed fence"),
             QStringLiteral("## 说明\n先看这里\n```python\nprint(1)\n```\n```js util.js\nx()\n```\n##   测试与验证  \n "
                            " 运行 python 即可  \n"
                            "## 交付结论\n\n```py\nnot closed\n")},
            {QStringLiteral("fences without a usable block"), QStringLiteral("```rust\nfn main(){}\n```")},
            {QStringLiteral("only \"## \" starts a level-two heading"),
             QStringLiteral("```css style.css\na{}\n```\n## 交付结论\n##交付结论\n内容\n### 交付结论\n更多\n")},
        };
        QString transcript;
        // One golden file holds the whole run, so names, order and the blank lines between replies
        // are part of the comparison; adding or renaming a reply changes the expected text.
        for (const auto &[name, reply] : replies)
            transcript +=
                QStringLiteral("### ") + name + u'\n' + workspaceDeliverySummary(reply) + QStringLiteral("\n\n");
        BM_COMPARE_GOLDEN(transcript, "golden/delivery_summaries.txt");
    }

    void longSectionIsCut()
    {
        // This character takes one UTF-16 unit, so the body is 1,300 units long, 100 over the cut.
        const QString body = QString(1300, QChar(0x6d4b));
        const QString summary =
            workspaceDeliverySummary(QStringLiteral("```py a.py\nx\n```\n## 交付结论\n") + body + u'\n');
        // The first 1,200 units stay and one ellipsis is added; the heading is not counted in.
        // Only the end is compared, which leaves the text before this section open.
        const QString expectedEnd = QStringLiteral("## 交付结论\n") + body.left(1200) + QChar(0x2026);
        QVERIFY(summary.endsWith(expectedEnd));
    }
};

// This main() and the one of the diff tests cannot be linked together, so the two files need
// separate programs.
QTEST_GUILESS_MAIN(TestCodeExtract)
#include "tst_code_extract.moc"
