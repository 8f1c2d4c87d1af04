/*
 * Routes program starts and app exit through one replaceable launcher: the installed one, or a
 * function-local system launcher while none is set.
 */
#include "platform/process_launcher.h"

#include <QCoreApplication>
#include <QProcess>

namespace bm {

namespace {
ProcessLauncher *g_launcher = nullptr;
} // namespace

ProcessLauncher &ProcessLauncher::instance()
{
    static SystemProcessLauncher system;
    return g_launcher ? *g_launcher : system;
}

void ProcessLauncher::setInstance(ProcessLauncher *launcher)
{
    // Only the pointer is kept: the caller still owns the launcher and must install null or
    // another one before destroying it.
    g_launcher = launcher;
}

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

void SystemProcessLauncher::exitApp(int code)
{
    QCoreApplication::exit(code);
}

bool RecordingProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    started.append({program, arguments});
    return startSucceeds;
}

void RecordingProcessLauncher::exitApp(int code)
{
    exitCodes.append(code);
}

} // namespace bm
