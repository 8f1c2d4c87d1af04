#pragma once

#include "models/agent_model_row.h"
#include "models/quota_model.h"
#include "providers/run_timeline_provider.h"
#include "services/workbench_approvals.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class HolderWatch;
class ThemeTokens;
class Timer;

// The quota pill's text: "额度 …" without a value, "额度 不限" for an
// administrator or an unlimited allowance, the check-in texts before the
// day's check-in, else "额度 <remaining>/<allowance>".
QString wbQuotaLabel(const std::optional<QuotaModel> &quota);

// The quota pill's colour, as one of the workbench's text tones.
enum class WbQuotaTone { tertiary, secondary, danger };
WbQuotaTone wbQuotaTone(const std::optional<QuotaModel> &quota);
QColor wbQuotaColor(const ThemeTokens &tokens, const std::optional<QuotaModel> &quota);

// What a running timeline is doing: its current stage, else "运行中".
QString wbTimelineStageLabel(const RunTimelineState &state);

// The stage item's inputs. `text` none hides the item.
struct WbStage {
    std::optional<QString> text;
    bool failed = false;
    QDateTime start; // invalid: no elapsed time
};
// "处理未完成" for a failed run; the stage of a queued or running one (with
// its start); "本机运行中 · <n>" while scripts run locally; else none.
WbStage wbStage(const RunTimelineState &state, int localRuns);

// The elapsed time of the stage label: whole minutes padded to two digits
// (they pass 59 and two digits), ":", seconds padded to two.
QString wbElapsedText(qint64 elapsedMs);

// The bar's height for the scaled size of 11-pixel text: 28 at the normal
// size, 16 more per unit of scale, the scale held between 1 and 2.
double wbStatusBarHeight(double scaledElevenPx);

// The consent request that the status bar, the runs, the preview and the
// dependency installs show before code runs on this machine.
ApprovalRequest wbExecConsentRequest(const QString &workspacePath);
// Submits it through the approval queue; true only when approved.
QCoro::Task<bool> wbAskExecConsent(ApprovalPresenter *presenter, QString workspacePath);

// The workbench's status bar as QML draws it: every input of the bar,
// recomputed from the run timeline, the quota and model holders, local
// execution and the approval queue. Its changes never touch the
// workbench's own state, so they do not run the layout pass. It also owns
// the bar's actions that need no other part of the workbench: the consent
// toggle and the compact status menu.
class WorkbenchStatusModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The active workspace folder; the target of the consent request.
    Q_PROPERTY(QString workspacePath READ workspacePath WRITE setWorkspacePath NOTIFY workspacePathChanged)
    Q_PROPERTY(QString quotaText READ quotaText NOTIFY changed)
    Q_PROPERTY(int quotaTone READ quotaToneValue NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    Q_PROPERTY(bool stageShown READ stageShown NOTIFY changed)
    Q_PROPERTY(bool stageFailed READ stageFailed NOTIFY changed)
    // Epoch milliseconds of the running run's start; 0 for none. A double
    // for QML, which has no 64-bit integer type.
    Q_PROPERTY(double stageStartMs READ stageStartMsValue NOTIFY changed)
    Q_PROPERTY(bool awaitingApproval READ awaitingApproval NOTIFY changed)
    Q_PROPERTY(bool consent READ consent NOTIFY changed)
    Q_PROPERTY(QString modelLabel READ modelLabel NOTIFY changed)
    Q_PROPERTY(QString modelTooltip READ modelTooltip NOTIFY changed)
    // Whether a consent or menu flow is waiting for the user.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit WorkbenchStatusModel(QObject *parent = nullptr);
    ~WorkbenchStatusModel() override;

    QString workspacePath() const { return m_workspacePath; }
    void setWorkspacePath(const QString &path);

    QString quotaText() const { return wbQuotaLabel(m_quota); }
    WbQuotaTone quotaTone() const { return wbQuotaTone(m_quota); }
    int quotaToneValue() const { return int(quotaTone()); }
    Q_INVOKABLE QColor quotaColor(bm::ThemeTokens *tokens) const;
    QString stageText() const { return m_stage.text.value_or(QString()); }
    bool stageShown() const { return m_stage.text && !m_stage.text->isEmpty(); }
    bool stageFailed() const { return m_stage.failed; }
    qint64 stageStartMs() const { return m_stage.start.isValid() ? m_stage.start.toMSecsSinceEpoch() : 0; }
    double stageStartMsValue() const { return double(stageStartMs()); }
    bool awaitingApproval() const { return m_awaiting; }
    bool consent() const { return m_consent; }
    QString modelLabel() const { return m_modelLabel; }
    QString modelTooltip() const;
    bool busy() const { return m_busy; }

    Q_INVOKABLE double barHeight(double scaledElevenPx) const { return wbStatusBarHeight(scaledElevenPx); }

    // Where consent requests are shown; the window's approval dialog unless
    // a test gives its own.
    void setPresenter(ApprovalPresenter *presenter) { m_presenter = presenter; }

    // The consent item: revokes after the confirmation "撤销本机执行授权",
    // or asks for consent and grants it when approved.
    Q_INVOKABLE void toggleConsent();
    QCoro::Task<void> toggleConsentTask();
    // The consent request alone; true when approved.
    QCoro::Task<bool> showConsentDialog();
    // The compact form's "更多状态": a menu titled "状态" whose entries
    // toggle the consent or open the model dialog.
    Q_INVOKABLE void showCompactStatusMenu();
    QCoro::Task<void> compactStatusMenuTask();

    // Reads every input again (also called by the holders' watches).
    void refresh();

Q_SIGNALS:
    void changed();
    void workspacePathChanged();
    // The compact menu's model entry: the workbench opens its model dialog.
    void modelDialogRequested();

private:
    void setBusy(bool busy);

    QString m_workspacePath;
    std::optional<QuotaModel> m_quota;
    WbStage m_stage;
    bool m_awaiting = false;
    bool m_consent = false;
    QString m_modelLabel = QStringLiteral("自动");
    std::optional<QString> m_currentModel;
    bool m_busy = false;
    QPointer<ApprovalPresenter> m_presenter;
    std::unique_ptr<HolderWatch> m_quotaWatch;
    std::unique_ptr<HolderWatch> m_modelWatch;
    std::unique_ptr<HolderWatch> m_modelsWatch;
};

// The stage label: the stage text, and while a start is given " · " and the
// elapsed time, re-rendered each second on the clock. Only this label
// changes at a tick.
class WbStageLabelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stageText READ stageText WRITE setStageText NOTIFY textChanged)
    // Epoch milliseconds; 0 for no start (no elapsed time, no ticker).
    Q_PROPERTY(double startMs READ startMsValue WRITE setStartMsValue NOTIFY startChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY startChanged)

public:
    explicit WbStageLabelState(QObject *parent = nullptr);

    QString stageText() const { return m_stageText; }
    void setStageText(const QString &text);
    qint64 startMs() const { return m_startMs; }
    double startMsValue() const { return double(m_startMs); }
    void setStartMsValue(double ms) { setStartMs(qint64(ms)); }
    void setStartMs(qint64 ms);
    QString text() const;
    bool ticking() const;

Q_SIGNALS:
    void textChanged();
    void startChanged();

private:
    QString m_stageText;
    qint64 m_startMs = 0;
    Timer *m_ticker = nullptr;
};

} // namespace bm
