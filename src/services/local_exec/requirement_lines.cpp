#include "services/local_exec/requirement_lines.h"

#include <QRegularExpression>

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

// A "#" at the start or after a blank begins a comment (as pip reads it).
QString withoutComment(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'#' && (i == 0 || line.at(i - 1).isSpace()))
            return line.left(i);
    }
    return line;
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

QStringList linesNeedingReview(const QString &text)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const QStringList physical = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QStringList flagged;
    QString logical;
    auto finish = [&] {
        const QString line = withoutComment(logical).trimmed();
        logical.clear();
        if (!line.isEmpty() && !isPlainRequirement(line))
            flagged << line;
    };
    for (const QString &raw : physical) {
        // A line ending in a backslash goes on in the next one.
        if (raw.endsWith(u'\\')) {
            logical += raw.chopped(1);
            continue;
        }
        logical += raw;
        finish();
    }
    if (!logical.isEmpty())
        finish();
    return flagged;
}

} // namespace bm::requirements
