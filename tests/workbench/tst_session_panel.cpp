// The session pane's run view: the runs offered by the switcher, the run
// on display, how a new run takes over, the labels and the header's status.

#include "screens/ai/workbench/session_panel.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace bm;

namespace {

// Sets only the status, the id and the two times, leaving the other fields at their defaults. The
// end time comes before the start time, so a state with a start alone passes {} for ended.
RunTimelineState run(const char *status, std::optional<qint64> id, QDateTime ended = {}, QDateTime started = {})
{
    RunTimelineState state;
    state.status = QString::fromLatin1(status);
    state.runId = id;
    state.endedAt = ended;
    state.startedAt = started;
    return state;
}

// Built in local time on a fixed day, so the expected hour and minute texts do not hang on the
// machine's time zone or today's date.
QDateTime localAt(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m), Qt::LocalTime);
}

// Ids fall from firstId while the end minutes rise: finished(3) gives #100 at 10:00, #99 at 10:01
// and #98 at 10:02. The times run against the ids, so a list sorted by latest end would not match
// the expected order. The index is the minute, so count must stay at 60 or less.
QList<RunTimelineState> finished(int count, qint64 firstId = 100)
{
    QList<RunTimelineState> out;
    for (int i = 0; i < count; ++i)
        out << run("COMPLETED", firstId - i, localAt(10, i));
    return out;
}

// Folds an entry into one string: the label, the id text after a space if there is one, and " *"
// if it is the viewed run, as in "10:30 · 已完成 #7 *". One list comparison then checks order, text
// and selection together.
QStringList entryLabels(const SessionPanelModel &m)
{
    QStringList out;
    for (const SessionRunEntry &e : m.entries())
        out << e.label + (e.idText.isEmpty() ? QString() : QLatin1Char(' ') + e.idText)
                + (e.viewed ? QStringLiteral(" *") : QString());
    return out;
}

} // namespace

// The label and status functions are checked directly on a state. The model cases switch provider
// following off, pass states to update() and read back the entries and the viewed run; the last
// case alone leaves following on and drives the process-wide providers.
class TestSessionPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<RunTimelineState>("state");
        QTest::addColumn<QString>("label");
        QTest::newRow("completed at 14:07") << run("COMPLETED", 1, localAt(14, 7)) << "14:07 · 已完成";
        // With no end time, the start time is the one shown.
        QTest::newRow("failed, start time only") << run("FAILED", 1, {}, localAt(9, 5)) << "09:05 · 未完成";
        QTest::newRow("cancelled, no time") << run("CANCELLED", 1) << "已停止";
        // Midnight must count as a real time and show as 00:00, not be dropped like a missing one.
        QTest::newRow("other status") << run("RUNNING", 1, {}, localAt(0, 0)) << "00:00 · 进行中";
    }
    void labels()
    {
        QFETCH(RunTimelineState, state);
        QFETCH(QString, label);
        QCOMPARE(sessionRunLabel(state), label);
    }

    // Seven statuses share three tones: accent for running and queued, danger for paused and
    // failed, tertiary for completed, cancelled and idle.
    void headerStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        QTest::newRow("running") << "RUNNING"
                                 << "运行中"
                                 << "accent";
        QTest::newRow("queued") << "QUEUED"
                                << "运行中"
                                << "accent";
        QTest::newRow("paused") << "PAUSED"
                                << "等待授权"
                                << "danger";
        QTest::newRow("failed") << "FAILED"
                                << "未完成"
                                << "danger";
        QTest::newRow("completed") << "COMPLETED"
                                   << "已完成"
                                   << "tertiary";
        QTest::newRow("cancelled") << "CANCELLED"
                                   << "已停止"
                                   << "tertiary";
        QTest::newRow("idle") << "IDLE"
                              << "空闲"
                              << "tertiary";
    }
    void headerStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QString, tone);
        RunTimelineState state;
        state.status = status;
        // The outer parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        QCOMPARE(sessionStatusText(state), (SessionStatusText{text, tone}));
    }

    // A progress text takes the place of the general "运行中" in the header.
    void stageOfARunningRun()
    {
        RunTimelineState state = run("RUNNING", 3);
        state.progressText = QStringLiteral("正在写代码");
        QCOMPARE(sessionStatusText(state).text, QStringLiteral("正在写代码"));
    }

    void nothingYet()
    {
        SessionPanelModel m;
        // From here the model shows only what update() hands it, whatever the process-wide
        // timeline holds.
        m.setFollowProviders(false);
        m.update(RunTimelineState{}, {});
        QCOMPARE(m.runCount(), 0);
        QVERIFY(!m.showSwitcher());
        QCOMPARE(m.statusText(), QStringLiteral("空闲"));
        QVERIFY(!m.viewedHasContent());
    }

    void liveAndOneFinished()
    {
        SessionPanelModel m;
        m.setFollowProviders(false);
        RunTimelineState live = run("RUNNING", 8, {}, localAt(11, 0));
        m.update(live, {run("COMPLETED", 7, localAt(10, 30))});
        QCOMPARE(entryLabels(m), (QStringList{"本次运行 #8 *", "10:30 · 已完成 #7"}));
        QVERIFY(m.canStop());
        // The index counts entries as listed: 0 is the live run, 1 is finished run #7.
        m.choose(1);
        QCOMPARE(m.viewed().runId, std::optional<qint64>(7));
        QVERIFY(!m.canStop());                              // no stop action on a finished run
        QCOMPARE(m.statusText(), QStringLiteral("运行中")); // the header keeps the live run
        QCOMPARE(entryLabels(m), (QStringList{"本次运行 #8", "10:30 · 已完成 #7 *"}));
        m.choose(5); // outside: ignored
        QCOMPARE(m.viewed().runId, std::optional<qint64>(7));
        // A new run takes over the view.
        m.update(run("QUEUED", 9), {run("COMPLETED", 7, localAt(10, 30))});
        QVERIFY(m.viewingLive());
        QCOMPARE(m.viewed().runId, std::optional<qint64>(9));
    }

    void tenFinishedAndALiveRun()
    {
        SessionPanelModel m;
        m.setFollowProviders(false);
        m.update(run("RUNNING", 200), finished(10));
        // One live and ten finished runs make eleven candidates for ten places. The finished ids
        // go from 100 down to 91, so #91 is the one left out.
        QCOMPARE(m.runCount(), 10);
        QCOMPARE(m.entries().first().label, QStringLiteral("本次运行"));
        QCOMPARE(m.entries().last().idText, QStringLiteral("#92")); // the 9 newest finished runs
    }

    void justEndedRunIsOfferedOnce()
    {
        SessionPanelModel m;
        m.setFollowProviders(false);
        // The same state is passed as the live run and as the head of the history. It must appear
        // once, under the live label, even though it has completed.
        const RunTimelineState ended = run("COMPLETED", 5, localAt(12, 0));
        m.update(ended, {ended, run("FAILED", 4, localAt(11, 0))});
        QCOMPARE(entryLabels(m), (QStringList{"本次运行 #5 *", "11:00 · 未完成 #4"}));
    }

    void liveEntryWithoutId()
    {
        SessionPanelModel m;
        m.setFollowProviders(false);
        RunTimelineState local;
        local.status = QStringLiteral("RUNNING"); // content, no id yet
        m.update(local, finished(1));
        QCOMPARE(entryLabels(m), (QStringList{"本次运行 *", "10:00 · 已完成 #100"}));
    }

    void opensOnTheLastRunWhenTheLiveOneIsEmpty()
    {
        SessionPanelModel m;
        m.setFollowProviders(false);
        m.update(RunTimelineState{}, finished(3));
        QCOMPARE(m.viewed().runId, std::optional<qint64>(100));
        // The empty live run is not offered: the list starts with the finished runs.
        QCOMPARE(entryLabels(m), (QStringList{"10:00 · 已完成 #100 *", "10:01 · 已完成 #99", "10:02 · 已完成 #98"}));
        m.choose(1);
        QCOMPARE(m.viewed().runId, std::optional<qint64>(99));
        // The viewed run leaves the history: back to the live run.
        m.update(RunTimelineState{}, finished(1));
        // finished(1) holds #100 alone, so the viewed #99 is gone. The view falls back to the
        // empty live run instead of moving on to #100.
        QVERIFY(m.viewingLive());
    }

    // The providers outlive this test, so they are emptied at the start and again at the end to
    // keep runs 31 and 32 out of other cases.
    void followsTheProcessWideTimeline()
    {
        test::FakeClock clock;
        runTimelineProvider().reset();
        runTimelineHistoryProvider().clear();
        SessionPanelModel m;
        QSignalSpy changes(&m, &SessionPanelModel::changed);
        runTimelineProvider().beginRun(31);
        QVERIFY(changes.count() >= 1);
        QCOMPARE(m.current().runId, std::optional<qint64>(31));
        QCOMPARE(m.runs().size(), 1);
        runTimelineProvider().complete(31);
        // The provider still holds run 31 when its state is recorded, so the run is now both
        // current and in the history.
        runTimelineHistoryProvider().record(runTimelineProvider().state());
        QCOMPARE(runTimelineHistoryProvider().runsVariant().size(), 1);
        QCOMPARE(m.runs().size(), 1); // offered once
        runTimelineProvider().beginRun(32);
        QVERIFY(m.canStop());
        // The stop request is a running count, so the check is for one more than before and not
        // for a fixed value.
        const int stops = runTimelineProvider().stopRequest();
        m.requestStop();
        QCOMPARE(runTimelineProvider().stopRequest(), stops + 1);
        runTimelineProvider().reset();
        runTimelineHistoryProvider().clear();
    }
};

QTEST_MAIN(TestSessionPanel)
#include "tst_session_panel.moc"
