#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace bm {

enum class RunTimelineKind { stage, tool, approval, artifact, error };
enum class RunTimelineStatus { pending, running, waiting, done, failed, cancelled };

QString runTimelineKindName(RunTimelineKind kind);
QString runTimelineStatusName(RunTimelineStatus status);

// One step of a run: a team stage, a tool call, an approval or confirmation,
// a written file or an error.
struct RunTimelineItem {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString kind READ kindName CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString status READ statusName CONSTANT)
    Q_PROPERTY(QDateTime startedAt MEMBER startedAt CONSTANT)
    Q_PROPERTY(QVariant durationMs READ durationVariant CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QVariant path READ pathVariant CONSTANT)

public:
    QString id;
    RunTimelineKind kind = RunTimelineKind::tool;
    QString title;
    QString subtitle;
    RunTimelineStatus status = RunTimelineStatus::pending;
    QDateTime startedAt; // invalid: not started
    std::optional<qint64> durationMs;
    QString detail;
    std::optional<QString> path;

    // The same step with a new duration and status (and title / start when
    // given); id, kind, subtitle, detail and path always stay.
    RunTimelineItem copyWith(std::optional<qint64> duration, RunTimelineStatus newStatus,
                             std::optional<QString> newTitle = std::nullopt,
                             std::optional<QDateTime> newStartedAt = std::nullopt) const;

    QString kindName() const { return runTimelineKindName(kind); }
    QString statusName() const { return runTimelineStatusName(status); }
    QVariant durationVariant() const { return durationMs ? QVariant(*durationMs) : QVariant(); }
    QVariant pathVariant() const { return path ? QVariant(*path) : QVariant(); }

    bool operator==(const RunTimelineItem &) const = default;
};

// A file the run wrote: what is shown and its path inside the workspace.
struct RunArtifact {
    QString name;
    QString path;
    bool operator==(const RunArtifact &) const = default;
};

// The record of one agent run as the client saw it. Immutable in use: every
// change builds a new state.
struct RunTimelineState {
    Q_GADGET
    QML_VALUE_TYPE(runTimelineState)
    Q_PROPERTY(QVariant runId READ runIdVariant CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString progressText MEMBER progressText CONSTANT)
    Q_PROPERTY(QDateTime startedAt MEMBER startedAt CONSTANT)
    Q_PROPERTY(QDateTime endedAt MEMBER endedAt CONSTANT)
    Q_PROPERTY(QString failureReason MEMBER failureReason CONSTANT)
    Q_PROPERTY(int stopRequest MEMBER stopRequest CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(bool completed READ completed CONSTANT)
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(bool cancelled READ cancelled CONSTANT)
    Q_PROPERTY(bool hasContent READ hasContent CONSTANT)
    Q_PROPERTY(QVariant currentStage READ currentStageVariant CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount CONSTANT)

public:
    std::optional<qint64> runId;
    QList<RunTimelineItem> items; // oldest first, at most 200
    QString status = QStringLiteral("IDLE");
    QString progressText;
    QDateTime startedAt; // invalid: none
    QDateTime endedAt;   // invalid: none (still running)
    QList<RunArtifact> artifacts;
    QString failureReason;
    int stopRequest = 0;

    bool active() const;
    bool completed() const { return status == u"COMPLETED"; }
    bool failed() const { return status == u"FAILED"; }
    bool cancelled() const { return status == u"CANCELLED"; }
    bool hasContent() const;
    // From the start to the end (or to now while running); none before a start.
    std::optional<qint64> elapsedMs() const;
    // What the run is doing: the newest running or waiting step, else the
    // progress text; none when there is neither.
    std::optional<QString> currentStage() const;

    QVariant runIdVariant() const { return runId ? QVariant(*runId) : QVariant(); }
    QVariant currentStageVariant() const;
    int itemCount() const { return int(items.size()); }

    bool operator==(const RunTimelineState &) const = default;
};

// The server's view of a run as the timeline reads it.
struct RunSnapshot {
    qint64 id = 0;
    QString status;
    QList<QVariantMap> steps; // "tool", "seq", "latencyMs", "createdAt", "status"
    std::optional<QString> errorCode;
};

namespace detail {
inline QVariantMap toStepMap(const QVariantMap &m)
{
    return m;
}
inline QVariantMap toStepMap(const QJsonObject &o)
{
    return o.toVariantMap();
}
inline QVariantMap toStepMap(const QVariant &v)
{
    return v.toMap();
}
inline std::optional<QString> toOptionalText(const std::optional<QString> &s)
{
    return s;
}
inline std::optional<QString> toOptionalText(const QString &s)
{
    return s.isNull() ? std::nullopt : std::optional<QString>(s);
}
} // namespace detail

// The live timeline of the current agent run.
class RunTimelineNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the run timeline is process-wide")
    Q_PROPERTY(bm::RunTimelineState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool active READ active NOTIFY stateChanged)
    Q_PROPERTY(int stopRequest READ stopRequest NOTIFY stateChanged)

public:
    explicit RunTimelineNotifier(QObject *parent = nullptr);

    const RunTimelineState &state() const { return m_state; }
    QString status() const { return m_state.status; }
    bool active() const { return m_state.active(); }
    int stopRequest() const { return m_state.stopRequest; }

    Q_INVOKABLE void reset();
    void beginLocal();
    void beginRun(std::optional<qint64> runId);
    void toolStarted(std::optional<qint64> runId, const QString &tool);
    void toolFinished(bool ok, std::optional<qint64> runId, const QString &tool);
    void toolRequest(const QString &label, const QString &toolCallId, const QString &path, std::optional<qint64> runId,
                     std::optional<QString> detail = std::nullopt);
    void approvalResolved(const QString &toolCallId, const QString &decision,
                          std::optional<QString> progressText = std::nullopt);
    void confirmationRequired(std::optional<qint64> actionId, std::optional<qint64> runId, const QString &tool);
    void confirmationResolved(std::optional<qint64> actionId, bool confirmed);
    void pause(std::optional<qint64> runId);
    void applyTeamCard(const QVariantMap &card, std::optional<qint64> runId);
    void applyTeamCard(const QJsonObject &card, std::optional<qint64> runId)
    {
        applyTeamCard(card.toVariantMap(), runId);
    }
    void syncSnapshot(const RunSnapshot &run);
    // Any run record with `id`, `status`, `steps` (maps) and `errorCode`.
    template<class Run>
    requires requires(const Run &r)
    {
        r.id;
        r.status;
        r.steps;
        r.errorCode;
    }
    void syncSnapshot(const Run &run)
    {
        RunSnapshot snapshot{qint64(run.id), QString(run.status), {}, detail::toOptionalText(run.errorCode)};
        for (const auto &step : run.steps)
            snapshot.steps.append(detail::toStepMap(step));
        syncSnapshot(snapshot);
    }
    void complete(qint64 runId);
    void cancel(qint64 runId);
    void fail(const QString &message, std::optional<qint64> runId);
    void note();
    void recordArtifacts(const QList<RunArtifact> &artifacts);
    Q_INVOKABLE void requestStop();

Q_SIGNALS:
    void stateChanged();

private:
    QString nextId(const QString &prefix);
    void publish(RunTimelineState state);
    bool blockedByRunGuard(std::optional<qint64> runId) const;
    // The state to build on for an event of `runId`; publishes it when it
    // differs from the current one.
    RunTimelineState ensureRun(std::optional<qint64> runId, bool reset = true);
    RunTimelineState freshTimeline(std::optional<qint64> runId, const QString &status) const;

    RunTimelineState m_state;
    qint64 m_idCounter = 0;                  // never reset: ids never repeat
    QHash<QString, QDateTime> m_stageStarts; // stage id -> first seen running
};

// The timelines of the last finished runs, newest first.
class RunTimelineHistoryNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the run history is process-wide")
    Q_PROPERTY(int count READ count NOTIFY historyChanged)
    // The finished runs, newest first, each a RunTimelineState.
    Q_PROPERTY(QVariantList runs READ runsVariant NOTIFY historyChanged)

public:
    static constexpr int kMaxRuns = 10;

    explicit RunTimelineHistoryNotifier(QObject *parent = nullptr);

    const QList<RunTimelineState> &history() const { return m_history; }
    int count() const { return int(m_history.size()); }
    QVariantList runsVariant() const;

    // Keeps a finished run (one entry per run id).
    void record(const RunTimelineState &state);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void historyChanged();

private:
    QList<RunTimelineState> m_history;
};

// The process-wide holders.
RunTimelineNotifier &runTimelineProvider();
RunTimelineHistoryNotifier &runTimelineHistoryProvider();

// The Chinese label of an assistant tool ("fs.read" -> "读取工作区文件").
QString runToolLabel(const QString &tool);
// "mm:ss" (minutes not folded into hours), "" for none.
QString runElapsedLabel(std::optional<qint64> ms);
// "850ms", "2.5s", or "mm:ss" from one minute; none for none or negative.
std::optional<QString> runDurationLabel(std::optional<qint64> ms);

} // namespace bm
