/*
 * Keeps one Python virtual environment per workspace folder in a directory under a common root,
 * named by a hash of the folder's path, and judges by what lies on disk whether it may be used or
 * deleted. Making one involves prepareRoot, clearNonDirectory and, once the environment is
 * complete, markMade, since the mark is what readyInterpreter and retire look for. Deleting takes
 * two steps: retire renames the environment within the root, then removeTree deletes it, and
 * removeUnused later finishes what was left over. Nothing is cached, so each call sees the current
 * state of the disk.
 */
#include "services/local_exec/python_envs.h"

#include "services/local_exec/local_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifndef Q_OS_WIN
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bm::pythonenv {

namespace {

const QString kMarkName = QStringLiteral(".made_by_local_exec");

#ifndef Q_OS_WIN
// A real directory (not a link) owned by this user.
bool isOwnDirectory(const QString &path)
{
    struct stat st { };
    // lstat describes a link itself and not its target, so a link to one of the user's own
    // directories fails the S_ISDIR test below.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool isOwnRegularFile(const QString &path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The folder recorded in the mark of `envFolder`; "" when there is no mark
// of ours.
QString markedFolder(const QString &envFolder)
{
    const QString markPath = envFolder + QLatin1Char('/') + kMarkName;
    if (!isOwnDirectory(envFolder) || !isOwnRegularFile(markPath))
        return {};
    QFile mark(markPath);
    if (!mark.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(mark.read(64 * 1024)).section(QLatin1Char('\n'), 0, 0);
}

// Environment names are 32 hex digits, so a name with this prefix cannot be mistaken for one in
// use.
const QString kRetiredPrefix = QStringLiteral(".removing-");

// Removes the entry `name` of the directory open at `parent`: a directory
// with everything in it (at most `depth` levels), anything else unlinked.
// No link is ever followed; a directory of another user is left alone.
bool removeAt(int parent, const QByteArray &name, int depth)
{
    struct stat st { };
    if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT;
    // removeTree passes 64 and each level takes one off, so the tree's own directory and 63 levels
    // below it can go; one level more makes the removal fail.
    if (depth <= 0 || st.st_uid != ::geteuid())
        return false;
    // O_NOFOLLOW makes the open fail if the directory was swapped for a link after fstatat looked
    // at it.
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRWXU); // a package may have left a folder without write permission
    // On success the stream owns fd and closedir closes it; only a failed fdopendir leaves the
    // closing to this method.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // The names are collected before anything is deleted, because readdir makes no promise about
    // entries that change during the walk.
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray child(entry->d_name);
        if (child != "." && child != "..")
            names << child;
    }
    bool ok = true;
    // removeAt stands left of the &&, so the remaining children are still tried after one has
    // failed.
    for (const QByteArray &child : std::as_const(names))
        ok = removeAt(::dirfd(dir), child, depth - 1) && ok;
    ::closedir(dir);
    return ok && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}
#endif

} // namespace

bool enabled()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

QString envFolder(const QString &root, const QString &folder)
{
    // Cleaning makes "/w/proj/" and "/w/./proj" the same text and so the same environment. Links
    // are not resolved by these Qt calls.
    const QString clean = localpath::native(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QByteArray hash = QCryptographicHash::hash(clean.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return root + QLatin1Char('/') + QString::fromLatin1(hash);
}

QString readyInterpreter(const QString &envFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(envFolder);
    return {};
#else
    if (envFolder.isEmpty() || !isOwnDirectory(envFolder) || !isOwnRegularFile(envFolder + QLatin1Char('/') + kMarkName)
        || !isOwnRegularFile(envFolder + QStringLiteral("/pyvenv.cfg")))
        return {};
    const QString python = envFolder + QStringLiteral("/bin/python3");
    // isExecutable follows links, unlike the checks above, because venv commonly makes bin/python3
    // a link to the system's interpreter.
    if (!QFileInfo(python).isExecutable())
        return {};
    return python;
#endif
}

bool prepareRoot(const QString &root)
{
    if (root.isEmpty() || !QDir().mkpath(root))
        return false;
    return QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void clearNonDirectory(const QString &envFolder)
{
    // isSymLink is asked first because exists() follows links and is false for a dangling one,
    // which has to go too.
    const QFileInfo info(envFolder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(envFolder);
}

bool markMade(const QString &envFolder, const QString &folder)
{
    QFile mark(envFolder + QLatin1Char('/') + kMarkName);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return mark.write(localpath::native(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).toUtf8() + '\n') > 0;
}

QString interpreterForScript(const QString &root, const QString &scriptFolder)
{
    if (root.isEmpty() || !enabled())
        return {};
    QDir dir(QDir::cleanPath(QFileInfo(scriptFolder).absoluteFilePath()));
    // For a script in /w/a/b this tries the environments of /w/a/b, /w/a, /w and /, in that order;
    // cdUp fails at the top and ends the walk.
    for (;;) {
        const QString python = readyInterpreter(envFolder(root, dir.path()));
        if (!python.isEmpty())
            return python;
        if (!dir.cdUp())
            return {};
    }
}

QString retire(const QString &root, const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(root);
    Q_UNUSED(folder);
    return {};
#else
    if (root.isEmpty() || !isOwnDirectory(root))
        return {};
    const QString env = envFolder(root, folder);
    const QString clean = localpath::native(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // The mark must hold the very text that markMade wrote for this folder, so an environment
    // copied here from another folder is not touched.
    if (markedFolder(env) != clean)
        return {};
    // The random ending lets the same folder be retired again while an earlier retired tree still
    // waits for its removal.
    const QString retired = root + QLatin1Char('/') + kRetiredPrefix + env.section(QLatin1Char('/'), -1)
        + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 16);
    // A rename within one directory takes effect at once, so readyInterpreter never meets a
    // half-deleted environment at the old place.
    if (::rename(QFile::encodeName(env).constData(), QFile::encodeName(retired).constData()) != 0)
        return {};
    return retired;
#endif
}

bool removeTree(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    const QString parent = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = removeAt(fd, QFile::encodeName(QFileInfo(path).fileName()), 64);
    ::close(fd);
    return ok;
#endif
}

void removeUnused(const QString &root)
{
#ifdef Q_OS_WIN
    Q_UNUSED(root);
#else
    if (root.isEmpty() || !isOwnDirectory(root))
        return;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = root + QLatin1Char('/') + name;
        // The mark is not asked for here: an interrupted removal may already have deleted it, so
        // the prefix and the owner decide.
        if (name.startsWith(kRetiredPrefix)) {
            if (isOwnDirectory(path))
                removeTree(path);
            continue;
        }
        // A folder that is now a dangling link does not "exist" to QFileInfo, hence the extra
        // isSymLink test that keeps its environment.
        const QString folder = markedFolder(path);
        // Only the environment of a folder that is gone; never one whose
        // name is not that of its folder's environment.
        if (folder.isEmpty() || QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()
            || envFolder(root, folder) != path)
            continue;
        const QString retired = retire(root, folder);
        if (!retired.isEmpty())
            removeTree(retired);
    }
#endif
}

} // namespace bm::pythonenv
