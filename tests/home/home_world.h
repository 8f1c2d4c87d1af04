#pragma once

// One world for the home tests: a fake API host with a signed-in student,
// the process-wide provider container and router (on "/home"), a fake clock
// on a chosen moment, the test lifecycle, recorded haptics, and a goal form
// that only counts its openings. The host answers every read of the home
// with an empty or zero value unless a test serves its own.

#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace bm::test {

class HomeWorld
{
public:
    // 2026-01-07 (a Wednesday) 14:20 local time.
    static qint64 wednesdayAfternoon();

    explicit HomeWorld(qint64 startMs = wednesdayAfternoon());
    ~HomeWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    FakeAppLifecycle lifecycle;
    AppRouter router{[] { return true; }};
    int goalFormsOpened = 0;

    FakeServer &api() { return env.api; }
    int count(const QString &path) const { return env.api.countTo(path); }

    static QJsonObject task(qint64 id, const QString &title, bool done, const QJsonValue &minutes = QJsonValue(),
                            const QString &course = {}, const QString &description = {});
    static QJsonObject course(qint64 id, const QString &name, const QJsonValue &color, const QJsonArray &timetable,
                              const QJsonValue &progress = QJsonValue());
    static QJsonObject slot(int day, const QString &start, const QString &end, const QString &location = {});
    static QJsonObject exam(qint64 id, const QString &name, const QString &date, const QJsonValue &days);

    void serveTasks(const QJsonArray &tasks);
    void serveCourses(const QJsonArray &courses);
    void serveStatistics(int todayMinutes, int weeklyMinutes = 0, int streak = 0);
    void serveUnread(int count);
    // GET /study-profile answers this envelope data (null: no goal).
    void serveProfile(const QJsonValue &data, int code = 200);

    // Lets queued work and deferred deletions run once.
    static void settle();
};

} // namespace bm::test
