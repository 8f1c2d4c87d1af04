/*
 * Works out what the workbench's status bar shows and runs the consent toggle and the compact menu
 * behind it. Free functions turn the quota, the run state and the elapsed time into texts and
 * tones. The model gathers its inputs in refresh(), which the source signals and the holder
 * watches call, and it notifies only when a value differs. The consent toggle is a coroutine
 * behind a busy flag that checks the model is still alive after a wait. The stage label keeps its
 * own timer, so a tick re-renders that label alone.
 */
#include "screens/ai/workbench/workbench_status.h"

#include "design/theme.h"
#include "providers/app_providers.h"
#include "services/local_exec/local_exec.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QDebug>

#include <algorithm>

namespace bm {

namespace {

// Runs `task` to its end without waiting; a failure only reaches the log.
void runDetached(QCoro::Task<void> task)
{
    // The lambda captures nothing and takes the task as a parameter, so the task lives in the
    // coroutine's own frame and survives the return of runDetached().
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Status bar action failed:" << e.what();
        }
    }(std::move(task));
}

} // namespace

// The order of the tests matters: an unlimited quota is settled before the check-in is looked at,
// so an administrator is never asked to check in.
QString wbQuotaLabel(const std::optional<QuotaModel> &quota)
{
    if (!quota)
        return QStringLiteral("额度 …");
    if (quota->admin || quota->allowance < 0)
        return QStringLiteral("额度 不限");
    if (!quota->checkedInToday && quota->carry < 1)
        return QStringLiteral("打卡解锁额度");
    // Carried-over quota is added to what the check-in brings: a base of 0 counts as 100, so with
    // a carry of 20 the text ends in 120.
    if (!quota->checkedInToday) {
        const qint64 base = quota->baseQuota > 0 ? quota->baseQuota : 100;
        return QStringLiteral("打卡解锁 ") + QString::number(base + quota->carry);
    }
    return QStringLiteral("额度 ") + QString::number(quota->remaining) + QLatin1Char('/')
        + QString::number(quota->allowance);
}

// Tests in the same order as wbQuotaLabel(), so that text and tone agree. Danger covers both a
// missing check-in and a used-up quota, such as 0/100.
WbQuotaTone wbQuotaTone(const std::optional<QuotaModel> &quota)
{
    if (!quota)
        return WbQuotaTone::tertiary;
    if (quota->admin || quota->allowance < 0)
        return WbQuotaTone::secondary;
    if (!quota->checkedInToday || quota->remaining < 1)
        return WbQuotaTone::danger;
    return WbQuotaTone::secondary;
}

QColor wbQuotaColor(const ThemeTokens &tokens, const std::optional<QuotaModel> &quota)
{
    switch (wbQuotaTone(quota)) {
    case WbQuotaTone::tertiary:
        return tokens.wTextTertiary();
    case WbQuotaTone::secondary:
        return tokens.wTextSecondary();
    case WbQuotaTone::danger:
        return tokens.wDanger();
    }
    // Reached only for a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new tone is not handled.
    return tokens.wTextSecondary();
}

QString wbTimelineStageLabel(const RunTimelineState &state)
{
    const std::optional<QString> stage = state.currentStage();
    return stage && !stage->isEmpty() ? *stage : QStringLiteral("运行中");
}

// The timeline outranks local runs: a failed, running or queued run hides their count. With any
// other status and no local run, the text stays none and the item is hidden.
WbStage wbStage(const RunTimelineState &state, int localRuns)
{
    WbStage stage;
    if (state.status == u"FAILED") {
        stage.text = QStringLiteral("处理未完成");
        stage.failed = true;
    } else if (state.status == u"RUNNING" || state.status == u"QUEUED") {
        stage.text = wbTimelineStageLabel(state);
        // Only this branch sets a start, so a failure or a local run shows no elapsed time.
        stage.start = state.startedAt;
    } else if (localRuns > 0) {
        stage.text = QStringLiteral("本机运行中 · ") + QString::number(localRuns);
    }
    return stage;
}

QString wbElapsedText(qint64 elapsedMs)
{
    // A start that lies ahead of the clock counts as 0 and gives "00:00". Part seconds are
    // dropped: 3,725,900 ms is 3725 s, shown as "62:05".
    const qint64 seconds = std::max<qint64>(0, elapsedMs) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double wbStatusBarHeight(double scaledElevenPx)
{
    // A scaled size of 16.5 gives scale 1.5 and a height of 36. The clamp keeps the result between
    // 28 and 44.
    const double scale = std::clamp(scaledElevenPx / 11.0, 1.0, 2.0);
    return 28.0 + (scale - 1.0) * 16.0;
}

ApprovalRequest wbExecConsentRequest(const QString &workspacePath)
{
    ApprovalRequest request;
    request.kind = ApprovalKind::run;
    request.title = QStringLiteral("允许阿澄在本机执行代码？");
    request.target = workspacePath;
    request.confirmLabel = QStringLiteral("允许并运行");
    // Programs run under the signed-in user of this machine's system.
#ifdef Q_OS_WIN
    request.scope = QStringLiteral("本机 · Windows 账户");
#else
    request.scope = QStringLiteral("本机 · Linux 账户");
#endif
    request.detail = QStringLiteral("以当前账户完全访问权限执行：可读写文件、启动进程、访问网络。单次运行 120 "
                                    "秒、依赖安装 10 分钟超时自动终止；可随时在状态栏撤销授权。");
    request.timeoutMs = 60000;
    request.runId = std::nullopt;
    return request;
}

// The path is taken by value because the coroutine may outlive the caller's string. Any decision
// other than approved, whatever its cause, counts as a refusal.
QCoro::Task<bool> wbAskExecConsent(ApprovalPresenter *presenter, QString workspacePath)
{
    const ApprovalDecision decision =
        co_await WorkbenchApprovals::instance().request(presenter, wbExecConsentRequest(workspacePath));
    co_return decision == ApprovalDecision::approved;
}

// ---- WorkbenchStatusModel ----

WorkbenchStatusModel::WorkbenchStatusModel(QObject *parent)
    : QObject(parent)
{
    // Every source leads to the same refresh(), which compares before it notifies, so several
    // signals for one change cost at most one changed().
    connect(&runTimelineProvider(), &RunTimelineNotifier::stateChanged, this, &WorkbenchStatusModel::refresh);
    connect(&LocalExec::instance(), &LocalExec::changed, this, &WorkbenchStatusModel::refresh);
    connect(&WorkbenchApprovals::instance(), &WorkbenchApprovals::busyChanged, this, &WorkbenchStatusModel::refresh);
    connect(&WorkbenchApprovals::instance(), &WorkbenchApprovals::waitingCountChanged, this,
            &WorkbenchStatusModel::refresh);
    // Without a container or a holder the watch stays null, and refresh() falls back to the
    // default for that input.
    if (ProviderContainer *container = ProviderContainer::instance()) {
        if (auto *quota = container->quotaProvider())
            m_quotaWatch = std::make_unique<HolderWatch>(quota->watch(this, [this] { refresh(); }));
        if (auto *model = container->agentModelProvider())
            m_modelWatch = std::make_unique<HolderWatch>(model->watch(this, [this] { refresh(); }));
        if (auto *models = container->agentModelsProvider())
            m_modelsWatch = std::make_unique<HolderWatch>(models->watch(this, [this] { refresh(); }));
    }
    refresh();
}

// Defined here because the header only forward-declares HolderWatch, and the unique_ptr members
// need the complete type to delete it.
WorkbenchStatusModel::~WorkbenchStatusModel() = default;

void WorkbenchStatusModel::setWorkspacePath(const QString &path)
{
    if (path == m_workspacePath)
        return;
    // The path is not part of refresh(); showConsentDialog() reads it when a request is made, so a
    // later change does not alter a request already submitted.
    m_workspacePath = path;
    Q_EMIT workspacePathChanged();
}

QColor WorkbenchStatusModel::quotaColor(ThemeTokens *tokens) const
{
    // Without tokens the result is an invalid QColor.
    if (!tokens)
        return {};
    return wbQuotaColor(*tokens, m_quota);
}

QString WorkbenchStatusModel::modelTooltip() const
{
    return m_currentModel ? QStringLiteral("当前模型：") + *m_currentModel : QStringLiteral("自动选择模型");
}

// Reads all inputs into locals first and stores them together, so a handler of changed() sees one
// consistent set of values.
void WorkbenchStatusModel::refresh()
{
    std::optional<QuotaModel> quota;
    std::optional<QString> currentModel;
    QString modelLabel = QStringLiteral("自动");
    if (ProviderContainer *container = ProviderContainer::instance()) {
        if (auto *holder = container->quotaProvider())
            quota = holder->current();
        if (auto *holder = container->agentModelProvider()) {
            if (const auto value = holder->current())
                currentModel = *value;
        }
        if (auto *holder = container->agentModelsProvider()) {
            if (const auto rows = holder->current())
                modelLabel = agentModelLabel(AgentModelRow::listFromJson(*rows));
        }
    }
    const LocalExec &exec = LocalExec::instance();
    const WbStage stage = wbStage(runTimelineProvider().state(), int(exec.running().size()));
    const WorkbenchApprovals &approvals = WorkbenchApprovals::instance();
    // Both a request being handled and one still in the queue count as awaiting.
    const bool awaiting = approvals.busy() || approvals.waitingCount() > 0;
    const bool consent = exec.consent();

    // An input added to the bar must be compared here too, or its change alone would send no
    // notice.
    const bool same = quota == m_quota && currentModel == m_currentModel && modelLabel == m_modelLabel
        && stage.text == m_stage.text && stage.failed == m_stage.failed && stage.start == m_stage.start
        && awaiting == m_awaiting && consent == m_consent;
    if (same)
        return;
    m_quota = quota;
    m_currentModel = currentModel;
    m_modelLabel = modelLabel;
    m_stage = stage;
    m_awaiting = awaiting;
    m_consent = consent;
    Q_EMIT changed();
}

void WorkbenchStatusModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void WorkbenchStatusModel::toggleConsent()
{
    runDetached(toggleConsentTask());
}

QCoro::Task<void> WorkbenchStatusModel::toggleConsentTask()
{
    if (m_busy)
        co_return;
    // Set before the first wait, so a second click during the dialog returns at the check above.
    setBusy(true);
    // The model may be destroyed while a dialog is open; each wait below is followed by a check of
    // this guard before a member is touched.
    auto alive = guard(this);
    if (LocalExec::instance().consent()) {
        const std::optional<bool> revoke =
            co_await IOSDialog::confirm(QStringLiteral("撤销本机执行授权"),
                                        QStringLiteral("撤销后阿澄写出的代码将无法在本机运行，直到你再次授权。"),
                                        QStringLiteral("撤销"), true, QStringLiteral("保留"));
        if (!alive)
            co_return;
        // A dialog closed without a choice gives no value, which is not equal to true, so the
        // consent stays.
        if (revoke == true)
            co_await LocalExec::instance().revoke();
    } else {
        const bool approved = co_await showConsentDialog();
        if (!alive)
            co_return;
        if (approved)
            co_await LocalExec::instance().grant();
    }
    if (alive)
        setBusy(false);
}

QCoro::Task<bool> WorkbenchStatusModel::showConsentDialog()
{
    // The presenter is held by a QPointer, so one that was destroyed reads as null and the
    // window's own presenter takes over.
    ApprovalPresenter *presenter = m_presenter ? m_presenter.data() : ApprovalPresenter::windowPresenter();
    return wbAskExecConsent(presenter, m_workspacePath);
}

void WorkbenchStatusModel::showCompactStatusMenu()
{
    runDetached(compactStatusMenuTask());
}

// Leaves the busy flag unset while the menu is open; toggleConsentTask() returns at once when it
// is set, so the consent entry could not work otherwise.
QCoro::Task<void> WorkbenchStatusModel::compactStatusMenuTask()
{
    if (m_busy)
        co_return;
    // The current model is read once, as the menu opens.
    const std::optional<QString> model = m_currentModel;
    // The entries' callbacks outlive this statement and may run after the model is gone, so they
    // hold a QPointer and not a bare this.
    QPointer<WorkbenchStatusModel> self(this);
    QList<ActionSheetItem> items;
    items << ActionSheetItem{LocalExec::instance().consent() ? QStringLiteral("本机执行：已授权（点击撤销）")
                                                             : QStringLiteral("本机执行：未授权（点击授权）"),
                             [self] {
                                 if (self)
                                     runDetached(self->toggleConsentTask());
                             },
                             false};
    items << ActionSheetItem{model ? QStringLiteral("模型：自动 · 当前 ") + *model : QStringLiteral("模型：自动"),
                             [self] {
                                 if (self)
                                     Q_EMIT self->modelDialogRequested();
                             },
                             false};
    // An entry for information only: it has no callback.
    items << ActionSheetItem{QStringLiteral("快捷键：Ctrl K 命令 · Ctrl S 保存 · Ctrl B 文件栏"), {}, false};
    co_await IOSDialog::actionSheet(std::move(items), QStringLiteral("状态"));
}

// ---- WbStageLabelState ----

WbStageLabelState::WbStageLabelState(QObject *parent)
    : QObject(parent)
{
}

void WbStageLabelState::setStageText(const QString &text)
{
    if (text == m_stageText)
        return;
    m_stageText = text;
    Q_EMIT textChanged();
}

void WbStageLabelState::setStartMs(qint64 ms)
{
    if (ms == m_startMs)
        return;
    m_startMs = ms;
    // A new start cancels the old ticker; a given one starts a new one.
    if (m_ticker) {
        // deleteLater() waits for the event loop, so the ticker is stopped first to keep it from
        // firing until then.
        m_ticker->stop();
        m_ticker->deleteLater();
        m_ticker = nullptr;
    }
    // A start of 0 or less leaves no ticker, and text() is then the bare stage text.
    if (m_startMs > 0) {
        m_ticker = Clock::instance().createTimer(this);
        // Signal to signal: a tick only tells the view to read text() again.
        connect(m_ticker, &Timer::timeout, this, &WbStageLabelState::textChanged);
        m_ticker->start(1000);
    }
    Q_EMIT startChanged();
    Q_EMIT textChanged();
}

QString WbStageLabelState::text() const
{
    if (m_startMs <= 0)
        return m_stageText;
    // Computed from the clock and not by counting ticks, so a late tick adds no drift. A start at
    // 1,000 ms read at 66,000 ms gives "01:05".
    return m_stageText + QStringLiteral(" · ") + wbElapsedText(Clock::instance().nowMs() - m_startMs);
}

bool WbStageLabelState::ticking() const
{
    return m_ticker && m_ticker->isActive();
}

} // namespace bm

#include "moc_workbench_status.cpp"
