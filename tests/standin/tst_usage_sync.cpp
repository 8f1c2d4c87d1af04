// The usage-segment sync against the stand-in: the app's own remote and
// tracker push segments and pull them back.

#include "services/usage_tracker.h"
#include "standin_env.h"
#include "support/fake_clock.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;
namespace demo = bm::standin::demo;

namespace {

const QString kStudent = QString::number(demo::kStudentId);
constexpr qint64 kT0 = 1767229200000; // 2026-01-01 01:00 UTC
constexpr qint64 kMinute = 60000;

// The bounds are minutes after kT0: 0 and 10 give a segment from kT0 to kT0 + 600000 ms.
UsageSegment segment(const char *id, const char *module, qint64 startMin, qint64 endMin)
{
    return UsageSegment{QString::fromLatin1(id), QString::fromLatin1(module), kT0 + startMin * kMinute,
                        kT0 + endMin * kMinute};
}

QStringList ids(const QList<UsageSegment> &segments)
{
    QStringList out;
    for (const UsageSegment &s : segments)
        out << s.id;
    return out;
}

} // namespace

class TestUsageSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushAndPull()
    {
        StandInEnv env;
        bm::test::signInStudent();
        UsageRemote remote;
        // Deliberately out of order: the pull must return a, b, c, so its first entry is batch[1]
        // and its last batch[0].
        const QList<UsageSegment> batch{segment("c", "courses", 30, 40), segment("a", "home", 0, 10),
                                        segment("b", "acheng", 10, 25)};
        bm::test::waitFor(remote.push(kStudent, batch));
        // A repeated push (the answer was lost) changes nothing.
        bm::test::waitFor(remote.push(kStudent, {segment("a", "notes", 0, 5)}));

        const QList<UsageSegment> all = bm::test::waitFor(remote.pull(kStudent, kT0, kT0 + 60 * kMinute));
        QCOMPARE(ids(all), (QStringList{"a", "b", "c"}));
        // Still "home" from 0 to 10, not the "notes" from 0 to 5 of the second push: for a known
        // id the first version stays.
        QCOMPARE(all[0], batch[1]);
        QCOMPARE(all[2], batch[0]);
        // Segments that overlap the span, also in part.
        QCOMPARE(ids(bm::test::waitFor(remote.pull(kStudent, kT0 + 20 * kMinute, kT0 + 35 * kMinute))),
                 (QStringList{"b", "c"}));

        // Another account sees none of them.
        bm::test::signInAdmin();
        // The span from 0 to twice kT0 reaches decades past the segments, so an empty list can't
        // come from a window set too narrow.
        QVERIFY(bm::test::waitFor(remote.pull(QString::number(demo::kAdminId), 0, kT0 * 2)).isEmpty());
    }

    // The sync refreshes at the usage host, which is the stand-in too.
    void pushWithAnExpiredToken()
    {
        // With a lifetime of 0 the access token from the sign-in is expired as soon as it is
        // issued.
        StandInEnv env(0);
        bm::test::signInStudent();
        // Raised only after the sign-in: the token in hand stays expired, but the refreshed one is
        // good. Left at 0, the repeated push would be refused as well.
        env.store().setAccessTtlMs(standin::Store::kDefaultAccessTtlMs);
        bm::test::waitFor(UsageRemote().push(kStudent, {segment("a", "home", 0, 10)}));
        QCOMPARE(env.countTo(QStringLiteral("/api/auth/refresh-token")), 1);
        // The refused push and its repeat after the one refresh.
        QCOMPARE(env.countTo(QStringLiteral("/api/usage/segments")), 2);
        QVERIFY(env.store().account(demo::kStudentId)->segments.contains(QStringLiteral("a")));
    }

    void badBatchIsRefusedWhole_data()
    {
        QTest::addColumn<QList<UsageSegment>>("batch");
        QList<UsageSegment> tooMany;
        // Each segment is valid by itself, with its own id and a length of 1 ms, so only their
        // number can be the reason for the refusal.
        for (int i = 0; i < 51; ++i)
            tooMany << UsageSegment{QStringLiteral("s%1").arg(i), QStringLiteral("home"), kT0 + i, kT0 + i + 1};
        QTest::newRow("51 segments") << tooMany;
        // From here on a good segment "a" comes before the bad one; if the server stored segments
        // while checking them, "a" would be left behind.
        QTest::newRow("no length") << QList<UsageSegment>{segment("a", "home", 0, 10), segment("b", "home", 5, 5)};
        QTest::newRow("empty id") << QList<UsageSegment>{segment("a", "home", 0, 10), segment("", "home", 10, 20)};
        // 24 * 60 + 1 = 1441 minutes, one more than a day has.
        QTest::newRow("longer than a day")
            << QList<UsageSegment>{segment("a", "home", 0, 10), segment("b", "home", 0, 24 * 60 + 1)};
    }
    void badBatchIsRefusedWhole()
    {
        QFETCH(QList<UsageSegment>, batch);
        StandInEnv env;
        bm::test::signInStudent();
        const qsizetype before = env.store().account(demo::kStudentId)->segments.size();
        try {
            bm::test::waitFor(UsageRemote().push(kStudent, batch));
            QFAIL("accepted");
        } catch (const ApiError &error) {
            QCOMPARE(error.status(), 400);
        }
        // Only the demo's own seeded segments are there.
        QCOMPARE(env.store().account(demo::kStudentId)->segments.size(), before);
        // Tells something only for the rows that contain an "a"; for the 51 segments, named s0 to
        // s50, the count above does the work.
        QVERIFY(!env.store().account(demo::kStudentId)->segments.contains(QStringLiteral("a")));
    }

    // Ten minutes on the course pages, recorded by the tracker, reach the
    // server and come back unchanged in the tracker's own pull.
    void trackerRoundTrip()
    {
        StandInEnv env;
        bm::test::signInStudent();
        bm::test::FakeClock clock(kT0);
        UsageTracker tracker(std::make_shared<UsageRemote>());
        tracker.start();
        tracker.setAccount(kStudent);
        // Loading goes on in the event loop after setAccount() returns, so the test waits for it
        // before recording anything.
        QTRY_VERIFY(tracker.isLoaded());
        tracker.setRoute(QStringLiteral("/courses"));
        clock.setNowMs(kT0 + 10 * kMinute);
        // Leaving the foreground closes the running segment at the clock's time, which makes it
        // pending.
        tracker.setForeground(false);
        QCOMPARE(tracker.pending().size(), qsizetype(1));

        // One refresh both sends the pending segment and leaves it among the records.
        bm::test::waitFor(tracker.refresh());
        QCOMPARE(tracker.failures(), 0);
        QVERIFY(tracker.pending().isEmpty());
        const QList<UsageSegment> records = tracker.records();
        QCOMPARE(records.size(), qsizetype(1));
        QCOMPARE(records[0].module, QStringLiteral("courses"));
        QCOMPARE(records[0].endMs - records[0].startMs, 10 * kMinute);
        QCOMPARE(bm::test::waitFor(UsageRemote().pull(kStudent, kT0, kT0 + 60 * kMinute)), records);
        // The tracker's last writes are awaited before it and the environment go out of scope.
        tracker.dispose();
        bm::test::waitFor(tracker.whenWritten());
    }
};

QTEST_GUILESS_MAIN(TestUsageSync)
#include "tst_usage_sync.moc"
