/*
 * Turns each RunTimelineState handed to a setState() into the texts, tones, signs and rows that
 * the run views bind to. In the status card, new states, ticks and the settle timer meet in
 * changed(), where a comparison of phase() decides whether phaseChanged() follows. The full
 * timeline first passes the state's steps to its RunStepListModel, which patches its rows by step
 * id or falls back to a reset, and then emits its own signals. Both models get their timers from
 * Clock and tick while the state is active.
 */
#include "screens/ai/workbench/run_timeline.h"

#include "utils/clock.h"

namespace bm {

namespace {

// Serves the runs that are neither failed, completed nor cancelled. Progress text wins over the
// stage name, and the fixed phrase keeps the card from being blank before the run has reported
// either.
QString doingText(const RunTimelineState &s)
{
    if (!s.progressText.isEmpty())
        return s.progressText;
    if (const std::optional<QString> stage = s.currentStage(); stage && !stage->isEmpty())
        return *stage;
    return QStringLiteral("正在处理…");
}

QString filesSuffix(qsizetype count)
{
    return QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 个文件");
}

} // namespace

// ---- RunStatusCardModel -----------------------------------------------------

RunStatusCardModel::RunStatusCardModel(QObject *parent)
    : QObject(parent)
{
    // Most properties notify through changed(), so a new state has to raise it as well. The lambda
    // below recomputes phase() each time; a tick leaves the phase equal, so it refreshes the
    // elapsed time without a cross-fade.
    connect(this, &RunStatusCardModel::stateChanged, this, &RunStatusCardModel::changed);
    connect(this, &RunStatusCardModel::changed, this, [this] {
        const QString now = phase();
        if (now != m_lastPhase) {
            m_lastPhase = now;
            Q_EMIT phaseChanged();
        }
    });
}

bool RunStatusCardModel::settleTimerRunning() const
{
    return m_settle && m_settle->isActive();
}

// The timer is created on first use and kept for later runs, so its timeout is connected once. The
// wait counts from this call, not from the run's endedAt.
void RunStatusCardModel::startSettleTimer()
{
    if (!m_settle) {
        m_settle = Clock::instance().createTimer(this);
        m_settle->setSingleShot(true);
        connect(m_settle, &Timer::timeout, this, [this] {
            m_settled = true;
            Q_EMIT changed();
        });
    }
    m_settle->start(kSettleMs);
}

void RunStatusCardModel::setState(const RunTimelineState &state)
{
    // Has to be worked out before m_state is overwritten. A repeated state of the same run and
    // status keeps m_settled and a pending timer, otherwise frequent updates would keep pushing
    // the settling back.
    const bool sameRun = m_hasState && state.runId == m_state.runId && state.status == m_state.status;
    m_state = state;
    m_hasState = true;
    if (!sameRun) {
        // A countdown left from the earlier run or status would otherwise mark the new state as
        // settled.
        if (m_settle)
            m_settle->stop();
        m_settled = false;
        if (m_state.completed()) {
            // A run that ended 2000 ms ago is settled at once, since 2000 >= 1500. One that ended
            // 400 ms ago, or has no valid end time, goes through the timer.
            const bool longAgo =
                m_state.endedAt.isValid() && m_state.endedAt.msecsTo(Clock::instance().now()) >= kSettleMs;
            if (longAgo)
                m_settled = true;
            else
                startSettleTimer();
        }
    } else if (m_state.completed() && !m_settled && !settleTimerRunning()) {
        // Covers a completed run that is still unsettled with no countdown pending, which would
        // otherwise stay on the tidying-up text.
        startSettleTimer();
    }
    updateTicker();
    Q_EMIT stateChanged();
}

void RunStatusCardModel::updateTicker()
{
    if (!m_state.active()) {
        if (m_ticker)
            m_ticker->stop();
        return;
    }
    if (!m_ticker) {
        m_ticker = Clock::instance().createTimer(this);
        connect(m_ticker, &Timer::timeout, this, &RunStatusCardModel::changed);
    }
    // A running ticker is left alone, so states that arrive faster than once a second do not hold
    // back the next tick.
    if (!m_ticker->isActive())
        m_ticker->start(RunTimelineModel::kTickMs);
}

// The end states are tested before doingText(), so progress text left over in the state cannot
// hide the outcome. A settled run with three artifacts reads "已完成 · 3 个文件".
QString RunStatusCardModel::text() const
{
    const RunTimelineState &s = m_state;
    if (s.failed())
        return QStringLiteral("处理未完成，已确认操作不会重复执行");
    if (s.completed()) {
        if (!m_settled)
            return QStringLiteral("已完成，正在整理…");
        return s.artifacts.isEmpty() ? QStringLiteral("已完成")
                                     : QStringLiteral("已完成") + filesSuffix(s.artifacts.size());
    }
    if (s.cancelled())
        return QStringLiteral("已停止这次处理");
    return doingText(s);
}

QString RunStatusCardModel::tone() const
{
    if (m_state.failed())
        return QStringLiteral("danger");
    if (m_state.cancelled())
        return QStringLiteral("tertiary");
    return QStringLiteral("accent");
}

// A completed run keeps the spinner until it settles, in step with text(). A paused run is told
// apart by this sign alone, as tone() leaves it on "accent".
QString RunStatusCardModel::sign() const
{
    if (m_state.failed())
        return QStringLiteral("error");
    if (m_state.completed())
        return m_settled ? QStringLiteral("check") : QStringLiteral("spinner");
    if (m_state.cancelled())
        return QStringLiteral("stop");
    if (m_state.status == u"PAUSED")
        return QStringLiteral("shield");
    return QStringLiteral("spinner");
}

QString RunStatusCardModel::elapsedText() const
{
    // A completed run still shows its time during the settling wait and loses it once settled.
    if (m_settled || m_state.failed())
        return {};
    return runElapsedLabel(m_state.elapsedMs());
}

// Run 42 goes from "42/COMPLETED/0" to "42/COMPLETED/1" when its settle timer fires, so settling
// counts as a new phase although run and status stay the same. Without a run id the first part is
// empty.
QString RunStatusCardModel::phase() const
{
    return (m_state.runId ? QString::number(*m_state.runId) : QString()) + QLatin1Char('/') + m_state.status
        + QLatin1Char('/') + (m_settled ? QLatin1Char('1') : QLatin1Char('0'));
}

// ---- RunStepListModel ---------------------------------------------------------

int RunStepListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant RunStepListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and child indexes before the row is used to access m_items.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RunTimelineItem &it = m_items.at(index.row());
    const bool waiting = it.status == RunTimelineStatus::waiting;
    const bool artifactWithPath = it.kind == RunTimelineKind::artifact && it.path;
    switch (role) {
    case IdRole:
        return it.id;
    case KindRole:
        return it.kindName();
    case Qt::DisplayRole:
    case TitleRole:
        return it.title;
    case SubtitleRole:
        return it.subtitle;
    case StatusRole:
        return it.statusName();
    case DetailRole:
        return it.detail;
    case PathRole:
        return it.path.value_or(QString());
    case IsErrorRole:
        return it.kind == RunTimelineKind::error;
    case HasDetailRole:
        return !it.detail.isEmpty();
    case OpenRole:
        // The expanded set is not pruned when the steps change, so a step whose detail is empty
        // reports closed even if its id is still in the set.
        return !it.detail.isEmpty() && m_expanded.contains(it.id);
    case WaitingRole:
        return waiting;
    case ActionRole:
        // Waiting is tested first: a waiting artifact that has a path offers "查看", not "打开".
        return waiting ? QStringLiteral("查看") : artifactWithPath ? QStringLiteral("打开") : QString();
    case DurationRole:
        if (waiting || artifactWithPath)
            return QString();
        return runDurationLabel(it.durationMs).value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> RunStepListModel::roleNames() const
{
    return {{IdRole, "stepId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {StatusRole, "status"},
            {DetailRole, "detail"},
            {PathRole, "path"},
            {IsErrorRole, "isError"},
            {HasDetailRole, "hasDetail"},
            {OpenRole, "open"},
            {WaitingRole, "waiting"},
            {ActionRole, "actionLabel"},
            {DurationRole, "durationText"}};
}

void RunStepListModel::setItems(const QList<RunTimelineItem> &items)
{
    // The common changes keep the rows: new steps at the end, a step that
    // changes in place, and, once a run holds as many steps as the timeline
    // keeps, the oldest steps leaving at the top. Those move only the rows
    // concerned (a view keeps the rest of its rows); anything else rebuilds
    // the list.
    const qsizetype dropped = droppedAtTop(items);
    if (dropped < 0) {
        // Reached when the ids do not line up, for instance with another run's steps, a reordered
        // list or one that lost steps at its end.
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    if (dropped > 0) {
        // The removal comes first so that row i and items.at(i) mean the same step in the loop
        // below. The last row is inclusive, hence dropped - 1.
        beginRemoveRows({}, 0, int(dropped - 1));
        m_items.remove(0, dropped);
        endRemoveRows();
    }
    // droppedAtTop() has established that `items` opens with these same ids in this order, so
    // items.at(i) is in range and a difference can only be in a step's content.
    const qsizetype kept = m_items.size();
    for (qsizetype i = 0; i < kept; ++i) {
        if (!(items.at(i) == m_items.at(i))) {
            m_items[i] = items.at(i);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (items.size() > kept) {
        // With 5 rows kept and 7 items, rows 5 to 6 are announced and appended.
        beginInsertRows({}, int(kept), int(items.size() - 1));
        for (qsizetype i = kept; i < items.size(); ++i)
            m_items.append(items.at(i));
        endInsertRows();
    }
}

// With rows a, b, c, d and new items c, d, e, the first new id is found at row 2, the kept rows c
// and d match the first two items, and the result is 2. An empty model gives 0, so its first steps
// are plain insertions.
qsizetype RunStepListModel::droppedAtTop(const QList<RunTimelineItem> &items) const
{
    // The rows after the first `dropped` ones must open `items`, in order.
    qsizetype dropped = 0;
    if (!m_items.isEmpty() && !items.isEmpty() && items.first().id != m_items.first().id) {
        dropped = -1;
        for (qsizetype i = 1; i < m_items.size(); ++i) {
            if (m_items.at(i).id == items.first().id) {
                dropped = i;
                break;
            }
        }
        if (dropped < 0)
            return -1;
    }
    const qsizetype kept = m_items.size() - dropped;
    // Steps missing at the end cannot be expressed as a drop at the top. An empty `items` over
    // existing rows ends here too.
    if (items.size() < kept)
        return -1;
    for (qsizetype i = 0; i < kept; ++i) {
        if (items.at(i).id != m_items.at(dropped + i).id)
            return -1;
    }
    return dropped;
}

void RunStepListModel::setExpanded(const QSet<QString> &expanded)
{
    // Replaces the whole set, so any row may have changed; naming OpenRole spares the view from
    // reading the other roles again.
    m_expanded = expanded;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)), {OpenRole});
}

const RunTimelineItem *RunStepListModel::itemAt(int row) const
{
    // Out-of-range rows, including the -1 of rowOf(), give null, so the two calls can be chained.
    // The pointer refers into m_items and must not be kept across setItems().
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

int RunStepListModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id)
            return i;
    }
    return -1;
}

// ---- RunTimelineModel -----------------------------------------------------------

RunTimelineModel::RunTimelineModel(QObject *parent)
    : QObject(parent)
    , m_steps(this)
{
    // elapsedText notifies through ticked(), so a change has to raise it too. The ticker emits
    // ticked() alone, which keeps the other properties from being read again every second.
    connect(this, &RunTimelineModel::changed, this, &RunTimelineModel::ticked);
}

void RunTimelineModel::setState(const RunTimelineState &state)
{
    // These comparisons need the old state, so they stand before the assignment. A step that
    // merely changes in place does not count as movement and leaves the scroll position alone.
    const bool moved = !m_hasState || state.items.size() != m_state.items.size() || state.status != m_state.status
        || state.artifacts.size() != m_state.artifacts.size();
    const bool first = !m_hasState;
    const bool newFiles = first || state.artifacts != m_state.artifacts;
    m_state = state;
    m_hasState = true;
    m_steps.setItems(m_state.items);
    updateTicker();
    Q_EMIT stateChanged();
    Q_EMIT changed();
    if (newFiles)
        Q_EMIT artifactsChanged();
    // Emitted last, when the rows and properties already show the new state. The first state jumps
    // regardless of m_follow; later ones do so only while the user follows the end.
    if (first || (moved && m_follow))
        Q_EMIT jumpToEndRequested();
}

// A paused run shares the failed run's tone, as it waits for the user's authorization.
QString RunTimelineModel::dotTone() const
{
    if (m_state.failed() || m_state.status == u"PAUSED")
        return QStringLiteral("danger");
    if (m_state.completed() || m_state.cancelled())
        return QStringLiteral("secondary");
    return QStringLiteral("accent");
}

QString RunTimelineModel::statusTitle() const
{
    const QString &s = m_state.status;
    if (s == u"FAILED")
        return QStringLiteral("未完成");
    if (s == u"CANCELLED")
        return QStringLiteral("已停止");
    if (s == u"COMPLETED")
        return QStringLiteral("已完成");
    if (s == u"PAUSED")
        return QStringLiteral("等待授权");
    if (s == u"QUEUED")
        return QStringLiteral("排队中");
    if (s == u"RUNNING")
        return QStringLiteral("正在处理");
    return QStringLiteral("尚未运行");
}

QString RunTimelineModel::elapsedText() const
{
    return runElapsedLabel(m_state.elapsedMs());
}

QString RunTimelineModel::summaryTitle() const
{
    if (m_state.cancelled())
        return QStringLiteral("已停止");
    if (m_state.artifacts.isEmpty())
        return QStringLiteral("已完成");
    return QStringLiteral("已完成") + filesSuffix(m_state.artifacts.size());
}

QString RunTimelineModel::summaryLine() const
{
    return m_state.artifacts.isEmpty() ? QStringLiteral("本次没有落盘文件")
                                       : QStringLiteral("以下文件已写入当前工作区，可直接打开：");
}

QVariantList RunTimelineModel::artifacts() const
{
    QVariantList out;
    // The list is capped while summaryTitle() counts all files: with 10 artifacts the title says
    // 10 and 8 rows are listed.
    for (qsizetype i = 0; i < m_state.artifacts.size() && i < kListedArtifacts; ++i)
        out.append(QVariant::fromValue(RunArtifactRow{m_state.artifacts.at(i).name, m_state.artifacts.at(i).path}));
    return out;
}

bool RunTimelineModel::tickerRunning() const
{
    return m_ticker && m_ticker->isActive();
}

void RunTimelineModel::updateTicker()
{
    if (!m_state.active()) {
        if (m_ticker) {
            // The pointer is cleared at once, so tickerRunning() turns false and the next active
            // state creates a fresh ticker. deleteLater() leaves the deletion to the event loop.
            m_ticker->deleteLater();
            m_ticker = nullptr;
        }
        return;
    }
    if (m_ticker)
        return;
    m_ticker = Clock::instance().createTimer(this);
    connect(m_ticker, &Timer::timeout, this, &RunTimelineModel::ticked);
    m_ticker->start(kTickMs);
}

// Works whatever the run's status is. A later setState() with an active run would create a ticker
// again.
void RunTimelineModel::release()
{
    if (m_ticker) {
        m_ticker->stop();
        m_ticker->deleteLater();
        m_ticker = nullptr;
    }
}

void RunTimelineModel::toggle(const QString &stepId)
{
    const int row = m_steps.rowOf(stepId);
    const RunTimelineItem *item = m_steps.itemAt(row);
    // An unknown id gives row -1 and thus a null item, so it is ignored like a step without
    // detail.
    if (!item || item->detail.isEmpty())
        return;
    if (m_expanded.contains(stepId))
        m_expanded.remove(stepId);
    else
        m_expanded.insert(stepId);
    m_steps.setExpanded(m_expanded);
}

void RunTimelineModel::setFollow(bool on)
{
    if (m_follow == on)
        return;
    m_follow = on;
    Q_EMIT followChanged();
}

// At a distance of 40 the list still follows, at 41 it stops. A list too short to scroll counts as
// being at its end.
void RunTimelineModel::scrolled(double distanceToEnd, bool canScroll)
{
    setFollow(!canScroll || distanceToEnd <= kFollowSlack);
}

void RunTimelineModel::jumpedToEnd()
{
    setFollow(true);
}

} // namespace bm

#include "moc_run_timeline.cpp"
