/*
 * Keeps the live run and the history of earlier runs, and derives from them what the session panel
 * shows and offers for choice. Values arrive through update(), either from the two providers while
 * they are followed or directly from the host. The view is held as m_viewedRunId: empty means the
 * live run, otherwise it names a run in the history. The offered list, its entries and choose()
 * all build on runs(), so an index means the same run in each of them.
 */
#include "screens/ai/workbench/session_panel.h"
#include "utils/value_watch.h"

namespace bm {

// A queued run is worded like a running one here: the current stage if it has a name, else "运行中".
// An unlisted status, including an empty one, reads as idle.
SessionStatusText sessionStatusText(const RunTimelineState &live)
{
    const QString &status = live.status;
    if (status == u"RUNNING" || status == u"QUEUED") {
        const std::optional<QString> stage = live.currentStage();
        return {stage && !stage->isEmpty() ? *stage : QStringLiteral("运行中"), QStringLiteral("accent")};
    }
    if (status == u"PAUSED")
        return {QStringLiteral("等待授权"), QStringLiteral("danger")};
    if (status == u"FAILED")
        return {QStringLiteral("未完成"), QStringLiteral("danger")};
    if (status == u"COMPLETED")
        return {QStringLiteral("已完成"), QStringLiteral("tertiary")};
    if (status == u"CANCELLED")
        return {QStringLiteral("已停止"), QStringLiteral("tertiary")};
    return {QStringLiteral("空闲"), QStringLiteral("tertiary")};
}

// The end time is preferred and the start time stands in for it, giving for example "14:05 · 已完成"
// in local time. With neither valid, the word stands alone.
QString sessionRunLabel(const RunTimelineState &run)
{
    QString word = QStringLiteral("进行中");
    if (run.status == u"COMPLETED")
        word = QStringLiteral("已完成");
    else if (run.status == u"FAILED")
        word = QStringLiteral("未完成");
    else if (run.status == u"CANCELLED")
        word = QStringLiteral("已停止");
    const QDateTime at = run.endedAt.isValid() ? run.endedAt : run.startedAt;
    if (!at.isValid())
        return word;
    return at.toLocalTime().toString(QStringLiteral("HH:mm")) + QStringLiteral(" · ") + word;
}

SessionPanelModel::SessionPanelModel(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &SessionPanelModel::changed, &SessionPanelModel::runsVariant,
                    &SessionPanelModel::runsChanged);
    // This already reads the providers and emits changed(), so it comes after the change watch is
    // set up.
    setFollowProviders(true);
}

void SessionPanelModel::setFollowProviders(bool follow)
{
    // The test for existing connections lets the constructor's call through even if m_follow
    // already equals `follow`.
    if (follow == m_follow && !m_connections.isEmpty())
        return;
    m_follow = follow;
    // The old connections go first; otherwise switching back and forth would leave several of
    // them, each calling readProviders() for one signal.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (follow) {
        m_connections << connect(&runTimelineProvider(), &RunTimelineNotifier::stateChanged, this,
                                 &SessionPanelModel::readProviders);
        m_connections << connect(&runTimelineHistoryProvider(), &RunTimelineHistoryNotifier::historyChanged, this,
                                 &SessionPanelModel::readProviders);
        readProviders();
    } else {
        // Values come from update() now; the first of them opens the view.
        m_opened = false;
        Q_EMIT changed();
    }
}

void SessionPanelModel::readProviders()
{
    update(runTimelineProvider().state(), runTimelineHistoryProvider().history());
}

void SessionPanelModel::update(const RunTimelineState &current, const QList<RunTimelineState> &history)
{
    // The old live state is copied before it is replaced, as the run id is compared further down.
    const RunTimelineState previous = m_current;
    m_current = current;
    m_history = history;
    if (!m_opened) {
        m_opened = true;
        // At the first update an empty live run gives way to the first run of the history, so the
        // panel does not open on nothing.
        if (!current.hasContent() && !history.isEmpty())
            m_viewedRunId = history.first().runId;
        else
            m_viewedRunId.reset();
    } else if (current.active() && current.runId != previous.runId) {
        // A new run takes over the view.
        m_viewedRunId.reset();
    } else if (m_viewedRunId) {
        const bool kept = std::any_of(history.cbegin(), history.cend(),
                                      [this](const RunTimelineState &run) { return run.runId == m_viewedRunId; });
        // A viewed run that has left the history hands the view back to the live run. Keeping its
        // id would make the view jump back if that run were listed again.
        if (!kept)
            m_viewedRunId.reset();
    }
    Q_EMIT changed();
}

// Falls back to the live run when the chosen id is not in the history, the same case in which
// viewingLive() returns true. The two must stay in agreement, since viewedLabel() combines them.
RunTimelineState SessionPanelModel::viewed() const
{
    if (m_viewedRunId) {
        for (const RunTimelineState &run : m_history) {
            if (run.runId == m_viewedRunId)
                return run;
        }
    }
    return m_current;
}

bool SessionPanelModel::viewingLive() const
{
    if (!m_viewedRunId)
        return true;
    return std::none_of(m_history.cbegin(), m_history.cend(),
                        [this](const RunTimelineState &run) { return run.runId == m_viewedRunId; });
}

QStringList SessionPanelModel::viewedSteps() const
{
    QStringList out;
    const RunTimelineState run = viewed();
    // A step titled "A" with subtitle "b" becomes "A · b"; without a subtitle the separator is
    // left out.
    for (const RunTimelineItem &item : run.items)
        out << (item.subtitle.isEmpty() ? item.title : item.title + QStringLiteral(" · ") + item.subtitle);
    return out;
}

QString SessionPanelModel::viewedLabel() const
{
    const RunTimelineState run = viewed();
    if (viewingLive())
        return sessionStatusText(run).text;
    return sessionRunLabel(run);
}

// Words the status alone, without the stage name or time that viewedLabel() may give for the same
// run.
QString SessionPanelModel::viewedTitle() const
{
    const QString status = viewed().status;
    if (status == u"FAILED")
        return QStringLiteral("未完成");
    if (status == u"CANCELLED")
        return QStringLiteral("已停止");
    if (status == u"COMPLETED")
        return QStringLiteral("已完成");
    if (status == u"PAUSED")
        return QStringLiteral("等待授权");
    if (status == u"QUEUED")
        return QStringLiteral("排队中");
    if (status == u"RUNNING")
        return QStringLiteral("正在处理");
    return QStringLiteral("尚未运行");
}

QList<RunTimelineState> SessionPanelModel::runs() const
{
    QList<RunTimelineState> out;
    const bool liveOffered = liveRunOffered();
    if (liveOffered)
        out.append(m_current);
    for (const RunTimelineState &run : m_history) {
        // The live run counts towards kMaxRuns, so one history run fewer fits when it is offered.
        if (out.size() >= kMaxRuns)
            break;
        // A run can be both live and in the history; it is then listed once, as the live one.
        // Without a live id there is nothing to compare, and the history is kept whole.
        if (liveOffered && m_current.runId && run.runId == m_current.runId)
            continue;
        out.append(run);
    }
    return out;
}

QList<SessionRunEntry> SessionPanelModel::entries() const
{
    // When the live run is empty (no content, no id) it is not offered: the
    // list then starts with the newest finished run under its own label.
    const QList<RunTimelineState> offered = runs();
    const bool liveOffered = liveRunOffered();
    const bool live = viewingLive();
    QList<SessionRunEntry> out;
    for (int i = 0; i < offered.size(); ++i) {
        const RunTimelineState &run = offered.at(i);
        SessionRunEntry entry;
        entry.live = liveOffered && i == 0;
        entry.label = entry.live ? QStringLiteral("本次运行") : sessionRunLabel(run);
        entry.idText = run.runId ? QStringLiteral("#") + QString::number(*run.runId) : QString();
        // The !live test matters for runs without an id: while the live run is viewed
        // m_viewedRunId is empty, and two empty ids compare equal, which would mark such a run as
        // viewed.
        entry.viewed = entry.live ? live : (!live && run.runId == m_viewedRunId);
        out.append(entry);
    }
    return out;
}

QVariantList SessionPanelModel::runsVariant() const
{
    QVariantList out;
    const QList<SessionRunEntry> list = entries();
    for (const SessionRunEntry &entry : list)
        out.append(QVariant::fromValue(entry));
    return out;
}

// The index is resolved against runs() as it stands now, and one outside it is ignored. Index 0
// clears the id when it is the live run, so the view stays with the live state as it is updated.
void SessionPanelModel::choose(int index)
{
    const QList<RunTimelineState> offered = runs();
    if (index < 0 || index >= offered.size())
        return;
    if (index == 0 && liveRunOffered())
        m_viewedRunId.reset();
    else
        m_viewedRunId = offered.at(index).runId;
    Q_EMIT changed();
}

void SessionPanelModel::requestStop()
{
    // The stop goes to the provider's run, so it is sent only if that is the run on view: not for
    // a history run, nor when the values come from update() directly.
    if (viewingLive() && m_follow)
        runTimelineProvider().requestStop();
}

} // namespace bm

#include "moc_session_panel.cpp"
