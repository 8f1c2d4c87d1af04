#pragma once

// One world for the course-screen tests: a fake API host with a signed-in
// student, the process-wide provider container and router, a fake clock, the
// dialog stack answered by the test, and recorded haptics and desktop
// services.

#include "shell/routes.h"
#include "platform/desktop_services.h"
#include "platform/haptics.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace bm::test {

class StudyWorld
{
public:
    StudyWorld();
    ~StudyWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    RecordingDesktopServices desktop;
    AppRouter router{[] { return true; }};

    FakeServer &api() { return env.api; }
    // Answers the newest open dialog (true: confirm, false: cancel) once it
    // is open; false when none opened in time.
    static bool answerDialog(bool confirm);
    // Lets queued work and deferred deletions run once.
    static void settle();

    static QJsonObject course(qint64 id, const QString &name, const QJsonValue &color = QStringLiteral("#4F46E5"));
    // Serves GET /api/courses with `courses` (and keeps serving them).
    void serveCourses(const QJsonArray &courses);
};

} // namespace bm::test
