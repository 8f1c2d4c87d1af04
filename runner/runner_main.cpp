#include "runner_main.h"

#include "command_line.h"
#include "engine_window.h"
#include "main.h"
#include "platform/child_process.h"
#include "platform/single_instance.h"
#include "platform/video_backend.h"
#include "platform/web_engine_runtime.h"
#include "preference_repair.h"
#include "runner_log.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlApplicationEngine>

namespace bm {

int RunnerMain(int argc, char **argv)
{
    // Taken before the application object removes Qt's own options from
    // argv: the app gets the arguments exactly as given.
    const QStringList arguments = CommandLineArguments(argc, argv);
    setApplicationIdentity();
    logStartupStep("runner entered");

    SingleInstance instance;
    switch (instance.acquire()) {
    case SingleInstance::Result::Failed:
        return 1;
    case SingleInstance::Result::AlreadyRunning:
        return 0;
    case SingleInstance::Result::First:
        break;
    }

    RepairPreferencesFile();

    // The web engine is loaded only when a page first shows a web view, but
    // the shared OpenGL contexts it draws with must be asked for before the
    // application object. When it cannot run here, the app starts anyway and
    // its web views show their hint.
    WebEngineRuntime::prepareBeforeApplication();
    chooseMediaBackend(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QGuiApplication app(argc, argv);
    logStartupStep("application made");
#ifdef Q_OS_LINUX
    // The programs run for the user start under the guard that ships beside
    // the program; without it they run unguarded (the warning comes now).
    if (const QString guard = ChildProcess::usableGuard(); !guard.isEmpty())
        qCDebug(lcRunner).noquote() << "process guard:" << guard;
#endif
    int code = 1;
    {
        EngineWindow window;
        QObject::connect(&instance, &SingleInstance::activationRequested, &window, &EngineWindow::activate);
        instance.startListening();

        QQmlApplicationEngine engine;
        code = appMain(engine, arguments) ? QGuiApplication::exec() : 1;
    }
    // The engine's teardown leaves items for deferred deletion (a page's
    // parts, a repeater's old delegates). No event loop runs after exec(),
    // so they would go with the application object's children, after the
    // font database and the platform are gone, and their text would then
    // ask for fonts (a fatal "Must construct a QGuiApplication" at close).
    // They go here, while the application is whole.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // From here on a new start becomes the first instance.
    instance.release();
    return code;
}

} // namespace bm
