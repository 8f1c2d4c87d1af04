/*
 * Plays the usage host in memory and sets up the process-wide state the statistics tests run
 * against. Segments handed to serveUsage() sit in the remote until a tracker refresh reads them,
 * and settle() then lets the resulting events run. The constructor installs the world's own
 * tracker and router as the global instances and the destructor takes them out again, so two
 * worlds must not overlap.
 */
#include "statistics_world.h"

#include "providers/app_providers.h"
#include "support/wait_for.h"

#include <QCoreApplication>

namespace bm::test {

QCoro::Task<void> MemoryUsageRemote::push(QString, QList<UsageSegment> segments)
{
    // Counted before the failure check, so refused attempts show up in the count too.
    ++pushes;
    if (fail)
        throw std::runtime_error("offline");
    // Appends without comparing ids: a segment pushed twice is held twice.
    serverSegments += segments;
    co_return;
}

QCoro::Task<QList<UsageSegment>> MemoryUsageRemote::pull(QString, qint64, qint64)
{
    ++pulls;
    if (fail)
        throw std::runtime_error("offline");
    // Account and time range are ignored; the caller gets the whole list.
    co_return serverSegments;
}

StatisticsWorld::StatisticsWorld()
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    // Nothing an earlier test loaded stays cached.
    for (AsyncHolderBase *holder : ProviderContainer::instance()->asyncHolders())
        holder->reset();
    UsageTracker::setInstance(&tracker);
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/statistics"));
    tracker.start();
    tracker.setAccount(QStringLiteral("7"));
    tracker.setRoute(QStringLiteral("/statistics"));
    bm::test::waitFor(tracker.whenWritten());
    settle();
}

StatisticsWorld::~StatisticsWorld()
{
    tracker.dispose();
    // A ledger write still on its worker would otherwise outlive the test
    // (and, after the last one, the event loop that finishes it).
    bm::test::waitFor(tracker.whenWritten());
    // The tracker and router are members, destroyed after this body, so the global pointers are
    // cleared while both still exist.
    AppRouter::setInstance(nullptr);
    UsageTracker::setInstance(nullptr);
    settle();
}

QDateTime StatisticsWorld::start()
{
    return QDateTime(QDate(2026, 3, 11), QTime(10, 0));
}

qint64 StatisticsWorld::minutesAgo(qint64 minutes)
{
    // Counted from the fixed start, so advancing the clock does not shift it.
    return start().toMSecsSinceEpoch() - minutes * 60000;
}

UsageSegment StatisticsWorld::segment(const QString &id, const QString &module, qint64 startMs, qint64 endMs)
{
    return UsageSegment{id, module, startMs, endMs};
}

QList<UsageSegment> StatisticsWorld::month(int count, const std::function<QString(int)> &idOf)
{
    static const char *const modules[] = {"courses", "home", "notes", "ai", "focus", "community"};
    QList<UsageSegment> segments;
    segments.reserve(count);
    const qint64 end = minutesAgo(1);
    // The LL keeps the product, 2,505,600,000 ms, from overflowing int; qMax avoids dividing by
    // zero. A count of 29 gives steps of one day.
    const qint64 step = 29LL * 24 * 3600 * 1000 / qMax(1, count);
    for (int i = 0; i < count; ++i) {
        const qint64 from = end - qint64(count - i) * step;
        // Oldest first, each ending 10 s before the next starts; a count above 250560 would make
        // the end precede the start.
        segments << segment(idOf(i), QString::fromLatin1(modules[i % 6]), from, from + step - 10000);
    }
    return segments;
}

void StatisticsWorld::serveUsage(const QList<UsageSegment> &segments)
{
    remote->serverSegments = segments;
    bm::test::waitFor(tracker.refresh());
    settle();
}

void StatisticsWorld::serveOverview(qint64 done, qint64 total, double rate, qint64 streak)
{
    env.api.replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                          QJsonObject{{QStringLiteral("todayStudyMinutes"), 30},
                                      {QStringLiteral("weeklyStudyMinutes"), 200},
                                      {QStringLiteral("monthlyStudyMinutes"), 900},
                                      {QStringLiteral("todayCompletedTasks"), done},
                                      {QStringLiteral("todayTotalTasks"), total},
                                      {QStringLiteral("weeklyCompletionRate"), rate},
                                      {QStringLiteral("streakDays"), streak}});
}

void StatisticsWorld::settle()
{
    FakeClock::settle();
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions queued, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace bm::test
