#pragma once

// One world for the statistics tests: a fake clock on a Wednesday morning, a
// signed-in student at the fake API host, the process-wide provider
// container and router (on "/statistics"), and a usage tracker whose usage
// host is played in memory.

#include "services/usage_tracker.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace bm::test {

// Answers at once with what it holds; counts pushes and pulls.
class MemoryUsageRemote : public UsageRemote
{
public:
    QList<UsageSegment> serverSegments;
    int pushes = 0;
    int pulls = 0;
    bool fail = false;

    QCoro::Task<void> push(QString account, QList<UsageSegment> segments) override;
    QCoro::Task<QList<UsageSegment>> pull(QString account, qint64 fromMs, qint64 toMs) override;
};

class StatisticsWorld
{
public:
    StatisticsWorld();
    ~StatisticsWorld();

    // 2026-03-11 (a Wednesday) 10:00 local time.
    static QDateTime start();
    static qint64 minutesAgo(qint64 minutes);
    static UsageSegment segment(const QString &id, const QString &module, qint64 startMs, qint64 endMs);
    // `count` back-to-back stretches over the 29 days before a minute ago,
    // the modules taking turns; `idOf(i)` names the i-th.
    static QList<UsageSegment> month(int count, const std::function<QString(int)> &idOf);

    // Puts `segments` on the usage host and lets the tracker pull them.
    void serveUsage(const QList<UsageSegment> &segments);
    void serveOverview(qint64 done, qint64 total, double rate = 0.5, qint64 streak = 4);
    static void settle();

    FakeClock clock{start().toMSecsSinceEpoch()};
    SessionEnv env;
    std::shared_ptr<MemoryUsageRemote> remote = std::make_shared<MemoryUsageRemote>();
    UsageTracker tracker{remote};
    AppRouter router{[] { return true; }};
};

} // namespace bm::test
