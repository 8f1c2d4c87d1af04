#pragma once

// One world for the exam tests: a fake API host with a signed-in student,
// the process-wide provider container and router, a fake clock, the dialog
// stack answered by the test, and recorded haptics.

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class QSignalSpy;

namespace bm::test {

class ExamWorld
{
public:
    ExamWorld();
    ~ExamWorld();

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
    // The toasts a spy on toastShown(message, isError) saw; errors end in " !".
    static QStringList toasts(const QSignalSpy &spy);

    // An exam as the server sends it.
    static QJsonObject exam(qint64 id, const QString &name, const QString &status = QStringLiteral("UPCOMING"),
                            const QJsonValue &daysRemaining = QJsonValue());
    // Serves GET /api/exams with `exams` (and keeps serving them).
    void serveExams(const QJsonArray &exams);
    // The requests made so far with `method`, as their paths.
    QStringList paths(const QByteArray &method);
};

} // namespace bm::test
