#pragma once

// Markdown (GitHub's flavour, read by md4c) turned into the rich text that
// Qt Quick's text items draw, one top-level block at a time so that a view
// can give code blocks, quotes and tables their own boxes. Everything in the
// source is text: raw HTML is shown as written, links are coloured but lead
// nowhere, and images show their alternative text.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One top-level block of a rendered text. `kind` is "text" (paragraphs,
// headings, lists), "code" (a code block: `code` is its plain text,
// `language` its info word), "quote" (a block quote; `html` is its inside),
// "table" or "rule". Every kind but "code" and "rule" carries `html`.
struct MarkdownBlock {
    Q_GADGET
    QML_VALUE_TYPE(markdownBlock)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString html MEMBER html CONSTANT)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString language MEMBER language CONSTANT)

public:
    QString kind;
    QString html;
    QString code;
    QString language;

    bool operator==(const MarkdownBlock &) const = default;
};

// Colours and fonts of the rendered text, as "#AARRGGBB" names.
struct MarkdownStyle {
    QString text = QStringLiteral("#ff1d1d1f");
    QString secondary = QStringLiteral("#ff6e6e73");
    QString accent = QStringLiteral("#ff5666c4");
    QString codeBackground = QStringLiteral("#fff6f7f9");
    QString chipFill = QStringLiteral("#0d000000");
    QString tableBorder = QStringLiteral("#a6e5e5ea");
    QString tint = QStringLiteral("#0d5666c4");
    QString rule = QStringLiteral("#80e5e5ea");
    QString monoFamily = QStringLiteral("monospace");
    // The file icon before a path in inline code: a glyph of `iconFamily`.
    QString iconFamily;
    QString fileGlyph;

    bool operator==(const MarkdownStyle &) const = default;
};

class MarkdownRenderer
{
public:
    // The whole text, block by block.
    static QList<MarkdownBlock> render(const QString &markdown, const MarkdownStyle &style);
    // One rich-text document of the whole text (tests and the fuzz target).
    static QString renderHtml(const QString &markdown, const MarkdownStyle &style);

    // The source cut at blank lines that end a top-level construct (never
    // inside a fenced block, never before an indented continuation), so that
    // each piece renders on its own as it would inside the whole.
    static QStringList pieces(const QString &markdown);

    // True when an inline code text reads as a file path: word characters,
    // hyphens, dots and slashes, ending in a dot and 1 to 6 letters or digits.
    static bool pathLike(const QString &text);
};

// A text that grows at its end, a reply arriving token by token, rendered
// as MarkdownRenderer::render() renders it whole. The pieces that a later
// one follows can no longer change: they are kept with their blocks, and
// each update splits and renders only the text after them. A text that does
// not repeat the kept beginning, or another style, starts afresh.
class MarkdownStream
{
public:
    const QList<MarkdownBlock> &update(const QString &markdown, const MarkdownStyle &style);
    const QList<MarkdownBlock> &blocks() const { return m_blocks; }
    // How many blocks at the start the last update left as they were.
    qsizetype unchangedBlocks() const { return m_unchanged; }
    // How many blocks are kept as final.
    qsizetype keptBlocks() const { return m_keptBlocks; }
    void clear();

private:
    MarkdownStyle m_style;
    QString m_source;        // the last text
    qsizetype m_checked = 0; // how much of it the next text must repeat
    qsizetype m_resume = 0;  // where the pieces after the kept ones begin
    qsizetype m_keptBlocks = 0;
    qsizetype m_unchanged = 0;
    QList<MarkdownBlock> m_blocks;
};

} // namespace bm
