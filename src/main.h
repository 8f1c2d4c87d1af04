#pragma once

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>

class QGuiApplication;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace bm {

// Names that decide where the preference file lives
// (<AppDataLocation> = .../Brenmoor/Brenmoor).
void setApplicationIdentity();

// A line of the start-up trace (category bm.startup, off unless enabled):
// with a message pattern that prints the time, it shows where the start
// spends its time.
void logStartupStep(const char *step);

// The app's entry point, called by the runner once the application object
// and the UI engine exist. `arguments` are the program's arguments after its
// name, unchanged. Starts the usage tracker and the boot; returns at once.
// A boot that fails prints "BOOT failed: " with the reason, shows it in a
// small window and ends the event loop with 1 when that window is closed.
bool appMain(QQmlApplicationEngine &engine, const QStringList &arguments);

// What the boot calls that tests replace.
struct BootHooks {
    // The reminder step (the daily-summary setting, signed in, the
    // task-reminder setting).
    std::function<QCoro::Task<void>(bool, bool, bool)> reminderSync;
    // The update checker's start (fixes and prints the current version).
    std::function<QCoro::Task<void>()> versionCheckInit;
};

// The boot sequence, in its fixed order, ending with the root app attached
// to the main window. Raises when a step other than the reminder step fails.
QCoro::Task<void> bootstrap(QQmlApplicationEngine &engine, BootHooks hooks = {});

// The small window that tells a user who started the app from the desktop
// that the start failed, with `reason`; `onDismissed` runs when it is closed
// (its button or the window's own). Null when even it cannot be made.
QQuickWindow *showBootFailure(QQmlEngine &engine, const QString &reason, std::function<void()> onDismissed);

// The main window that the boot made (null before step 9).
QQuickWindow *mainWindow(QQmlApplicationEngine &engine);

// Reports the application's foreground state (true exactly while it is
// active) to the usage tracker, or to `report` when given, from now on and
// the current one at once.
QMetaObject::Connection installUsageLifecycleObserver(std::function<void(bool)> report = {});

} // namespace bm
