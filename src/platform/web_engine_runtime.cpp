#include "platform/web_engine_runtime.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <exception>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bm {

namespace {
bool g_initialized = false;

bool sandboxDisabled()
{
    if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0)
        return true;
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(
        QStringLiteral("--no-sandbox"));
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
    if (::geteuid() == 0 && !sandboxDisabled())
        return QStringLiteral("running as root with the engine's sandbox on");
#endif
    return {};
}

bool WebEngineRuntime::initializeBeforeApplication()
{
    if (g_initialized)
        return true;
    const QString blocker = startBlocker();
    if (!blocker.isEmpty()) {
        qDebug().noquote() << "WEBVIEW engine not started:" << blocker;
        return false;
    }
    try {
        QtWebEngineQuick::initialize();
        g_initialized = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "WEBVIEW engine not started:" << e.what();
    } catch (...) {
        qDebug().noquote() << "WEBVIEW engine not started";
    }
    return g_initialized;
}

bool WebEngineRuntime::isInitialized()
{
    return g_initialized;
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
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    for (const QString &candidate : std::as_const(candidates)) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace bm
