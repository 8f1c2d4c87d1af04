// The chat screen's pure rules: the composer's Enter key, pasting over the
// selection, the maths clean-up of replies and the texts built from state.

#include "screens/ai/chat/chat_text.h"

#include <QTest>

using namespace bm;
using namespace bm::chat_text;

// Table tests for the chat screen's text functions, which take plain values and return a result,
// so no chat, server or clock is needed. A _data slot supplies the rows, and the slot of the same
// name runs once per row. Declaring KeyAction as a metatype lets it be stored in a test column and
// fetched again. The cases mainly pin down precedence and boundaries: which key condition wins,
// where a paste lands, and which maths command is replaced first.
Q_DECLARE_METATYPE(bm::chat_text::KeyAction)

class TestChatText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void composerKey_data()
    {
        QTest::addColumn<bool>("keyDown");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<KeyAction>("action");
        // Key and modifiers travel as int, so the flag values are converted in the rows.
        const int none = Qt::NoModifier;
        QTest::newRow("enter sends") << true << int(Qt::Key_Return) << none << false << false << KeyAction::ConsumeSend;
        // The keypad's Enter arrives with KeypadModifier set, so requiring no modifiers at all
        // would break it.
        QTest::newRow("keypad enter sends")
            << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false << KeyAction::ConsumeSend;
        QTest::newRow("ctrl+enter sends")
            << true << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false << KeyAction::ConsumeSend;
        QTest::newRow("alt+enter sends") << true << int(Qt::Key_Return) << int(Qt::AltModifier) << false << false
                                         << KeyAction::ConsumeSend;
        QTest::newRow("shift+enter breaks the line")
            << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false << KeyAction::Pass;
        // Shift has to be tested as one bit among the modifiers; comparing the whole value with
        // ShiftModifier would miss this combination.
        QTest::newRow("shift+keypad enter") << true << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier)
                                            << false << false << KeyAction::Pass;
        // While an input method is composing, Enter confirms the candidate, so the key must be
        // passed on and must not send half-typed text.
        QTest::newRow("composition confirms")
            << true << int(Qt::Key_Return) << none << true << false << KeyAction::Pass;
        // Consume differs from Pass: the key is swallowed without sending, so pressing Enter while
        // busy does not add a line break either.
        QTest::newRow("busy eats it") << true << int(Qt::Key_Return) << none << false << true << KeyAction::Consume;
        QTest::newRow("key up passes") << false << int(Qt::Key_Return) << none << false << false << KeyAction::Pass;
        QTest::newRow("other key") << true << int(Qt::Key_A) << none << false << false << KeyAction::Pass;
        QTest::newRow("space") << true << int(Qt::Key_Space) << none << false << false << KeyAction::Pass;
    }

    void composerKey()
    {
        QFETCH(bool, keyDown);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, composing);
        QFETCH(bool, busy);
        QFETCH(KeyAction, action);
        QCOMPARE(chat_text::composerKey(keyDown, key, modifiers, composing, busy), action);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        QTest::newRow("no caret: appended") << "abc" << -1 << -1 << "abcXY" << 5;
        // One negative end is enough to count as no caret; the valid start of 1 is then ignored
        // and the text appended.
        QTest::newRow("one end negative") << "abc" << 1 << -1 << "abcXY" << 5;
        QTest::newRow("caret inside") << "abc" << 1 << 1 << "aXYbc" << 3;
        // Characters 1 to 3 are replaced: a + XY + ef. The caret ends behind the pasted text, at 1
        // + 2 = 3.
        QTest::newRow("over a selection") << "abcdef" << 1 << 4 << "aXYef" << 3;
        // The ends may come in either order, so 4 and 1 must give the same result as 1 and 4.
        QTest::newRow("selection backwards") << "abcdef" << 4 << 1 << "aXYef" << 3;
        QTest::newRow("empty field") << "" << 0 << 0 << "XY" << 2;
        // Positions beyond the text are limited to its length: 9 becomes 2, and the caret lands at
        // 2 + 2 = 4.
        QTest::newRow("past the end") << "ab" << 9 << 9 << "abXY" << 4;
    }

    void paste()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        const PasteResult r = pasteOver(text, start, end, QStringLiteral("XY"));
        QCOMPARE(r.text, result);
        QCOMPARE(r.caret, caret);
    }

    void formatAiText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("symbols") << "$a \\times b \\div c \\cdot d$"
                                 << "a × b ÷ c · d";
        // The longer command has to be replaced first. If \le went before \leq, the first term
        // would come out as ≤q.
        QTest::newRow("leq before le") << "x \\leq y \\le z \\geq w \\ge v \\neq u"
                                       << "x ≤ y ≤ z ≥ w ≥ v ≠ u";
        QTest::newRow("arrows") << "a \\rightarrow b \\to c, \\infty, \\pm1"
                                << "a → b → c, ∞, ±1";
        // Commands are matched without looking at what follows, so \leqslant loses its \leq part
        // and keeps the rest as text.
        QTest::newRow("inside a longer command") << "\\timesx \\leqslant"
                                                 << "×x ≤slant";
        // Both parts always get brackets, even the single b, so a sum in the numerator keeps its
        // meaning on one line.
        QTest::newRow("fraction") << "\\frac{a+1}{b}"
                                  << "(a+1)/(b)";
        QTest::newRow("root") << "\\sqrt{x^2}"
                              << "√(x^2)";
        // The mark is a combining character placed after the content, once for the whole group: AB
        // gets a single one behind the B.
        QTest::newRow("overline") << "\\overline{AB} and \\bar{x}" << QStringLiteral("AB\u0305 and x\u0305");
        // Dollar signs are dropped, and an unknown command loses just its backslash, leaving its
        // name readable.
        QTest::newRow("dollars and stray backslashes") << "$$x$$ \\alpha"
                                                       << "x alpha";
        // Runs of line feeds shrink to two: the four after a become two, while the two after b
        // stay.
        QTest::newRow("line feeds collapse") << "a\n\n\n\nb\n\nc"
                                             << "a\n\nb\n\nc";
        QTest::newRow("trimmed") << "  \n hi \n\n"
                                 << "hi";
        QTest::newRow("unclosed fraction stays") << "\\frac{a}{b"
                                                 << "frac{a}{b"; // no pattern: only the backslash goes
    }

    void formatAiText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(chat_text::formatAiText(in), out);
    }

    void labels()
    {
        QCOMPARE(welcomeTitle(false), QStringLiteral("喵~ 我是阿澄，学习上的事交给我！"));
        QCOMPARE(welcomeTitle(true), QStringLiteral("嗨，我是阿澄。今天过得怎么样？"));
        QCOMPARE(welcomeSubtitle(true), QStringLiteral("随便聊聊，我记性好，你说过的我都记得。"));
        // Without a name the generic word takes its place; the flag alone chooses between the
        // correction and the PPT wording.
        QCOMPARE(attachmentLine(QString(), false), QStringLiteral("附件 · 发送后生成 PPT"));
        QCOMPARE(attachmentLine(QString(), true), QStringLiteral("附件 · 发送后 AI 批改"));
        QCOMPARE(attachmentLine(QStringLiteral("hw.jpg"), true), QStringLiteral("hw.jpg · 发送后 AI 批改"));
        // A companion session has a fixed label, so its stored title is ignored.
        QCOMPARE(sessionLabel(QStringLiteral("COMPANION"), QStringLiteral("whatever")),
                 QStringLiteral("阿澄 · 个人伙伴"));
        QCOMPARE(sessionLabel(QStringLiteral("CHAT"), QString()), QStringLiteral("新的对话"));
        QCOMPARE(sessionLabel(QStringLiteral("CHAT"), QStringLiteral("线代")), QStringLiteral("线代"));
    }

    void contextChip_data()
    {
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("label");
        QTest::newRow("both") << "demo"
                              << "x"
                              << "demo · a.py";
        // The file name is a.py in all rows, yet it is left out here because the content is empty:
        // a name without content is not shown.
        QTest::newRow("name only") << "demo"
                                   << ""
                                   << "demo";
        QTest::newRow("content only") << ""
                                      << "x"
                                      << "a.py";
        // With nothing to show, the chip falls back to a general label and is never blank.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "工作区上下文";
    }

    void contextChip()
    {
        QFETCH(QString, workspace);
        QFETCH(QString, content);
        QFETCH(QString, label);
        QCOMPARE(contextChipLabel(workspace, QStringLiteral("a.py"), content), label);
    }
};

// No widgets are created, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestChatText)
#include "tst_text.moc"
