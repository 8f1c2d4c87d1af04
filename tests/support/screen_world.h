#pragma once

// One world for a screen's tests: a fake API host with a signed-in student,
// the process-wide provider container and a router started on the screen's
// route, a fake clock, the dialog stack answered by the test, and recorded
// haptics. An area's world derives from it and adds its own server answers.

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class QQuickWindow;

class QSignalSpy;

namespace bm::test {

class ScreenWorld
{
public:
    explicit ScreenWorld(const QString &route);
    ~ScreenWorld();
    ScreenWorld(const ScreenWorld &) = delete;
    ScreenWorld &operator=(const ScreenWorld &) = delete;

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    AppRouter router{[] { return true; }};

    FakeServer &api() { return env.api; }
    // Answers the newest open dialog (true: confirm, false: cancel) once it
    // is open; false when none opened in time.
    static bool answerDialog(bool confirm);
    // The title and message of the newest open dialog, "" when none.
    static QString openDialogText();
    // Lets queued work and deferred deletions run once.
    static void settle();
    // Draws one more frame of `window` and then settles. Items that leave a
    // shown scene (layers, effect sources) hand their textures to the scene
    // graph's next frame; a test that removes them and ends before that frame
    // would leave those textures behind. False when no frame came in time.
    static bool renderOnce(QQuickWindow &window);
    // The toasts a spy on toastShown(message, isError) saw; errors end in " !".
    static QStringList toasts(const QSignalSpy &spy);

    // The requests made so far with `method`, as their paths.
    QStringList paths(const QByteArray &method);
};

} // namespace bm::test
