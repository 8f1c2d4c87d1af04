#include "services/local_exec/python_envs.h"

#include "services/local_exec/local_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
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
    for (;;) {
        const QString python = readyInterpreter(envFolder(root, dir.path()));
        if (!python.isEmpty())
            return python;
        if (!dir.cdUp())
            return {};
    }
}

} // namespace bm::pythonenv
