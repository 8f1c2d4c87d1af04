/*
 * Lists the roots from which the file system can be browsed, with the existence test of the letter
 * scan passed in as a function.
 */
#include "platform/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace bm {

QStringList driveLetterNames(const std::function<bool(const QString &root)> &rootExists)
{
    QStringList names;
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        const QString drive = QString(QChar(letter)) + QLatin1Char(':');
        if (rootExists(drive + QLatin1Char('\\')))
            names << drive;
    }
    return names;
}

QStringList systemDrives()
{
#ifdef Q_OS_WIN
    return driveLetterNames([](const QString &root) { return QFileInfo(root).isDir(); });
#else
    QStringList media;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !volume.isReady())
            continue;
        // The trailing slashes matter: "/mnt/usb" is taken, but "/mnt" itself and "/mntx" are not.
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))
            || root.startsWith(QLatin1String("/mnt/")))
            media << root;
    }
    // Sorted before "/" is put in front, so the root stays first.
    media.sort();
    media.removeDuplicates();
    return QStringList{QStringLiteral("/")} + media;
#endif
}

} // namespace bm
