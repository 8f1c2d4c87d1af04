/*
 * Reduces arbitrary text to a single file name, and finds a free path for a name inside a folder.
 * The two functions share no state: unusedFilePath() uses its name as given, so a foreign name has
 * to go through plainFileName() first. The search for a free path only looks at the disk and
 * creates nothing.
 */
#include "utils/file_names.h"

#include "utils/windows_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace bm {

QString plainFileName(const QString &raw, const QString &fallback)
{
    // Only the last part of anything that looks like a path, in either
    // separator style.
    QString name = raw.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    QString out;
    out.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        if (c.unicode() < 0x20 || c == QChar(0x7F) || QStringLiteral("<>:\"|?*").contains(c))
            continue;
        out.append(c);
    }
    // Trimming follows the filter because dropped characters can expose new edges: "..?" becomes
    // "..", then nothing, which gives the fallback.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);
    if (out.isEmpty())
        return fallback;
    // Windows opens a device, not a file, for these names with any extension.
    if (isReservedWindowsName(out))
        out.prepend(QLatin1Char('_'));
    return out;
}

QString unusedFilePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    if (!QFileInfo::exists(candidate))
        return candidate;
    const QFileInfo info(name);
    // "a.tar.gz" splits into "a.tar" and "gz" and gives "a.tar (1).gz"; ".env" has no base name,
    // so the whole name is the stem.
    const QString stem = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix =
        info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace bm
