/*
 * Shows one approval request at a time and hands the decision back to the requester.
 * presentApproval() is a coroutine: it copies the request for the dialog, starts a countdown and
 * suspends until that countdown finishes, which the destructor forces with a cancelled decision if
 * a dialog is still open. The view struct turns a request's kind and target into the labels, icon
 * and width the dialog draws.
 */
#include "shell/approval_dialog.h"

#include "platform/announcer.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <coroutine>

namespace bm {

namespace {

// Resumes the dialog's coroutine right when the countdown decides, also
// when that happens in the presenter's destructor (a queued resumption
// would be dropped with the presenter and leave the request open).
struct CountdownFinished {
    ApprovalCountdown *countdown;

    // Without this check, a countdown that finished before the wait would be waited on for a
    // signal that has already gone by.
    bool await_ready() const noexcept { return countdown->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        // Single-shot, because resuming the same suspended coroutine a second time would be
        // undefined behaviour.
        QObject::connect(
            countdown, &ApprovalCountdown::finished, countdown, [handle] { handle.resume(); },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept { }
};

} // namespace

ApprovalDialogView::ApprovalDialogView(const ApprovalRequest &request)
    : title(request.title)
    , target(request.target)
    , confirmLabel(request.confirmLabel)
    , scope(request.scope)
    , detail(request.detail)
    , kind(request.kind)
{
}

QString ApprovalDialogView::kindName() const
{
    switch (kind) {
    case ApprovalKind::read:
        return QStringLiteral("read");
    case ApprovalKind::run:
        return QStringLiteral("run");
    case ApprovalKind::write:
        return QStringLiteral("write");
    case ApprovalKind::install:
        return QStringLiteral("install");
    }
    return {};
}

QString ApprovalDialogView::iconName() const
{
    switch (kind) {
    case ApprovalKind::read:
        return QStringLiteral("shield");
    case ApprovalKind::run:
        return QStringLiteral("play_circle_outline");
    case ApprovalKind::write:
        return QStringLiteral("edit");
    case ApprovalKind::install:
        return QStringLiteral("download");
    }
    return {};
}

QString ApprovalDialogView::riskLabel() const
{
    // The risk is asked of a throwaway request with just its kind set, so the mapping from kind to
    // risk stays in ApprovalRequest.
    ApprovalRequest probe;
    probe.kind = kind;
    switch (probe.risk()) {
    case ApprovalRisk::readOnly:
        return QStringLiteral("只读");
    case ApprovalRisk::localExec:
        return QStringLiteral("本机执行");
    case ApprovalRisk::write:
        return QStringLiteral("写入");
    }
    return {};
}

bool ApprovalDialogView::dangerous() const
{
    return kind != ApprovalKind::read;
}

bool ApprovalDialogView::absoluteTarget() const
{
    return isAbsoluteTarget(target);
}

bool ApprovalDialogView::isAbsoluteTarget(const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return true;
    // The size test comes first because at() needs a valid index. "C:\notes" counts as absolute;
    // "C:/notes", "C:" and a drive letter outside ASCII do not.
    return target.size() >= 3 && target.at(0).isLetter() && target.at(0).unicode() < 128
        && target.at(1) == QLatin1Char(':') && target.at(2) == QLatin1Char('\\');
}

int ApprovalDialogView::preferredWidth() const
{
    return kind == ApprovalKind::run || kind == ApprovalKind::install ? 480 : 420;
}

int ApprovalDialogView::cardWidthFor(qreal windowWidth) const
{
    // For a run request, a window 1000 wide leaves room for 960 and gives 480; one 400 wide gives
    // 360; one 300 wide leaves 260 and still gives 280, so the minimum wins over the margin.
    const int room = int(windowWidth) - kWindowMargin;
    return std::max(kMinWidth, std::min(preferredWidth(), room));
}

ApprovalDialogPresenter::ApprovalDialogPresenter(QObject *parent)
    : ApprovalPresenter(parent)
{
    setQueue(&WorkbenchApprovals::instance());
}

ApprovalDialogPresenter::~ApprovalDialogPresenter()
{
    // Unregisters only itself: another presenter may have taken the place since.
    if (ApprovalPresenter::windowPresenter() == this)
        ApprovalPresenter::setWindowPresenter(nullptr);
    // A dialog still open when the window goes ends without the user: its
    // requester gets `cancelled`.
    m_closing = true;
    // finish() resumes presentApproval() within this call, while the members still exist. It finds
    // m_closing set, so it emits nothing and leaves the countdown to be deleted as a child of this
    // object.
    if (m_countdown)
        m_countdown->finish(ApprovalDecision::cancelled);
}

void ApprovalDialogPresenter::componentComplete()
{
    ApprovalPresenter::setWindowPresenter(this);
}

int ApprovalDialogPresenter::waitingCount() const
{
    return m_queue ? m_queue->waitingCount() : 0;
}

void ApprovalDialogPresenter::setQueue(WorkbenchApprovals *queue)
{
    if (m_queue == queue)
        return;
    disconnect(m_queueConnection);
    m_queue = queue;
    if (queue)
        m_queueConnection = connect(queue, &WorkbenchApprovals::waitingCountChanged, this,
                                    &ApprovalDialogPresenter::waitingCountChanged);
    // Sent on every switch of queue, as the new one may have a different count.
    Q_EMIT waitingCountChanged();
}

void ApprovalDialogPresenter::copyTarget() const
{
    // With no request shown the clipboard keeps its content instead of being overwritten with an
    // empty target.
    if (!m_countdown)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_request.target);
}

QCoro::Task<std::optional<ApprovalDecision>> ApprovalDialogPresenter::presentApproval(const ApprovalRequest &request,
                                                                                      ApprovalSession *session)
{
    // The queue shows one request at a time; a second one here is a fault
    // of the caller and is closed without a decision.
    if (m_countdown || m_closing)
        co_return std::nullopt;
    auto *countdown = new ApprovalCountdown(session, request.timeoutMs, this);
    connect(countdown, &ApprovalCountdown::announce, this,
            [](const QString &message) { Announcer::instance().announce(message); });
    // Copied before the first suspension; the reference is not used after it. The view and the
    // countdown are both in place before the signal that their properties share.
    m_request = ApprovalDialogView(request);
    m_countdown = countdown;
    Q_EMIT currentChanged();
    countdown->start();
    co_await CountdownFinished{countdown};
    const std::optional<ApprovalDecision> decision = countdown->decision();
    // Cleared before the signal, so that showing() is already false and the next request is
    // accepted.
    m_countdown.clear();
    m_request = {};
    if (!m_closing) {
        Q_EMIT currentChanged();
        // Deleted later because this code normally runs inside the countdown's own finished
        // signal.
        countdown->deleteLater();
    }
    co_return decision;
}

} // namespace bm

#include "moc_approval_dialog.cpp"
