#pragma once

#include "services/local_exec/local_code_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// Guarded access to the user's files for the workspace, the editor and the
// explorer. Every operation reports failure as none, false or an empty list
// (listCode alone skips what it cannot read); none of them follows links.
class LocalFiles
{
public:
    LocalFiles() = delete;

    static constexpr qint64 kMaxTextBytes = 2 * 1024 * 1024;

    // The 19 extensions of files that are created, listed and opened as text.
    static const QStringList &editableExtensions();

    // The file's text when it is a regular file of at most 2 MiB in valid
    // UTF-8; else none. With `insideFolder` set, also none when the file
    // opened does not lie in that folder (a link leading out of it).
    static QCoro::Task<std::optional<QString>> readText(QString path, QString insideFolder = {});
    // The same, at once (on any thread).
    static std::optional<QString> readTextNow(const QString &path, const QString &insideFolder = {});
    // Rewrites an existing file whose text is exactly `expectedText`; the
    // new text is at most 2 MiB. The write is atomic.
    static QCoro::Task<bool> writeText(QString path, QString newText, QString expectedText);
    static QCoro::Task<std::optional<LocalCodeFile>> findFile(QString path);
    static QCoro::Task<std::optional<QList<LocalEntry>>> listEntries(QString directory);
    // The editable files under `folder` (recursively, links not followed),
    // newest first; `name` is the path relative to `folder`.
    static QCoro::Task<QList<LocalCodeFile>> listCode(QString folder);
    // Creates a new text file `name` in `folder`; never overwrites.
    static QCoro::Task<std::optional<LocalCodeFile>> createTextFile(QString name, QString folder, QString content);
    static QCoro::Task<bool> isDirectory(QString path);
    static QCoro::Task<bool> createDir(QString path);
    static QStringList drives();
    static QCoro::Task<void> reveal(QString path);
};

} // namespace bm
