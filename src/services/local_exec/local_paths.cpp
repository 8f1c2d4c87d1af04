/*
 * Takes paths apart and compares them as text, mostly after converting them to the platform's
 * separator; only resolved() asks the file system.
 */
#include "services/local_exec/local_paths.h"

#include <QDir>
#include <QFileInfo>

namespace bm::localpath {

QString native(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path);
#else
    return path;
#endif
}

QString join(const QString &folder, const QString &relative)
{
    return folder + kSeparator + native(relative);
}

QString lastPart(const QString &path)
{
    const QString n = native(path);
    // Without a separator lastIndexOf() gives -1, so the whole path is returned; a path that ends
    // in one gives "".
    return n.mid(n.lastIndexOf(kSeparator) + 1);
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool isSameOrInside(const QString &root, const QString &path)
{
    QString r = native(root);
    const QString p = native(path);
    // A root of "/" becomes empty here, and the prefix tested below is then "/" again.
    if (r.endsWith(kSeparator))
        r.chop(1);
    if (p.compare(r, kCase) == 0)
        return true;
    // The added separator keeps "/a/bc" from counting as inside "/a/b".
    return p.startsWith(r + kSeparator, kCase);
}

QString relativeName(const QString &root, const QString &file)
{
    QString r = native(root);
    const QString f = native(file);
    if (!r.endsWith(kSeparator))
        r += kSeparator;
    if (f.startsWith(r, kCase)) {
        QString rest = f.mid(r.size());
#ifdef Q_OS_WIN
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
        return rest;
    }
    return lastPart(f);
}

QString resolved(const QString &path)
{
    return native(QFileInfo(path).canonicalFilePath());
}

} // namespace bm::localpath
