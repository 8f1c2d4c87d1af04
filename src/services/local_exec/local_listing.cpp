/*
 * Lists one level of a folder for the explorer while holding a bounded number of entries. The path
 * is made absolute and checked first; the walk then feeds a heap that keeps the earliest-sorting
 * entries seen so far, and emptying that heap yields the sorted result. All working state is local
 * to the call.
 */
#include "services/local_exec/local_listing.h"

#include "services/local_exec/local_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <queue>
#include <vector>

namespace bm::locallisting {

namespace {

QString absolutePath(const QString &path)
{
    return localpath::native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

} // namespace

std::optional<QList<LocalEntry>> list(const QString &directory)
{
    const QString folder = absolutePath(directory);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return std::nullopt;
    QDir dir(folder);
    if (!dir.isReadable())
        return std::nullopt;
    // Names that differ only in case compare equal, so their order among themselves is
    // unspecified.
    const auto before = [](const LocalEntry &a, const LocalEntry &b) {
        if (a.isDir != b.isDir)
            return a.isDir;
        return a.name.toLower() < b.name.toLower();
    };
    // The first kMaxEntries in listing order, the last of them on top.
    std::priority_queue<LocalEntry, std::vector<LocalEntry>, decltype(before)> kept(before);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Tested before isDir() and isFile(), which follow a link and would report the kind of its
        // target.
        if (info.isSymLink() || info.isJunction())
            continue;
        const QString path = localpath::native(info.filePath());
        const QString name = localpath::lastPart(path);
        if (name.isEmpty())
            continue;
        LocalEntry entry;
        if (info.isDir())
            entry = LocalEntry{name, path, true, QString(), 0};
        else if (info.isFile())
            entry = LocalEntry{name, path, false, localpath::extensionOf(name), info.size()};
        else
            continue;
        // Once full, an entry gets in only by sorting before the current last one: if that is
        // "c.txt", "b.txt" replaces it and "d.txt" is dropped.
        if (qsizetype(kept.size()) < kMaxEntries) {
            kept.push(std::move(entry));
        } else if (before(entry, kept.top())) {
            kept.pop();
            kept.push(std::move(entry));
        }
    }
    QList<LocalEntry> entries(qsizetype(kept.size()));
    // The heap gives up its last entry first, so filling from the back leaves ascending order.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        entries[i] = kept.top();
        kept.pop();
    }
    return entries;
}

} // namespace bm::locallisting
