// What the usage tracker's own work costs the UI thread with a ledger of
// 20,000 stretches over 30 days: the 30-second tick that writes the ledger
// into the preference file, and a manual refresh (a pull of the whole
// window merged into the ledger, then written) with the first snapshot
// after it. For each: the time until the call returns, the UI thread's CPU
// time from the call until the write has reached the file (work done on
// other threads is not counted), and the time until then. Then the sign-in
// (the stored ledger read back) and a pull of the whole window through the
// HTTP client: the longest single turn of the UI thread's event loop (its
// CPU time) and the time until done.
//
//   usage_ledger_bench [rounds]   (default 8)

#include "frame_bench.h"
#include "statistics_world.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QUuid>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace bm;
using namespace bm::test;

namespace {

// CPU time of the calling thread, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Turns the event loop until `done`; answers the UI thread's CPU time of
// the longest turn.
template<class Done>
double longestTurnUntil(Done done)
{
    double longest = 0;
    while (!done()) {
        const double cpu = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, threadCpuMs() - cpu);
    }
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 8;

    StatisticsWorld w;
    // Ids as the app makes them (UUIDs), so the text has its real length.
    const QList<UsageSegment> segments =
        StatisticsWorld::month(20000, [](int) { return QUuid::createUuid().toString(QUuid::WithoutBraces); });
    w.serveUsage(segments);
    w.tracker.setRoute(QStringLiteral("/courses"));
    bm::test::waitFor(w.tracker.whenWritten());
    w.tracker.snapshot();
    const qint64 stored = PreferenceStore::shared().getString(UsageTracker::key(QStringLiteral("7")))->size();
    std::printf("usage tracker over %lld stretches, ledger text %lld characters (load average %s)\n",
                qint64(w.tracker.records().size()), stored, bench::loadAverage().constData());

    // The tracker's tick runs every 30 s of clock time from its start.
    const qint64 firstTick = w.clock.monotonicMs();
    std::vector<double> tickCall, tickCpu, tickWritten;
    for (int round = 0; round < rounds; ++round) {
        const qint64 due = firstTick + 30000 * ((w.clock.monotonicMs() - firstTick) / 30000 + 1);
        w.clock.advance(due - w.clock.monotonicMs() - 1);
        bm::test::waitFor(w.tracker.whenWritten());
        StatisticsWorld::settle();
        const double cpu = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        w.clock.advance(1);
        tickCall.push_back(msSince(timer));
        bm::test::waitFor(w.tracker.whenWritten());
        tickWritten.push_back(msSince(timer));
        tickCpu.push_back(threadCpuMs() - cpu);
    }
    bench::reportTimes("30-s tick: clock step to return (UI thread)", tickCall);
    bench::reportTimes("30-s tick: UI thread CPU until written", tickCpu);
    bench::reportTimes("30-s tick: until written", tickWritten);

    std::vector<double> refreshCall, snapshotCall, refreshCpu, refreshWritten;
    for (int round = 0; round < rounds; ++round) {
        w.clock.advance(1000);
        bm::test::waitFor(w.tracker.whenWritten());
        StatisticsWorld::settle();
        const double cpu = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        bm::test::waitFor(w.tracker.refresh());
        refreshCall.push_back(msSince(timer));
        QElapsedTimer snap;
        snap.start();
        w.tracker.snapshot();
        snapshotCall.push_back(msSince(snap));
        bm::test::waitFor(w.tracker.whenWritten());
        refreshWritten.push_back(msSince(timer));
        refreshCpu.push_back(threadCpuMs() - cpu);
    }
    bench::reportTimes("refresh: call to completion", refreshCall);
    bench::reportTimes("refresh: first snapshot after it", snapshotCall);
    bench::reportTimes("refresh: UI thread CPU until written", refreshCpu);
    bench::reportTimes("refresh: until written", refreshWritten);

    // Sign-in: the account signs out and back in; its stored ledger is read.
    std::vector<double> loadCall, loadTurn, loadLoaded, loadWritten;
    for (int round = 0; round < rounds; ++round) {
        w.tracker.setAccount(std::nullopt);
        bm::test::waitFor(w.tracker.whenWritten());
        StatisticsWorld::settle();
        QElapsedTimer timer;
        timer.start();
        double cpu = threadCpuMs();
        w.tracker.setAccount(QStringLiteral("7"));
        loadCall.push_back(msSince(timer));
        const double first = threadCpuMs() - cpu;
        loadTurn.push_back(std::max(first, longestTurnUntil([&w] { return w.tracker.isLoaded(); })));
        loadLoaded.push_back(msSince(timer));
        bm::test::waitFor(w.tracker.whenWritten());
        loadWritten.push_back(msSince(timer));
    }
    bench::reportTimes("sign-in: call to return", loadCall);
    bench::reportTimes("sign-in: longest UI-thread turn until loaded (CPU)", loadTurn);
    bench::reportTimes("sign-in: until loaded", loadLoaded);
    bench::reportTimes("sign-in: until written", loadWritten);

    // A pull of the whole window as the usage host sends it.
    QByteArray body = "{\"code\":200,\"message\":\"ok\",\"data\":[";
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i)
            body += ',';
        segments[i].appendJson(body);
    }
    body += "]}";
    w.env.usage.replyStatus("GET", QStringLiteral("/api/usage/segments"), 200, body);
    std::vector<double> pullTurn, pullDone;
    for (int round = 0; round < rounds; ++round) {
        StatisticsWorld::settle();
        bool done = false;
        qsizetype got = 0;
        const auto pull = [&]() -> QCoro::Task<void> {
            got = (co_await UsageRemote().pull(QStringLiteral("7"), 0, w.clock.nowMs())).size();
            done = true;
        };
        QElapsedTimer timer;
        timer.start();
        auto task = pull();
        pullTurn.push_back(longestTurnUntil([&done] { return done; }));
        pullDone.push_back(msSince(timer));
        if (got != segments.size())
            std::printf("pull read %lld stretches\n", qint64(got));
    }
    std::printf("pull body: %lld bytes\n", qint64(body.size()));
    bench::reportTimes("pull: longest UI-thread turn (CPU)", pullTurn);
    bench::reportTimes("pull: until read", pullDone);
    std::printf("load average at end: %s\n", bench::loadAverage().constData());
    return 0;
}
