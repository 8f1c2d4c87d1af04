#pragma once

// One world for the task tests: a fake API host with a signed-in student,
// the process-wide provider container and router, a fake clock, a sheet
// layer's presence, and recorded haptics.

#include "models/task_model.h"
#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::test {

class TaskWorld
{
public:
    TaskWorld();
    ~TaskWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    AppRouter router{[] { return true; }};

    FakeServer &api() { return env.api; }
    // Lets queued work and deferred deletions run once.
    static void settle();

    // A task as the server sends it.
    static QJsonObject task(qint64 id, const QString &title, const QString &status = QStringLiteral("TODO"),
                            const QJsonValue &plannedDate = QJsonValue(), const QString &course = {});
    static TaskModel taskModel(qint64 id, const QString &title);
    // A study pack with quiz items of the given indexes (undefined: no
    // index) and hard flags.
    static QJsonObject pack(qint64 taskId, const QList<QJsonValue> &indexes, const QList<bool> &hard = {});

    // Canned answers.
    void servePack(qint64 taskId, const QJsonObject &pack);
    void serveGrade(qint64 taskId, const QJsonObject &result);
    void serveToday(const QJsonArray &tasks);
    void serveTasks(const QJsonArray &tasks);
    void serveStatistics();
};

} // namespace bm::test
