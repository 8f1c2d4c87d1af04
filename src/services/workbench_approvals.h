#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class Timer;

enum class ApprovalKind { read, run, write, install };
enum class ApprovalRisk { readOnly, localExec, write };
enum class ApprovalDecision { approved, rejected, timeout, cancelled };

// "approved", "rejected", "timeout", "cancelled": the word the run timeline takes.
QString approvalDecisionName(ApprovalDecision decision);
// The error code reported for a refused request: "user_rejected" for
// `rejected`, "client_timeout" for `timeout`, none otherwise.
std::optional<QString> approvalRejectionCode(ApprovalDecision decision);

// What the user is asked to allow. All texts are shown by the dialog.
struct ApprovalRequest {
    QString title;        // the question
    QString target;       // a path, a folder or a summary of manifests
    QString confirmLabel; // the approve button's label
    ApprovalKind kind = ApprovalKind::read;
    QString scope;  // where it applies
    QString detail; // one explanatory sentence, "" for none
    qint64 timeoutMs = 60000;
    std::optional<qint64> runId; // the agent run it belongs to; none for the workbench's own requests

    ApprovalRisk risk() const;
};

// Shared by the queue and one dialog: carries the first decision, from
// whichever side makes it.
class ApprovalSession : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<ApprovalDecision> decision() const { return m_decision; }
    // Sets the decision when there is none yet; later calls do nothing.
    void close(ApprovalDecision decision);

Q_SIGNALS:
    void closed();

private:
    std::optional<ApprovalDecision> m_decision;
};

// The screen that shows approval dialogs. The queue calls it for one request
// at a time; it shows the modal dialog (not dismissible by a click outside)
// and completes with the decision, or with none when the dialog closed
// without one. It must close the dialog itself, with the session's
// decision, when the session is closed from outside. A presenter that is
// destroyed before a request's turn cancels that request.
class ApprovalPresenter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The presenter of the app's window (its dialog layer), none before the
    // window registers one or after it is gone.
    static ApprovalPresenter *windowPresenter();
    static void setWindowPresenter(ApprovalPresenter *presenter);

    virtual QCoro::Task<std::optional<ApprovalDecision>> presentApproval(const ApprovalRequest &request,
                                                                         ApprovalSession *session) = 0;
};

// The dialog's countdown: one tick a second from the request's time-out down
// to 0, which decides `timeout`. The first decision wins (a button, Escape,
// the countdown or the session closed from outside) and closes the session.
class ApprovalCountdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the approval dialog's presenter")
    Q_PROPERTY(int total READ total CONSTANT)
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(bool urgent READ urgent NOTIFY remainingChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY remainingChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY finished)

public:
    static constexpr int kUrgentSeconds = 10;

    ApprovalCountdown(ApprovalSession *session, qint64 timeoutMs, QObject *parent = nullptr);

    int total() const { return m_total; }
    int remaining() const { return m_remaining; }
    bool urgent() const { return m_remaining <= kUrgentSeconds; }
    qreal progress() const { return m_total > 0 ? qreal(m_remaining) / m_total : 0.0; }
    QString remainingText() const;
    bool isFinished() const { return m_decision.has_value(); }
    std::optional<ApprovalDecision> decision() const { return m_decision; }

    // Starts counting; with nothing to count it decides `timeout` at once
    // (after the current event).
    void start();
    Q_INVOKABLE void approve() { finish(ApprovalDecision::approved); }
    // "拒绝", the close button and Escape.
    Q_INVOKABLE void reject() { finish(ApprovalDecision::rejected); }
    void finish(ApprovalDecision decision);

Q_SIGNALS:
    void remainingChanged();
    // For assistive technology only; nothing visible.
    void announce(const QString &message);
    // The first decision was made; see decision().
    void finished();

private:
    void tick();

    QPointer<ApprovalSession> m_session;
    Timer *m_timer = nullptr;
    int m_total = 0;
    int m_remaining = 0;
    std::optional<ApprovalDecision> m_decision;
};

// The one queue of the user's approvals: one dialog at a time in order of
// arrival, at most three waiting behind it, 150 ms between dialogs.
class WorkbenchApprovals : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the approval queue is process-wide")
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY waitingCountChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr int kMaxWaiting = 3;
    static constexpr qint64 kGapMs = 150;

    static WorkbenchApprovals &instance();

    explicit WorkbenchApprovals(QObject *parent = nullptr);
    ~WorkbenchApprovals() override;

    // Completes exactly once: `rejected` at once when three requests already
    // wait; `cancelled` when `presenter` is gone at the request's turn, when
    // its run is dismissed, or when the dialog closes without a decision or
    // fails; otherwise the user's decision or `timeout`.
    QCoro::Task<ApprovalDecision> request(ApprovalPresenter *presenter, ApprovalRequest request);
    // Cancels the shown and the waiting requests of an agent run that ended.
    void dismissRun(qint64 runId);

    int waitingCount() const { return m_waitingCount; }
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void waitingCountChanged();
    void busyChanged();

private:
    struct Pending;
    void publish();
    QCoro::Task<> maybeShow();
    static void complete(Pending &pending, ApprovalDecision decision);

    QList<std::shared_ptr<Pending>> m_queue;
    std::shared_ptr<Pending> m_current;
    bool m_showing = false;
    int m_waitingCount = 0;
    bool m_busy = false;
};

} // namespace bm
