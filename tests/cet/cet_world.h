#pragma once

// One world for the exam-English course tests: a fake API host with a
// signed-in student, the process-wide provider container and router (on
// "/cet"), a fake clock on a chosen day, recorded haptics and the dialog
// stack answered by the test. The fake host serves a small course unless a
// test answers otherwise.

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::test {

class CetWorld
{
public:
    explicit CetWorld(qint64 startMs = 1767225600000 /* 2026-01-01 */);
    ~CetWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    AppRouter router{[] { return true; }};

    FakeServer &api() { return env.api; }

    static QJsonObject word(qint64 id, const QString &text);
    static QJsonObject chapter(const QString &key, int items, int done, const QString &unit = QString());
    static QJsonObject lesson(qint64 id, int sortOrder, const QString &title, bool done = false);

    // GET /words/today answers these words (for every level).
    void serveToday(const QJsonArray &newWords, const QJsonArray &reviewWords);
    // GET /study/main-chapters answers each level's own list: the level's
    // code is the first chapter's name.
    void serveChapters();
    // GET /study/sub-chapters answers two lessons for any category.
    void serveLessons();
    // Serves all three.
    void serveCourse();

    // Requests to `path` ("/api/…") and their level values, in order.
    QStringList levelsSentTo(const QString &path) const;
    int count(const QString &path) const { return env.api.countTo(path); }

    // Answers the newest open action sheet by choosing entry `index`, or
    // cancels it with -1; false when none opened in time.
    static bool answerSheet(int index);
    // Lets queued work run once.
    static void settle();
};

} // namespace bm::test
