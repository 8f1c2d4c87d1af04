/*
 * Feeds run events, server snapshots and team cards to the timeline notifier and checks the state
 * that results. An event without a run id goes to the run being shown. One that starts a step for
 * another run opens a new timeline, while one that finishes a tool, pauses or ends another run is
 * ignored. Steps are numbered from one counter in the notifier unless the event brings something
 * else to identify them. Times come from the fake clock, so expected durations are sums of
 * advance() calls. The last tests cover the history of finished runs, the labels and access from
 * QML.
 */
#include "providers/run_timeline_provider.h"
#include "support/fake_clock.h"
#include "support/golden_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

using namespace bm;

namespace {

// Ids start with the kind of step, followed by what identifies it: tool:fs.read:7 ends in a
// counter value, while approval:c1 carries the call id.
QStringList ids(const RunTimelineState &s)
{
    QStringList out;
    for (const RunTimelineItem &item : s.items)
        out << item.id;
    return out;
}

// "id status duration" per step, "-" for no duration.
QStringList steps(const RunTimelineState &s)
{
    QStringList out;
    // A duration of 0 prints as 0, so a step settled in the millisecond it began can be told from
    // one whose duration is unknown.
    for (const RunTimelineItem &item : s.items)
        out << QStringLiteral("%1 %2 %3")
                   .arg(item.id, item.statusName(),
                        item.durationMs ? QString::number(*item.durationMs) : QStringLiteral("-"));
    return out;
}

// Text that doesn't parse gives an empty map. In a test that expects a card to be ignored, a typo
// in the literal would therefore go unnoticed.
QVariantMap json(const char *text)
{
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

// A run record as the endpoint layer parses it.
struct Run {
    // syncSnapshot is handed this local type directly and reads its fields by name, so renaming
    // one breaks the call. The steps stay raw JSON.
    qint64 id = 0;
    QString status;
    QList<QJsonObject> steps;
    std::optional<QString> errorCode;
};

// Optional values are left out of the object rather than set to null, so a test can cover a step
// that has no latency or creation time.
QJsonObject serverStep(const char *tool, int seq, std::optional<int> latency = std::nullopt, const char *status = "OK",
                       const char *createdAt = nullptr)
{
    QJsonObject o{{QStringLiteral("tool"), QString::fromUtf8(tool)},
                  {QStringLiteral("seq"), seq},
                  {QStringLiteral("status"), QString::fromUtf8(status)}};
    if (latency)
        o.insert(QStringLiteral("latencyMs"), *latency);
    if (createdAt)
        o.insert(QStringLiteral("createdAt"), QString::fromUtf8(createdAt));
    return o;
}

} // namespace

class TestRunTimeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;

private Q_SLOTS:
    // The clock has to be in place before a test makes its notifier, since start times are taken
    // from it.
    void init() { m_clock = std::make_unique<test::FakeClock>(); }
    void cleanup() { m_clock.reset(); }

    // reset() returns the state to its default, stop request included, but not the id counter. Six
    // tools take 0 to 5 and the error takes 6, so the first step after the reset is 7 and doesn't
    // reuse an earlier number.
    void idsContinueAfterReset()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        for (int i = 0; i < 6; ++i)
            t.toolStarted(5, QStringLiteral("fs.list"));
        t.fail(QStringLiteral("boom"), 5);
        QCOMPARE(t.state().items.last().id, QStringLiteral("error:6"));
        t.requestStop();
        t.reset();
        QCOMPARE(t.state(), RunTimelineState());
        t.toolStarted(std::nullopt, QStringLiteral("fs.read"));
        QCOMPARE(ids(t.state()), QStringList{"tool:fs.read:7"});
    }

    // 201 steps, numbered 0 to 200, are one over the limit. The oldest is dropped, which leaves 1
    // to 200.
    void keepsTwoHundredSteps()
    {
        RunTimelineNotifier t;
        t.beginRun(1);
        for (int i = 0; i < 201; ++i)
            t.toolStarted(1, QStringLiteral("fs.read"));
        QCOMPARE(t.state().items.size(), 200);
        QCOMPARE(t.state().items.first().id, QStringLiteral("tool:fs.read:1"));
        QCOMPARE(t.state().items.last().id, QStringLiteral("tool:fs.read:200"));
    }

    // A timeline begun locally is taken over by the first beginRun, which fills in the run id and
    // keeps the queued start, so the time in the queue counts as part of the run. Beginning the
    // same running run again emits nothing. A different run clears the steps and gets its own
    // start, but the stop request count is kept.
    void beginRunKeepsQueuedStart()
    {
        RunTimelineNotifier t;
        QSignalSpy changed(&t, &RunTimelineNotifier::stateChanged);
        t.beginLocal();
        const QDateTime queuedAt = t.state().startedAt;
        QCOMPARE(t.state().status, QStringLiteral("QUEUED"));
        QCOMPARE(t.state().progressText, QStringLiteral("正在排队…"));
        t.beginLocal(); // already queued locally
        QCOMPARE(changed.count(), 1);

        m_clock->advance(2000);
        t.requestStop();
        t.beginRun(5);
        QCOMPARE(t.state().runId, std::optional<qint64>(5));
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        QCOMPARE(t.state().startedAt, queuedAt);
        QCOMPARE(t.state().stopRequest, 1);

        const int before = int(changed.count());
        t.beginRun(5);
        QCOMPARE(changed.count(), before);

        m_clock->advance(3000);
        t.toolStarted(5, QStringLiteral("fs.read"));
        t.beginRun(6);
        QCOMPARE(t.state().runId, std::optional<qint64>(6));
        QVERIFY(t.state().items.isEmpty());
        // This is 2000 + 3000 ms after the queued start, so the old value would not pass.
        QCOMPARE(t.state().startedAt, m_clock->now());
        QCOMPARE(t.state().stopRequest, 1);
    }

    // Beginning a finished run again resumes it: its steps stay and the end time is cleared.
    void beginRunReopensFinishedRun()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.read"));
        t.complete(5);
        QVERIFY(t.state().endedAt.isValid());
        t.beginRun(5);
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        QCOMPARE(t.state().items.size(), 1);
        QVERIFY(!t.state().endedAt.isValid());
    }

    // A finished tool is reported by name, without a step id, so the newest running step of that
    // name is taken. The two steps start at 0 and 100 ms. At 500 ms the first report settles step
    // 1 with 500 - 100 = 400, and the second settles step 0 with 500 - 0 = 500.
    void toolFinishedSettlesNewestRunning()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.read"));
        m_clock->advance(100);
        t.toolStarted(5, QStringLiteral("fs.read"));
        m_clock->advance(400);
        t.toolFinished(true, 5, QStringLiteral("fs.read"));
        QCOMPARE(steps(t.state()), (QStringList{"tool:fs.read:0 running -", "tool:fs.read:1 done 400"}));
        QCOMPARE(t.state().progressText, QStringLiteral("读取工作区文件完成，正在整理"));

        t.toolFinished(false, 5, QStringLiteral("fs.read"));
        QCOMPARE(steps(t.state()), (QStringList{"tool:fs.read:0 failed 500", "tool:fs.read:1 done 400"}));
        QCOMPARE(t.state().progressText, QStringLiteral("读取工作区文件未完成，正在调整"));

        // None running: the newest of that tool is settled again.
        m_clock->advance(100);
        // At 600 ms step 1 gets 600 - 100 = 500, so a repeated report changes the duration of a
        // step that was already done.
        t.toolFinished(true, 5, QStringLiteral("fs.read"));
        QCOMPARE(steps(t.state()), (QStringList{"tool:fs.read:0 failed 500", "tool:fs.read:1 done 500"}));

        // None at all: a finished step is added.
        t.toolFinished(true, 5, QStringLiteral("fs.list"));
        // Its start was not seen, so it has no duration. It takes the next number, 2.
        QCOMPARE(steps(t.state()).last(), QStringLiteral("tool:fs.list:2 done -"));

        // Another run's event changes nothing.
        const RunTimelineState before = t.state();
        t.toolFinished(true, 7, QStringLiteral("fs.read"));
        QCOMPARE(t.state(), before);
    }

    // Finishing a tool doesn't lift a pause, but it does set a completed run back to RUNNING. The
    // second report has no run id and therefore counts for run 5.
    void toolFinishedStatus()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.read"));
        t.pause(5);
        t.toolFinished(true, 5, QStringLiteral("fs.read"));
        QCOMPARE(t.state().status, QStringLiteral("PAUSED"));
        t.complete(5);
        t.toolFinished(true, std::nullopt, QStringLiteral("fs.read"));
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        QVERIFY(t.state().endedAt.isValid()); // left as it was
    }

    // The first four calls name run 7 while run 5 is shown, and change nothing. complete(5) then
    // settles what is still open, the running tool as well as the waiting approval, as done after
    // 1500 ms, and clears the progress text.
    void completeGuardsAndSettles()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.list"));
        t.toolRequest(QStringLiteral("读取 a.py"), QStringLiteral("c1"), QStringLiteral("a.py"), 5);
        m_clock->advance(1500);
        const RunTimelineState before = t.state();
        t.complete(7);
        t.cancel(7);
        t.fail(QStringLiteral("x"), 7);
        t.pause(7);
        QCOMPARE(t.state(), before);

        t.complete(5);
        QCOMPARE(steps(t.state()), (QStringList{"tool:fs.list:0 done 1500", "approval:c1 done 1500"}));
        QCOMPARE(t.state().status, QStringLiteral("COMPLETED"));
        QCOMPARE(t.state().endedAt, m_clock->now());
        QCOMPARE(t.state().elapsedMs(), std::optional<qint64>(1500));
        m_clock->advance(5000);
        // Elapsed time is measured up to endedAt once that is set, so 5000 ms more make no
        // difference.
        QCOMPARE(t.state().elapsedMs(), std::optional<qint64>(1500));
        QVERIFY(t.state().progressText.isEmpty());
    }

    // fail() marks the running step as failed and adds an error step with a number of its own: the
    // tools of run 3 are 0 and 2 because the error between them is 1. The failure reason survives
    // both reopening the run and cancelling it.
    void cancelAndFail()
    {
        RunTimelineNotifier t;
        t.beginRun(3);
        t.toolStarted(3, QStringLiteral("knowledge.search"));
        t.fail(QStringLiteral("earlier"), 3);
        t.beginRun(3);
        t.toolStarted(3, QStringLiteral("speech.tts"));
        m_clock->advance(250);
        t.cancel(3);
        QCOMPARE(t.state().status, QStringLiteral("CANCELLED"));
        QCOMPARE(t.state().failureReason, QStringLiteral("earlier")); // kept by a cancel
        QCOMPARE(steps(t.state()).last(), QStringLiteral("tool:speech.tts:2 cancelled 250"));

        t.beginRun(4);
        t.toolStarted(4, QStringLiteral("fs.read"));
        // Without a run id the failure goes to run 4, which is shown. Its text becomes both the
        // failure reason and the subtitle of the error step.
        t.fail(QStringLiteral("连接中断"), std::nullopt);
        QCOMPARE(t.state().status, QStringLiteral("FAILED"));
        QCOMPARE(t.state().failureReason, QStringLiteral("连接中断"));
        const RunTimelineItem &error = t.state().items.last();
        QCOMPARE(error.kind, RunTimelineKind::error);
        QCOMPARE(error.title, QStringLiteral("处理未完成"));
        QCOMPARE(error.subtitle, QStringLiteral("连接中断"));
        QCOMPARE(t.state().items.first().status, RunTimelineStatus::failed);
    }

    // The tool, the approval without a call id and the confirmation without an id take 1, 2 and 3
    // from the shared counter. A stage id is built from run id, position and label instead, with
    // the shown run 5 filling in for the id the card lacks.
    void eventWithoutRunIdStaysWithTheShownRun()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.list"));
        t.requestStop();
        t.toolStarted(std::nullopt, QStringLiteral("fs.read"));
        t.toolRequest(QStringLiteral("读取"), QString(), QStringLiteral("b.py"), std::nullopt);
        t.confirmationRequired(std::nullopt, std::nullopt, QString());
        t.applyTeamCard(json(R"({"type":"agent_team","stages":[{"label":"规划","status":"RUNNING"}]})"), std::nullopt);
        QCOMPARE(t.state().runId, std::optional<qint64>(5));
        QCOMPARE(ids(t.state()),
                 (QStringList{"tool:fs.list:0", "tool:fs.read:1", "approval:2", "confirm:3", "stage:5:0:规划"}));
        QCOMPARE(t.state().stopRequest, 1);
    }

    // Run 9 takes over the local timeline and keeps its queued start. Run 10 then meets a timeline
    // that belongs to run 9, so the old step is dropped while the numbering goes on with 1. A tool
    // event doesn't tell when its run began, so startedAt is left invalid.
    void eventOfAnotherRunStartsAfresh()
    {
        RunTimelineNotifier t;
        t.beginLocal();
        const QDateTime queuedAt = t.state().startedAt;
        m_clock->advance(1000);
        t.toolStarted(9, QStringLiteral("fs.list"));
        QCOMPARE(t.state().runId, std::optional<qint64>(9));
        QCOMPARE(t.state().startedAt, queuedAt);
        t.toolStarted(10, QStringLiteral("fs.read"));
        QCOMPARE(t.state().runId, std::optional<qint64>(10));
        QCOMPARE(ids(t.state()), QStringList{"tool:fs.read:1"});
        QVERIFY(!t.state().startedAt.isValid());
    }

    // A tool request pauses the run. Its third argument is stored as the path and appears in the
    // current stage, while the progress text shows the first argument.
    void toolRequestAndApproval()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolRequest(QStringLiteral("读取 main.py"), QStringLiteral("call-1"), QStringLiteral("src/main.py"), 5);
        const RunTimelineItem &step = t.state().items.last();
        QCOMPARE(step.id, QStringLiteral("approval:call-1"));
        QCOMPARE(step.title, QStringLiteral("等待授权"));
        QCOMPARE(step.detail, QStringLiteral("只读取内容，不会修改或删除；仅限当前工作区。"));
        QCOMPARE(step.path, std::optional<QString>(QStringLiteral("src/main.py")));
        QCOMPARE(t.state().status, QStringLiteral("PAUSED"));
        QCOMPARE(t.state().progressText, QStringLiteral("等待授权 · 读取 main.py"));
        QCOMPARE(t.state().currentStage(), std::optional<QString>(QStringLiteral("等待授权 · src/main.py")));

        t.toolRequest(QStringLiteral("列目录"), QString(), QString(), 5, QStringLiteral("只列出文件名"));
        // A detail passed in replaces the default text. The step is looked up again because the
        // reference above was taken before this request was added.
        QCOMPARE(t.state().items.last().detail, QStringLiteral("只列出文件名"));
    }

    // The three ways of not being approved all settle the step as cancelled and differ in wording.
    // For an approval, an empty path changes the progress text but not the title or status.
    void approvalResolved_data()
    {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("progress");
        QTest::newRow("approved, with path") << "approved"
                                             << "a.py"
                                             << "已授权" << int(RunTimelineStatus::done) << "已授权，正在处理…";
        QTest::newRow("approved, no path") << "approved"
                                           << ""
                                           << "已授权" << int(RunTimelineStatus::done) << "已授权，正在读取…";
        QTest::newRow("timeout") << "timeout"
                                 << "a.py"
                                 << "授权已超时" << int(RunTimelineStatus::cancelled)
                                 << "授权已超时，阿澄会改用其他方式";
        QTest::newRow("rejected") << "rejected"
                                  << "a.py"
                                  << "已拒绝授权" << int(RunTimelineStatus::cancelled)
                                  << "已拒绝授权，阿澄会改用其他方式";
        QTest::newRow("cancelled") << "cancelled"
                                   << "a.py"
                                   << "授权已取消" << int(RunTimelineStatus::cancelled)
                                   << "授权已取消，阿澄会改用其他方式";
    }
    // The run goes back to RUNNING whatever the decision, since a refused approval doesn't end it.
    // The duration is the 700 ms the step spent waiting.
    void approvalResolved()
    {
        QFETCH(QString, decision);
        QFETCH(QString, subtitle);
        QFETCH(QString, title);
        QFETCH(int, status);
        QFETCH(QString, progress);
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolRequest(QStringLiteral("读取"), QStringLiteral("c1"), subtitle, 5);
        m_clock->advance(700);
        t.approvalResolved(QStringLiteral("c1"), decision);
        const RunTimelineItem &step = t.state().items.last();
        QCOMPARE(step.title, title);
        QCOMPARE(int(step.status), status);
        QCOMPARE(step.durationMs, std::optional<qint64>(700));
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        QCOMPARE(t.state().progressText, progress);
    }

    // An unknown call id settles the newest waiting step, whether it is an approval or a
    // confirmation. The first answer therefore goes to confirm:42 and the second to approval:c1.
    // Both durations are 0 because the clock isn't moved. A progress text passed in replaces the
    // one derived from the decision.
    void approvalResolvedFallsBackToNewestWaiting()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolRequest(QStringLiteral("读取"), QStringLiteral("c1"), QStringLiteral("a.py"), 5);
        t.confirmationRequired(42, 5, QStringLiteral("tasks.create"));
        t.approvalResolved(QStringLiteral("unknown"), QStringLiteral("approved"), QStringLiteral("自定义进度"));
        QCOMPARE(steps(t.state()), (QStringList{"approval:c1 waiting -", "confirm:42 done 0"}));
        QCOMPARE(t.state().progressText, QStringLiteral("自定义进度"));
        t.approvalResolved(QStringLiteral("unknown"), QStringLiteral("rejected"));
        QCOMPARE(steps(t.state()).first(), QStringLiteral("approval:c1 cancelled 0"));

        // Nothing waits any more: nothing happens.
        QSignalSpy changed(&t, &RunTimelineNotifier::stateChanged);
        t.approvalResolved(QStringLiteral("unknown"), QStringLiteral("approved"));
        t.confirmationResolved(std::nullopt, true);
        QCOMPARE(changed.count(), 0);
    }

    // The tool name picks the wording, and without one a general text is used. The request without
    // an id gets counter value 0, which shows that confirm:42 took no number.
    void confirmations()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.confirmationRequired(42, 5, QStringLiteral("tasks.create"));
        QCOMPARE(t.state().items.last().subtitle, QStringLiteral("准备新增任务草案"));
        QCOMPARE(t.state().items.last().detail, QStringLiteral("准备新增任务草案"));
        QCOMPARE(t.state().progressText, QStringLiteral("等待确认 · 准备新增任务草案"));
        t.confirmationRequired(std::nullopt, 5, QString());
        QCOMPARE(t.state().items.last().id, QStringLiteral("confirm:0"));
        QCOMPARE(t.state().items.last().subtitle, QStringLiteral("在对话里确认这份草案"));
        QCOMPARE(t.state().progressText, QStringLiteral("等待你确认草案"));

        m_clock->advance(300);
        // Id 42 matches its step exactly, although confirm:0 is newer and also waiting. Id 99
        // below matches nothing and falls back to the newest waiting step; that answer also lifts
        // the pause.
        t.confirmationResolved(42, true);
        QCOMPARE(steps(t.state()), (QStringList{"confirm:42 done 300", "confirm:0 waiting -"}));
        QCOMPARE(t.state().items.first().title, QStringLiteral("已确认"));
        QCOMPARE(t.state().progressText, QStringLiteral("已确认，阿澄继续处理"));
        t.pause(5);
        t.confirmationResolved(99, false);
        QCOMPARE(steps(t.state()).last(), QStringLiteral("confirm:0 cancelled 300"));
        QCOMPARE(t.state().items.last().title, QStringLiteral("已取消草案"));
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        QCOMPARE(t.state().progressText, QStringLiteral("已取消这份草案"));
    }

    // Server steps are paired with local ones by tool, not by position, as the two orders differ
    // here. fs.list fits tool:fs.list:1, and fs.read with seq 2 takes tool:fs.read:0, which
    // becomes failed with 80 ms. fs.read with seq 3 finds no local step left and is added as
    // step:3:5:fs.read, named after seq, run and tool. The step with an empty tool name is
    // skipped.
    void snapshotPairsStepsByTool()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.read"));
        t.toolStarted(5, QStringLiteral("fs.list"));
        t.requestStop();
        const Run run{5,
                      QStringLiteral("completed"),
                      {serverStep("fs.list", 1, 120), serverStep("fs.read", 2, 80, "error"),
                       serverStep("fs.read", 3, 60), serverStep("", 4)},
                      QStringLiteral("ignored")};
        t.syncSnapshot(run);
        QCOMPARE(steps(t.state()),
                 (QStringList{"tool:fs.read:0 failed 80", "tool:fs.list:1 done 120", "step:3:5:fs.read done 60"}));
        QCOMPARE(t.state().status, QStringLiteral("COMPLETED"));
        QVERIFY(!t.state().endedAt.isValid()); // "completed" is not exactly a final status
        QCOMPARE(t.state().stopRequest, 1);

        // Syncing the same run again changes no step.
        const QStringList before = steps(t.state());
        // Steps paired or added by the first sync have to be recognised, or repeated syncs would
        // pile up copies.
        t.syncSnapshot(run);
        QCOMPARE(steps(t.state()), before);
    }

    // Both steps have the same tool. The second must not be paired with the one just added for the
    // first, or one of the two would be lost.
    void snapshotAddsEachUnseenStep()
    {
        RunTimelineNotifier t;
        t.beginRun(8);
        t.syncSnapshot(
            Run{8, QStringLiteral("RUNNING"), {serverStep("fs.read", 1, 10), serverStep("fs.read", 2, 20)}, {}});
        QCOMPARE(steps(t.state()), (QStringList{"step:1:8:fs.read done 10", "step:2:8:fs.read done 20"}));
    }

    // A snapshot of another run replaces the timeline and sets the stop request count back to 0,
    // which beginRun doesn't do. The start is the earliest createdAt that can be read: 00:00:03 of
    // the second step comes before 00:00:05 of the first, and the text that is no date is passed
    // over. FAILED is a final status, so the end is set to the present time.
    void snapshotOfAnotherRun()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.read"));
        t.requestStop();
        t.syncSnapshot(Run{9,
                           QStringLiteral("FAILED"),
                           {serverStep("fs.list", 1, std::nullopt, "OK", "2026-01-01T00:00:05.000Z"),
                            serverStep("fs.read", 2, std::nullopt, "OK", "2026-01-01T00:00:03Z"),
                            serverStep("fs.read", 3, std::nullopt, "OK", "garbage")},
                           QStringLiteral("tool_timeout")});
        QCOMPARE(t.state().runId, std::optional<qint64>(9));
        QCOMPARE(ids(t.state()), (QStringList{"step:1:9:fs.list", "step:2:9:fs.read", "step:3:9:fs.read"}));
        QCOMPARE(t.state().stopRequest, 0);
        QCOMPARE(t.state().failureReason, QStringLiteral("tool_timeout"));
        QCOMPARE(t.state().startedAt, QDateTime::fromString(QStringLiteral("2026-01-01T00:00:03Z"), Qt::ISODate));
        QCOMPARE(t.state().endedAt, m_clock->now());
        QVERIFY(!t.state().items.last().startedAt.isValid());
    }

    // Without a label the agent becomes the title and the subtitle stays empty. A stage without a
    // status gets no start time. Status text is accepted in lower case as well as in capitals.
    void teamCards()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.applyTeamCard(json(R"({"type":"agent_team","progressText":"正在规划","stages":[
            {"label":"规划","agent":"规划师","status":"running","summary":"拆分任务"},
            {"label":"","agent":"编码员"},
            {"label":"验收","status":"COMPLETED"}]})"),
                        5);
        QCOMPARE(ids(t.state()), (QStringList{"stage:5:0:规划", "stage:5:1:", "stage:5:2:验收"}));
        const RunTimelineItem planning = t.state().items.at(0);
        QCOMPARE(planning.title, QStringLiteral("规划"));
        QCOMPARE(planning.subtitle, QStringLiteral("规划师"));
        QCOMPARE(planning.detail, QStringLiteral("拆分任务"));
        QCOMPARE(planning.status, RunTimelineStatus::running);
        QCOMPARE(t.state().items.at(1).title, QStringLiteral("编码员"));
        QCOMPARE(t.state().items.at(1).subtitle, QString());
        QVERIFY(!t.state().items.at(1).startedAt.isValid());
        QCOMPARE(t.state().items.at(2).durationMs, std::nullopt); // first seen finished
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        QCOMPARE(t.state().progressText, QStringLiteral("正在规划"));
        QCOMPARE(t.state().currentStage(), std::optional<QString>(QStringLiteral("规划师")));

        m_clock->advance(4200);
        // The first stage has the same run, position and label as before, so it is updated in
        // place, and 4200 ms have passed since it was seen running. This card has no progressText:
        // the text already shown stays, and a general failure reason is used.
        t.applyTeamCard(
            json(R"({"type":"agent_team","status":"failed","stages":[{"label":"规划","status":"COMPLETED"}]})"), 5);
        QCOMPARE(t.state().items.at(0).durationMs, std::optional<qint64>(4200));
        QCOMPARE(t.state().status, QStringLiteral("FAILED"));
        QCOMPARE(t.state().failureReason, QStringLiteral("团队阶段未全部完成"));
        QCOMPARE(t.state().progressText, QStringLiteral("正在规划"));
        QCOMPARE(t.state().endedAt, m_clock->now());

        const RunTimelineState before = t.state();
        // An empty stage list, another card type and stages that are no list each cause the whole
        // card to be ignored.
        t.applyTeamCard(json(R"({"type":"agent_team","stages":[]})"), 5);
        t.applyTeamCard(json(R"({"type":"study_card","stages":[{"label":"x"}]})"), 5);
        t.applyTeamCard(json(R"({"type":"agent_team","stages":"not a list"})"), 5);
        QCOMPARE(t.state(), before);
    }

    // This card is a QJsonObject rather than a map and has to be read the same way. It gives the
    // local timeline its run id. The 7 among the stages is not an object and is skipped, and the
    // card's own progress text serves as the failure reason.
    void teamCardAdoptsLocalTimeline()
    {
        RunTimelineNotifier t;
        t.beginLocal();
        t.applyTeamCard(QJsonObject{{QStringLiteral("type"), QStringLiteral("agent_team")},
                                    {QStringLiteral("status"), QStringLiteral("failed")},
                                    {QStringLiteral("progressText"), QStringLiteral("编码失败")},
                                    {QStringLiteral("stages"),
                                     QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("编码")}}, 7}}},
                        12);
        QCOMPARE(t.state().runId, std::optional<qint64>(12));
        QCOMPARE(ids(t.state()), QStringList{"stage:12:0:编码"});
        QCOMPARE(t.state().failureReason, QStringLiteral("编码失败"));
        QCOMPARE(t.state().progressText, QStringLiteral("编码失败"));
    }

    // Artifacts are told apart by path, not by name. Recording src/a.py again under a new name
    // moves it to the end of the artifact list, while its step keeps its place and gets the new
    // title. Without a run, recording files gives a completed timeline; an empty list changes
    // nothing.
    void artifacts()
    {
        RunTimelineNotifier t;
        t.recordArtifacts({});
        QCOMPARE(t.state(), RunTimelineState());
        t.recordArtifacts({{QStringLiteral("a.py"), QStringLiteral("src/a.py")},
                           {QStringLiteral("b.html"), QStringLiteral("b.html")}});
        QCOMPARE(t.state().status, QStringLiteral("COMPLETED"));
        QVERIFY(t.state().hasContent());
        m_clock->advance(1000);
        t.recordArtifacts({{QStringLiteral("a2.py"), QStringLiteral("src/a.py")}});
        QCOMPARE(t.state().artifacts,
                 (QList<RunArtifact>{{QStringLiteral("b.html"), QStringLiteral("b.html")},
                                     {QStringLiteral("a2.py"), QStringLiteral("src/a.py")}}));
        QCOMPARE(ids(t.state()), (QStringList{"artifact:src/a.py", "artifact:b.html"}));
        QCOMPARE(t.state().items.first().title, QStringLiteral("a2.py"));
        QCOMPARE(t.state().items.first().subtitle, QStringLiteral("已写入"));
    }

    // A fresh state has no content, elapsed time or stage. While a run is going, elapsed time is
    // worked out from the clock when asked for, so it reaches 65000 ms without an event in
    // between.
    void noteAndDerivedValues()
    {
        RunTimelineNotifier t;
        QVERIFY(!t.state().hasContent());
        QCOMPARE(t.state().elapsedMs(), std::nullopt);
        QCOMPARE(t.state().currentStage(), std::nullopt);
        t.beginRun(5);
        m_clock->advance(65000);
        QCOMPARE(t.state().elapsedMs(), std::optional<qint64>(65000));
        // Adds a step with default texts and leaves the run's status alone.
        t.note();
        QCOMPARE(t.state().items.last().id, QStringLiteral("note:0"));
        QCOMPARE(t.state().items.last().title, QStringLiteral("结果回传失败"));
        QCOMPARE(t.state().items.last().subtitle, QStringLiteral("没有重复读取文件，阿澄可能超时"));
        QCOMPARE(t.state().status, QStringLiteral("RUNNING"));
        // An empty tool name still makes a step, with general wording for title, stage and
        // progress.
        t.toolStarted(5, QString());
        QCOMPARE(t.state().items.last().title, QStringLiteral("工具调用"));
        QCOMPARE(t.state().currentStage(), std::optional<QString>(QStringLiteral("处理请求")));
        QCOMPARE(t.state().progressText, QStringLiteral("正在处理请求…"));
    }

    // A state is recorded if it has a run id and a finished status, which may be in lower case.
    // The first state lacks the id and the second is still running, and clearing an empty history
    // emits nothing, so the signal count stays at 0.
    void history()
    {
        RunTimelineHistoryNotifier h;
        QSignalSpy changed(&h, &RunTimelineHistoryNotifier::historyChanged);
        RunTimelineState local;
        local.status = QStringLiteral("COMPLETED");
        h.record(local);
        RunTimelineState running;
        running.runId = 4;
        running.status = QStringLiteral("RUNNING");
        h.record(running);
        h.clear();
        QCOMPARE(changed.count(), 0);

        // Twelve runs go in and ten are kept, newest first, so 12 down to 3 remain.
        for (qint64 id = 1; id <= 12; ++id) {
            RunTimelineState s;
            s.runId = id;
            s.status = id % 2 ? QStringLiteral("completed") : QStringLiteral("FAILED");
            h.record(s);
        }
        QCOMPARE(h.count(), 10);
        QCOMPARE(h.history().first().runId, std::optional<qint64>(12));
        QCOMPARE(h.history().last().runId, std::optional<qint64>(3));

        // Run 5 is already in the history. Recording it again replaces the old entry and puts the
        // new one first, so the count stays at 10.
        RunTimelineState again;
        again.runId = 5;
        again.status = QStringLiteral("CANCELLED");
        h.record(again);
        QCOMPARE(h.count(), 10);
        QCOMPARE(h.history().first(), again);
        QCOMPARE(std::count_if(h.history().cbegin(), h.history().cend(),
                               [](const RunTimelineState &s) { return s.runId == 5; }),
                 1);
        h.clear();
        QCOMPARE(h.count(), 0);
    }

    // All labels are written into one text and compared with a golden file, so a deliberate change
    // of wording or rounding needs that file changed as well.
    void labels()
    {
        QString out;
        // Covers a missing value, negatives, zero and both sides of the second and minute marks.
        // 1050, 1150 and 1250 lie halfway between two tenths of a second, where the way of
        // rounding shows. 75 * 60000 + 3000 is one hour, 15 minutes and 3 seconds.
        const QList<std::optional<qint64>> values = {
            std::nullopt,      -2000,      -1, 0, 850, 999, 1000, 1050, 1150, 1250, 1500, 59999, 60000, 61000,
            75 * 60000 + 3000, 100 * 60000};
        for (const std::optional<qint64> &v : values) {
            // A missing duration label prints as none without quotes, so it can't be mistaken for
            // a label with that text.
            out += QStringLiteral("%1\telapsed \"%2\"\tduration %3\n")
                       .arg(v ? QString::number(*v) : QStringLiteral("none"), runElapsedLabel(v),
                            runDurationLabel(v) ? u'"' + *runDurationLabel(v) + u'"' : QStringLiteral("none"));
        }
        for (const char *tool :
             {"study.profile.get", "tasks.list_today", "study.review.due", "wrong.list_recent", "knowledge.search",
              "vision.image.analyze", "speech.tts", "tasks.create", "tasks.defer", "study.exam.generate",
              "tasks.plan_today", "fs.list", "fs.read", "fs.write", ""})
            out +=
                QStringLiteral("tool \"%1\"\t%2\n").arg(QString::fromUtf8(tool), runToolLabel(QString::fromUtf8(tool)));
        BM_COMPARE_GOLDEN(out, "golden/labels.txt");
    }

    // Checks that the state's values can be reached by name from QML. A property that is missing
    // reads as undefined, which join turns into an empty field, so the comparison fails even where
    // the expression reports no error.
    void qmlReadsTheState()
    {
        RunTimelineNotifier t;
        t.beginRun(5);
        t.toolStarted(5, QStringLiteral("fs.read"));
        // Declared after the notifier, so the engine, which refers to it through a context
        // property, is destroyed first.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("timeline"), &t);
        QQmlExpression expr(engine.rootContext(), nullptr,
                            QStringLiteral("[timeline.state.status, timeline.state.runId, timeline.state.currentStage, "
                                           "timeline.state.itemCount, timeline.active].join('|')"));
        const QVariant value = expr.evaluate();
        QVERIFY2(!expr.hasError(), qPrintable(expr.error().toString()));
        QCOMPARE(value.toString(), QStringLiteral("RUNNING|5|读取工作区文件|1|true"));
    }

    // Equal addresses show that repeated calls return the same object, so callers share one
    // timeline and one history.
    void processWideHolders()
    {
        QCOMPARE(&runTimelineProvider(), &runTimelineProvider());
        QCOMPARE(&runTimelineHistoryProvider(), &runTimelineHistoryProvider());
    }
};

QTEST_GUILESS_MAIN(TestRunTimeline)
#include "tst_run_timeline.moc"
