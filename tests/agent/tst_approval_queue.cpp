/*
 * Drives the approval queue and its countdown on a fake clock, with a presenter that opens no
 * window. ask() starts a request as a detached coroutine and hands back a shared slot that is
 * filled when the queue's task ends. FakePresenter records the title, runs a real countdown and
 * waits until a test answers it or its time runs out. Much of this passes through the event loop,
 * so tests call settle() for work that is due at once and advance() for timed work before they
 * look at a slot.
 */
#include "services/workbench_approvals.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

using namespace bm;

namespace {

// Shows "dialogs" that run the real countdown; a test answers through the
// open countdown.
class FakePresenter : public ApprovalPresenter
{
    Q_OBJECT
public:
    enum class Mode { Answer, Throw, CloseWithoutDecision };

    Mode mode = Mode::Answer;
    QStringList shown;
    QList<qint64> shownAt;
    QStringList announcements;
    // Points to the countdown owned by the running presentApproval coroutine. It turns null when
    // that countdown is destroyed.
    QPointer<ApprovalCountdown> open;

    // Records title and time before the first co_await, so they are kept in the failing modes too.
    // request is a reference and is not read after a suspension.
    QCoro::Task<std::optional<ApprovalDecision>> presentApproval(const ApprovalRequest &request,
                                                                 ApprovalSession *session) override
    {
        shown << request.title;
        shownAt << Clock::instance().monotonicMs();
        if (mode == Mode::Throw)
            throw std::runtime_error("no window to show it on");
        if (mode == Mode::CloseWithoutDecision) {
            // Closed some other way, e.g. by navigating back.
            co_await Clock::instance().sleep(10);
            co_return std::nullopt;
        }
        // Owned by the coroutine frame, not by the presenter, so it stays usable until the return
        // even if the presenter is deleted meanwhile.
        auto countdown = std::make_unique<ApprovalCountdown>(session, request.timeoutMs);
        connect(countdown.get(), &ApprovalCountdown::announce, this, [this](const QString &m) { announcements << m; });
        open = countdown.get();
        countdown->start();
        // The presenter may be deleted while the coroutine is suspended below, as in
        // presenterDestroyedWhileShowing. The guard tells afterwards whether its members still
        // exist.
        const QPointer<FakePresenter> alive(this);
        // A signal isn't replayed: awaiting finished after it was emitted would wait for a second
        // one.
        if (!countdown->isFinished())
            co_await qCoro(countdown.get(), &ApprovalCountdown::finished);
        if (alive)
            open = nullptr;
        co_return countdown->decision();
    }
};

// An empty runId makes a request that belongs to no run, which dismissRun has to leave alone.
// timeoutMs keeps its default.
ApprovalRequest readRequest(const QString &title, std::optional<qint64> runId = std::nullopt)
{
    ApprovalRequest r;
    r.title = title;
    r.target = QStringLiteral("D:\\work\\demo\\index.html");
    r.confirmLabel = QStringLiteral("允许读取");
    r.kind = ApprovalKind::read;
    r.scope = QStringLiteral("当前工作区");
    r.runId = runId;
    return r;
}

using Outcome = std::shared_ptr<std::optional<ApprovalDecision>>;

// Starts a request and keeps its decision once it arrives.
Outcome ask(WorkbenchApprovals &queue, ApprovalPresenter *presenter, const ApprovalRequest &request)
{
    auto outcome = std::make_shared<std::optional<ApprovalDecision>>();
    // The task and the slot are parameters, not captures: parameters live in the coroutine frame,
    // while captures would go with the temporary lambda at the end of this statement. Sharing the
    // slot lets test and coroutine end in either order.
    [](QCoro::Task<ApprovalDecision> task, Outcome out) -> QCoro::Task<> {
        *out = co_await task;
    }(queue.request(presenter, request), outcome);
    return outcome;
}

std::optional<ApprovalDecision> decided(ApprovalDecision d)
{
    return d;
}

} // namespace

class TestWorkbenchApprovals : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;

private Q_SLOTS:
    void init() { m_clock = std::make_unique<test::FakeClock>(); }
    void cleanup()
    {
        // Let pauses and countdowns left by a test run out before the clock goes.
        m_clock->advance(120000);
        m_clock.reset();
    }

    // There is room for one request being served and three waiting, so the fifth is turned away.
    // Its slot is filled before settle(), which shows that the refusal doesn't wait for the event
    // loop.
    void threeWaitFifthRefused()
    {
        WorkbenchApprovals queue;
        FakePresenter presenter;
        QList<Outcome> outcomes;
        for (int i = 1; i <= 5; ++i)
            outcomes << ask(queue, &presenter, readRequest(QStringLiteral("请求 %1").arg(i)));
        QCOMPARE(*outcomes.at(4), decided(ApprovalDecision::rejected));
        QCOMPARE(queue.waitingCount(), 3);
        QVERIFY(queue.busy());
        QVERIFY(presenter.shown.isEmpty()); // the requester's own work runs first

        test::FakeClock::settle();
        QCOMPARE(presenter.shown, QStringList{"请求 1"});
        for (int i = 0; i < 4; ++i)
            QVERIFY(!outcomes.at(i)->has_value());
    }

    // The next dialog opens 150 ms after the previous one is answered: nothing at 149 ms, the
    // second title at 149 + 1. No time passes while the first is open, so the two shownAt values
    // differ by exactly 150.
    void dialogsFollowWithAGap()
    {
        WorkbenchApprovals queue;
        FakePresenter presenter;
        QSignalSpy busy(&queue, &WorkbenchApprovals::busyChanged);
        QSignalSpy waiting(&queue, &WorkbenchApprovals::waitingCountChanged);
        const Outcome first = ask(queue, &presenter, readRequest(QStringLiteral("一")));
        const Outcome second = ask(queue, &presenter, readRequest(QStringLiteral("二")));
        test::FakeClock::settle();
        QCOMPARE(queue.waitingCount(), 1);

        presenter.open->approve();
        test::FakeClock::settle();
        QCOMPARE(*first, decided(ApprovalDecision::approved));
        m_clock->advance(149);
        QCOMPARE(presenter.shown.size(), 1);
        m_clock->advance(1);
        QCOMPARE(presenter.shown, (QStringList{"一", "二"}));
        QCOMPARE(presenter.shownAt.at(1) - presenter.shownAt.at(0), 150);
        QCOMPARE(queue.waitingCount(), 0);
        // The second request has left the queue but its dialog is open, so busy covers more than
        // the waiting count.
        QVERIFY(queue.busy());
        QCOMPARE(busy.count(), 1); // true all along while requests waited

        presenter.open->reject();
        test::FakeClock::settle();
        QCOMPARE(*second, decided(ApprovalDecision::rejected));
        QVERIFY(!queue.busy()); // the pause after the last dialog is not busy
        QCOMPARE(busy.count(), 2);
        QCOMPARE(waiting.count(), 4); // 1 and 0 for each request as it was queued and shown
    }

    // Traces the default 60000 ms. At 49000 ms 11 seconds remain, which isn't urgent; at 50000 ms
    // 10 remain, which sets urgent and makes the one announcement. At 59999 ms nothing is decided,
    // and the last millisecond gives timeout.
    void countdownTimesOut()
    {
        WorkbenchApprovals queue;
        FakePresenter presenter;
        const Outcome outcome = ask(queue, &presenter, readRequest(QStringLiteral("读取")));
        test::FakeClock::settle();
        QCOMPARE(presenter.open->remaining(), 60);
        QCOMPARE(presenter.open->remainingText(), QStringLiteral("60s 后自动拒绝"));
        m_clock->advance(49000);
        QVERIFY(!presenter.open->urgent());
        QVERIFY(presenter.announcements.isEmpty());
        m_clock->advance(1000);
        QVERIFY(presenter.open->urgent());
        QCOMPARE(presenter.announcements, QStringList{"审批还剩 10 秒，即将自动拒绝"});
        m_clock->advance(9999);
        QVERIFY(!outcome->has_value());
        m_clock->advance(1);
        QCOMPARE(*outcome, decided(ApprovalDecision::timeout));
        QCOMPARE(presenter.announcements.size(), 1);
    }

    // start() leaves even a zero timeout undecided until the event loop runs. The decision then
    // reaches both countdown and session, and the first one stands: the later approve() is
    // ignored.
    void zeroTimeoutDecidesAtOnce()
    {
        ApprovalSession session;
        ApprovalCountdown countdown(&session, 0);
        countdown.start();
        QVERIFY(!countdown.isFinished());
        test::FakeClock::settle();
        QCOMPARE(countdown.decision(), decided(ApprovalDecision::timeout));
        QCOMPARE(session.decision(), decided(ApprovalDecision::timeout));
        countdown.approve();
        QCOMPARE(countdown.decision(), decided(ApprovalDecision::timeout));
    }

    // One request is shown and three wait. Dismissing run 5 ends both of its requests, the open
    // one and the waiting one, and leaves the request without a run and the one of run 6 in line.
    void dismissRunCancelsItsRequests()
    {
        WorkbenchApprovals queue;
        FakePresenter presenter;
        const Outcome shown = ask(queue, &presenter, readRequest(QStringLiteral("运行5-读"), 5));
        const Outcome waiting5 = ask(queue, &presenter, readRequest(QStringLiteral("运行5-等"), 5));
        const Outcome workbench = ask(queue, &presenter, readRequest(QStringLiteral("工作台")));
        const Outcome other = ask(queue, &presenter, readRequest(QStringLiteral("运行6"), 6));
        test::FakeClock::settle();
        QPointer<ApprovalCountdown> dialog = presenter.open;

        queue.dismissRun(5);
        // 3 - 1 = 2 before the event loop runs: the waiting request leaves the queue inside
        // dismissRun itself.
        QCOMPARE(queue.waitingCount(), 2);
        test::FakeClock::settle();
        QCOMPARE(*waiting5, decided(ApprovalDecision::cancelled));
        QCOMPARE(*shown, decided(ApprovalDecision::cancelled));
        if (dialog)
            dialog->approve(); // a late click changes nothing
        QCOMPARE(*shown, decided(ApprovalDecision::cancelled));

        m_clock->advance(150);
        QCOMPARE(presenter.shown, (QStringList{"运行5-读", "工作台"}));
        QVERIFY(!workbench->has_value());
        QVERIFY(!other->has_value());
    }

    // With no settle() between ask and dismissRun, the request is neither waiting nor on screen,
    // yet it still has to be cancelled.
    void dismissedBeforeItsTurnIsNeverShown()
    {
        WorkbenchApprovals queue;
        FakePresenter presenter;
        const Outcome outcome = ask(queue, &presenter, readRequest(QStringLiteral("读取"), 7));
        queue.dismissRun(7); // taken off the queue, not shown yet
        test::FakeClock::settle();
        QCOMPARE(*outcome, decided(ApprovalDecision::cancelled));
        QVERIFY(presenter.shown.isEmpty());
    }

    void goneRequesterIsCancelled()
    {
        WorkbenchApprovals queue;
        FakePresenter presenter;
        auto *closedScreen = new FakePresenter;
        const Outcome first = ask(queue, &presenter, readRequest(QStringLiteral("一")));
        const Outcome gone = ask(queue, closedScreen, readRequest(QStringLiteral("已关闭")));
        const Outcome third = ask(queue, &presenter, readRequest(QStringLiteral("三")));
        test::FakeClock::settle();
        // Deleted while its request is in line. The queue has to notice this when the turn comes,
        // cancel the request and go on to the third.
        delete closedScreen;

        presenter.open->approve();
        m_clock->advance(150);
        QCOMPARE(*gone, decided(ApprovalDecision::cancelled));
        QVERIFY(!third->has_value());
        // Leaves time for a further pause after the skipped request.
        m_clock->advance(150);
        QCOMPARE(presenter.shown, (QStringList{"一", "三"}));
        QCOMPARE(*first, decided(ApprovalDecision::approved));
    }

    void failedDialogsAreCancelled_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("cannot be shown") << int(FakePresenter::Mode::Throw);
        QTest::newRow("closed without a decision") << int(FakePresenter::Mode::CloseWithoutDecision);
    }
    void failedDialogsAreCancelled()
    {
        QFETCH(int, mode);
        WorkbenchApprovals queue;
        FakePresenter failing;
        failing.mode = FakePresenter::Mode(mode);
        FakePresenter working;
        const Outcome first = ask(queue, &failing, readRequest(QStringLiteral("一")));
        const Outcome second = ask(queue, &working, readRequest(QStringLiteral("二")));
        // Covers the 10 ms that CloseWithoutDecision sleeps; the throwing dialog needs none.
        m_clock->advance(10);
        QCOMPARE(*first, decided(ApprovalDecision::cancelled));
        m_clock->advance(150);
        QCOMPARE(working.shown, QStringList{"二"});
        working.open->approve();
        test::FakeClock::settle();
        QCOMPARE(*second, decided(ApprovalDecision::approved));
    }

    // Deleting the presenter under an open dialog cancels its request although nobody answered the
    // countdown, and the next request follows after the usual pause.
    void presenterDestroyedWhileShowing()
    {
        WorkbenchApprovals queue;
        auto *screen = new FakePresenter;
        FakePresenter next;
        const Outcome first = ask(queue, screen, readRequest(QStringLiteral("一")));
        const Outcome second = ask(queue, &next, readRequest(QStringLiteral("二")));
        test::FakeClock::settle();
        QCOMPARE(screen->shown, QStringList{"一"});
        delete screen;
        test::FakeClock::settle();
        QCOMPARE(*first, decided(ApprovalDecision::cancelled));
        m_clock->advance(150);
        QCOMPARE(next.shown, QStringList{"二"});
    }

    // rejected and timeout have a code, approved and cancelled have none, so callers must handle
    // an empty optional.
    void rejectionCodesAndRisk()
    {
        QCOMPARE(approvalRejectionCode(ApprovalDecision::rejected),
                 std::optional<QString>(QStringLiteral("user_rejected")));
        QCOMPARE(approvalRejectionCode(ApprovalDecision::timeout),
                 std::optional<QString>(QStringLiteral("client_timeout")));
        QCOMPARE(approvalRejectionCode(ApprovalDecision::approved), std::nullopt);
        QCOMPARE(approvalRejectionCode(ApprovalDecision::cancelled), std::nullopt);
        QCOMPARE(approvalDecisionName(ApprovalDecision::timeout), QStringLiteral("timeout"));

        ApprovalRequest r;
        const QList<std::pair<ApprovalKind, ApprovalRisk>> risks = {{ApprovalKind::read, ApprovalRisk::readOnly},
                                                                    {ApprovalKind::run, ApprovalRisk::localExec},
                                                                    {ApprovalKind::install, ApprovalRisk::localExec},
                                                                    {ApprovalKind::write, ApprovalRisk::write}};
        for (const auto &[kind, risk] : risks) {
            r.kind = kind;
            QCOMPARE(r.risk(), risk);
        }
        // r was given no timeout, so this is the default that countdownTimesOut counts down from.
        QCOMPARE(r.timeoutMs, 60000);
    }
};

QTEST_GUILESS_MAIN(TestWorkbenchApprovals)
#include "tst_approval_queue.moc"
