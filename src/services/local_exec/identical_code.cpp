#include "services/local_exec/identical_code.h"

#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_files.h"
#include "services/local_exec/local_paths.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace bm::identicalcode {

bool isSkippedFolder(const QString &dir, const QString &name)
{
    static const QStringList names{QStringLiteral("node_modules"), QStringLiteral(".git"),
                                   QStringLiteral("__pycache__"),  QStringLiteral(".pytest_cache"),
                                   QStringLiteral(".mypy_cache"),  QStringLiteral(".ruff_cache")};
    if (names.contains(name, localpath::kCase))
        return true;
    // A virtual environment is known by its configuration file, not by its
    // name: "env" or "venv" may as well be the user's own package.
    return QFileInfo(localpath::join(dir, QStringLiteral("pyvenv.cfg"))).isFile();
}

Search find(const QString &root, const QString &ext, const QString &code)
{
    Search search;
    if (root.isEmpty() || !QFileInfo(root).isDir() || !LocalFiles::editableExtensions().contains(ext))
        return search;
    // A file holds exactly the block's text only when it holds its UTF-8
    // bytes, so a file of another length need not be read.
    const qint64 wantedSize = code.toUtf8().size();

    QList<LocalCodeFile> candidates;
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            ++search.entriesSeen;
            const QFileInfo info = it.fileInfo();
            if (info.isSymLink() || info.isJunction())
                continue;
            const QString path = localpath::native(info.filePath());
            if (info.isDir()) {
                if (isSkippedFolder(path, info.fileName()))
                    ++search.foldersSkipped;
                else
                    folders.append(path);
                continue;
            }
            if (!info.isFile() || localpath::extensionOf(info.fileName()) != ext)
                continue;
            const std::optional<localfile::Stat> st = localfile::statOf(path);
            if (!st || st->size != wantedSize)
                continue;
            candidates.append(
                LocalCodeFile{localpath::relativeName(root, path), path, ext, st->size, st->modifiedMs()});
        }
    }
    // Newest first, as the workspace lists its files.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LocalCodeFile &a, const LocalCodeFile &b) { return a.modifiedMs > b.modifiedMs; });
    for (const LocalCodeFile &file : candidates) {
        const std::optional<QString> text = LocalFiles::readTextNow(file.path);
        if (text && *text == code) {
            search.file = file;
            break;
        }
    }
    return search;
}

} // namespace bm::identicalcode
