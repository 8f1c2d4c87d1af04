// The artifact pane's view state: the caret's line and column, the output
// key rule with its status texts, and the page preview's states over a web
// view without an engine (shown, refused, engine unavailable, a change of
// the active tab).

#include "platform/haptics.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workbench/artifact_pane.h"
#include "support/fake_web_view_backend.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

WorkspaceItem page(const QString &name)
{
    WorkspaceItem item;
    item.id = QStringLiteral("local:/w/") + name;
    item.title = name;
    item.kind = WorkspaceKind::code;
    item.localPath = QStringLiteral("/w/") + name;
    item.content = QStringLiteral("<p>hi</p>\n");
    return item;
}

// A document laid out as the editor lays its own out: no wrapping.
void layOut(QTextDocument &document)
{
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    (void)document.size();
}

// The top of every line of a laid-out document, in order.
QList<qreal> lineTops(const QTextDocument &document)
{
    QList<qreal> tops;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            tops << block.layout()->position().y() + block.layout()->lineAt(i).y();
    return tops;
}

// `count` numbered lines, each ending in `lineBreak`.
QString numberedLines(int count, const QString &lineBreak)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("line %1").arg(i) + lineBreak;
    return text;
}

} // namespace

class TestArtifactPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Haptics::setInstance(&m_haptics); }
    void cleanup() { Haptics::setInstance(nullptr); }

    void cursor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("start") << "ab\ncd" << 0 << 1 << 1;
        QTest::newRow("behind ab, a break and cd") << "ab\ncd" << 5 << 2 << 3;
        QTest::newRow("right after the break") << "ab\n" << 3 << 2 << 1;
        QTest::newRow("outside the BMP counts 2") << QString::fromUtf8("a😀b") << 3 << 1 << 4;
        QTest::newRow("beyond the end") << "ab" << 9 << 1 << 3;
        QTest::newRow("last of three lines") << "ab\n\ncd\n" << 7 << 4 << 1;
        QTest::newRow("an empty line") << "ab\n\ncd" << 3 << 2 << 1;
    }
    // From the text and from the editor's document alike.
    void cursor()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, line);
        QFETCH(int, column);
        QCOMPARE(wbCursorAt(text, base), (WbCursor{line, column}));
        QTextDocument document;
        document.setPlainText(text);
        QCOMPARE(wbCursorIn(document, base), (WbCursor{line, column}));
    }

    // The editor's text goes in as one edit: every line one fixed row, no
    // undo step back to the old text; the same text again changes nothing.
    void loadTextFixesEveryLine()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("old"));
        QSignalSpy edits(&document, &QTextDocument::contentsChanged);
        QVERIFY(wbLoadText(document, QStringLiteral("a\nb\n\nc"), 22));
        QCOMPARE(edits.size(), 1);
        QCOMPARE(document.toPlainText(), QStringLiteral("a\nb\n\nc"));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
            QCOMPARE(block.blockFormat().lineHeight(), 22.0);
            QCOMPARE(block.blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
        }
        QVERIFY(!document.isUndoAvailable());
        QVERIFY(!wbLoadText(document, QStringLiteral("a\nb\n\nc"), 22));
        QCOMPARE(edits.size(), 1);
        // Typing stays undoable, and a new line keeps the row.
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\nd"));
        QCOMPARE(document.lastBlock().blockFormat().lineHeight(), 22.0);
        QCOMPARE(document.lastBlock().blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
        QVERIFY(document.isUndoAvailable());
        // Five lines, one row of 22 px each.
        layOut(document);
        const QList<qreal> tops = lineTops(document);
        QCOMPARE(tops.size(), 5);
        for (qsizetype i = 1; i < tops.size(); ++i)
            QCOMPARE(tops.at(i) - tops.at(i - 1), 22.0);
        QVERIFY(wbLoadText(document, QString(), 22));
        QCOMPARE(document.toPlainText(), QString());
    }

    // In a text field wider than its view (the editor is made wide so that
    // its width never changes while typing), a line in a right-to-left script
    // still starts at the left edge like every other line of code, and so
    // does one typed after it.
    void loadedLinesStartAtTheLeft()
    {
        QTextDocument document;
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        document.setTextWidth(4000);
        QVERIFY(wbLoadText(document, QStringLiteral("x = 1\n# \u05e9\u05dc\u05d5\u05dd"), 22));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n\u0645\u0631\u062d\u0628\u0627"));
        (void)document.size(); // lays the document out
        int lines = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (int i = 0; i < block.layout()->lineCount(); ++i, ++lines)
                QVERIFY2(block.layout()->lineAt(i).naturalTextRect().left() < 1, qPrintable(block.text()));
        QCOMPARE(lines, 3);
    }

    // A long text put into the editor, then edited: its plain text and
    // length are those of the text, the layout has one 22-px row for each
    // line, and the caret's line and column from the document are those
    // from the text at every position, laid out or not.
    void loadedTextKeepsLinesAndPositions_data()
    {
        QTest::addColumn<QString>("text");
        // Steps as in mirrorFollowsEveryEdit: "i<pos>:<text>", "d<pos>:<count>".
        QTest::addColumn<QStringList>("steps");
        const QString lines = numberedLines(100, QStringLiteral("\n"));
        QTest::newRow("loaded") << lines << QStringList{};
        QTest::newRow("no last break") << lines.chopped(1) << QStringList{};
        QTest::newRow("empty lines") << QString(90, u'\n') << QStringList{};
        QTest::newRow("windows breaks") << numberedLines(100, QStringLiteral("\r\n")) << QStringList{};
        QTest::newRow("mixed breaks") << QStringLiteral("a\r\nb\rc\nd\u2029e\n") + lines << QStringList{};
        QTest::newRow("a typed break") << lines << QStringList{"i300:\n", "i301:x"};
        QTest::newRow("breaks deleted") << lines << QStringList{"d250:1", "d255:200"};
        QTest::newRow("lines pasted") << lines << QStringList{"i400:" + numberedLines(40, QStringLiteral("\n"))};
        QTest::newRow("all deleted, typed anew")
            << lines << QStringList{"d0:" + QString::number(lines.size()), "i0:a\nb"};
    }
    void loadedTextKeepsLinesAndPositions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, steps);
        QTextDocument document;
        (void)document.documentLayout();
        QVERIFY(wbLoadText(document, text, 22));
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\u2029', u'\n');
        QCOMPARE(document.toPlainText(), plain);
        for (const QString &step : steps) {
            const int at = step.mid(1).section(u':', 0, 0).toInt();
            const QString arg = step.section(u':', 1);
            QTextCursor cursor(&document);
            cursor.setPosition(at);
            if (step.startsWith(u'i')) {
                cursor.insertText(arg);
                plain.insert(at, arg);
            } else {
                cursor.setPosition(at + arg.toInt(), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                plain.remove(at, arg.toInt());
            }
        }
        QCOMPARE(document.toPlainText(), plain);
        QCOMPARE(document.characterCount() - 1, plain.size());
        for (int base = 0; base <= plain.size(); ++base)
            QCOMPARE(wbCursorIn(document, base), wbCursorAt(plain, base));
        layOut(document);
        const QList<qreal> tops = lineTops(document);
        QCOMPARE(tops.size(), plain.count(u'\n') + 1);
        for (qsizetype i = 1; i < tops.size(); ++i)
            QCOMPARE(tops.at(i) - tops.at(i - 1), 22.0);
        for (int base = 0; base <= plain.size(); ++base)
            QCOMPARE(wbCursorIn(document, base), wbCursorAt(plain, base));
    }

    // The editor's text as the workbench gets it, kept edit by edit, is the
    // document's text after every kind of edit: typing, line breaks, a paste
    // over lines, deleting across lines, undo and redo, a no-break space, a
    // whole new text. A copy that follows the edits handed on (the whole
    // text when they are not known) is that text too.
    void mirrorFollowsEveryEdit_data()
    {
        QTest::addColumn<QString>("start");
        // Steps "i<pos>:<text>" insert, "d<pos>:<count>" delete, "u" undo,
        // "r" redo, "s:<text>" sets a new text.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("typing") << QStringLiteral("abc\ndef") << QStringList{"i1:x", "i2:y", "i9:z"};
        QTest::newRow("line breaks") << QStringLiteral("abc\ndef") << QStringList{"i3:\n", "i0:\n\n", "i9:\n"};
        QTest::newRow("paste over lines")
            << QStringLiteral("one\ntwo\nthree") << QStringList{"i4:a\nb\r\nc\rd", "i0:\u00a0x"};
        QTest::newRow("delete across lines") << QStringLiteral("one\ntwo\nthree") << QStringList{"d2:5", "d0:1"};
        QTest::newRow("undo and redo") << QStringLiteral("one\ntwo")
                                       << QStringList{"i3:\nmid", "d0:2", "u", "u", "r", "i0:z"};
        QTest::newRow("new text") << QStringLiteral("one") << QStringList{"i0:a", "s:x\ny", "i1:b"};
        QTest::newRow("empty document") << QString() << QStringList{"i0:a", "d0:1", "i0:\n"};
    }
    void mirrorFollowsEveryEdit()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QTextDocument document;
        // A document tells of its edits only once it has a layout (an
        // editor's always has).
        (void)document.documentLayout();
        QVERIFY(start.isEmpty() || wbLoadText(document, start, 22));
        WbPlainTextMirror mirror;
        mirror.follow(&document);
        QCOMPARE(mirror.text(), document.toPlainText());
        QString copy = mirror.text();
        mirror.synced();
        int followed = 0;
        for (const QString &step : steps) {
            const QString arg = step.section(u':', 1);
            const int at = step.mid(1).section(u':', 0, 0).toInt();
            QTextCursor cursor(&document);
            if (step.startsWith(u'i')) {
                cursor.setPosition(at);
                cursor.insertText(arg);
            } else if (step.startsWith(u'd')) {
                cursor.setPosition(at);
                cursor.setPosition(at + arg.toInt(), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else if (step == u"u") {
                document.undo();
            } else if (step == u"r") {
                document.redo();
            } else {
                document.setPlainText(arg);
            }
            if (const auto edits = mirror.takeEdits()) {
                for (const WbTextEdit &edit : *edits)
                    copy.replace(edit.position, edit.removed, edit.inserted);
                followed += 1;
            } else {
                copy = mirror.text();
                mirror.synced();
            }
            QCOMPARE(copy, document.toPlainText());
            QCOMPARE(mirror.length(), copy.size());
            QCOMPARE(mirror.text(), document.toPlainText());
        }
        // Plain typing is always followed edit by edit.
        if (QTest::currentDataTag() == QByteArrayLiteral("typing"))
            QCOMPARE(followed, steps.size());
    }

    // A text put in as a whole is the mirror's text at once when the
    // document keeps it as it is, and read from the document when it does
    // not (its carriage returns, separators and no-break spaces); edits
    // after it are followed either way.
    void mirrorTakesALoadedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain lines") << QStringLiteral("one\ntwo\n");
        QTest::newRow("empty") << QString();
        QTest::newRow("windows breaks") << QStringLiteral("one\r\ntwo\r\n");
        QTest::newRow("lone carriage return") << QStringLiteral("one\rtwo");
        QTest::newRow("no-break space") << QStringLiteral("a\u00a0b");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c");
    }
    void mirrorTakesALoadedText()
    {
        QFETCH(QString, text);
        QTextDocument document;
        (void)document.documentLayout();
        WbPlainTextMirror mirror;
        mirror.follow(&document);
        QCOMPARE(mirror.text(), QString());
        mirror.reset();
        wbReplaceText(document, text, 22);
        mirror.loaded(text);
        QCOMPARE(mirror.text(), document.toPlainText());
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("x\n"));
        QCOMPARE(mirror.text(), document.toPlainText());
    }

    // A selection dragged backwards reports where the drag began; a
    // negative selection changes nothing.
    void cursorFollowsTheSelectionBase()
    {
        ArtifactPaneModel model;
        model.updateCursor(QStringLiteral("ab\ncd"), 1, 5, 5);
        QCOMPARE(model.line(), 2);
        QCOMPARE(model.column(), 3);
        model.updateCursor(QStringLiteral("ab\ncd"), -1, 2, 0);
        QCOMPARE(model.line(), 2);
    }

    void output_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<int>("exit"); // -1: none
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tone");
        QTest::newRow("the install was started last") << "/w/a.py"
                                                      << "dep:/w" << QStringList{"dep:/w"} << -1 << "dep:/w"
                                                      << "运行中"
                                                      << "accent";
        QTest::newRow("the active file ran") << "/w/a.py"
                                             << "/w/a.py" << QStringList{} << 0 << "/w/a.py"
                                             << "退出码 0"
                                             << "success";
        QTest::newRow("the active file failed") << "/w/a.py"
                                                << "/w/a.py" << QStringList{} << 2 << "/w/a.py"
                                                << "退出码 2"
                                                << "muted";
        QTest::newRow("no file: the output added last") << ""
                                                        << "/w/a.py" << QStringList{"/w/b.py"} << 0 << "/w/b.py"
                                                        << "等待运行"
                                                        << "muted";
    }
    void output()
    {
        QFETCH(QString, active);
        QFETCH(QString, last);
        QFETCH(QStringList, running);
        QFETCH(int, exit);
        QFETCH(QString, key);
        QFETCH(QString, status);
        QFETCH(QString, tone);
        WbOutputInputs in;
        in.workspacePath = QStringLiteral("/w");
        in.dependencyKey = QStringLiteral("dep:/w");
        in.activePath = active;
        // First added: the install, then a.py, then b.py.
        in.order = {QStringLiteral("dep:/w"), QStringLiteral("/w/a.py"), QStringLiteral("/w/b.py")};
        for (const QString &k : in.order)
            in.outputs.insert(k, k + QStringLiteral(" out"));
        in.exitCodes.insert(QStringLiteral("/w/a.py"), exit < 0 ? std::nullopt : std::optional<int>(exit));
        in.running = QSet<QString>(running.cbegin(), running.cend());
        in.lastOutputKey = last;
        const WbOutputView view = wbOutputView(in);
        QCOMPARE(view.key.value_or(QString()), key);
        QCOMPARE(view.text, key + QStringLiteral(" out"));
        QCOMPARE(view.status, status);
        QCOMPARE(view.tone, tone);
        QCOMPARE(view.placeholder,
                 status == u"运行中" ? QStringLiteral("正在启动…")
                                     : QStringLiteral("运行代码后，stdout / stderr 会显示在这里。"));
    }

    void previewStates_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("failStart");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::newRow("shown") << true << false << "shown"
                               << "预览加载失败";
        QTest::newRow("refused") << false << false << "failed"
                                 << "需要授权本机预览";
#ifdef Q_OS_WIN
        QTest::newRow("engine unavailable") << true << true << "failed"
                                            << "WebView2 运行时不可用";
#else
        QTest::newRow("engine unavailable") << true << true << "failed"
                                            << "网页组件不可用";
#endif
    }
    void previewStates()
    {
        QFETCH(bool, served);
        QFETCH(bool, failStart);
        QFETCH(QString, body);
        QFETCH(QString, title);
        auto script = std::make_shared<FakeWebViewScript>();
        script->failStart = failStart;
        ArtifactPaneModel::setBackendFactory([script] { return std::make_unique<FakeWebViewBackend>(script); });
        AchengWorkbenchState state;
        ArtifactPaneModel model;
        model.setWorkbench(&state);
        int asked = 0;
        model.setPreviewer([&](WorkspaceItem) -> QCoro::Task<std::optional<QUrl>> {
            ++asked;
            if (!served)
                co_return std::nullopt;
            co_return QUrl(QStringLiteral("http://127.0.0.1:1/p/index.html"));
        });
        QList<QUrl> opened;
        model.setBrowserOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });

        state.openItem(page(QStringLiteral("index.html")));
        // The preview request of an opened page: preview mode at once, the
        // load after the next frame.
        QVERIFY(QTest::qWaitFor([&] { return model.previewMode(); }, 2000));
        QVERIFY(QTest::qWaitFor([&] { return asked == 1 && !model.loading(); }, 2000));
        QCOMPARE(model.previewBody(), body);
        if (body == u"failed")
            QCOMPARE(model.failureTitle(), title);
        if (failStart) {
            QVERIFY(model.errorText().contains(ArtifactPaneModel::engineUnavailableText()));
            // A retry fails the same way; the browser still opens it.
            model.loadPreview();
            QVERIFY(QTest::qWaitFor([&] { return asked == 2 && !model.loading(); }, 2000));
            QCOMPARE(model.failureTitle(), title);
            model.openPreviewInBrowser();
            QCOMPARE(opened.size(), 1);
        }
        if (served && !failStart)
            QCOMPARE(script->loads, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:1/p/index.html"))});

        // Another tab closes the preview; back again shows the editor.
        state.openItem(page(QStringLiteral("b.py")));
        QVERIFY(!model.previewMode());
        state.selectTab(0);
        QVERIFY(!model.previewMode());
        ArtifactPaneModel::setBackendFactory({});
    }

private:
    RecordingHaptics m_haptics;
};

QTEST_MAIN(TestArtifactPane)
#include "tst_artifact_pane.moc"
