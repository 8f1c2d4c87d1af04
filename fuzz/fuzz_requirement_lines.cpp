// The requirements-file check of automatic installs: it never fails on any
// text, lists only non-empty trimmed lines, and a listed line is listed
// again when read alone (a listed line is never a plain package name). Its
// logical lines equal those of a second, literal transcription of pip's
// reader (str.splitlines, join_lines, ignore_comments), and what it passes
// to pip as package names are plain names that pip cannot take for options.
#include "services/local_exec/requirement_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

using Line = std::u16string;

bool pySpace(char16_t c)
{
    // str.isspace()
    static const std::u16string spaces = u"\t\n\v\f\r\x1c\x1d\x1e\x1f \x85\xa0\x1680\x2000\x2001\x2002\x2003\x2004"
                                         u"\x2005\x2006\x2007\x2008\x2009\x200a\x2028\x2029\x202f\x205f\x3000";
    return spaces.find(c) != std::u16string::npos;
}

// str.splitlines()
std::vector<Line> splitlines(const Line &s)
{
    static const std::u16string breaks = u"\n\r\v\f\x1c\x1d\x1e\x85\x2028\x2029";
    std::vector<Line> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size() && breaks.find(s[j]) == std::u16string::npos)
            ++j;
        out.push_back(s.substr(i, j - i));
        if (j < s.size() && s[j] == u'\r' && j + 1 < s.size() && s[j + 1] == u'\n')
            ++j;
        i = j + 1;
    }
    return out;
}

// COMMENT_RE = r"(^|\s+)#.*$"; the position where re.search finds it, or npos.
size_t commentStart(const Line &s)
{
    for (size_t p = 0; p < s.size(); ++p) {
        if (p == 0 && s[0] == u'#')
            return 0;
        size_t q = p;
        while (q < s.size() && pySpace(s[q]))
            ++q;
        if (q > p && q < s.size() && s[q] == u'#')
            return p;
    }
    return Line::npos;
}

bool commentMatchesAtStart(const Line &s)
{
    const size_t p = commentStart(s);
    return p == 0;
}

Line stripChars(const Line &s, bool (*drop)(char16_t))
{
    size_t b = 0, e = s.size();
    while (b < e && drop(s[b]))
        ++b;
    while (e > b && drop(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool isBackslash(char16_t c)
{
    return c == u'\\';
}

std::vector<Line> pipLogicalLines(const Line &content)
{
    // join_lines
    std::vector<Line> joined;
    std::vector<Line> newLine;
    for (Line line : splitlines(content)) {
        if (line.empty() || line.back() != u'\\' || commentMatchesAtStart(line)) {
            if (commentMatchesAtStart(line))
                line = u" " + line;
            if (!newLine.empty()) {
                newLine.push_back(line);
                Line all;
                for (const Line &part : newLine)
                    all += part;
                joined.push_back(all);
                newLine.clear();
            } else {
                joined.push_back(line);
            }
        } else {
            newLine.push_back(stripChars(line, isBackslash));
        }
    }
    if (!newLine.empty()) {
        Line all;
        for (const Line &part : newLine)
            all += part;
        joined.push_back(all);
    }
    // ignore_comments
    std::vector<Line> out;
    for (Line line : joined) {
        const size_t c = commentStart(line);
        if (c != Line::npos)
            line.resize(c);
        line = stripChars(line, pySpace);
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = bm::requirements::linesNeedingReview(text);
    for (const QString &line : lines) {
        check(!line.isEmpty() && line == line.trimmed(), "listed line not trimmed");
        check(!bm::requirements::isPlainRequirement(line), "a listed line reads as plain");
    }
    // Every line of the text that reads as a plain name alone (and holds no
    // other line break) is plain.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const bool breaks = std::any_of(line.begin(), line.end(),
                                        [](QChar c) { return bm::requirements::isPythonLineBreak(c.unicode()); });
        if (!breaks && !line.contains(QLatin1Char('#')) && !line.contains(QLatin1Char('\\'))
            && bm::requirements::isPlainRequirement(line))
            check(bm::requirements::linesNeedingReview(line).isEmpty(), "a plain line was listed");
    }

    // The same logical lines as pip's reader (after the mark pip drops).
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    const std::vector<Line> theirs = pipLogicalLines(body.toStdU16String());
    const QStringList ours = bm::requirements::logicalLines(text);
    check(ours.size() == qsizetype(theirs.size()), "not as many logical lines as pip reads");
    for (qsizetype i = 0; i < ours.size(); ++i)
        check(ours.at(i).toStdU16String() == theirs[size_t(i)], "a logical line differs from pip's");

    // The names handed to pip are single plain requirements.
    const bm::requirements::Reading reading = bm::requirements::read(text);
    check(reading.packages.size() + reading.needingReview.size() == ours.size(), "a line was lost");
    for (const QString &name : reading.packages) {
        check(bm::requirements::isPlainRequirement(name), "a package line is not plain");
        check(!name.startsWith(QLatin1Char('-')), "a package line reads as an option");
        for (QChar c : name)
            check(!bm::requirements::isPythonLineBreak(c.unicode()), "a package line holds a line break");
    }
    return 0;
}
