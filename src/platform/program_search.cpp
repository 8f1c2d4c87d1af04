/*
 * Decides which folders may supply a program and picks the first acceptable file in them.
 * Exclusion is judged on resolved paths, while results keep the spelling they were given, cleaned.
 * searchFolders turns a PATH value into a list that find can walk and joined can turn back into a
 * PATH value; find checks the folders again because it accepts any list.
 */
#include "platform/program_search.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bm::programsearch {

namespace {

constexpr QChar kListSeparator = QDir::listSeparator();
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// `path` with its links resolved; "" when it does not exist.
QString resolved(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool insideAny(const QString &resolvedPath, const QStringList &resolvedFolders)
{
    for (const QString &folder : resolvedFolders) {
        if (resolvedPath.compare(folder, kPathCase) == 0)
            return true;
        // The slash keeps siblings apart: with /work excluded, /work/bin starts with /work/ but
        // /workshop does not. A root folder already ends in a slash and gets no second one.
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (resolvedPath.startsWith(prefix, kPathCase))
            return true;
    }
    return false;
}

QStringList resolvedAll(const QStringList &folders)
{
    QStringList found;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = resolved(folder);
        // A missing folder resolves to an empty string; if kept, insideAny would build the prefix
        // "/" from it and match every absolute Unix path.
        if (!path.isEmpty())
            found << path;
    }
    return found;
}

// A regular file that this process may execute.
bool isExecutableFile(const QString &path)
{
#ifndef Q_OS_WIN
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    // stat follows links, so a link to a regular file passes. The S_ISREG test is needed because
    // access also grants X_OK on a folder that may be entered.
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.constData(), X_OK) == 0;
#else
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
#endif
}

} // namespace

QStringList searchFolders(const QString &pathVariable, const QStringList &excluded)
{
    const QStringList excludedResolved = resolvedAll(excluded);
    QStringList folders;
    QStringList seen;
    for (const QString &entry : pathVariable.split(kListSeparator)) {
        // An empty entry is the current folder, as a relative one is below it.
        if (entry.isEmpty() || !QDir::isAbsolutePath(entry))
            continue;
        const QString real = resolved(entry);
        // Duplicates are found by resolved path: where /bin links to /usr/bin, the value
        // /usr/bin:/bin yields only /usr/bin, the first spelling.
        if (real.isEmpty() || !QFileInfo(real).isDir() || insideAny(real, excludedResolved) || seen.contains(real))
            continue;
        seen << real;
        folders << QDir::cleanPath(entry);
    }
    return folders;
}

QString find(const QString &program, const QStringList &folders, const QStringList &excluded)
{
    if (program.isEmpty())
        return QString();
    // For an absolute path neither the folders nor the exclusions are consulted.
    if (QDir::isAbsolutePath(program))
        return isExecutableFile(program) ? QDir::cleanPath(program) : QString();
    if (program.contains(QLatin1Char('/')) || program.contains(QDir::separator()))
        return QString();
    const QStringList excludedResolved = resolvedAll(excluded);
    for (const QString &folder : folders) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString real = resolved(folder);
        if (real.isEmpty() || insideAny(real, excludedResolved))
            continue;
#ifdef Q_OS_WIN
        // "npm" is npm.cmd: the search follows PATHEXT as the command line does.
        const QString candidate = QStandardPaths::findExecutable(program, {folder});
        if (candidate.isEmpty())
            continue;
#else
        const QString candidate = QDir(folder).filePath(program);
#endif
        // The file is resolved as well as its folder, since an allowed folder may hold a link into
        // an excluded one. Such a match is skipped and the next folder is tried.
        if (!isExecutableFile(candidate) || insideAny(resolved(candidate), excludedResolved))
            continue;
        return QDir::cleanPath(candidate);
    }
    return QString();
}

QString joined(const QStringList &folders)
{
    return folders.join(kListSeparator);
}

} // namespace bm::programsearch
