#include "services/local_exec/requirement_lines.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace bm::requirements {
namespace {

// name[extras] specifiers ; markers
// The name is a distribution name; specifiers are comparisons with version
// texts; markers may hold quoted words and comparisons but no ":", "/",
// "@" or "$" (so no URL, path or variable can hide in them).
const QRegularExpression &plainPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^[A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?)"
                       R"((?:\s*\[\s*(?:[A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?)"
                       R"((?:\s*,\s*[A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?)*)?\s*\])?)"
                       R"((?:\s*\(?\s*(?:~=|===|==|!=|<=|>=|<|>)\s*[A-Za-z0-9.*+!_-]+)"
                       R"((?:\s*,\s*(?:~=|===|==|!=|<=|>=|<|>)\s*[A-Za-z0-9.*+!_-]+)*\s*\)?)?)"
                       R"((?:\s*;[A-Za-z0-9_.<>=!~'" \t(),*+-]*)?\s*$)"));
    return re;
}

// pip takes a name that ends like an archive for a file beside the list.
bool looksLikeArchive(const QString &line)
{
    static const QStringList endings{QStringLiteral(".whl"), QStringLiteral(".zip"), QStringLiteral(".tar"),
                                     QStringLiteral(".gz"),  QStringLiteral(".tgz"), QStringLiteral(".bz2"),
                                     QStringLiteral(".tbz"), QStringLiteral(".xz"),  QStringLiteral(".txz"),
                                     QStringLiteral(".tlz"), QStringLiteral(".lz"),  QStringLiteral(".lzma")};
    qsizetype end = 0;
    while (end < line.size()
           && (line.at(end).isLetterOrNumber() || line.at(end) == u'.' || line.at(end) == u'_' || line.at(end) == u'-'))
        ++end;
    const QString name = line.left(end);
    for (const QString &e : endings) {
        if (name.endsWith(e, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Python's str.splitlines(): a line break ends a line, "\r\n" counts
// once, and no empty line follows a break at the very end.
QStringList physicalLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isPythonLineBreak(c.unicode())) {
            current += c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        lines << current;
        current.clear();
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QString pythonStrip(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isPythonSpace(line.at(begin).unicode()))
        ++begin;
    while (end > begin && isPythonSpace(line.at(end - 1).unicode()))
        --end;
    return line.mid(begin, end - begin);
}

// A whole-line comment: "#" first, after optional blanks. Such a line never
// goes on in the next one, whatever it ends with.
bool isCommentLine(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && isPythonSpace(line.at(i).unicode()))
        ++i;
    return i < line.size() && line.at(i) == u'#';
}

// A "#" at the start or after a blank begins a comment (as pip reads it).
QString withoutComment(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'#' && (i == 0 || isPythonSpace(line.at(i - 1).unicode())))
            return line.left(i);
    }
    return line;
}

// Continued lines joined: a line ending in "\" (and not a comment) goes on
// in the next; each continued part loses the backslashes at both its ends.
QStringList joinedLines(const QStringList &physical)
{
    QStringList joined;
    QString pending;
    bool continuing = false;
    for (QString line : physical) {
        const bool comment = isCommentLine(line);
        if (!line.endsWith(u'\\') || comment) {
            if (comment)
                line.prepend(u' ');
            if (continuing) {
                joined << pending + line;
                pending.clear();
                continuing = false;
            } else {
                joined << line;
            }
            continue;
        }
        qsizetype begin = 0;
        qsizetype end = line.size();
        while (begin < end && line.at(begin) == u'\\')
            ++begin;
        while (end > begin && line.at(end - 1) == u'\\')
            --end;
        pending += line.mid(begin, end - begin);
        continuing = true;
    }
    if (continuing)
        joined << pending;
    return joined;
}

bool isUtf8Name(QByteArray name)
{
    name = name.toLower().replace('-', '_');
    return name == "utf_8" || name == "utf8" || name == "u8" || name == "utf";
}

} // namespace

bool isPlainRequirement(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty())
        return true;
    // Any word starting with "-" is an option to pip, also after a name.
    static const QRegularExpression option(QStringLiteral(R"((^|\s)-)"));
    if (option.match(t).hasMatch())
        return false;
    return plainPattern().match(t).hasMatch() && !looksLikeArchive(t);
}

bool isPythonSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isPythonLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QStringList logicalLines(const QString &text)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    QStringList lines;
    for (const QString &line : joinedLines(physicalLines(body))) {
        const QString t = pythonStrip(withoutComment(line));
        if (!t.isEmpty())
            lines << t;
    }
    return lines;
}

Reading read(const QString &text)
{
    Reading reading;
    for (const QString &line : logicalLines(text))
        (isPlainRequirement(line) ? reading.packages : reading.needingReview) << line;
    return reading;
}

QStringList linesNeedingReview(const QString &text)
{
    return read(text).needingReview;
}

bool decodesAsUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    // pip honours a coding declaration in a comment on the first two lines.
    static const QRegularExpression declaration(QStringLiteral(R"(coding[:=][ \t\n\r\f\v]*([-A-Za-z0-9_.]+))"));
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < std::min<qsizetype>(2, lines.size()); ++i) {
        const QByteArray &line = lines.at(i);
        if (!line.startsWith('#'))
            continue;
        const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(line));
        if (m.hasMatch())
            return isUtf8Name(m.captured(1).toLatin1());
    }
    return true;
}

} // namespace bm::requirements
