/*
 * Readies the process for the web engine while no application object exists yet, and answers later
 * whether that was done. prepareBeforeApplication() changes nothing when the application object is
 * already there or startBlocker() names a reason; otherwise it sets Qt's process-wide graphics
 * options and a flag, which isPrepared() reads. helperProcessPath() stands apart: it searches the
 * disk anew on each call.
 */
#include "platform/web_engine_runtime.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bm {

namespace {
bool g_prepared = false;

bool sandboxDisabled()
{
    // Text that is not a number reads as 0, so a value of "true" does not count.
    if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0)
        return true;
    // The flag must be a whole word between spaces: "--a --no-sandbox" matches, "--no-sandbox=1"
    // does not.
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
        .split(QLatin1Char(' '))
        .contains(QStringLiteral("--no-sandbox"));
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
} // namespace

QString WebEngineRuntime::startBlocker()
{
#ifdef Q_OS_UNIX
    // The effective user counts, so a program started through sudo is refused too.
    if (::geteuid() == 0 && !sandboxDisabled())
        return QStringLiteral("running as root with the engine's sandbox on");
#endif
    return {};
}

bool WebEngineRuntime::prepareBeforeApplication()
{
    if (g_prepared)
        return true;
    if (QCoreApplication::instance()) {
        qDebug().noquote() << "WEBVIEW engine not prepared: the application object exists already";
        return false;
    }
    const QString blocker = startBlocker();
    if (!blocker.isEmpty()) {
        qDebug().noquote() << "WEBVIEW engine not prepared:" << blocker;
        return false;
    }
    // What the engine would set when it is loaded before the application:
    // the application object then makes the global shared context, and the
    // engine, loaded later, finds it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // An API from this list stays; any other, such as Software, gives way to OpenGL. Qt wants this
    // settled before the first Quick window is made.
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan && api != QSGRendererInterface::Metal
        && api != QSGRendererInterface::Direct3D11)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    g_prepared = true;
    return true;
}

bool WebEngineRuntime::isPrepared()
{
    return g_prepared;
}

QString WebEngineRuntime::helperProcessPath()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("QtWebEngineProcess.exe");
#else
    const QString name = QStringLiteral("QtWebEngineProcess");
#endif
    // The places the engine itself looks, in its order.
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') + name;
    // applicationDirPath() needs the application object, so without one this place is skipped.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    for (const QString &candidate : std::as_const(candidates)) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace bm
