#pragma once

// The window's approval dialog: the presenter the approval queue shows its
// requests through (one dialog at a time, modal over the whole window), and
// what the dialog draws of a request.

#include "services/workbench_approvals.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// What WorkbenchApprovalDialog shows of one request.
struct ApprovalDialogView {
    Q_GADGET
    QML_VALUE_TYPE(approvalDialogView)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString target MEMBER target CONSTANT)
    Q_PROPERTY(QString confirmLabel MEMBER confirmLabel CONSTANT)
    Q_PROPERTY(QString scope MEMBER scope CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString kindName READ kindName CONSTANT)
    Q_PROPERTY(QString iconName READ iconName CONSTANT)
    Q_PROPERTY(QString riskLabel READ riskLabel CONSTANT)
    Q_PROPERTY(bool dangerous READ dangerous CONSTANT)
    Q_PROPERTY(bool absoluteTarget READ absoluteTarget CONSTANT)
    Q_PROPERTY(int preferredWidth READ preferredWidth CONSTANT)

public:
    static constexpr int kMinWidth = 280;
    static constexpr int kWindowMargin = 40;

    ApprovalDialogView() = default;
    explicit ApprovalDialogView(const ApprovalRequest &request);

    QString title;
    QString target;
    QString confirmLabel;
    QString scope;
    QString detail;
    ApprovalKind kind = ApprovalKind::read;

    // "read", "run", "write", "install".
    QString kindName() const;
    // The header's icon: a shield, a play button in a circle, a pencil, a
    // download arrow.
    QString iconName() const;
    // "只读", "本机执行", "写入".
    QString riskLabel() const;
    // Drawn in the danger colour (running code here, writing), else the accent.
    bool dangerous() const;
    // A drive letter with ":\" or a leading "/": cut on the left so the file
    // name stays visible.
    bool absoluteTarget() const;
    // 480 for running and installing, 420 for reading and writing.
    int preferredWidth() const;
    // The card's width in a window `windowWidth` wide: the preferred width,
    // at most the window less 40, never under 280.
    Q_INVOKABLE int cardWidthFor(qreal windowWidth) const;
    static bool isAbsoluteTarget(const QString &target);

    bool operator==(const ApprovalDialogView &) const = default;
};

// Shows the queue's requests in the window. Placed once in the app's root
// (ApprovalDialogLayer.qml), it registers itself as the window's presenter
// when complete. While a request is shown `showing` is true, `request` is
// what the dialog draws and `countdown` decides: a button, Escape, the
// countdown or the session closed from outside (the run ended). Its 10-second
// notice goes to the Announcer.
class ApprovalDialogPresenter : public bm::ApprovalPresenter, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(bm::ApprovalDialogView request READ request NOTIFY currentChanged)
    Q_PROPERTY(bm::ApprovalCountdown *countdown READ countdown NOTIFY currentChanged)
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY waitingCountChanged)

public:
    explicit ApprovalDialogPresenter(QObject *parent = nullptr);
    ~ApprovalDialogPresenter() override;

    bool showing() const { return m_countdown != nullptr; }
    ApprovalDialogView request() const { return m_request; }
    ApprovalCountdown *countdown() const { return m_countdown; }
    // How many other requests wait behind the shown one.
    int waitingCount() const;
    // The queue whose waiting count the dialog shows (the process-wide one
    // unless a test gives its own).
    void setQueue(WorkbenchApprovals *queue);

    // Puts the shown request's target on the clipboard (nothing is shown).
    Q_INVOKABLE void copyTarget() const;

    QCoro::Task<std::optional<ApprovalDecision>> presentApproval(const ApprovalRequest &request,
                                                                 ApprovalSession *session) override;

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void currentChanged();
    void waitingCountChanged();

private:
    QPointer<WorkbenchApprovals> m_queue;
    QMetaObject::Connection m_queueConnection;
    ApprovalDialogView m_request;
    QPointer<ApprovalCountdown> m_countdown;
    bool m_closing = false;
};

} // namespace bm
