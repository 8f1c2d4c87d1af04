/*
 * Keeps the timeline of one run: its steps, status, progress text, times and artifacts. The event
 * methods copy m_state, change the copy and hand it to publish, which stores it and emits
 * stateChanged. Before that, some go through ensureRun, which settles which run the event belongs
 * to, and others drop events that blockedByRunGuard finds to name another run. Live events build
 * up the steps, and syncSnapshot merges the server's own list of steps into them. Start times of
 * stages lie beside the state in m_stageStarts and are cleared when a timeline is started afresh.
 * A second notifier keeps ended runs, newest first, with one entry per run id.
 */
#include "providers/run_timeline_provider.h"

#include "utils/clock.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace bm {

namespace {

constexpr qsizetype kMaxItems = 200;

// Goes into the ids of stage steps, so a change of its form would keep later cards from finding
// the steps already on show.
QString runIdText(std::optional<qint64> runId)
{
    return runId ? QString::number(*runId) : QStringLiteral("null");
}

// Removes from the front, so the oldest steps go first: of 203 steps the first 3 are dropped.
// Indexes taken before the call may no longer fit afterwards.
void capItems(QList<RunTimelineItem> &items)
{
    if (items.size() > kMaxItems)
        items.remove(0, items.size() - kMaxItems);
}

qsizetype indexOfId(const QList<RunTimelineItem> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == id)
            return i;
    }
    return -1;
}

// The newest approval or confirmation step that still waits; -1 for none.
qsizetype newestWaitingApproval(const QList<RunTimelineItem> &items)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RunTimelineItem &item = items.at(i);
        if (item.kind == RunTimelineKind::approval && item.status == RunTimelineStatus::waiting)
            return i;
    }
    return -1;
}

// The steps with `item` in place of the first step of the same id, or
// appended (and capped) when there is none.
QList<RunTimelineItem> withItem(QList<RunTimelineItem> items, const RunTimelineItem &item)
{
    const qsizetype existing = indexOfId(items, item.id);
    if (existing >= 0) {
        // Replacing keeps the step's place and cannot make the list longer, so only the path that
        // appends needs the cap.
        items[existing] = item;
        return items;
    }
    items.append(item);
    capItems(items);
    return items;
}

// None for an invalid start, rather than 0, lets a caller fall back to a duration it already has.
// If the clock was set back the result is negative, and runDurationLabel gives no label for that.
std::optional<qint64> since(const QDateTime &start, const QDateTime &now)
{
    if (!start.isValid())
        return std::nullopt;
    return start.msecsTo(now);
}

// Running and waiting steps end with `status` and the time they took.
QList<RunTimelineItem> settleRunning(QList<RunTimelineItem> items, RunTimelineStatus status, const QDateTime &now)
{
    for (RunTimelineItem &item : items) {
        if (item.status == RunTimelineStatus::running || item.status == RunTimelineStatus::waiting) {
            const std::optional<qint64> took = since(item.startedAt, now);
            // copyWith writes the duration every time, so the old one has to be passed back when
            // no new one can be measured.
            item = item.copyWith(took ? took : item.durationMs, status);
        }
    }
    return items;
}

QDateTime orNow(const QDateTime &value, const QDateTime &now)
{
    return value.isValid() ? value : now;
}

// The run ends now with `status`; its running and waiting steps end `settled`.
RunTimelineState endedNow(RunTimelineState state, const QString &status, RunTimelineStatus settled,
                          const QDateTime &now)
{
    state.items = settleRunning(state.items, settled, now);
    state.status = status;
    state.endedAt = now;
    // A run that ends before any start was seen gets the same time for both, so elapsedMs gives 0
    // instead of none.
    state.startedAt = orNow(state.startedAt, now);
    // currentStage falls back to this text when no step is open, so text left here would show an
    // ended run as still at work.
    state.progressText.clear();
    return state;
}

bool isTerminalStatus(const QString &status)
{
    return status == u"COMPLETED" || status == u"FAILED" || status == u"CANCELLED";
}

// A JSON value as text: "" when absent or null, numbers and booleans written out.
QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Unwrapped first, so that a JSON null or number is judged by what it holds. The second pass
    // cannot come back here, because toVariant() gives a plain value and not another QJsonValue.
    if (value.typeId() == QMetaType::QJsonValue)
        return textOf(value.toJsonValue().toVariant());
    return value.toString();
}

bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QVariantList listOf(const QVariant &value)
{
    // Goes by the stored type and not by what could be converted, so a string or a map gives an
    // empty list.
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return value.toList();
    case QMetaType::QJsonArray:
        return value.toJsonArray().toVariantList();
    default:
        return {};
    }
}

std::optional<QVariantMap> mapOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return value.toMap();
    // Copied into a QVariantMap so that callers deal with one map type. Anything that is no map at
    // all gives none, which is different from an empty map.
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    case QMetaType::QJsonObject:
        return value.toJsonObject().toVariantMap();
    default:
        return std::nullopt;
    }
}

// Whole milliseconds of a JSON number; none when absent or not a number.
std::optional<qint64> wholeMillis(const QVariant &value)
{
    // Only numeric types pass. A string such as "120" or a boolean falls to the default and gives
    // none, though QVariant could convert it.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // An unsigned value above the qint64 maximum would turn negative in the cast, so it is cut
        // down to that maximum first.
        return qint64(std::min<qulonglong>(value.toULongLong(), qulonglong(std::numeric_limits<qint64>::max())));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Must come before the clamp, which does not remove a NaN; converting a NaN to an integer
        // is undefined.
        if (!std::isfinite(d))
            return std::nullopt;
        constexpr double kLimit = 9.0e15; // far beyond any latency, inside qint64
        // Truncates toward zero, so 12.9 gives 12. The clamp comes before the cast because
        // converting a double outside the range of qint64 is undefined; 1e20 ends as 9.0e15.
        return qint64(std::trunc(std::clamp(d, -kLimit, kLimit)));
    }
    case QMetaType::QJsonValue:
        return wholeMillis(value.toJsonValue().toVariant());
    default:
        return std::nullopt;
    }
}

// An ISO-8601 date-time from the server, in local time; invalid when it
// does not parse.
QDateTime parseServerTime(const QString &text)
{
    if (text.isEmpty())
        return {};
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    // A time with a zone is converted, so 08:00Z becomes 16:00 at UTC+8. A text without a zone is
    // already read as local time and stays as it is.
    return parsed.isValid() ? parsed.toLocalTime() : QDateTime();
}

// Expects upper case, which applyTeamCard sees to. Any word other than these three counts as
// pending, and a pending stage shows no start time.
RunTimelineStatus stageStatus(const QString &word)
{
    if (word == u"RUNNING")
        return RunTimelineStatus::running;
    if (word == u"COMPLETED")
        return RunTimelineStatus::done;
    if (word == u"FAILED")
        return RunTimelineStatus::failed;
    return RunTimelineStatus::pending;
}

} // namespace

QString runTimelineKindName(RunTimelineKind kind)
{
    // Indexed by the numeric value of the enumerator, so the order here has to follow the enum. A
    // new enumerator needs an entry too, or the read goes past the end of the array.
    static const QString names[] = {QStringLiteral("stage"), QStringLiteral("tool"), QStringLiteral("approval"),
                                    QStringLiteral("artifact"), QStringLiteral("error")};
    return names[int(kind)];
}

QString runTimelineStatusName(RunTimelineStatus status)
{
    // Paired by position with RunTimelineStatus; an enumerator inserted in the middle shifts the
    // names of those after it.
    static const QString names[] = {QStringLiteral("pending"), QStringLiteral("running"), QStringLiteral("waiting"),
                                    QStringLiteral("done"),    QStringLiteral("failed"),  QStringLiteral("cancelled")};
    return names[int(status)];
}

// Duration and status are written in every case, even when the duration is none; title and start
// time change only when given. A caller that wants to keep the old duration must pass it in.
RunTimelineItem RunTimelineItem::copyWith(std::optional<qint64> duration, RunTimelineStatus newStatus,
                                          std::optional<QString> newTitle, std::optional<QDateTime> newStartedAt) const
{
    RunTimelineItem copy = *this;
    copy.durationMs = duration;
    copy.status = newStatus;
    if (newTitle)
        copy.title = *newTitle;
    if (newStartedAt)
        copy.startedAt = *newStartedAt;
    return copy;
}

// PAUSED counts as active: a run that waits for an answer is not over, and beginRun must not
// reopen it.
bool RunTimelineState::active() const
{
    return status == u"QUEUED" || status == u"RUNNING" || status == u"PAUSED";
}

bool RunTimelineState::hasContent() const
{
    return !items.isEmpty() || !artifacts.isEmpty() || active() || isTerminalStatus(status);
}

std::optional<qint64> RunTimelineState::elapsedMs() const
{
    if (!startedAt.isValid())
        return std::nullopt;
    // Until an end is set this reads the clock, so the result grows between calls without
    // stateChanged being emitted; a display has to ask again by itself. Starting at 10:00:00 and
    // asked at 10:00:05, it gives 5000.
    const QDateTime end = endedAt.isValid() ? endedAt : Clock::instance().now();
    return std::max<qint64>(0, startedAt.msecsTo(end));
}

std::optional<QString> RunTimelineState::currentStage() const
{
    // Goes from newest to oldest, and the first open step wins: an approval that waits behind a
    // tool still running is the one shown. The progress text counts only when no step is running
    // or waiting.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (it->status == RunTimelineStatus::running)
            return it->subtitle.isEmpty() ? it->title : it->subtitle;
        if (it->status == RunTimelineStatus::waiting)
            return QStringLiteral("等待授权 · ") + it->subtitle;
    }
    if (!progressText.isEmpty())
        return progressText;
    return std::nullopt;
}

QVariant RunTimelineState::currentStageVariant() const
{
    const std::optional<QString> stage = currentStage();
    return stage ? QVariant(*stage) : QVariant();
}

RunTimelineNotifier::RunTimelineNotifier(QObject *parent)
    : QObject(parent)
{
}

// The counter is not set back by reset() or by a new run, so an id made here is not used twice by
// this notifier. With the counter at 7, the prefix `note` gives `note:7` and the next call ends in
// 8.
QString RunTimelineNotifier::nextId(const QString &prefix)
{
    return prefix + u':' + QString::number(m_idCounter++);
}

void RunTimelineNotifier::publish(RunTimelineState state)
{
    // Stored before the signal goes out, so a slot that reads the state sees the new one.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

bool RunTimelineNotifier::blockedByRunGuard(std::optional<qint64> runId) const
{
    // Blocks only when both ids are known and differ. With run 7 on show, an event for run 8 is
    // blocked, while one without an id passes; with no id on show every event passes.
    return runId && m_state.runId && *runId != *m_state.runId;
}

RunTimelineState RunTimelineNotifier::freshTimeline(std::optional<qint64> runId, const QString &status) const
{
    RunTimelineState fresh;
    fresh.runId = runId;
    fresh.status = status;
    // The counter of stop requests carries over, so that starting a new run does not change its
    // value for someone who compares it.
    fresh.stopRequest = m_state.stopRequest;
    return fresh;
}

RunTimelineState RunTimelineNotifier::ensureRun(std::optional<qint64> runId, bool reset)
{
    // An event for the run on show, or one that names no run while a run is
    // on show, belongs to that run: its steps stay.
    if (m_state.runId && (!runId || *runId == *m_state.runId))
        return m_state;
    // With `reset` off, a timeline that has no id yet takes on the given one and keeps its steps
    // and start time. If another run is on show this branch does not apply, and the timeline
    // starts afresh below even with `reset` off.
    if (!reset && !m_state.runId) {
        if (!runId)
            return m_state;
        RunTimelineState adopted = m_state;
        adopted.runId = runId;
        // The caller publishes again after adding its own change, so a single event can emit
        // stateChanged twice.
        publish(adopted);
        return adopted;
    }
    m_stageStarts.clear();
    RunTimelineState fresh = freshTimeline(runId ? runId : m_state.runId, QStringLiteral("RUNNING"));
    // The clock started when the request was queued in beginLocal, so the waiting time stays part
    // of the elapsed time.
    if (m_state.status == u"QUEUED")
        fresh.startedAt = m_state.startedAt;
    publish(fresh);
    return fresh;
}

void RunTimelineNotifier::reset()
{
    // Has to go together with the state: a stage id that turns up again would otherwise take its
    // old start time from here.
    m_stageStarts.clear();
    publish(RunTimelineState());
}

void RunTimelineNotifier::beginLocal()
{
    // An active timeline without an id already stands for the run being started, so a second call
    // must not restart its clock. An active run that has an id is replaced.
    if (m_state.active() && !m_state.runId)
        return;
    m_stageStarts.clear();
    RunTimelineState queued = freshTimeline(std::nullopt, QStringLiteral("QUEUED"));
    queued.progressText = QStringLiteral("正在排队…");
    queued.startedAt = Clock::instance().now();
    publish(queued);
}

void RunTimelineNotifier::beginRun(std::optional<qint64> runId)
{
    if (!runId) {
        beginLocal();
        return;
    }
    if (m_state.runId == runId) {
        if (m_state.active())
            return;
        // The same run goes on after it had ended. Its steps and start time are kept, and without
        // an end time elapsedMs counts on from the original start.
        RunTimelineState reopened = m_state;
        reopened.status = QStringLiteral("RUNNING");
        reopened.endedAt = QDateTime();
        publish(reopened);
        return;
    }
    // Read before the fresh state is built, because that state has no start time of its own; a
    // start taken over from the queue keeps the wait in the elapsed time.
    const QDateTime start =
        m_state.status == u"QUEUED" && m_state.startedAt.isValid() ? m_state.startedAt : Clock::instance().now();
    m_stageStarts.clear();
    RunTimelineState fresh = freshTimeline(runId, QStringLiteral("RUNNING"));
    fresh.startedAt = start;
    publish(fresh);
}

void RunTimelineNotifier::toolStarted(std::optional<qint64> runId, const QString &tool)
{
    RunTimelineState next = ensureRun(runId);
    const QDateTime now = Clock::instance().now();
    const QString label = runToolLabel(tool);
    RunTimelineItem step;
    // The counter makes each call a step of its own, even when the same tool runs several times.
    step.id = nextId(QStringLiteral("tool:") + tool);
    step.kind = RunTimelineKind::tool;
    // The title holds the raw tool name, since toolFinished and syncSnapshot find steps by
    // comparing it; the readable label goes into the subtitle.
    step.title = tool.isEmpty() ? QStringLiteral("工具调用") : tool;
    step.subtitle = label;
    step.status = RunTimelineStatus::running;
    step.startedAt = now;
    next.items = withItem(next.items, step);
    next.status = QStringLiteral("RUNNING");
    // A tool that starts after the run had ended opens it again; with the old end time in place
    // elapsedMs would stand still.
    next.endedAt = QDateTime();
    next.progressText = QStringLiteral("正在") + label + QStringLiteral("…");
    publish(next);
}

void RunTimelineNotifier::toolFinished(bool ok, std::optional<qint64> runId, const QString &tool)
{
    if (blockedByRunGuard(runId))
        return;
    const QDateTime now = Clock::instance().now();
    const QString label = runToolLabel(tool);
    const RunTimelineStatus settled = ok ? RunTimelineStatus::done : RunTimelineStatus::failed;
    RunTimelineState next = m_state;

    // The newest running step of the tool is taken first, so with two calls of one tool open, the
    // one started later is settled first.
    qsizetype found = -1;
    for (qsizetype i = next.items.size() - 1; i >= 0 && found < 0; --i) {
        const RunTimelineItem &item = next.items.at(i);
        if (item.kind == RunTimelineKind::tool && item.title == tool && item.status == RunTimelineStatus::running)
            found = i;
    }
    // Runs only when the first pass found nothing. The newest step of this tool then takes the
    // result although it is no longer running, as when a finish is reported twice.
    for (qsizetype i = next.items.size() - 1; i >= 0 && found < 0; --i) {
        const RunTimelineItem &item = next.items.at(i);
        if (item.kind == RunTimelineKind::tool && item.title == tool)
            found = i;
    }
    if (found >= 0) {
        RunTimelineItem &item = next.items[found];
        const std::optional<qint64> took = since(item.startedAt, now);
        item = item.copyWith(took ? took : item.durationMs, settled);
    } else {
        // A finish whose start is not on show still gets a step. Its start is the time of the
        // finish, and no duration is set because none was measured.
        RunTimelineItem step;
        step.id = nextId(QStringLiteral("tool:") + tool);
        step.kind = RunTimelineKind::tool;
        step.title = tool;
        step.subtitle = label;
        step.status = settled;
        step.startedAt = now;
        next.items.append(step);
        capItems(next.items);
    }
    // A tool that ends while an approval is open must not lift the pause; resolving the approval
    // does that.
    if (next.status != u"PAUSED")
        next.status = QStringLiteral("RUNNING");
    next.progressText = label + (ok ? QStringLiteral("完成，正在整理") : QStringLiteral("未完成，正在调整"));
    publish(next);
}

void RunTimelineNotifier::toolRequest(const QString &label, const QString &toolCallId, const QString &path,
                                      std::optional<qint64> runId, std::optional<QString> detail)
{
    RunTimelineState next = ensureRun(runId);
    RunTimelineItem step;
    // An id made from the call lets a repeated request replace its step and lets approvalResolved
    // find it. Without a call id the step is reached only through the search for the newest
    // waiting one.
    step.id = toolCallId.isEmpty() ? nextId(QStringLiteral("approval")) : QStringLiteral("approval:") + toolCallId;
    step.kind = RunTimelineKind::approval;
    step.title = QStringLiteral("等待授权");
    step.subtitle = path;
    step.status = RunTimelineStatus::waiting;
    step.startedAt = Clock::instance().now();
    step.detail = detail ? *detail : QStringLiteral("只读取内容，不会修改或删除；仅限当前工作区。");
    step.path = path;
    next.items = withItem(next.items, step);
    next.status = QStringLiteral("PAUSED");
    next.endedAt = QDateTime();
    next.progressText = QStringLiteral("等待授权 · ") + label;
    publish(next);
}

void RunTimelineNotifier::approvalResolved(const QString &toolCallId, const QString &decision,
                                           std::optional<QString> progressText)
{
    RunTimelineState next = m_state;
    qsizetype target = indexOfId(next.items, QStringLiteral("approval:") + toolCallId);
    // An unknown call id falls back to the newest step that waits, which may be a confirmation
    // since both share one kind. When nothing waits, the event is dropped without a signal.
    if (target < 0)
        target = newestWaitingApproval(next.items);
    if (target < 0)
        return;

    // Only the exact word `approved` ends the step as done. Timeouts, rejections and unknown words
    // all end it as cancelled and differ in the title alone.
    const bool approved = decision == u"approved";
    QString title;
    if (approved)
        title = QStringLiteral("已授权");
    else if (decision == u"timeout")
        title = QStringLiteral("授权已超时");
    else if (decision == u"rejected")
        title = QStringLiteral("已拒绝授权");
    else
        title = QStringLiteral("授权已取消");

    // Refers into the copy: the non-const access detaches the list, so m_state keeps the old step
    // until publish.
    RunTimelineItem &item = next.items[target];
    item = item.copyWith(since(item.startedAt, Clock::instance().now()),
                         approved ? RunTimelineStatus::done : RunTimelineStatus::cancelled, title);
    if (next.status == u"PAUSED")
        next.status = QStringLiteral("RUNNING");
    // Text from the caller wins, even when it is empty; the wordings below serve only when none
    // was given.
    if (progressText)
        next.progressText = *progressText;
    else if (approved)
        next.progressText = QStringLiteral("已授权，正在")
            + (item.subtitle.isEmpty() ? QStringLiteral("读取") : QStringLiteral("处理")) + QStringLiteral("…");
    else
        next.progressText = title + QStringLiteral("，阿澄会改用其他方式");
    publish(next);
}

void RunTimelineNotifier::confirmationRequired(std::optional<qint64> actionId, std::optional<qint64> runId,
                                               const QString &tool)
{
    RunTimelineState next = ensureRun(runId);
    const QString label = tool.isEmpty() ? QString() : runToolLabel(tool);
    RunTimelineItem step;
    // The action id makes a repeated event replace its step, and confirmationResolved builds the
    // same text to find it again.
    step.id = actionId ? QStringLiteral("confirm:") + QString::number(*actionId) : nextId(QStringLiteral("confirm"));
    step.kind = RunTimelineKind::approval;
    step.title = QStringLiteral("等待确认");
    step.subtitle = tool.isEmpty() ? QStringLiteral("在对话里确认这份草案") : label;
    step.status = RunTimelineStatus::waiting;
    step.startedAt = Clock::instance().now();
    step.detail = label;
    next.items = withItem(next.items, step);
    next.status = QStringLiteral("PAUSED");
    next.endedAt = QDateTime();
    next.progressText = tool.isEmpty() ? QStringLiteral("等待你确认草案") : QStringLiteral("等待确认 · ") + label;
    publish(next);
}

void RunTimelineNotifier::confirmationResolved(std::optional<qint64> actionId, bool confirmed)
{
    RunTimelineState next = m_state;
    // With no action id the search starts directly at the newest waiting step.
    qsizetype target = actionId ? indexOfId(next.items, QStringLiteral("confirm:") + QString::number(*actionId)) : -1;
    if (target < 0)
        target = newestWaitingApproval(next.items);
    if (target < 0)
        return;
    RunTimelineItem &item = next.items[target];
    item = item.copyWith(since(item.startedAt, Clock::instance().now()),
                         confirmed ? RunTimelineStatus::done : RunTimelineStatus::cancelled,
                         confirmed ? QStringLiteral("已确认") : QStringLiteral("已取消草案"));
    if (next.status == u"PAUSED")
        next.status = QStringLiteral("RUNNING");
    next.progressText = confirmed ? QStringLiteral("已确认，阿澄继续处理") : QStringLiteral("已取消这份草案");
    publish(next);
}

void RunTimelineNotifier::pause(std::optional<qint64> runId)
{
    if (blockedByRunGuard(runId))
        return;
    RunTimelineState next = m_state;
    // Only the status changes; no step is added and the progress text stays, unlike in
    // toolRequest. An event that names no run pauses the one on show.
    next.status = QStringLiteral("PAUSED");
    publish(next);
}

void RunTimelineNotifier::applyTeamCard(const QVariantMap &card, std::optional<qint64> runId)
{
    if (textOf(card.value(QStringLiteral("type"))) != u"agent_team")
        return;
    const QVariantList stages = listOf(card.value(QStringLiteral("stages")));
    if (stages.isEmpty())
        return;
    const QVariant statusValue = card.value(QStringLiteral("status"));
    // A card without a status counts as RUNNING. Upper case is needed because the comparisons with
    // status words are exact.
    const QString cardStatus = isAbsent(statusValue) ? QStringLiteral("RUNNING") : textOf(statusValue).toUpper();

    // `reset` is off so that a card can give its run id to a timeline that has none yet instead of
    // wiping the steps there.
    RunTimelineState next = ensureRun(runId, false);
    const QDateTime now = Clock::instance().now();
    const QString runText = runIdText(next.runId);

    for (qsizetype i = 0; i < stages.size(); ++i) {
        // A stage that is not a map carries nothing to show.
        const std::optional<QVariantMap> stage = mapOf(stages.at(i));
        if (!stage)
            continue;
        const QString label = textOf(stage->value(QStringLiteral("label")));
        const QString agent = textOf(stage->value(QStringLiteral("agent")));
        const QString summary = textOf(stage->value(QStringLiteral("summary")));
        // Run, position and label make the id, so the next card updates the same stage in place:
        // stage 0 with the label `Plan` in run 12 is `stage:12:0:Plan`. A changed label or
        // position makes a new step.
        const QString id = QStringLiteral("stage:%1:%2:%3").arg(runText).arg(i).arg(label);
        const QVariant stageStatusValue = stage->value(QStringLiteral("status"));
        const RunTimelineStatus status =
            stageStatus(isAbsent(stageStatusValue) ? QStringLiteral("PENDING") : textOf(stageStatusValue).toUpper());

        const qsizetype existingAt = indexOfId(next.items, id);
        // Points into next.items, so it must not be used once the list is written to further down.
        const RunTimelineItem *existing = existingAt >= 0 ? &next.items.at(existingAt) : nullptr;
        // The step on show comes first. m_stageStarts still knows the start when the step has been
        // dropped by the cap or has lost its time by going back to pending.
        QDateTime start = existing && existing->startedAt.isValid() ? existing->startedAt : m_stageStarts.value(id);
        std::optional<qint64> duration = existing ? existing->durationMs : std::nullopt;
        if (status == RunTimelineStatus::running && !start.isValid()) {
            m_stageStarts.insert(id, now);
            start = now;
        }
        // Measured once, when the stage is first seen to have ended. Running at 10:00:00 and
        // completed at 10:00:04 gives 4000, and a later card with the same status keeps that. A
        // stage never seen running has no start and so gets no duration.
        if ((status == RunTimelineStatus::done || status == RunTimelineStatus::failed) && start.isValid() && !duration)
            duration = start.msecsTo(now);
        if (status == RunTimelineStatus::pending)
            start = QDateTime();

        RunTimelineItem step;
        step.id = id;
        step.kind = RunTimelineKind::stage;
        step.title = label.isEmpty() ? agent : label;
        step.subtitle = label.isEmpty() ? QString() : agent;
        step.status = status;
        step.startedAt = start;
        step.durationMs = duration;
        step.detail = summary;
        if (existingAt >= 0)
            next.items[existingAt] = step;
        else
            next.items.append(step);
    }
    capItems(next.items);

    const QString cardProgress = textOf(card.value(QStringLiteral("progressText")));
    const bool terminal = isTerminalStatus(cardStatus);
    // The first reason stays; a later failed card does not overwrite it.
    if (cardStatus == u"FAILED" && next.failureReason.isEmpty())
        next.failureReason = cardProgress.isEmpty() ? QStringLiteral("团队阶段未全部完成") : cardProgress;
    next.status = cardStatus;
    if (!cardProgress.isEmpty())
        next.progressText = cardProgress;
    next.startedAt = orNow(next.startedAt, now);
    // A repeated terminal card keeps the first end time, while any other status clears it and lets
    // the clock run on.
    next.endedAt = terminal ? orNow(next.endedAt, now) : QDateTime();
    publish(next);
}

void RunTimelineNotifier::syncSnapshot(const RunSnapshot &run)
{
    RunTimelineState next;
    // A snapshot of another run starts from an empty state and drops the steps on show. For the
    // same run, or a timeline without an id, it is merged into what is there.
    if (m_state.runId && *m_state.runId != run.id) {
        m_stageStarts.clear();
        next.runId = run.id;
        next.status = run.status;
    } else {
        next = m_state;
        next.runId = run.id;
    }
    const QDateTime now = Clock::instance().now();
    const QString runText = QString::number(run.id);
    QSet<QString> claimed;
    QDateTime earliest;

    for (const QVariantMap &serverStep : run.steps) {
        const QString tool = textOf(serverStep.value(QStringLiteral("tool")));
        if (tool.isEmpty())
            continue;
        const QString seq = textOf(serverStep.value(QStringLiteral("seq")));
        const std::optional<qint64> latency = wholeMillis(serverStep.value(QStringLiteral("latencyMs")));
        const QDateTime created = parseServerTime(textOf(serverStep.value(QStringLiteral("createdAt"))));
        // The first valid time is taken as it is, later ones only when they are earlier. Steps
        // without a readable time do not count.
        if (created.isValid() && (!earliest.isValid() || created < earliest))
            earliest = created;
        // Only ERROR counts as failed; any other word, and a missing status too, makes the step
        // done. A server step therefore never shows as running.
        const RunTimelineStatus status = textOf(serverStep.value(QStringLiteral("status"))).toUpper() == u"ERROR"
            ? RunTimelineStatus::failed
            : RunTimelineStatus::done;

        // The k-th server step of a tool pairs with the k-th step of that tool.
        RunTimelineItem *match = nullptr;
        for (RunTimelineItem &item : next.items) {
            if (item.kind == RunTimelineKind::tool && item.title == tool && !claimed.contains(item.id)) {
                match = &item;
                break;
            }
        }
        // The server's latency goes before the duration measured here, while a start time seen
        // here goes before the server's. `match` points into next.items and is used up before
        // anything is appended.
        if (match) {
            // Takes the step out of the search, which moves the second server step of a tool on to
            // the second one on show.
            claimed.insert(match->id);
            *match = match->copyWith(latency ? latency : match->durationMs, status, std::nullopt,
                                     match->startedAt.isValid() ? match->startedAt : created);
            continue;
        }
        const QString id = QStringLiteral("step:%1:%2:%3").arg(seq, runText, tool);
        // Ids have to stay unique, because indexOfId returns the first match and would never reach
        // a second step with the same id.
        if (indexOfId(next.items, id) >= 0)
            continue;
        RunTimelineItem step;
        step.id = id;
        step.kind = RunTimelineKind::tool;
        step.title = tool;
        step.subtitle = runToolLabel(tool);
        step.status = status;
        step.startedAt = created;
        step.durationMs = latency;
        next.items.append(step);
        capItems(next.items);
        // A step added here stands for this server step only; a later step
        // of the same tool must not be folded into it.
        claimed.insert(id);
    }

    const QString upper = run.status.toUpper();
    next.status = upper;
    // A start time already known stays; otherwise the earliest server step stands in for it, and
    // without a readable one it remains invalid.
    if (!next.startedAt.isValid())
        next.startedAt = earliest;
    next.endedAt = isTerminalStatus(run.status) ? orNow(next.endedAt, now) : QDateTime();
    if (upper == u"FAILED" && run.errorCode && !run.errorCode->isEmpty())
        next.failureReason = *run.errorCode;
    publish(next);
}

void RunTimelineNotifier::complete(qint64 runId)
{
    if (blockedByRunGuard(runId))
        return;
    RunTimelineState next =
        endedNow(m_state, QStringLiteral("COMPLETED"), RunTimelineStatus::done, Clock::instance().now());
    // A reason left from an earlier failed stage must not stay on a run that completed in the end.
    next.failureReason.clear();
    publish(next);
}

void RunTimelineNotifier::cancel(qint64 runId)
{
    if (blockedByRunGuard(runId))
        return;
    publish(endedNow(m_state, QStringLiteral("CANCELLED"), RunTimelineStatus::cancelled, Clock::instance().now()));
}

void RunTimelineNotifier::fail(const QString &message, std::optional<qint64> runId)
{
    if (blockedByRunGuard(runId))
        return;
    const QDateTime now = Clock::instance().now();
    // Settles the open steps before the error step is added, so they end as failed with their own
    // durations and the error comes last.
    RunTimelineState next = endedNow(m_state, QStringLiteral("FAILED"), RunTimelineStatus::failed, now);
    RunTimelineItem step;
    step.id = nextId(QStringLiteral("error"));
    step.kind = RunTimelineKind::error;
    step.title = QStringLiteral("处理未完成");
    step.subtitle = message;
    step.status = RunTimelineStatus::failed;
    step.startedAt = now;
    next.items.append(step);
    capItems(next.items);
    next.failureReason = message;
    publish(next);
}

// Adds a failed step but leaves the run's status and end time alone, since a lost result does not
// end the run by itself.
void RunTimelineNotifier::note()
{
    const QDateTime now = Clock::instance().now();
    RunTimelineState next = m_state;
    RunTimelineItem step;
    step.id = nextId(QStringLiteral("note"));
    step.kind = RunTimelineKind::error;
    step.title = QStringLiteral("结果回传失败");
    step.subtitle = QStringLiteral("没有重复读取文件，阿澄可能超时");
    step.status = RunTimelineStatus::failed;
    step.startedAt = now;
    next.items = withItem(next.items, step);
    next.startedAt = orNow(next.startedAt, now);
    publish(next);
}

void RunTimelineNotifier::recordArtifacts(const QList<RunArtifact> &artifacts)
{
    if (artifacts.isEmpty())
        return;
    const QDateTime now = Clock::instance().now();
    RunTimelineState next = m_state;
    QSet<QString> newPaths;
    for (const RunArtifact &artifact : artifacts)
        newPaths.insert(artifact.path);
    // New artifacts replace old ones with the same path and go to the end. With a.md and b.md on
    // show, recording b.md and c.md gives a.md, the new b.md and c.md.
    QList<RunArtifact> merged;
    for (const RunArtifact &artifact : std::as_const(next.artifacts)) {
        if (!newPaths.contains(artifact.path))
            merged.append(artifact);
    }
    merged += artifacts;
    next.artifacts = merged;

    for (const RunArtifact &artifact : artifacts) {
        RunTimelineItem step;
        // The path makes the id, so writing the same file again updates its step instead of adding
        // another.
        step.id = QStringLiteral("artifact:") + artifact.path;
        step.kind = RunTimelineKind::artifact;
        step.title = artifact.name;
        step.subtitle = QStringLiteral("已写入");
        step.status = RunTimelineStatus::done;
        step.startedAt = now;
        step.path = artifact.path;
        next.items = withItem(next.items, step);
    }
    next.startedAt = orNow(next.startedAt, now);
    // Files came in while no run was under way, so the idle timeline counts as completed. Any
    // other status is left as it is.
    if (next.status == u"IDLE")
        next.status = QStringLiteral("COMPLETED");
    publish(next);
}

void RunTimelineNotifier::requestStop()
{
    RunTimelineState next = m_state;
    // A counter and not a flag, so each request is a change of its own, even two in a row. The
    // run's status stays; it is cancel that ends the run.
    ++next.stopRequest;
    publish(next);
}

RunTimelineHistoryNotifier::RunTimelineHistoryNotifier(QObject *parent)
    : QObject(parent)
{
}

QVariantList RunTimelineHistoryNotifier::runsVariant() const
{
    QVariantList out;
    out.reserve(m_history.size());
    for (const RunTimelineState &run : m_history)
        out.append(QVariant::fromValue(run));
    return out;
}

void RunTimelineHistoryNotifier::record(const RunTimelineState &state)
{
    // Runs without an id cannot be told apart, and runs still going on would be stored half done,
    // so both are ignored.
    if (!state.runId || !isTerminalStatus(state.status.toUpper()))
        return;
    QList<RunTimelineState> next{state};
    for (const RunTimelineState &entry : std::as_const(m_history)) {
        // The new entry is already in `next` and counts toward the limit, so when the history is
        // full the oldest one falls out.
        if (next.size() >= kMaxRuns)
            break;
        // An older entry of the same run is left out, so recording a run again replaces it and
        // moves it to the front.
        if (entry.runId != state.runId)
            next.append(entry);
    }
    m_history = next;
    Q_EMIT historyChanged();
}

void RunTimelineHistoryNotifier::clear()
{
    // Nothing changes for an empty history, so no signal is sent.
    if (m_history.isEmpty())
        return;
    m_history.clear();
    Q_EMIT historyChanged();
}

RunTimelineNotifier &runTimelineProvider()
{
    // Created on the first call and shared by all callers until the program ends; the language
    // makes that first creation thread-safe.
    static RunTimelineNotifier notifier;
    return notifier;
}

RunTimelineHistoryNotifier &runTimelineHistoryProvider()
{
    static RunTimelineHistoryNotifier history;
    return history;
}

QString runToolLabel(const QString &tool)
{
    // toolStarted puts a label between `正在` and `…`, so each one has to read as an action in that
    // place.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("study.profile.get"), QStringLiteral("查看学习目标")},
        {QStringLiteral("tasks.list_today"), QStringLiteral("查看今日任务")},
        {QStringLiteral("study.review.due"), QStringLiteral("查看到期复习")},
        {QStringLiteral("wrong.list_recent"), QStringLiteral("查看近期错题")},
        {QStringLiteral("knowledge.search"), QStringLiteral("检索学习资料")},
        {QStringLiteral("vision.image.analyze"), QStringLiteral("理解图片内容")},
        {QStringLiteral("speech.tts"), QStringLiteral("合成语音")},
        {QStringLiteral("tasks.create"), QStringLiteral("准备新增任务草案")},
        {QStringLiteral("tasks.defer"), QStringLiteral("准备任务改期草案")},
        {QStringLiteral("study.exam.generate"), QStringLiteral("准备考察草案")},
        {QStringLiteral("tasks.plan_today"), QStringLiteral("准备今日计划草案")},
        {QStringLiteral("fs.list"), QStringLiteral("查看工作区目录")},
        {QStringLiteral("fs.read"), QStringLiteral("读取工作区文件")},
    };
    // An unknown or empty tool name gets this general label, so callers need no check of their
    // own.
    return labels.value(tool, QStringLiteral("处理请求"));
}

QString runElapsedLabel(std::optional<qint64> ms)
{
    if (!ms)
        return {};
    const qint64 total = std::max<qint64>(0, *ms);
    // Minutes are not carried into hours: 125000 ms gives 02:05 and 3725000 ms gives 62:05. Parts
    // of a second are cut off, and a negative time counts as 0.
    const qint64 minutes = total / 60000;
    const qint64 seconds = (total / 1000) % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
}

std::optional<QString> runDurationLabel(std::optional<qint64> ms)
{
    if (!ms || *ms < 0)
        return std::nullopt;
    // The unit grows with the time: 850 gives `850ms`, 1500 gives `1.5s` and 60000 gives `01:00`.
    // The larger limit has to be tested first, or a minute would come out in seconds.
    if (*ms >= 60000)
        return runElapsedLabel(ms);
    if (*ms >= 1000)
        return QString::number(double(*ms) / 1000.0, 'f', 1) + u's';
    return QString::number(*ms) + QStringLiteral("ms");
}

} // namespace bm

#include "moc_run_timeline_provider.cpp"
