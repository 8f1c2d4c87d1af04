/*
 * Hands web addresses and local paths to the desktop, or only notes them when a recording object
 * is installed. Callers go through instance(), which prefers the object given to setInstance()
 * over the built-in system one. Both implementations apply the same isWebUrl() check, so a
 * recorded run refuses the addresses a real one would. Paths are checked for existence only by the
 * system implementation.
 */
#include "platform/desktop_services.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace bm {

namespace {
// Borrowed, not owned: whoever installs an object keeps it alive until null or another object is
// installed.
DesktopServices *g_services = nullptr;
}

bool DesktopServices::isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required too, so an http address without one is refused like a wrong scheme.
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

DesktopServices &DesktopServices::instance()
{
    static SystemDesktopServices system;
    return g_services ? *g_services : system;
}

void DesktopServices::setInstance(DesktopServices *services)
{
    g_services = services;
}

bool SystemDesktopServices::openUrl(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool SystemDesktopServices::openLocalPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemDesktopServices::revealFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
#ifdef Q_OS_WIN
    // Explorer selects the file; started directly, without a shell.
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,"), QDir::toNativeSeparators(info.absoluteFilePath())});
#else
    // The freedesktop file-manager interface selects the file; without it,
    // open the containing folder.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and then a string; the second argument has to be sent
    // for the call to match that signature.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Asked without waiting: the answer (or its 2-second time-out) arrives
    // later, and only a refusal opens the containing folder instead.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher *w) {
        if (w->isError())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        // The watcher has no parent, so this frees it; deletion is deferred because its own signal
        // is still being delivered.
        w->deleteLater();
    });
    // True means that the request was sent, not that a file manager showed the file.
    return true;
#endif
}

bool RecordingDesktopServices::openUrl(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    openedUrls << url;
    return true;
}

bool RecordingDesktopServices::openLocalPath(const QString &path)
{
    openedPaths << path;
    return true;
}

bool RecordingDesktopServices::revealFile(const QString &path)
{
    revealedPaths << path;
    return true;
}

} // namespace bm
