/*
 * Queues approval requests and shows them one at a time through a presenter. Each request waits on
 * its own completion signal, while a single show loop takes the next entry, runs its dialog,
 * completes it and pauses before the following one. Two results are kept apart: the session's
 * decision, which tells the dialog to close, and the entry's result, which releases the requester;
 * for both, the first value stands. The countdown feeds the same session, so a button, a time-out
 * and a dismissed run all meet there.
 */
#include "services/workbench_approvals.h"

#include "utils/clock.h"
#include "utils/guard.h"

#include <QCoreApplication>
#include <qcoro/qcorosignal.h>

#include <coroutine>

namespace bm {

namespace {

// Resumes the coroutine after the events already queued, so that the
// requester's own work finishes first.
struct NextEventLoopTurn {
    // Without an application object there is no event queue to post to, so the coroutine carries
    // on without suspending.
    bool await_ready() const noexcept { return QCoreApplication::instance() == nullptr; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

// Gives a coroutine something to await. A signal sent before the wait begins is lost, so the
// result has to be checked first.
class CompletionSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void completed();
};

// Watches one dialog: finishes once, when the presenter answers, fails, or
// is destroyed.
class DialogWatch : public QObject
{
    Q_OBJECT
public:
    void finish(std::optional<ApprovalDecision> decision)
    {
        if (m_done)
            return;
        // A separate flag is needed because finishing without a decision is a valid end. It is set
        // before the signal, so a nested call returns early.
        m_done = true;
        m_decision = decision;
        Q_EMIT finished();
    }
    bool done() const { return m_done; }
    std::optional<ApprovalDecision> decision() const { return m_decision; }

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
    std::optional<ApprovalDecision> m_decision;
};

// Takes the request and the watch by value, because this coroutine can outlast the caller's wait:
// when the presenter is destroyed, the caller moves on while this frame may still exist.
QCoro::Task<> runPresenter(ApprovalPresenter *presenter, ApprovalRequest request, QPointer<ApprovalSession> session,
                           std::shared_ptr<DialogWatch> watch)
{
    std::optional<ApprovalDecision> decision;
    try {
        decision = co_await presenter->presentApproval(request, session.data());
    } catch (...) {
        // A dialog that could not be shown counts as closed without a decision.
        decision.reset();
    }
    watch->finish(decision);
}

QCoro::Task<std::optional<ApprovalDecision>> showDialog(ApprovalPresenter *presenter, const ApprovalRequest &request,
                                                        ApprovalSession *session)
{
    auto watch = std::make_shared<DialogWatch>();
    DialogWatch *w = watch.get();
    QObject::connect(presenter, &QObject::destroyed, w, [w] { w->finish(std::nullopt); });
    // Deliberately not awaited: the wait below is on the watch, which also ends when the presenter
    // is destroyed. The presenter may answer before this call returns, hence the check of done.
    runPresenter(presenter, request, session, watch);
    if (!watch->done())
        co_await qCoro(w, &DialogWatch::finished);
    co_return watch->decision();
}

} // namespace

QString approvalDecisionName(ApprovalDecision decision)
{
    // Indexed by the enum's value, so the order must match the declaration of ApprovalDecision:
    // rejected is 1 and gives "rejected".
    static const QString names[] = {QStringLiteral("approved"), QStringLiteral("rejected"), QStringLiteral("timeout"),
                                    QStringLiteral("cancelled")};
    return names[int(decision)];
}

std::optional<QString> approvalRejectionCode(ApprovalDecision decision)
{
    switch (decision) {
    case ApprovalDecision::rejected:
        return QStringLiteral("user_rejected");
    case ApprovalDecision::timeout:
        return QStringLiteral("client_timeout");
    case ApprovalDecision::approved:
    case ApprovalDecision::cancelled:
        break;
    }
    return std::nullopt;
}

namespace {
QPointer<ApprovalPresenter> &windowPresenterSlot()
{
    // A guarded pointer, so it reads as null once the registered presenter is destroyed.
    static QPointer<ApprovalPresenter> presenter;
    return presenter;
}
} // namespace

ApprovalPresenter *ApprovalPresenter::windowPresenter()
{
    return windowPresenterSlot().data();
}

void ApprovalPresenter::setWindowPresenter(ApprovalPresenter *presenter)
{
    windowPresenterSlot() = presenter;
}

ApprovalRisk ApprovalRequest::risk() const
{
    switch (kind) {
    case ApprovalKind::read:
        return ApprovalRisk::readOnly;
    case ApprovalKind::run:
    case ApprovalKind::install:
        return ApprovalRisk::localExec;
    case ApprovalKind::write:
        return ApprovalRisk::write;
    }
    return ApprovalRisk::write;
}

void ApprovalSession::close(ApprovalDecision decision)
{
    if (m_decision)
        return;
    // Stored before the signal, so that handlers can read the decision.
    m_decision = decision;
    Q_EMIT closed();
}

// Whole seconds, rounded down: 60000 ms gives 60, 1500 gives 1, and 999 or a negative value gives
// 0. The upper clamp keeps the result within int.
ApprovalCountdown::ApprovalCountdown(ApprovalSession *session, qint64 timeoutMs, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_total(int(std::clamp<qint64>(timeoutMs / 1000, 0, std::numeric_limits<int>::max())))
    , m_remaining(m_total)
{
}

QString ApprovalCountdown::remainingText() const
{
    return QString::number(m_remaining) + QStringLiteral("s 后自动拒绝");
}

void ApprovalCountdown::start()
{
    if (m_session) {
        connect(m_session, &ApprovalSession::closed, this, [this] {
            if (m_session && m_session->decision())
                finish(*m_session->decision());
        });
        // The session may have been closed before the dialog came up, and its signal will not come
        // again; the decision is taken over here and no timer is made.
        if (m_session->decision()) {
            finish(*m_session->decision());
            return;
        }
    }
    if (m_remaining > 0) {
        m_timer = Clock::instance().createTimer(this);
        connect(m_timer, &Timer::timeout, this, &ApprovalCountdown::tick);
        m_timer->start(1000);
    } else {
        // Queued, so the code that called start can finish its setup before the time-out is
        // announced.
        QMetaObject::invokeMethod(
            this, [this] { finish(ApprovalDecision::timeout); }, Qt::QueuedConnection);
    }
}

void ApprovalCountdown::tick()
{
    if (isFinished())
        return;
    m_remaining = std::clamp(m_remaining - 1, 0, m_total);
    Q_EMIT remainingChanged();
    // Equality makes this fire once, on the tick that reaches 10. A countdown that begins at 10 or
    // lower goes straight past it.
    if (m_remaining == kUrgentSeconds)
        Q_EMIT announce(QStringLiteral("审批还剩 10 秒，即将自动拒绝"));
    if (m_remaining < 1)
        finish(ApprovalDecision::timeout);
}

void ApprovalCountdown::finish(ApprovalDecision decision)
{
    if (isFinished())
        return;
    // Stored before the session is closed, because closing it signals back into this method, which
    // must then find the countdown finished.
    m_decision = decision;
    if (m_timer)
        m_timer->stop();
    if (m_session)
        m_session->close(decision);
    Q_EMIT finished();
}

// One request from queueing to completion. It is shared between the queue, the show loop and the
// waiting requester, so the session and the signal outlive the queue object if need be.
struct WorkbenchApprovals::Pending {
    Pending(ApprovalPresenter *presenter, ApprovalRequest request)
        : presenter(presenter)
        , request(std::move(request))
    {
    }

    QPointer<ApprovalPresenter> presenter;
    ApprovalRequest request;
    ApprovalSession session;
    std::optional<ApprovalDecision> result;
    CompletionSignal completion;
};

WorkbenchApprovals &WorkbenchApprovals::instance()
{
    static WorkbenchApprovals approvals;
    return approvals;
}

WorkbenchApprovals::WorkbenchApprovals(QObject *parent)
    : QObject(parent)
{
}

WorkbenchApprovals::~WorkbenchApprovals()
{
    // Nobody is left to show the dialogs: every open request ends cancelled.
    const auto queue = m_queue;
    // Emptied before anything completes, while the loop runs over a copy, because completing an
    // entry can resume its requester. The shown entry only has its session closed; the show loop
    // completes it when it resumes.
    m_queue.clear();
    if (m_current)
        m_current->session.close(ApprovalDecision::cancelled);
    for (const auto &pending : queue)
        complete(*pending, ApprovalDecision::cancelled);
}

void WorkbenchApprovals::complete(Pending &pending, ApprovalDecision decision)
{
    if (pending.result)
        return;
    pending.result = decision;
    Q_EMIT pending.completion.completed();
}

void WorkbenchApprovals::publish()
{
    // Compares with the values last published, so moving an entry from the queue to the screen
    // changes the waiting count but leaves busy as it was.
    const int waiting = int(m_queue.size());
    const bool busy = m_current || !m_queue.isEmpty();
    if (waiting != m_waitingCount) {
        m_waitingCount = waiting;
        Q_EMIT waitingCountChanged();
    }
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

QCoro::Task<ApprovalDecision> WorkbenchApprovals::request(ApprovalPresenter *presenter, ApprovalRequest request)
{
    // Counts only the waiting entries. With one dialog up, requests two to four wait and a fifth
    // is rejected.
    if (m_queue.size() >= kMaxWaiting)
        co_return ApprovalDecision::rejected;
    auto pending = std::make_shared<Pending>(presenter, std::move(request));
    m_queue.append(pending);
    publish();
    maybeShow();
    // The entry may already be complete, for instance when there is no event loop and the
    // presenter is null; waiting then would miss the signal.
    if (!pending->result)
        co_await qCoro(&pending->completion, &CompletionSignal::completed);
    co_return pending->result.value_or(ApprovalDecision::cancelled);
}

QCoro::Task<> WorkbenchApprovals::maybeShow()
{
    if (m_showing || m_queue.isEmpty())
        co_return;
    m_showing = true;
    // This local copy keeps the entry alive across the waits below, even if the queue object is
    // destroyed.
    const std::shared_ptr<Pending> entry = m_queue.takeFirst();
    m_current = entry;
    publish();

    auto alive = guard(this);
    co_await NextEventLoopTurn{};
    // The queue is gone, so only the entry and static methods may be used from here.
    if (!alive) {
        complete(*entry, ApprovalDecision::cancelled);
        co_return;
    }

    if (!entry->presenter || entry->session.decision()) {
        // The requesting screen went away (or the run ended) before its turn.
        complete(*entry, entry->session.decision().value_or(ApprovalDecision::cancelled));
    } else {
        const std::optional<ApprovalDecision> shown =
            co_await showDialog(entry->presenter.data(), entry->request, &entry->session);
        // The first decision stands: one made through the session (the run
        // ended) wins over a late answer of the dialog.
        const ApprovalDecision decision =
            entry->session.decision().value_or(shown.value_or(ApprovalDecision::cancelled));
        entry->session.close(decision);
        complete(*entry, decision);
        // The queue may have been destroyed while the dialog was up, or by the requester that was
        // just resumed.
        if (!alive)
            co_return;
    }

    m_current.reset();
    publish();
    // The showing flag stays set during the pause, so a request arriving now is only queued; the
    // call at the end picks it up.
    co_await Clock::instance().sleep(kGapMs);
    if (!alive)
        co_return;
    m_showing = false;
    maybeShow();
}

void WorkbenchApprovals::dismissRun(qint64 runId)
{
    // The shown request is only asked to close and completes through the show loop. If its dialog
    // has not come up yet, the loop sees the decision and skips it. Requests without a run never
    // match.
    if (m_current && m_current->request.runId == runId)
        m_current->session.close(ApprovalDecision::cancelled);
    // Iterates over a copy, since entries are removed on the way and a resumed requester may add
    // new ones.
    const auto queue = m_queue;
    for (const auto &pending : queue) {
        if (pending->request.runId == runId) {
            m_queue.removeOne(pending);
            complete(*pending, ApprovalDecision::cancelled);
        }
    }
    publish();
}

} // namespace bm

#include "workbench_approvals.moc"

#include "moc_workbench_approvals.cpp"
