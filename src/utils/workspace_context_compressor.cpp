/*
 * Shrinks a text to a prompt limit in two stages. Cleaning runs first, each pass working on the
 * result of the one before. Only when the cleaned text is still too long are terms drawn from the
 * query and searched for in it; the head, passages around the hits and the tail are then joined
 * with omission markers. Hits are found in a lower-cased copy but cut from the cleaned text, so
 * both must have the same length. Lengths and positions count UTF-16 code units.
 */
#include "utils/workspace_context_compressor.h"

#include <QSet>

namespace bm {

namespace workspace_context {

namespace {

constexpr qsizetype kMinDataUrlRun = 300;
constexpr QStringView kDataUrlReplacement = u"data:[omitted]";

// A line feed is not a blank here, so scans that skip blanks stay within their line.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDataUrlChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=' || u == ';' || u == ',' || u == ':' || u == '.' || u == '_' || u == '-';
}

bool isIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// A hyphen continues a word but cannot begin one: "data-id" is a single term.
bool isIdentifierChar(QChar c)
{
    return isIdentifierStart(c) || (c.unicode() >= '0' && c.unicode() <= '9') || c == u'-';
}

// Characters in this range take one code unit each, so a pair cut by queryTerms is exactly two
// units long.
bool isHan(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// A text rebuilt from a source with some spans, in order, replaced.
class Splice
{
public:
    explicit Splice(const QString &source)
        : m_source(source)
    {
    }
    // Replaces source[from, to) by `with`; spans come in order, not overlapping.
    void replace(qsizetype from, qsizetype to, QStringView with = {})
    {
        // m_copied is the source position up to which everything is settled; the untouched text
        // between it and the new span is copied first.
        m_out += QStringView(m_source).mid(m_copied, from - m_copied);
        m_out += with;
        m_copied = to;
        m_changed = true;
    }
    QString finish()
    {
        // With nothing replaced, the source is returned as a shared copy and no characters are
        // moved.
        if (!m_changed)
            return m_source;
        m_out += QStringView(m_source).mid(m_copied);
        return m_out;
    }

private:
    // Only a reference is held, so the source must outlive the splice.
    const QString &m_source;
    QString m_out;
    qsizetype m_copied = 0;
    bool m_changed = false;
};

// Removes every "<!--" … "-->" (shortest span).
QString removeHtmlComments(const QString &text)
{
    Splice splice(text);
    qsizetype pos = 0;
    for (;;) {
        // The search for the end begins after the four opening characters, so the dashes of
        // "<!-->" do not close their own comment.
        const qsizetype open = text.indexOf(u"<!--", pos);
        if (open < 0)
            break;
        // Without a closing "-->" after it, no later comment closes either.
        const qsizetype close = text.indexOf(u"-->", open + 4);
        if (close < 0)
            break;
        pos = close + 3;
        splice.replace(open, pos);
    }
    return splice.finish();
}

// Removes every "/* … */" that begins a line (after blanks only), with the
// blanks before it; the line break before it and any text after it stay.
QString removeLeadingBlockComments(const QString &text)
{
    Splice splice(text);
    qsizetype lineStart = 0;
    for (;;) {
        qsizetype k = lineStart;
        while (k < text.size() && isBlank(text.at(k)))
            ++k;
        // After a removed comment the search for the next line begins behind its end, so lines
        // inside it are not taken for line starts. A second comment on the closing line stays,
        // since it does not begin a line.
        qsizetype next = lineStart;
        if (k + 1 < text.size() && text.at(k) == u'/' && text.at(k + 1) == u'*') {
            const qsizetype close = text.indexOf(u"*/", k + 2);
            // An unclosed comment ends the scan and the rest of the text is kept.
            if (close < 0)
                break;
            next = close + 2;
            splice.replace(lineStart, next);
        }
        const qsizetype newline = text.indexOf(u'\n', next);
        if (newline < 0)
            break;
        lineStart = newline + 1;
    }
    return splice.finish();
}

// Replaces "data:" followed by 300 or more URL characters.
QString replaceLongDataUrls(const QString &text)
{
    Splice splice(text);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(u"data:", pos);
        if (at < 0)
            break;
        qsizetype end = at + 5;
        while (end < text.size() && isDataUrlChar(text.at(end)))
            ++end;
        if (end - (at + 5) >= kMinDataUrlRun)
            splice.replace(at, end, kDataUrlReplacement);
        // A "data:" inside this run has a shorter run after it.
        pos = end;
    }
    return splice.finish();
}

QString dropBlankLines(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool first = true;
    // Line breaks are written only between kept lines, so the result has none at either end:
    // "a\n\n  b \n" becomes "a\n  b", with the indentation preserved.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        while (!line.isEmpty() && isBlank(line.back()))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (!first)
            out += u'\n';
        out += line;
        first = false;
    }
    return out;
}

// Lower-cases one code unit at a time so that positions stay those of the
// original text (a full case mapping can change the length, e.g. "İ").
QString lowerKeepingLength(QStringView text)
{
    QString lower(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(lower.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            *out++ = (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
        else
            *out++ = c.toLower().unicode();
    }
    return lower;
}

// The first position at or after `from` where `needle` occurs in `text`.
// Jumps between occurrences of the needle's first character, which the
// library finds with vector instructions.
qsizetype find(QStringView text, QStringView needle, qsizetype from)
{
    // The needle must not be empty; queryTerms yields terms of at least two characters. A needle
    // longer than the text makes `last` negative and the loop is skipped.
    const QChar first = needle.front();
    const qsizetype last = text.size() - needle.size();
    while (from <= last) {
        const qsizetype at = text.indexOf(first, from);
        if (at < 0 || at > last)
            return -1;
        if (text.mid(at, needle.size()) == needle)
            return at;
        from = at + 1;
    }
    return -1;
}

// A window of the text, end exclusive, and the term that led to it. Windows may overlap; only
// identical ones are dropped.
struct Passage {
    qsizetype start;
    qsizetype end;
    QString term;
};

QList<Passage> findPassages(const QString &text, const QStringList &terms)
{
    QList<Passage> passages;
    if (terms.isEmpty())
        return passages;
    const QString lower = lowerKeepingLength(text);
    for (const QString &term : terms) {
        if (passages.size() >= kMaxPassages)
            break;
        const QString needle = lowerKeepingLength(term);
        qsizetype from = 0;
        for (int hits = 0; hits < kHitsPerTerm && passages.size() < kMaxPassages; ++hits) {
            const qsizetype at = find(lower, needle, from);
            if (at < 0)
                break;
            // A hit at 5000 gives the window 4100 to 7500; near either end of the text the window
            // is cut short.
            const qsizetype start = std::max<qsizetype>(0, at - kBeforeHit);
            const qsizetype end = std::min<qsizetype>(text.size(), at + kAfterHit);
            // Different terms can hit the same place: "Load" and "load" are separate terms but
            // share one lower-cased needle, so the second finds the same windows. Such a repeat
            // still uses up one of the term's hits.
            const bool seen = std::any_of(passages.cbegin(), passages.cend(),
                                          [&](const Passage &p) { return p.start == start && p.end == end; });
            if (!seen)
                passages.append({start, end, term});
            from = at + needle.size();
        }
    }
    return passages;
}

// Expects a text longer than kLimit. Passages appear in the order of the terms, not of the text,
// and may repeat parts of the head.
QString slice(const QString &text, const QStringList &terms)
{
    const QStringView marker(kMarker);
    const QStringView tail = QStringView(text).right(kTail);
    QString result = text.left(kHead);
    result.reserve(kLimit);

    const QList<Passage> passages = findPassages(text, terms);
    if (passages.isEmpty()) {
        result += marker;
    } else {
        for (const Passage &p : passages) {
            // The marker is subtracted beforehand, so marker and passage together end at the limit
            // at most. Four full passages with two-character terms bring the result to 46,724
            // units, and marker and tail to 57,543; only very long terms, quoted whole in their
            // headings, make the room run short.
            const qsizetype room = kLimit - marker.size() - result.size();
            if (room <= 300)
                break;
            QString passage = QStringLiteral("…[与「") + p.term + QStringLiteral("」相关]…\n");
            passage += QStringView(text).mid(p.start, p.end - p.start);
            result += marker;
            result += QStringView(passage).left(room);
        }
    }

    const qsizetype room = kLimit - result.size();
    if (room > 219) {
        // At least 201 units remain for the tail after the 19-unit marker. When it must be
        // shortened, the part nearest the end of the text survives.
        result += marker;
        result += tail.right(std::min(tail.size(), room - marker.size()));
    }
    if (result.size() > kLimit) {
        result.truncate(kLimit - marker.size());
        result += marker;
    }
    return result;
}

} // namespace

QString clean(const QString &text)
{
    QString cleaned = text;
    // Must come first: a carriage return left at a line's end would keep dropBlankLines from
    // reaching the blanks before it.
    cleaned.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cleaned = removeHtmlComments(cleaned);
    cleaned = removeLeadingBlockComments(cleaned);
    cleaned = replaceLongDataUrls(cleaned);
    // Runs last because the removals above can leave empty lines behind.
    return dropBlankLines(cleaned);
}

QStringList queryTerms(const QString &query)
{
    QStringList terms;
    if (query.trimmed().isEmpty())
        return terms;
    QSet<QString> seen;

    const qsizetype n = query.size();
    for (qsizetype i = 0; i < n;) {
        // A digit cannot begin a word, so "2nd_run" yields "nd_run".
        if (!isIdentifierStart(query.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isIdentifierChar(query.at(end)))
            ++end;
        if (end - i >= 3) {
            const QString word = query.mid(i, end - i);
            if (!seen.contains(word)) {
                seen.insert(word);
                terms.append(word);
            }
        }
        i = end;
    }

    // Only the exact pair is left out; pairs that straddle a stop word remain, so "这个函数" still
    // gives "个函" and "函数".
    static const QSet<QString> stopBigrams = {
        QStringLiteral("这个"), QStringLiteral("当前"), QStringLiteral("文件"), QStringLiteral("页面"),
        QStringLiteral("帮我"), QStringLiteral("一下"), QStringLiteral("问题"), QStringLiteral("可以"),
        QStringLiteral("需要"), QStringLiteral("不要"), QStringLiteral("重新"), QStringLiteral("整理"),
        QStringLiteral("完整"), QStringLiteral("版本"), QStringLiteral("还是"), QStringLiteral("就是"),
        QStringLiteral("怎么"), QStringLiteral("什么"),
    };
    for (qsizetype i = 0; i < n;) {
        if (!isHan(query.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isHan(query.at(end)))
            ++end;
        // Chinese text has no spaces between words, so every overlapping pair of a run is tried:
        // "登录按钮" gives "登录", "录按" and "按钮". A single character gives none.
        for (qsizetype w = i; w + 2 <= end; ++w) {
            const QString pair = query.mid(w, 2);
            if (stopBigrams.contains(pair) || seen.contains(pair))
                continue;
            seen.insert(pair);
            terms.append(pair);
            if (terms.size() >= kMaxTerms)
                return terms;
        }
        i = end;
    }
    return terms;
}

} // namespace workspace_context

WorkspaceContextCompression compressWorkspaceContext(const QString &text, const QString &query)
{
    QString cleaned = workspace_context::clean(text);
    // Compared before `cleaned` is moved into the result.
    const bool changed = cleaned != text;
    // The limit applies to the cleaned text, so a longer source can still be sent without slicing;
    // exactly 60,000 units also stay whole.
    if (cleaned.size() <= workspace_context::kLimit)
        return {std::move(cleaned), text.size(), changed};
    return {workspace_context::slice(cleaned, workspace_context::queryTerms(query)), text.size(), true};
}

} // namespace bm
