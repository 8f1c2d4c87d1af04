/*
 * Turns markdown into a list of typed blocks that hold HTML or raw code. pieceRanges() cuts the
 * text at blank lines, renderPiece() runs md4c over one piece by itself, and md4c calls back into
 * an HtmlBuilder, which writes the HTML as blocks and spans open and close. render() and
 * renderHtml() do a whole text at once. MarkdownStream::update() serves a text that grows: it
 * keeps the blocks of finished pieces and renders again from where the first unfinished one
 * begins. This works only while a cut, once made, does not depend on text added later.
 */
#include "widgets/markdown_renderer.h"

#include <QRegularExpression>

#include <md4c.h>

namespace bm {

namespace {

// The flags of the chat's markdown: GitHub's tables, task lists and bare
// links; raw HTML is plain text; "~" runs are handled by the renderer
// (only a pair of double tildes strikes through).
constexpr unsigned kFlags = MD_FLAG_TABLES | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEAUTOLINKS | MD_FLAG_NOHTML;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Code text never takes part in the tilde rule.
QString escapedCode(const QString &text)
{
    QString out = text.toHtmlEscaped();
    // Comes after the escaping, which would otherwise escape this entity's own ampersand. With no
    // literal tilde left, strikePattern() finds nothing in code.
    out.replace(QLatin1Char('~'), QLatin1String("&#126;"));
    return out;
}

// Gives the character that an entity stands for. A name not listed comes back unchanged; text()
// then escapes it, so it shows as typed.
QString decodeEntity(const QString &entity)
{
    if (entity == u"&amp;")
        return QStringLiteral("&");
    if (entity == u"&lt;")
        return QStringLiteral("<");
    if (entity == u"&gt;")
        return QStringLiteral(">");
    if (entity == u"&quot;")
        return QStringLiteral("\"");
    if (entity == u"&apos;")
        return QStringLiteral("'");
    if (entity == u"&nbsp;")
        return QString(QChar(0x00A0));
    if (entity.startsWith(u"&#") && entity.endsWith(u';') && entity.size() > 3) {
        const bool hex = entity.at(2) == u'x' || entity.at(2) == u'X';
        // Cuts off the two or three leading characters and the semicolon. The decimal entity for
        // 65 is five characters long and gives mid(2, 2); the hexadecimal one for x41 is six long
        // and gives mid(3, 2), which is 41.
        const QString digits = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3));
        bool ok = false;
        const uint code = digits.size() <= 8 ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
        // Zero, surrogates and values past U+10FFFF are not let through, and more than eight
        // digits count as zero. These, like digits that do not parse, show the replacement
        // character.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar(0xFFFD));
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    return entity;
}

// Matches exactly two tildes on each side; the lookarounds turn down a third. The text between may
// hold no tilde and no less-than sign, so a match never runs across a tag: typed less-than signs
// are escaped by then. A pair around bold text therefore stays as typed. The pattern is compiled
// once.
const QRegularExpression &strikePattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?<!~)~~(?!~)([^<~]+?)(?<!~)~~(?!~)"));
    return pattern;
}

// Collects the blocks of one piece while md4c walks it. A block at depth 1 is a top-level one:
// entering it starts a fresh cur and out, leaving it appends cur to blocks, and what is nested
// writes into the same out. The handlers return 0 because any other value makes md4c stop. The
// style is held by reference and must outlive the builder.
class HtmlBuilder
{
public:
    explicit HtmlBuilder(const MarkdownStyle &style)
        : s(style)
    {
    }

    QList<MarkdownBlock> blocks;

    int enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        if (type == MD_BLOCK_DOC)
            return 0;
        ++depth;
        if (depth == 1) {
            cur = MarkdownBlock();
            out.clear();
            cur.kind = kindOf(type);
            if (type == MD_BLOCK_CODE) {
                const auto *d = static_cast<const MD_BLOCK_CODE_DETAIL *>(detail);
                // The name comes with a length instead of a terminator.
                cur.language = QString::fromUtf8(d->lang.text, int(d->lang.size)).trimmed();
                topCode = true;
                return 0;
            }
            if (type == MD_BLOCK_QUOTE) {
                // A top-level quote writes no tag, as its kind already says what it is. It is
                // still counted, so that the text inside gets the quote's style.
                ++quoteDepth;
                return 0;
            }
            if (type == MD_BLOCK_HR)
                return 0;
        }
        // Marks where this block's HTML begins, so that leaveBlock() can strike through within it.
        // The three kinds that return above at depth 1 push nothing, and leaveBlock() pops nothing
        // for them; the two lists of kinds must stay the same.
        leafStarts.append(out.size());
        switch (type) {
        case MD_BLOCK_QUOTE:
            ++quoteDepth;
            out += QStringLiteral("<blockquote style=\"margin-left:12px;\">");
            break;
        case MD_BLOCK_UL:
            out += QStringLiteral("<ul style=\"margin-top:0px;margin-bottom:8px;\">");
            break;
        case MD_BLOCK_OL: {
            const auto *d = static_cast<const MD_BLOCK_OL_DETAIL *>(detail);
            // Numbered items with blank lines between them fall into separate pieces and so into
            // separate lists; the start number keeps them counting on.
            out += QStringLiteral("<ol start=\"%1\" style=\"margin-top:0px;margin-bottom:8px;\">").arg(d->start);
            break;
        }
        case MD_BLOCK_LI: {
            const auto *d = static_cast<const MD_BLOCK_LI_DETAIL *>(detail);
            // md4c sends the text of a tight list without a paragraph around it, so the item has
            // to carry the text style itself.
            out += QStringLiteral("<li style=\"%1\">").arg(textStyle(15, quoteDepth > 0 ? 150 : 160));
            if (d->is_task)
                out += (d->task_mark == ' ') ? QStringLiteral("☐ ") : QStringLiteral("☑ ");
            break;
        }
        case MD_BLOCK_HR:
            out += QStringLiteral("<hr/>");
            break;
        case MD_BLOCK_H: {
            const auto *d = static_cast<const MD_BLOCK_H_DETAIL *>(detail);
            const unsigned level = d->level;
            // Levels 4 to 6 share the 15 px of level 3, but take the plain text colour and the 140
            // % line height.
            const int size = level == 1 ? 17 : level == 2 ? 20 : 15;
            const int height = level == 3 ? 150 : 140;
            const QString colour = level == 3 ? s.accent : s.text;
            out += QStringLiteral("<p style=\"margin-top:4px;margin-bottom:8px;font-size:%1px;font-weight:700;"
                                  "line-height:%2%;color:%3;\">")
                       .arg(size)
                       .arg(height)
                       .arg(colour);
            break;
        }
        case MD_BLOCK_CODE:
            inCodeBlock = true;
            out += QStringLiteral("<pre style=\"background-color:%1;font-family:%2;font-size:13px;color:%3;\">")
                       .arg(s.codeBackground, s.monoFamily, s.accent);
            break;
        case MD_BLOCK_P:
            // Inside a quote at any depth a paragraph is smaller, tighter and in the secondary
            // colour.
            out += QStringLiteral("<p style=\"margin-top:0px;margin-bottom:8px;%1\">")
                       .arg(quoteDepth > 0 ? textStyle(13, 150, true) : textStyle(15, 167));
            break;
        case MD_BLOCK_TABLE:
            out += QStringLiteral("<table border=\"0.8\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"%1\" "
                                  "style=\"border-collapse:collapse;border-style:solid;border-color:%2;\">")
                       .arg(s.tint, s.tableBorder);
            break;
        case MD_BLOCK_THEAD:
            out += QStringLiteral("<thead>");
            break;
        case MD_BLOCK_TBODY:
            out += QStringLiteral("<tbody>");
            break;
        case MD_BLOCK_TR:
            out += QStringLiteral("<tr>");
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD: {
            const auto *d = static_cast<const MD_BLOCK_TD_DETAIL *>(detail);
            const bool head = type == MD_BLOCK_TH;
            const QString align = d->align == MD_ALIGN_CENTER ? QStringLiteral(" align=\"center\"")
                : d->align == MD_ALIGN_RIGHT                  ? QStringLiteral(" align=\"right\"")
                                                              : QString();
            // The tint is the table's: a cell's own background would back
            // only its text inside the padding.
            out += QStringLiteral("<%1%2 style=\"padding:6px 8px;font-size:13px;%3color:%4;\">")
                       .arg(head ? QStringLiteral("th") : QStringLiteral("td"), align,
                            head ? QStringLiteral("font-weight:700;") : QStringLiteral("line-height:140%;"), s.text);
            break;
        }
        case MD_BLOCK_HTML:
        case MD_BLOCK_DOC:
            break;
        }
        return 0;
    }

    // Writes the closing tag and, for a top-level block, hands the finished block over. depth is
    // compared before it is lowered, because enterBlock() raised it before comparing.
    int leaveBlock(MD_BLOCKTYPE type)
    {
        if (type == MD_BLOCK_DOC)
            return 0;
        const bool top = depth == 1;
        --depth;
        if (top && (type == MD_BLOCK_CODE || type == MD_BLOCK_QUOTE || type == MD_BLOCK_HR)) {
            if (type == MD_BLOCK_CODE) {
                // Each line of code arrives with its line feed; the last one would show as an
                // empty line.
                if (cur.code.endsWith(QLatin1Char('\n')))
                    cur.code.chop(1);
                topCode = false;
            }
            if (type == MD_BLOCK_QUOTE) {
                --quoteDepth;
                cur.html = out;
            }
            blocks.append(cur);
            return 0;
        }
        const qsizetype start = leafStarts.isEmpty() ? 0 : leafStarts.takeLast();
        switch (type) {
        case MD_BLOCK_QUOTE:
            --quoteDepth;
            out += QStringLiteral("</blockquote>");
            break;
        case MD_BLOCK_UL:
            out += QStringLiteral("</ul>");
            break;
        case MD_BLOCK_OL:
            out += QStringLiteral("</ol>");
            break;
        case MD_BLOCK_LI:
            // The text of a tight item has no paragraph that would strike it, so it is done here.
            // In a loose item the paragraphs were struck as they closed, and this pass finds no
            // pair left.
            strike(start);
            out += QStringLiteral("</li>");
            break;
        case MD_BLOCK_H:
        case MD_BLOCK_P:
            strike(start);
            out += QStringLiteral("</p>");
            break;
        case MD_BLOCK_CODE:
            inCodeBlock = false;
            if (out.endsWith(QLatin1Char('\n')))
                out.chop(1);
            out += QStringLiteral("</pre>");
            break;
        case MD_BLOCK_TABLE:
            out += QStringLiteral("</table>");
            break;
        case MD_BLOCK_THEAD:
            out += QStringLiteral("</thead>");
            break;
        case MD_BLOCK_TBODY:
            out += QStringLiteral("</tbody>");
            break;
        case MD_BLOCK_TR:
            out += QStringLiteral("</tr>");
            break;
        case MD_BLOCK_TH:
            strike(start);
            out += QStringLiteral("</th>");
            break;
        case MD_BLOCK_TD:
            strike(start);
            out += QStringLiteral("</td>");
            break;
        case MD_BLOCK_HR:
        case MD_BLOCK_HTML:
        case MD_BLOCK_DOC:
            break;
        }
        if (top) {
            // out is complete only now, with the tags of everything nested in the block.
            cur.html = out;
            blocks.append(cur);
        }
        return 0;
    }

    int enterSpan(MD_SPANTYPE type)
    {
        switch (type) {
        case MD_SPAN_EM:
            out += QStringLiteral("<i>");
            break;
        case MD_SPAN_STRONG:
            out += QStringLiteral("<b>");
            break;
        case MD_SPAN_A:
            // A link is shown by the accent colour alone; its address is not written into the
            // HTML.
            out += QStringLiteral("<span style=\"color:%1;\">").arg(s.accent);
            break;
        case MD_SPAN_CODE:
            // The code is collected first, because its look depends on the whole of it:
            // inlineCode() checks for line feeds and for a file name.
            inCodeSpan = true;
            codeSpan.clear();
            break;
        case MD_SPAN_U:
            out += QStringLiteral("<u>");
            break;
        default: // images show their text; the rest is not enabled
            break;
        }
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type)
    {
        switch (type) {
        case MD_SPAN_EM:
            out += QStringLiteral("</i>");
            break;
        case MD_SPAN_STRONG:
            out += QStringLiteral("</b>");
            break;
        case MD_SPAN_A:
            out += QStringLiteral("</span>");
            break;
        case MD_SPAN_CODE:
            inCodeSpan = false;
            out += inlineCode(codeSpan);
            break;
        case MD_SPAN_U:
            out += QStringLiteral("</u>");
            break;
        default:
            break;
        }
        return 0;
    }

    // Takes one run of text; a paragraph can arrive in many. The two code cases come first, since
    // they store the run without escaping it.
    int text(MD_TEXTTYPE type, const MD_CHAR *data, MD_SIZE size)
    {
        const QString piece = QString::fromUtf8(data, qsizetype(size));
        if (topCode) {
            // Kept raw for whoever shows the block; renderHtml() escapes it when it writes HTML.
            cur.code += piece;
            return 0;
        }
        if (inCodeSpan) {
            // inlineCode() escapes the whole span later. Escaping here as well would make the
            // entities themselves visible.
            codeSpan += type == MD_TEXT_NULLCHAR ? QString(QChar(0xFFFD)) : piece;
            return 0;
        }
        switch (type) {
        case MD_TEXT_NULLCHAR:
            out += QChar(0xFFFD);
            break;
        case MD_TEXT_BR:
            out += QStringLiteral("<br/>");
            break;
        case MD_TEXT_SOFTBR:
            // A plain line end within a paragraph is only a space; a hard break arrives as
            // MD_TEXT_BR.
            out += QLatin1Char(' ');
            break;
        case MD_TEXT_ENTITY:
            // Decoded, then escaped again, so that an entity for a less-than sign shows that
            // character and does not open a tag.
            out += escaped(decodeEntity(piece));
            break;
        case MD_TEXT_CODE:
            out += inCodeBlock ? escapedCode(piece) : escaped(piece);
            break;
        default:
            out += escaped(piece);
            break;
        }
        return 0;
    }

private:
    // Names the kind stored in the block. renderHtml() compares with code, quote and rule, so
    // renaming one of these means changing both places.
    static QString kindOf(MD_BLOCKTYPE type)
    {
        switch (type) {
        case MD_BLOCK_CODE:
            return QStringLiteral("code");
        case MD_BLOCK_QUOTE:
            return QStringLiteral("quote");
        case MD_BLOCK_TABLE:
            return QStringLiteral("table");
        case MD_BLOCK_HR:
            return QStringLiteral("rule");
        default:
            return QStringLiteral("text");
        }
    }

    QString textStyle(int size, int lineHeight, bool secondary = false) const
    {
        return QStringLiteral("font-size:%1px;line-height:%2%;color:%3;")
            .arg(size)
            .arg(lineHeight)
            .arg(secondary ? s.secondary : s.text);
    }

    QString inlineCode(const QString &code) const
    {
        // Text over several lines is a code block of its own.
        if (code.contains(QLatin1Char('\n')))
            return QStringLiteral("<span style=\"font-family:%1;font-size:13px;\">%2</span>")
                .arg(s.monoFamily, escapedCode(code));
        // The glyph goes in front only if the style has one and the code looks like a file name,
        // as src/main.cpp does.
        QString icon;
        if (!s.fileGlyph.isEmpty() && MarkdownRenderer::pathLike(code))
            icon = QStringLiteral("<span style=\"font-family:'%1';font-size:12px;color:%2;\">%3</span>&nbsp;")
                       .arg(escaped(s.iconFamily), s.secondary, escaped(s.fileGlyph));
        // The five values go in with one arg() call. Chained calls would search the code just
        // inserted for place markers, and a typed %4 could be replaced. The hair spaces outside
        // set the chip off from the words around it; the non-breaking spaces inside widen its
        // background.
        return QStringLiteral("&#8202;<span style=\"background-color:%1;font-family:%2;font-size:13px;color:%3;\">"
                              "&nbsp;%4%5&nbsp;</span>&#8202;")
            .arg(s.chipFill, s.monoFamily, s.text, icon, escapedCode(code));
    }

    // Rewrites out from start to its end, turning pairs of double tildes into strikethrough; what
    // comes before start is left alone.
    void strike(qsizetype start)
    {
        if (start < 0 || start > out.size())
            return;
        QString tail = out.mid(start);
        // Most text has no tildes, and this plain search spares it the regular expression and the
        // copying back.
        if (!tail.contains(u"~~"))
            return;
        tail.replace(strikePattern(), QStringLiteral("<s>\\1</s>"));
        out.truncate(start);
        out += tail;
    }

    const MarkdownStyle &s;
    MarkdownBlock cur;
    QString out;
    // A stack of start offsets in out, the innermost open block last.
    QList<qsizetype> leafStarts;
    QString codeSpan;
    int depth = 0;
    // Counts open quotes, the top-level one included; above zero, text takes the quote's sizes.
    int quoteDepth = 0;
    // Set inside a top-level code block, whose text goes to cur.code. inCodeBlock is for nested
    // ones, whose text goes into out.
    bool topCode = false;
    bool inCodeBlock = false;
    bool inCodeSpan = false;
};

// Parses one piece by itself; nothing carries over from the pieces before it. One piece can give
// several blocks, as a heading directly followed by a paragraph does.
QList<MarkdownBlock> renderPiece(const QString &markdown, const MarkdownStyle &style)
{
    HtmlBuilder builder(style);
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = kFlags;
    // md4c is a C library and takes plain function pointers, which only lambdas without captures
    // convert to. The builder therefore travels as the user pointer given to md_parse().
    parser.enter_block = [](MD_BLOCKTYPE t, void *d, void *u) {
        return static_cast<HtmlBuilder *>(u)->enterBlock(t, d);
    };
    parser.leave_block = [](MD_BLOCKTYPE t, void *, void *u) { return static_cast<HtmlBuilder *>(u)->leaveBlock(t); };
    parser.enter_span = [](MD_SPANTYPE t, void *, void *u) { return static_cast<HtmlBuilder *>(u)->enterSpan(t); };
    parser.leave_span = [](MD_SPANTYPE t, void *, void *u) { return static_cast<HtmlBuilder *>(u)->leaveSpan(t); };
    parser.text = [](MD_TEXTTYPE t, const MD_CHAR *text, MD_SIZE size, void *u) {
        return static_cast<HtmlBuilder *>(u)->text(t, text, size);
    };
    // md4c reads this buffer throughout the parse, so it has to live until md_parse() returns. Its
    // sizes are in bytes of UTF-8, not in QChars.
    const QByteArray utf8 = markdown.toUtf8();
    // If the parse fails, the blocks built so far are dropped and the whole piece is shown as
    // escaped plain text.
    if (md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &builder) != 0)
        return {MarkdownBlock{QStringLiteral("text"), markdown.toHtmlEscaped(), {}, {}}};
    return builder.blocks;
}

// A fence opener or closer: up to three spaces, then three or more of one
// fence character. Gives the character and the run's length.
std::pair<QChar, int> fenceOf(QStringView line)
{
    // After three spaces the search stops, so a fourth one is met where the fence character should
    // be and the line is no fence.
    int i = 0;
    while (i < line.size() && i < 3 && line.at(i) == u' ')
        ++i;
    if (i >= line.size() || (line.at(i) != u'`' && line.at(i) != u'~'))
        return {QChar(), 0};
    const QChar c = line.at(i);
    int n = 0;
    while (i + n < line.size() && line.at(i + n) == c)
        ++n;
    return n >= 3 ? std::pair<QChar, int>{c, n} : std::pair<QChar, int>{QChar(), 0};
}

bool blank(QStringView line)
{
    return line.trimmed().isEmpty();
}

} // namespace

namespace {

// One piece of a text: [start, end), and where the first line of the piece
// after it begins (-1 when nothing follows it yet).
struct PieceRange {
    // The offsets count from the start of the text given to pieceRanges(). update() passes only
    // the rest of its text and adds m_resume to them.
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = -1;
};

// Groups lines into pieces. A blank line ends a piece unless a fence is open or the next line with
// text is indented, as the second paragraph of a list item is. The lines "a", blank and "b" give
// [0, 1) with next 3, then [3, 4) with next -1.
QList<PieceRange> pieceRanges(QStringView text)
{
    struct Line {
        qsizetype start;
        qsizetype end;
    };
    QList<Line> lines;
    for (qsizetype at = 0;;) {
        const qsizetype feed = text.indexOf(u'\n', at);
        if (feed < 0) {
            // What follows the last line feed is a line too, even an empty one, so there is at
            // least one line.
            lines.append({at, text.size()});
            break;
        }
        lines.append({at, feed});
        at = feed + 1;
    }
    const auto line = [&](qsizetype i) { return text.mid(lines.at(i).start, lines.at(i).end - lines.at(i).start); };

    QList<PieceRange> out;
    qsizetype first = -1; // the current piece's first line
    qsizetype last = -1;  // and its last
    QChar fenceChar;
    int fenceLength = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView current = line(i);
        // Nothing splits a piece inside a fence. The closer must use the opener's character, be at
        // least as long and stand alone on its line; a fence left open runs to the end of the
        // text.
        if (fenceLength > 0) {
            last = i;
            const auto [c, n] = fenceOf(current);
            if (c == fenceChar && n >= fenceLength && current.trimmed().size() == n)
                fenceLength = 0;
            continue;
        }
        if (blank(current)) {
            qsizetype next = i + 1;
            while (next < lines.size() && blank(line(next)))
                ++next;
            // This is also false when only blank lines are left. The piece then ends with next at
            // -1, since its follower is not known yet.
            const bool continues =
                next < lines.size() && !line(next).isEmpty() && (line(next).at(0) == u' ' || line(next).at(0) == u'\t');
            if (!continues && first >= 0) {
                out.append({lines.at(first).start, lines.at(last).end,
                            next < lines.size() ? lines.at(next).start : qsizetype(-1)});
                first = -1;
                // Goes to the last of the blank lines; the loop's own step then lands on the next
                // line with text.
                i = next - 1;
                continue;
            }
            // Blank lines within a piece are taken in; those before its first line are passed
            // over.
            if (first >= 0)
                last = i;
            continue;
        }
        const auto [c, n] = fenceOf(current);
        if (n > 0) {
            fenceChar = c;
            fenceLength = n;
        }
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        out.append({lines.at(first).start, lines.at(last).end, -1});
    return out;
}

} // namespace

QStringList MarkdownRenderer::pieces(const QString &markdown)
{
    QStringList out;
    for (const PieceRange &r : pieceRanges(markdown))
        out.append(markdown.mid(r.start, r.end - r.start));
    return out;
}

bool MarkdownRenderer::pathLike(const QString &text)
{
    // The whole text must match: word characters, dashes, dots and slashes, then a dot and an
    // ending of one to six ASCII letters or digits. src/main.cpp passes; main, or a text with a
    // space, does not. The Unicode option lets the name have letters of other scripts.
    static const QRegularExpression pattern(QStringLiteral("^[\\w\\-./\\\\]+\\.[A-Za-z0-9]{1,6}$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

QList<MarkdownBlock> MarkdownRenderer::render(const QString &markdown, const MarkdownStyle &style)
{
    QList<MarkdownBlock> blocks;
    // Uses the same cut and the same renderPiece() as update(), which keeps a text rendered at
    // once and a streamed one alike.
    for (const QString &piece : pieces(markdown))
        blocks += renderPiece(piece, style);
    return blocks;
}

// Renders from m_resume onwards and puts the result after the first m_keptBlocks blocks. For "a",
// a blank line and "b", the block of "a" is kept and m_resume becomes 3; when "b" grows to "bc",
// only "bc" is parsed. The returned reference is to the stream's own list, which the next call
// changes.
const QList<MarkdownBlock> &MarkdownStream::update(const QString &markdown, const MarkdownStyle &style)
{
    // The kept blocks hold only for the same style and the same first m_checked characters. Text
    // after those may change freely, because it is rendered again anyway.
    if (!(style == m_style) || !QStringView(markdown).startsWith(QStringView(m_source).left(m_checked))) {
        // m_blocks is not emptied here, so that the comparison below can still find blocks that
        // come out the same as before.
        m_style = style;
        m_source.clear();
        m_checked = 0;
        m_resume = 0;
        m_keptBlocks = 0;
    }
    m_source = markdown;
    const qsizetype base = m_keptBlocks;
    const QList<PieceRange> ranges = pieceRanges(QStringView(markdown).mid(m_resume));
    QList<MarkdownBlock> fresh;
    qsizetype finalBlocks = 0;
    qsizetype resume = m_resume;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const PieceRange &r = ranges.at(i);
        fresh += renderPiece(markdown.mid(m_resume + r.start, r.end - r.start), style);
        // A piece that another one follows is final: the blank line after
        // it and the start of the next line are already written.
        if (r.next >= 0 && i + 1 < ranges.size()) {
            // Counts blocks, not pieces. The last piece never gets here, so it is rendered again
            // at the next call.
            finalBlocks = fresh.size();
            resume = m_resume + r.next;
        }
    }
    // The blocks that stay as they were: the kept ones and the same ones
    // at the start of the rest.
    qsizetype same = 0;
    while (same < fresh.size() && base + same < m_blocks.size() && m_blocks.at(base + same) == fresh.at(same))
        ++same;
    m_unchanged = base + same;
    // This only shortens the list: the kept blocks were stored by the call that counted them, so
    // base is within its size.
    m_blocks.resize(base + same);
    for (qsizetype i = same; i < fresh.size(); ++i)
        m_blocks.append(fresh.at(i));
    if (resume > m_resume) {
        // Later text must repeat everything up to the first character of
        // the next piece that is not white space: it decided the cut.
        qsizetype first = resume;
        while (first < markdown.size() && markdown.at(first).isSpace() && markdown.at(first) != u'\n')
            ++first;
        m_checked = std::min(first + 1, markdown.size());
        m_resume = resume;
        m_keptBlocks = base + finalBlocks;
    }
    return m_blocks;
}

// Everything goes at once, the offsets too: one left over from the old text would point into the
// middle of the next.
void MarkdownStream::clear()
{
    *this = MarkdownStream();
}

// Joins the blocks into one HTML text and adds what they leave out: the tags of top-level code,
// quotes and rules, and the escaping of raw code. Other kinds bring their own tags.
QString MarkdownRenderer::renderHtml(const QString &markdown, const MarkdownStyle &style)
{
    QString html;
    for (const MarkdownBlock &b : render(markdown, style)) {
        if (b.kind == u"code")
            html += QStringLiteral("<pre>") + escapedCode(b.code) + QStringLiteral("</pre>");
        else if (b.kind == u"quote")
            html += QStringLiteral("<blockquote>") + b.html + QStringLiteral("</blockquote>");
        else if (b.kind == u"rule")
            html += QStringLiteral("<hr/>");
        else
            html += b.html;
        html += QLatin1Char('\n');
    }
    return html;
}

} // namespace bm

#include "moc_markdown_renderer.cpp"
