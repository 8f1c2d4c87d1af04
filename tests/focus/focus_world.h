#pragma once

// One world for the focus and check-in tests: a fake API host with a
// signed-in student, the provider container, a fake clock, a lifecycle the
// test moves, recorded haptics and the notification hooks called.

#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace bm::test {

class FocusWorld
{
public:
    FocusWorld();
    ~FocusWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    FakeAppLifecycle lifecycle;
    QStringList hooks;

    FakeServer &api() { return env.api; }
    const FakeServer &api() const { return env.api; }
    static void settle();

    // The course list of the shared holder (loaded through the server).
    void loadCourses(const QJsonArray &courses);
    static QJsonArray twoCourses();

    // Canned focus answers: a start with session id `sessionId`, an end,
    // today's records.
    void serveStart(const QString &sessionId);
    void serveEnd();
    void serveRecords(const QJsonArray &records);
    static QJsonObject record(qint64 id, const QJsonValue &courseName, const QString &startTime,
                              const QJsonValue &minutes, const QJsonValue &focusMode);

    int ends() const { return int(env.api.requestsTo(QStringLiteral("/api/focus/end")).size()); }
    QJsonObject lastEndBody() const;
};

} // namespace bm::test
