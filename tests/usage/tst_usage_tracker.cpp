/*
 * Tests UsageTracker from foreground time to stored ledger to exchange with the server, on a
 * virtual clock and with a remote that records its calls. World ties together the session, clock,
 * remote and tracker; a test sets a route or account, moves the clock, settles, and then looks at
 * the records, the stored text or the calls. The ledger is read and written on worker threads, so
 * a test has to settle or wait before it checks stored results. The last two tests use the real
 * UsageRemote against a fake host to check envelopes and wire format.
 */
#include "services/usage_tracker.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/json_reader.h"
#include "utils/storage_util.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace bm;
using bm::test::FakeClock;
using bm::test::SessionEnv;

namespace {

// Answers at once; records what was asked and when (virtual time).
class FakeRemote : public UsageRemote
{
public:
    // One exchange as the tracker asked for it. For a pull the ids stay empty and the flag is set,
    // so pushes and pulls share one list and their order can be checked.
    struct Call {
        qint64 at;
        QString account;
        QStringList ids; // pushes
        bool pull = false;
    };
    QList<Call> calls;
    // While set, both calls throw after they have been recorded, so failed attempts still show up
    // in the list with their time.
    bool fail = false;
    QList<UsageSegment> serverSegments;

    QCoro::Task<void> push(QString account, QList<UsageSegment> segments) override
    {
        QStringList ids;
        for (const auto &s : segments)
            ids << s.id;
        // Recorded before the failure check: the back-off test reads the times of attempts that
        // failed.
        calls.append({Clock::instance().nowMs(), account, ids, false});
        if (fail)
            throw std::runtime_error("offline");
        // Makes this function a coroutine, so the throw above reaches the caller through the task
        // when it is awaited and not at the call itself.
        co_return;
    }
    // The range asked for is ignored and the whole list comes back, so a test can hand the tracker
    // segments that lie outside its window.
    QCoro::Task<QList<UsageSegment>> pull(QString account, qint64, qint64) override
    {
        calls.append({Clock::instance().nowMs(), account, {}, true});
        if (fail)
            throw std::runtime_error("offline");
        co_return serverSegments;
    }
    int pushes() const
    {
        return int(std::count_if(calls.begin(), calls.end(), [](const Call &c) { return !c.pull; }));
    }
};

// The order of the members matters: the remote exists before the tracker that takes it, and the
// tracker is destroyed first, while the clock and the session's store still exist. The clock
// starts at 09:00 local time on 10 March 2026.
struct World {
    SessionEnv env;
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0)).toMSecsSinceEpoch()};
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    UsageTracker tracker{remote};

    ~World()
    {
        // No ledger write is left on its worker when the test ends.
        tracker.dispose();
        bm::test::waitFor(tracker.whenWritten());
    }

    // The tokens are derived from the id, so two accounts in one test do not share any: account 7
    // gets tok-7 and ref-7.
    void signInAs(qint64 id) { env.signIn(id, QStringLiteral("tok-%1").arg(id), QStringLiteral("ref-%1").arg(id)); }
    // Signed in as `id`, tracking, with the server unreachable so every
    // segment stays pending.
    void trackOffline(qint64 id)
    {
        signInAs(id);
        // Set before tracking starts, so that not even a first exchange can succeed and empty the
        // pending list.
        remote->fail = true;
        tracker.start();
        tracker.setAccount(QString::number(id));
        settle();
    }
    // Settling the clock does not cover a write still on its worker, so that is waited for in
    // between. The second settling gives work set off by the end of the write its turn.
    void settle()
    {
        FakeClock::settle();
        bm::test::waitFor(tracker.whenWritten());
        FakeClock::settle();
    }
    // The ledger of one account as the store holds it after the writes asked for so far. A missing
    // text, or one that is not a JSON object, gives an empty object.
    QJsonObject stored(const QString &account)
    {
        bm::test::waitFor(tracker.whenWritten());
        const auto text = PreferenceStore::shared().getString(UsageTracker::key(account));
        return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject{};
    }
};

// Every text the store takes under one key, in order.
class KeyWrites : public QObject
{
public:
    KeyWrites(PreferenceStore &store, const QString &key)
    {
        // The signal names the key and not the text, so the text is read back inside the slot.
        // That gives the right one because the slot runs directly, before a later write can
        // replace it. With this object as context the connection ends with it.
        connect(&store, &PreferenceStore::changed, this, [this, &store, key](const QString &changed) {
            if (changed == key)
                texts << store.getString(key).value_or(QString());
        });
    }
    QStringList texts;
};

// The ids of the records of a stored ledger text, in order.
QStringList recordIds(const QString &ledgerText)
{
    QStringList ids;
    const QJsonObject ledger = QJsonDocument::fromJson(ledgerText.toUtf8()).object();
    for (const QJsonValue &v : ledger.value(QStringLiteral("records")).toArray())
        ids << UsageSegment::fromJson(v).id;
    return ids;
}

// Stores a ledger text for `account` as the tracker writes it.
void storeLedger(const QString &account, const QList<UsageSegment> &records, const QStringList &pending)
{
    // Put together by hand because QJsonObject would sort the keys, while the tracker writes
    // records, pending, open, synced. The text goes to the shared store, so a World has to exist
    // before this is called.
    QByteArray text = "{\"records\":[";
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i)
            text += ',';
        records[i].appendJson(text);
    }
    text += "],\"pending\":" + QJsonDocument(QJsonArray::fromStringList(pending)).toJson(QJsonDocument::Compact)
        + ",\"open\":null,\"synced\":null}";
    bm::test::waitFor(PreferenceStore::shared().setString(UsageTracker::key(account), QString::fromUtf8(text)));
}

} // namespace

class TestUsageTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void foregroundTimeIsCutIntoPendingSegments()
    {
        World w;
        w.signInAs(7);
        w.remote->fail = true; // keep everything pending
        w.tracker.start();
        // The account and the route are set at the same virtual instant, so no time passes under
        // the module that was current before, and every record can be expected to be courses.
        w.tracker.setAccount(QStringLiteral("7"));
        w.tracker.setRoute(QStringLiteral("/courses"));
        w.settle();
        // 600 s hold three pieces of 180 s and leave 60 s over, which are still running and not
        // among the records.
        w.clock.advance(10 * 60 * 1000);
        w.settle();
        const QList<UsageSegment> records = w.tracker.records();
        QVERIFY(records.size() >= 3);
        QSet<QString> ids;
        for (const UsageSegment &s : records) {
            ids.insert(s.id);
            QCOMPARE(s.module, QStringLiteral("courses"));
            // A piece is cut on the 30-second tick that reaches 180 s. The upper bound leaves room
            // for one tick more: 180000 + 30000 = 210000.
            QVERIFY2(s.endMs - s.startMs >= 180000 && s.endMs - s.startMs <= 210000,
                     qPrintable(QString::number(s.endMs - s.startMs)));
        }
        QCOMPARE(ids.size(), records.size());
        QCOMPARE(w.tracker.pending().size(), records.size());
        // Routes within one module do not cut.
        const auto before = w.tracker.records().size();
        // The module is still courses, so the running stretch goes on and the number of records
        // stays the same.
        w.tracker.setRoute(QStringLiteral("/courses/12"));
        QCOMPARE(w.tracker.records().size(), before);
    }

    void backgroundStopsCounting()
    {
        World w;
        // No account is set here: session time is counted without one.
        w.tracker.start();
        w.clock.advance(60000);
        w.tracker.setForeground(false);
        w.clock.advance(3600000);
        // The snapshot is taken after an hour in the background and still shows the 60 s from
        // before it. Back in front, five more seconds make 65000.
        const UsageSnapshot snap = w.tracker.snapshot();
        QCOMPARE(snap.sessionMs, 60000);
        w.tracker.setForeground(true);
        w.clock.advance(5000);
        QCOMPARE(w.tracker.snapshot().sessionMs, 65000);
    }

    void longSpanIsSplitIntoDays()
    {
        World w;
        w.trackOffline(1);
        w.tracker.dispose(); // no ticks: as if the process was suspended
        w.clock.advance(50LL * 3600000);
        // Moving to another module is what cuts the stretch here, as no tick runs any more. The 50
        // hours become pieces of 24, 24 and 2 hours, measured from the start of the stretch and
        // not from midnight.
        w.tracker.setRoute(QStringLiteral("/notes"));
        QList<qint64> lengths;
        for (const UsageSegment &s : w.tracker.records())
            lengths << s.endMs - s.startMs;
        QCOMPARE(lengths, (QList<qint64>{86400000, 86400000, 7200000}));
    }

    void automaticRetriesBackOff()
    {
        World w;
        w.trackOffline(3);
        const qint64 t0 = w.clock.nowMs();
        QList<qint64> backoffs;
        // Starts at zero and not at the present number of calls, so an exchange already tried
        // while tracking began is picked up in the first step.
        int seen = 0;
        // Small steps make sure that at most one attempt falls into a step, since only the last
        // call of a step is looked at. The first five waits add up to 310 s, far below the limit
        // of 2000 steps.
        for (int step = 0; step < 2000 && backoffs.size() < 6; ++step) {
            w.clock.advance(1000);
            w.settle();
            if (w.remote->calls.size() > seen) {
                const qint64 failedAt = w.remote->calls.last().at;
                seen = int(w.remote->calls.size());
                backoffs << (w.tracker.backoffUntil() - failedAt) / 1000;
                // No automatic exchange before the back-off has passed.
                QVERIFY(failedAt >= t0);
            }
        }
        // The wait doubles with each failure and stops growing at 160 s.
        QCOMPARE(backoffs, (QList<qint64>{10, 20, 40, 80, 160, 160}));
        for (qsizetype i = 1; i < w.remote->calls.size(); ++i) {
            // Pairs each call with the wait that the failure before it set. The gap may be longer
            // than the wait, as the next try comes with a later tick, but not shorter.
            const qint64 gap = w.remote->calls[i].at - w.remote->calls[i - 1].at;
            QVERIFY(gap >= 1000 * backoffs[i - 1]);
        }
        // A manual refresh runs at once despite the back-off; success resets it.
        w.remote->fail = false;
        bm::test::waitFor(w.tracker.refresh());
        QCOMPARE(w.tracker.failures(), 0);
        QCOMPARE(w.tracker.backoffUntil(), 0);
        QVERIFY(w.tracker.pending().isEmpty());
    }

    void pushesInBatchesAndPullsOnlyWhenStale()
    {
        World w;
        w.signInAs(5);
        // 120 pending segments stored by an earlier run.
        QJsonArray records, pending;
        // Half a second each, one second apart, beginning 1000 s before now. None touch each other
        // and all lie in the recent past.
        for (int i = 0; i < 120; ++i) {
            const QString id = QStringLiteral("seg-%1").arg(i);
            records.append(UsageSegment{id, QStringLiteral("home"), w.clock.nowMs() - 1000000 + i * 1000,
                                        w.clock.nowMs() - 1000000 + i * 1000 + 500}
                               .toJsonObject());
            pending.append(id);
        }
        // This text is indented and has its keys sorted, unlike the tracker's own. The ledger is
        // read by key, so neither matters.
        bm::test::waitFor(
            PreferenceStore::shared().setString(UsageTracker::key(QStringLiteral("5")),
                                                QString::fromUtf8(QJsonDocument(QJsonObject{{"records", records},
                                                                                            {"pending", pending},
                                                                                            {"open", QJsonValue()},
                                                                                            {"synced", QJsonValue()}})
                                                                      .toJson())));
        w.tracker.setAccount(QStringLiteral("5"));
        w.settle();
        bm::test::waitFor(w.tracker.refresh());
        QList<int> batches;
        for (const auto &c : w.remote->calls)
            if (!c.pull)
                batches << int(c.ids.size());
        // Counted over all exchanges since the account was set. A segment accepted by the server
        // is not sent again, so the 120 appear once, split as 50 + 50 + 20, and the pull follows
        // the pushes.
        QCOMPARE(batches, (QList<int>{50, 50, 20}));
        QVERIFY(w.remote->calls.last().pull);
        QVERIFY(w.tracker.pending().isEmpty());
        // Two minutes later an automatic exchange pushes but does not pull.
        w.tracker.start();
        w.clock.advance(120000);
        // Drops what the ticks of the last two minutes have sent, so that the check sees the next
        // refresh alone.
        w.remote->calls.clear();
        bm::test::waitFor(w.tracker.refresh(true));
        QVERIFY(std::none_of(w.remote->calls.begin(), w.remote->calls.end(), [](auto &c) { return c.pull; }));
        // A manual refresh pulls even though the last pull is only minutes old.
        bm::test::waitFor(w.tracker.refresh(false));
        QVERIFY(w.remote->calls.last().pull);
    }

    void accountSwitchKeepsLedgersApart()
    {
        World w;
        w.trackOffline(1);
        // Longer than the 180 s after which a piece is cut, so account 1 has a finished record and
        // not merely a running stretch.
        w.clock.advance(200000);
        w.settle();
        const auto aRecords = w.tracker.records();
        QVERIFY(!aRecords.isEmpty());
        // Sign out, then in as B while A's work may still be queued.
        bm::test::waitFor(StorageUtil::clear());
        w.tracker.setAccount(std::nullopt);
        // Without an account the session time starts from zero again, so the next user does not
        // inherit it.
        QCOMPARE(w.tracker.snapshot().sessionMs, 0);
        w.signInAs(2);
        w.tracker.setAccount(QStringLiteral("2"));
        w.settle();
        w.clock.advance(200000);
        w.settle();
        const QJsonObject a = w.stored(QStringLiteral("1"));
        const QJsonObject b = w.stored(QStringLiteral("2"));
        QSet<QString> aIds, bIds;
        for (const auto &v : a.value("records").toArray())
            aIds.insert(v.toObject().value("id").toString());
        for (const auto &v : b.value("records").toArray())
            bIds.insert(v.toObject().value("id").toString());
        QVERIFY(!aIds.isEmpty());
        QVERIFY(!bIds.isEmpty());
        // No segment id may turn up in both ledgers, which would happen if a late write or cut of
        // the first account landed under the second one's key.
        QVERIFY(!aIds.intersects(bIds));
        for (const auto &call : w.remote->calls)
            if (call.at > w.clock.nowMs() - 200000)
                QCOMPARE(call.account, QStringLiteral("2"));
    }

    void restartReadsTheLedgerAndAdoptsTheOpenSegment()
    {
        QJsonObject saved;
        {
            World w;
            w.trackOffline(9);
            // Ticks at 30, 60 and 90 s save the running stretch. It is shorter than 180 s, so it
            // is stored as open and not as a record.
            w.clock.advance(95000); // three ticks: persisted with an open segment
            w.settle();
            saved = w.stored(QStringLiteral("9"));
            QVERIFY(saved.value("open").isObject());
            w.env.prefs.reopen();
            // Takes the place of the tracker after a restart. It shares no memory with the first
            // one and knows the stretch from the stored text alone.
            UsageTracker next(w.remote);
            next.setAccount(QStringLiteral("9"));
            w.settle();
            FakeClock::settle();
            QTRY_VERIFY(next.isLoaded());
            const auto records = next.records();
            QCOMPARE(records.size(), 1);
            // The open segment becomes an ordinary record under its old id and is queued for
            // pushing. A new id would let the same time be counted twice once both reached the
            // server.
            QCOMPARE(records[0].id, saved.value("open").toObject().value("id").toString());
            QCOMPARE(next.pending(), QStringList{records[0].id});
        }
    }

    // The stored ledger is read on a worker. An account switch meanwhile:
    // the ledger read still gets what was cut meanwhile and is saved for its
    // own account; the tracker goes on with the new account's ledger only.
    void accountSwitchedWhileTheLedgerIsRead()
    {
        World w;
        const QString a = QStringLiteral("11");
        const QString b = QStringLiteral("12");
        const qint64 t0 = w.clock.nowMs();
        QList<UsageSegment> aRecords;
        QStringList aIds;
        // 5000 records make the text long enough for the test to act while the worker is still
        // reading it. They start five days back, one a minute, and so end about a day and a half
        // before now.
        for (int i = 0; i < 5000; ++i) {
            const qint64 from = t0 - 5 * 86400000LL + i * 60000LL;
            aRecords.append({QStringLiteral("a-%1").arg(i), QStringLiteral("home"), from, from + 30000});
            aIds << aRecords.last().id;
        }
        // One old id is pending, so the check at the end can tell whether the stored queue was
        // kept and the new cut added behind it.
        storeLedger(a, aRecords, {QStringLiteral("a-4999")});
        const UsageSegment bRecord{QStringLiteral("b-1"), QStringLiteral("notes"), t0 - 3600000, t0 - 1800000};
        storeLedger(b, {bRecord}, {});

        w.signInAs(11);
        w.remote->fail = true;
        w.tracker.start();
        w.tracker.setRoute(QStringLiteral("/courses"));
        w.tracker.setAccount(a);
        // Until the worker has taken A's text.
        QElapsedTimer waited;
        waited.start();
        // Stops as soon as a pool thread is busy, and at the latest after ten seconds of real
        // time. The check after the loop makes sure the ledger has not arrived yet; otherwise the
        // test would pass without testing the switch.
        while (QThreadPool::globalInstance()->activeThreadCount() == 0 && !w.tracker.isLoaded()
               && waited.elapsed() < 10000)
            QCoreApplication::processEvents();
        QVERIFY(!w.tracker.isLoaded());
        // 20 s on the course pages, then B signs in.
        w.clock.setNowMs(t0 + 20000);
        w.signInAs(12);
        w.tracker.setAccount(b);
        w.settle();

        QVERIFY(w.tracker.isLoaded());
        QCOMPARE(w.tracker.account(), std::optional<QString>(b));
        QCOMPARE(w.tracker.records(), (QList<UsageSegment>{bRecord}));
        QVERIFY(w.tracker.pending().isEmpty());
        const QJsonObject stored = w.stored(a);
        const QStringList ids = recordIds(QString::fromUtf8(QJsonDocument(stored).toJson()));
        // The 5000 stored records come first and in their old order, followed by the 20 s that
        // were cut while the ledger was being read.
        QCOMPARE(ids.size(), 5001);
        QCOMPARE(ids.first(5000), aIds);
        const UsageSegment cut = UsageSegment::fromJson(stored.value("records").toArray().last());
        // The new record's id is made up at run time, so it is taken from the stored list. The
        // module and both instants are checked exactly.
        QCOMPARE(cut, (UsageSegment{ids.last(), QStringLiteral("courses"), t0, t0 + 20000}));
        QCOMPARE(stored.value("pending").toArray(), (QJsonArray{"a-4999", cut.id}));
        // The text of the second account must be free of the cut as well, not only the records in
        // memory.
        QCOMPARE(recordIds(PreferenceStore::shared().getString(UsageTracker::key(b)).value_or(QString())),
                 QStringList{bRecord.id});
    }

    // The snapshot runs on from the cached timeline: the running stretch
    // grows the last slice of its module, or follows the last slice.
    void snapshotRunsOnFromTheCachedTimeline()
    {
        World w;
        w.trackOffline(5);
        const qint64 t0 = w.clock.nowMs();
        w.tracker.setRoute(QStringLiteral("/courses"));
        w.clock.advance(200000); // cut at 180 s, running on since
        w.settle();
        QCOMPARE(w.tracker.records().size(), 1);
        // Takes a new snapshot on each call and prints plain milliseconds, so a slice that is off
        // by one shows up. The newest slice comes first.
        const auto slices = [&w] {
            QStringList out;
            for (const UsageSlice &s : w.tracker.snapshot().slices)
                out << QStringLiteral("%1 %2-%3").arg(s.module).arg(s.startMs).arg(s.endMs);
            return out;
        };
        // The record of 0-180 s and the running 180-200 s share a module and touch, so the
        // snapshot shows them as one slice.
        QCOMPARE(slices(), QStringList{QStringLiteral("courses %1-%2").arg(t0).arg(t0 + 200000)});
        w.clock.advance(5000);
        QCOMPARE(slices(), QStringList{QStringLiteral("courses %1-%2").arg(t0).arg(t0 + 205000)});
        // The change of module cuts at 205 s. From here the courses slice must stay as it is while
        // home grows beside it.
        w.tracker.setRoute(QStringLiteral("/home"));
        w.clock.advance(10000);
        QCOMPARE(slices(),
                 QStringList({QStringLiteral("home %1-%2").arg(t0 + 205000).arg(t0 + 215000),
                              QStringLiteral("courses %1-%2").arg(t0).arg(t0 + 205000)}));
        w.clock.advance(5000);
        QCOMPARE(slices(),
                 QStringList({QStringLiteral("home %1-%2").arg(t0 + 205000).arg(t0 + 220000),
                              QStringLiteral("courses %1-%2").arg(t0).arg(t0 + 205000)}));
        const UsageSnapshot snap = w.tracker.snapshot();
        QCOMPARE(snap.sessionMs, 220000);
        // The session has 220 s, but the last 15 s were spent on home, which is not study time.
        QCOMPARE(snap.todayStudyMs, 205000);
    }

    void damagedLedgerIsSkipped()
    {
        World w;
        w.signInAs(4);
        bm::test::waitFor(
            PreferenceStore::shared().setString(UsageTracker::key(QStringLiteral("4")), QStringLiteral("{not json")));
        // Has to be set before the account, since the message may come as soon as the ledger is
        // read. The test also fails if the message does not appear. The pattern covers the
        // beginning only, as the rest is the parser's own wording.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Usage cache unavailable: "));
        w.tracker.setAccount(QStringLiteral("4"));
        w.settle();
        // A ledger that cannot be read still counts as loaded, with no records, so tracking goes
        // on.
        QTRY_VERIFY(w.tracker.isLoaded());
        QVERIFY(w.tracker.records().isEmpty());
    }

    // A write whose ledger text is what the store already holds writes
    // nothing; a stored text changed by anything else is written over.
    void unchangedLedgerIsNotWrittenAgain()
    {
        World w;
        w.trackOffline(6);
        const QString key = UsageTracker::key(QStringLiteral("6"));
        // Made after tracking has begun, so writes from the start are not among the counted ones.
        KeyWrites writes(PreferenceStore::shared(), key);
        w.clock.advance(5000);
        w.tracker.setForeground(false); // the stretch is cut and written
        w.settle();
        QCOMPARE(writes.texts.size(), 1);
        QCOMPARE(recordIds(writes.texts[0]).size(), 1);
        // Back at the same instant: the ledger has not changed.
        w.tracker.setForeground(true);
        w.settle();
        // No time has passed since the return to the foreground, so leaving the old module cuts
        // nothing and the ledger text stays the same.
        w.tracker.setRoute(QStringLiteral("/courses"));
        w.settle();
        QCOMPARE(writes.texts.size(), 1);

        bm::test::waitFor(PreferenceStore::shared().setString(key, QStringLiteral("{}")));
        w.tracker.setRoute(QStringLiteral("/notes"));
        w.settle();
        // The second text is the foreign "{}", the third is the tracker's answer to it. It equals
        // the first one because the ledger itself has not changed, only what the store held.
        QCOMPARE(writes.texts.size(), 3);
        QCOMPARE(writes.texts[2], writes.texts[0]);
        QCOMPARE(w.env.prefs.fileContents().value(key).toString(), writes.texts[0]);

        // Time in the foreground is a change: the 30-second tick writes it.
        w.clock.advance(30000);
        w.settle();
        QCOMPARE(writes.texts.size(), 4);
        QVERIFY(QJsonDocument::fromJson(writes.texts[3].toUtf8()).object().value("open").isObject());
    }

    // A write that did not reach the file is made again by the next one,
    // even when the ledger has not changed since.
    void failedWriteIsMadeAgain()
    {
        World w;
        w.trackOffline(6);
        const QString key = UsageTracker::key(QStringLiteral("6"));
        w.clock.advance(5000);
        w.settle();
        QTemporaryDir dir;
        // The store's folder is a file for now: nothing can be written.
        QFile blocker(dir.filePath(QStringLiteral("prefs")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreferenceStore blocked(dir.filePath(QStringLiteral("prefs/shared_preferences.json")));
        PreferenceStore::setShared(&blocked);
        // Declared after the blocked store and so run before that store is destroyed. The shared
        // pointer then leads to World's store again when World ends.
        const auto restore = qScopeGuard([&] { PreferenceStore::setShared(&w.env.prefs.store()); });
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Usage cache write failed: "));
        w.tracker.setForeground(false);
        w.settle();
        // The store has taken the new text in memory although the file was not written, so
        // comparing with the store's text alone would not show that a write is still owed.
        QCOMPARE(recordIds(blocked.getString(key).value_or(QString())).size(), 1);

        // With the blocking file gone the folder can be created, and the next write has a chance
        // to succeed.
        QVERIFY(blocker.remove());
        w.tracker.setForeground(true); // same instant: the same ledger text
        w.settle();
        QFile file(blocked.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject onDisk = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(onDisk.value(key).toString(), blocked.getString(key).value_or(QString()));
    }

    // Writes asked for faster than they are made land one after another in
    // the order asked, and the file holds a whole ledger at every moment.
    void writesLandInOrderAndTheFileHoldsWholeLedgers()
    {
        World w;
        w.trackOffline(6);
        const QString key = UsageTracker::key(QStringLiteral("6"));
        KeyWrites writes(PreferenceStore::shared(), key);
        const QString path = w.env.prefs.filePath();
        qsizetype onDiskBefore = 0;
        QStringList problems;
        // Whenever the store takes a text, the file holds a whole earlier
        // (or the same) ledger, never fewer records than before.
        QObject reader;
        QObject::connect(&PreferenceStore::shared(), &PreferenceStore::changed, &reader, [&](const QString &changed) {
            if (changed != key)
                return;
            // Before the first write there may be no file, and that is no problem to report. The
            // same holds further down for a file without this key.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            QJsonParseError error{};
            const QJsonObject all = QJsonDocument::fromJson(file.readAll(), &error).object();
            if (error.error != QJsonParseError::NoError) {
                problems << QStringLiteral("file is not JSON: ") + error.errorString();
                return;
            }
            if (!all.contains(key))
                return;
            const QJsonObject ledger = QJsonDocument::fromJson(all.value(key).toString().toUtf8(), &error).object();
            if (error.error != QJsonParseError::NoError || !ledger.value("pending").isArray()) {
                problems << QStringLiteral("stored ledger is not whole");
                return;
            }
            const qsizetype n = ledger.value("records").toArray().size();
            // The number of records only grows in this test, so a smaller one would mean that an
            // older text was written over a newer one.
            if (n < onDiskBefore)
                problems << QStringLiteral("file went back from %1 to %2 records").arg(onDiskBefore).arg(n);
            onDiskBefore = n;
        });
        const QStringList routes{"/courses", "/notes", "/home", "/ai"};
        for (int i = 0; i < 16; ++i) {
            // Time moves without the event loop running: the writes queue up.
            w.clock.setNowMs(w.clock.nowMs() + 1000);
            // Neighbouring routes belong to different modules, so each call cuts a stretch of one
            // second and asks for one write.
            w.tracker.setRoute(routes[i % routes.size()]);
        }
        w.settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        QCOMPARE(writes.texts.size(), 16);
        // Write i holds i + 1 records. No request is skipped or joined with another, and each
        // writes the ledger as it was when it was asked for.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(recordIds(writes.texts[i]).size(), i + 1);
        QStringList ids;
        for (const UsageSegment &s : w.tracker.records())
            ids << s.id;
        QCOMPARE(recordIds(w.env.prefs.fileContents().value(key).toString()), ids);
    }

    // The app quits right after a write was asked for (the window closed):
    // the write lands before quitting goes on.
    void quitWaitsForTheWritesAskedFor()
    {
        World w;
        w.trackOffline(6);
        const QString key = UsageTracker::key(QStringLiteral("6"));
        w.clock.advance(5000);
        w.tracker.setForeground(false);
        // Called without settling first, so finishWrites itself has to bring the write to its end.
        // Both the store's memory and the file are checked, since a text that is in memory alone
        // would be lost on quitting.
        w.tracker.finishWrites();
        QCOMPARE(recordIds(PreferenceStore::shared().getString(key).value_or(QString())).size(), 1);
        QCOMPARE(recordIds(w.env.prefs.fileContents().value(key).toString()).size(), 1);
    }

    // Records with ids from other devices are written back byte for byte as
    // the JSON writer writes each key, in the stored order.
    void ledgerTextKeepsItsFormat()
    {
        World w;
        w.signInAs(5);
        // The second id has a quote and a backslash, the third a tab and characters outside ASCII,
        // so each needs escaping or UTF-8 in the written text.
        const QList<UsageSegment> records{
            {QStringLiteral("plain-1"), QStringLiteral("notes"), 1000, 2000},
            {QStringLiteral("q\"uote\\"), QStringLiteral("home"), 3000, 4000},
            {QString::fromUtf8("段\t1"), QString::fromUtf8("课程"), 5000, 6000},
        };
        QJsonArray stored;
        for (const UsageSegment &s : records)
            stored.append(s.toJsonObject());
        // Stored indented and with sorted keys, which differs from the tracker's own form. The
        // tracker therefore has something to write once it has loaded the ledger.
        bm::test::waitFor(PreferenceStore::shared().setString(
            UsageTracker::key(QStringLiteral("5")),
            QString::fromUtf8(QJsonDocument(QJsonObject{{"records", stored},
                                                        {"pending", QJsonArray{records[1].id}},
                                                        {"open", QJsonValue()},
                                                        {"synced", 1234}})
                                  .toJson())));
        w.tracker.setAccount(QStringLiteral("5"));
        w.settle();
        QByteArray expected = "[";
        for (const UsageSegment &s : records)
            expected += (expected.size() > 1 ? "," : "")
                + OrderedJsonWriter()
                      .add(QStringLiteral("id"), s.id)
                      .add(QStringLiteral("module"), s.module)
                      .add(QStringLiteral("startMs"), s.startMs)
                      .add(QStringLiteral("endMs"), s.endMs)
                      .toJson();
        expected += ']';
        // The list is passed on raw because it is JSON already. Adding it as a text would quote
        // and escape it.
        expected = OrderedJsonWriter()
                       .addRaw(QStringLiteral("records"), expected)
                       .add(QStringLiteral("pending"), QJsonArray{records[1].id})
                       .addRaw(QStringLiteral("open"), "null")
                       .add(QStringLiteral("synced"), 1234)
                       .toJson();
        QCOMPARE(PreferenceStore::shared().getString(UsageTracker::key(QStringLiteral("5"))),
                 std::optional<QString>(QString::fromUtf8(expected)));
    }

    // A pull is merged by id: what the ledger holds stays as it is, new
    // stretches join it, and stretches that left the window go unless they
    // still wait to be pushed.
    void pullMergesByIdAndDropsWhatLeftTheWindow()
    {
        World w;
        w.signInAs(3);
        w.tracker.setAccount(QStringLiteral("3"));
        w.settle();
        const qint64 now = w.clock.nowMs();
        const qint64 from = usageWindowStart(QDateTime::fromMSecsSinceEpoch(now)).toMSecsSinceEpoch();
        const UsageSegment held{QStringLiteral("held"), QStringLiteral("notes"), now - 7200000, now - 3600000};
        // Ends exactly on the start of the window, 9 February 00:00, which already counts as
        // outside.
        const UsageSegment old{QStringLiteral("old"), QStringLiteral("home"), from - 7200000, from};
        w.remote->serverSegments = {held, old};
        bm::test::waitFor(w.tracker.refresh());
        QCOMPARE(w.tracker.records(), (QList<UsageSegment>{held}));
        const UsageSnapshot first = w.tracker.snapshot();
        // The tracker was not started, so no running stretch adds a slice of its own.
        QCOMPARE(first.slices.size(), 1);

        // The same pull again, the held stretch changed on the server: the
        // ledger keeps its own copy.
        UsageSegment changed = held;
        // Moves the end from 08:00 to 08:59. If the server's copy won, the record and the slice
        // would both grow.
        changed.endMs = now - 60000;
        w.remote->serverSegments = {changed};
        bm::test::waitFor(w.tracker.refresh());
        QCOMPARE(w.tracker.records(), (QList<UsageSegment>{held}));
        QCOMPARE(w.tracker.snapshot().slices, first.slices);

        // A new stretch from another device joins the timeline.
        const UsageSegment other{QStringLiteral("other"), QStringLiteral("courses"), now - 1800000, now - 600000};
        w.remote->serverSegments = {held, other};
        bm::test::waitFor(w.tracker.refresh());
        QCOMPARE(w.tracker.records(), (QList<UsageSegment>{held, other}));
        const UsageSnapshot second = w.tracker.snapshot();
        QCOMPARE(second.slices.size(), 2);
        QCOMPARE(second.slices[0].module, QStringLiteral("courses"));
        // One hour of notes and twenty minutes of courses, from 08:30 to 08:50. Both modules are
        // study time.
        QCOMPARE(second.todayStudyMs, 3600000 + 1200000);
    }

    // A pull's answer is read by the envelope rules of every other call.
    void pullReadsTheEnvelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "1" (stretches read), parse, rejected, transport
        const QByteArray item = R"({"id":"s","module":"home","startMs":1,"endMs":2})";
        // For an accepted answer the outcome is the number of stretches read, as a text, so one
        // column can hold counts and kinds of failure.
        QTest::newRow("accepted") << 200 << R"({"code":200,"message":"ok","data":[)" + item + "]}"
                                  << "1";
        QTest::newRow("accepted, empty") << 200 << QByteArray(R"({"code":200,"message":"ok","data":[]})") << "0";
        QTest::newRow("refused with data") << 200 << R"({"code":500,"message":"x","data":[)" + item + "]}"
                                           << "rejected";
        // A refusal must still be a complete envelope. Without its message it is reported as
        // unreadable and not as refused.
        QTest::newRow("refused without a message") << 200 << QByteArray(R"({"code":500})") << "parse";
        QTest::newRow("code as text") << 200 << QByteArray(R"({"code":"200","message":"ok","data":[]})") << "parse";
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200,"message":"ok"})") << "parse";
        QTest::newRow("null data") << 200 << QByteArray(R"({"code":200,"message":"ok","data":null})") << "parse";
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"code":200,"message":"ok","data":{}})") << "parse";
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << "parse";
        QTest::newRow("not JSON") << 200 << QByteArray(R"({"code":200,)") << "parse";
        // The body would be accepted with status 200, so the row shows that the HTTP status is
        // looked at first.
        QTest::newRow("server error") << 502 << QByteArray(R"({"code":200,"message":"ok","data":[]})") << "transport";
    }
    void pullReadsTheEnvelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        SessionEnv env;
        env.signIn(8, QStringLiteral("tok-8"), QStringLiteral("ref-8"));
        env.usage.replyStatus("GET", QStringLiteral("/api/usage/segments"), status, body);
        QString got;
        try {
            got = QString::number(bm::test::waitFor(UsageRemote().pull(QStringLiteral("8"), 100, 200)).size());
        } catch (const ParseError &) {
            got = QStringLiteral("parse");
        } catch (const ApiError &) {
            got = QStringLiteral("transport");
        } catch (const std::exception &) {
            got = QStringLiteral("rejected");
        }
        QCOMPARE(got, outcome);
    }

    // Against the fake usage host: wire format, owner and a rejected answer.
    void remoteSpeaksTheWireFormat()
    {
        SessionEnv env;
        env.signIn(8, QStringLiteral("tok-8"), QStringLiteral("ref-8"));
        env.usage.replyJson("POST", QStringLiteral("/api/usage/segments"),
                            QJsonObject{{"code", 200}, {"message", "ok"}});
        env.usage.replyJson(
            "GET", QStringLiteral("/api/usage/segments"),
            QJsonObject{
                {"code", 200},
                {"message", "ok"},
                {"data", QJsonArray{QJsonObject{{"id", "s"}, {"module", "home"}, {"startMs", 1}, {"endMs", 2}}}}});
        UsageRemote remote;
        bm::test::waitFor(remote.push(QStringLiteral("8"), {UsageSegment{"x", "home", 10, 20}}));
        const auto post = env.usage.last();
        // The token is the one the sign-in above stored, so the request goes out in the name of
        // account 8.
        QCOMPARE(post.header("authorization"), QByteArray("Bearer tok-8"));
        // Compared as bytes: one object with a list named segments, without spaces, and with the
        // keys of a segment in the ledger's order.
        QCOMPARE(post.body, QByteArray(R"({"segments":[{"id":"x","module":"home","startMs":10,"endMs":20}]})"));
        const auto pulled = bm::test::waitFor(remote.pull(QStringLiteral("8"), 100, 200));
        QCOMPARE(pulled.size(), 1);
        QCOMPARE(env.usage.last().query.queryItemValue("fromMs"), QStringLiteral("100"));
        QCOMPARE(env.usage.last().query.queryItemValue("toMs"), QStringLiteral("200"));
        // One item that is no stretch fails the whole pull.
        env.usage.replyJson(
            "GET", QStringLiteral("/api/usage/segments"),
            QJsonObject{{"code", 200},
                        {"message", "ok"},
                        {"data",
                         QJsonArray{QJsonObject{{"id", "s"}, {"module", "home"}, {"startMs", 1}, {"endMs", 2}},
                                    QJsonObject{{"id", "t"}, {"module", "home"}}}}});
        // The second item has no times. The good first item is not returned on its own, so the
        // caller cannot take half an answer for a whole one.
        QVERIFY_THROWS_EXCEPTION(ParseError, bm::test::waitFor(remote.pull(QStringLiteral("8"), 100, 200)));
        // Another account: nothing is sent.
        const int sent = int(env.usage.requests().size());
        // Account 8 is signed in and the push is for 9. It fails before a request is made, which
        // keeps one account's segments from going out with another's token.
        QVERIFY_THROWS_EXCEPTION(std::exception, bm::test::waitFor(remote.push(QStringLiteral("9"), {})));
        QCOMPARE(int(env.usage.requests().size()), sent);
        // HTTP 200 with code 500 is a failure.
        env.usage.replyJson("POST", QStringLiteral("/api/usage/segments"),
                            QJsonObject{{"code", 500}, {"message", "x"}});
        QVERIFY_THROWS_EXCEPTION(
            std::exception, bm::test::waitFor(remote.push(QStringLiteral("8"), {UsageSegment{"y", "home", 1, 2}})));
    }
};

int main(int argc, char **argv)
{
    // Set before anything computes a local time. World starts its clock at 09:00 local time, and
    // the window starts at a local midnight, so both follow this zone.
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    TestUsageTracker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usage_tracker.moc"
