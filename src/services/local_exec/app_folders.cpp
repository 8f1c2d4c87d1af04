#include "services/local_exec/app_folders.h"

#include "services/local_exec/local_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bm::appfolders {

namespace {

// `path` (absolute) as the system resolves it: its longest existing start
// with every link and ".." resolved, the missing rest appended and cleaned.
QString resolvedAsFar(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype n = parts.size(); n > 0; --n) {
        QString start = parts.mid(0, n).join(QLatin1Char('/'));
        if (start.isEmpty())
            start = QStringLiteral("/");
        const QString canonical = QFileInfo(start).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        const QStringList rest = parts.mid(n);
        return QDir::cleanPath(rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest.join(QLatin1Char('/')));
    }
    return QDir::cleanPath(path);
}

// The forms under which `path` is compared: as the system resolves it and
// as its cleaned text, each also with its existing part resolved.
QStringList formsOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    // Not through QFileInfo::absoluteFilePath, which cleans the text: the
    // system follows a link before the ".." after it ("link/../x").
    const QString native = QDir::fromNativeSeparators(path);
    const QString absolute = QDir::isAbsolutePath(native)
        ? native
        : QDir::fromNativeSeparators(QDir::currentPath()) + QLatin1Char('/') + native;
    QStringList forms{resolvedAsFar(absolute), QDir::cleanPath(absolute), resolvedAsFar(QDir::cleanPath(absolute))};
    forms.removeDuplicates();
    for (QString &form : forms)
        form = localpath::native(form);
    return forms;
}

bool insideAny(const QStringList &roots, const QString &path)
{
    for (const QString &root : roots) {
        if (localpath::isSameOrInside(root, path))
            return true;
    }
    return false;
}

} // namespace

QStringList systemFolders()
{
    QStringList folders;
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation, QStandardPaths::CacheLocation,
          QStandardPaths::AppConfigLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty())
            folders << folder;
    }
    return folders;
}

WriteGuard::WriteGuard(const QStringList &folders, const QString &allowed)
{
    for (const QString &folder : folders)
        m_folders << formsOf(folder);
    m_folders.removeDuplicates();
    const QStringList allowedForms = formsOf(allowed);
    bool holdsAFolder = false;
    for (const QString &folder : std::as_const(m_folders))
        holdsAFolder = holdsAFolder || insideAny(allowedForms, folder);
    if (!holdsAFolder)
        m_allowed = allowedForms;
}

bool WriteGuard::refuses(const QString &path) const
{
    for (const QString &form : formsOf(path)) {
        if (insideAny(m_folders, form) && !insideAny(m_allowed, form))
            return true;
    }
    return false;
}

} // namespace bm::appfolders
