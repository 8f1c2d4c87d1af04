#include "services/local_exec/workspace_root.h"

#include "services/local_exec/local_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bm::workspaceroot {

namespace {

bool writableOwnFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || !info.isWritable())
        return false;
#ifdef Q_OS_UNIX
    // Never a folder that someone else made for us to write into.
    return info.ownerId() == ::geteuid();
#else
    return true;
#endif
}

// Creates `path` with its missing parents; the folder itself is private to
// the user on Linux. An existing folder counts when it is the user's own.
bool ensureFolder(const QString &path)
{
    if (QFileInfo::exists(path))
        return writableOwnFolder(path);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return writableOwnFolder(path);
}

} // namespace

Folders systemFolders()
{
    Folders f;
    f.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    f.temp = QDir::tempPath();
    f.appData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    f.program = QCoreApplication::applicationDirPath();
    return f;
}

QString choose(const Folders &folders)
{
    const Folders &f = folders;
    QStringList candidates;
    if (!f.documents.isEmpty())
        candidates << f.documents + QStringLiteral("/BrenmoorWorkspace");
#ifdef Q_OS_WIN
    candidates << f.temp + QStringLiteral("/brenmoor-workspace");
#else
    // The temporary folder is shared by every user here: the app's own data
    // folder takes its place.
    if (!f.appData.isEmpty())
        candidates << f.appData + QStringLiteral("/workspace");
#endif
    candidates << f.program + QStringLiteral("/workspace");
    for (const QString &candidate : std::as_const(candidates)) {
        if (ensureFolder(candidate))
            return localpath::native(candidate);
    }
    return {};
}

} // namespace bm::workspaceroot
