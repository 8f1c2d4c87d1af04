#pragma once

// What the two run views draw, decided here: RunStatusCardModel (the small
// card under the chat's last message: text, sign, colour, settling 1.5 s
// after a completed run's end) and RunTimelineModel (the full step list:
// header, rows with unfoldable details, the closing summary, following the
// end of the list and the 1-s ticker of an active run). Both take a
// RunTimelineState from their host and never change the timeline.

#include "providers/run_timeline_provider.h"

#include <QAbstractListModel>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace bm {

class Timer;

// A file of the summary card.
struct RunArtifactRow {
    Q_GADGET
    QML_VALUE_TYPE(runArtifactRow)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)

public:
    QString name;
    QString path;
};

class RunStatusCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::RunTimelineState state READ state WRITE setState NOTIFY stateChanged)
    // Whether the host gave the tap and the retry callbacks.
    Q_PROPERTY(bool tappable MEMBER m_tappable NOTIFY changed)
    Q_PROPERTY(bool retryable MEMBER m_retryable NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool settled READ settled NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // "danger", "accent" or "tertiary".
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    // "error", "check", "stop", "spinner" or "shield".
    Q_PROPERTY(QString sign READ sign NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(bool showRetry READ showRetry NOTIFY changed)
    Q_PROPERTY(bool showChevron READ showChevron NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // Changes with the run id, the status and the settled flag (the view
    // cross-fades on it).
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)

public:
    static constexpr qint64 kSettleMs = 1500;

    explicit RunStatusCardModel(QObject *parent = nullptr);

    const RunTimelineState &state() const { return m_state; }
    void setState(const RunTimelineState &state);

    bool shown() const { return m_state.hasContent(); }
    bool settled() const { return m_settled; }
    bool failed() const { return m_state.failed(); }
    QString text() const;
    QString tone() const;
    QString sign() const;
    QString elapsedText() const;
    bool showRetry() const { return m_state.failed() && m_retryable; }
    bool showChevron() const { return !showRetry() && m_tappable && !m_settled; }
    QString phase() const;
    bool settleTimerRunning() const;

Q_SIGNALS:
    void stateChanged();
    void changed();
    void phaseChanged();

private:
    void startSettleTimer();
    void updateTicker();

    RunTimelineState m_state;
    bool m_hasState = false;
    bool m_tappable = false;
    bool m_retryable = false;
    bool m_settled = false;
    Timer *m_settle = nullptr;
    Timer *m_ticker = nullptr;
    QString m_lastPhase;
};

// The rows of a timeline, one per step.
class RunStepListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the timeline")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SubtitleRole,
        StatusRole,
        DetailRole,
        PathRole,
        IsErrorRole,
        HasDetailRole,
        OpenRole,
        WaitingRole,
        // "查看" for a waiting step, "打开" for an artifact with a path, else "".
        ActionRole,
        // The duration label when no action is offered, else "".
        DurationRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(const QList<RunTimelineItem> &items);
    void setExpanded(const QSet<QString> &expanded);
    const RunTimelineItem *itemAt(int row) const;
    int rowOf(const QString &id) const;

private:
    // How many rows leave at the top when the list becomes `items` while
    // every other row stays in order (0: none), or -1 when the rows do not
    // line up so.
    qsizetype droppedAtTop(const QList<RunTimelineItem> &items) const;

    QList<RunTimelineItem> m_items;
    QSet<QString> m_expanded;
};

class RunTimelineModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::RunTimelineState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool stoppable MEMBER m_stoppable NOTIFY changed)
    Q_PROPERTY(bool hasTrailing MEMBER m_hasTrailing NOTIFY changed)
    Q_PROPERTY(bm::RunStepListModel *steps READ steps CONSTANT)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool showNoRecords READ showNoRecords NOTIFY changed)
    // "danger", "secondary" or "accent".
    Q_PROPERTY(QString dotTone READ dotTone NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY ticked)
    Q_PROPERTY(bool showStop READ showStop NOTIFY changed)
    Q_PROPERTY(bool showSummary READ showSummary NOTIFY changed)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY changed)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed)
    // Changes only when the run's files do (a new step keeps the list's rows).
    Q_PROPERTY(QVariantList artifacts READ artifacts NOTIFY artifactsChanged)
    Q_PROPERTY(bool follow READ follow NOTIFY followChanged)
    Q_PROPERTY(bool tickerRunning READ tickerRunning NOTIFY changed)

public:
    static constexpr qint64 kTickMs = 1000;
    static constexpr double kFollowSlack = 40.0;
    static constexpr int kListedArtifacts = 8;

    explicit RunTimelineModel(QObject *parent = nullptr);

    const RunTimelineState &state() const { return m_state; }
    void setState(const RunTimelineState &state);
    RunStepListModel *steps() { return &m_steps; }

    bool showEmpty() const { return !m_state.hasContent() && !m_hasTrailing; }
    bool showNoRecords() const { return !m_state.hasContent() && m_hasTrailing; }
    QString dotTone() const;
    QString statusTitle() const;
    QString elapsedText() const;
    bool showStop() const { return m_state.active() && m_stoppable; }
    bool showSummary() const { return m_state.completed() || m_state.cancelled(); }
    QString summaryTitle() const;
    QString summaryLine() const;
    QVariantList artifacts() const;
    bool follow() const { return m_follow; }
    bool tickerRunning() const;

    // Opens or closes a step's detail (steps without detail ignore it).
    Q_INVOKABLE void toggle(const QString &stepId);
    // A scroll of the list: follows the end while within 40 px of it or
    // while the list cannot scroll.
    Q_INVOKABLE void scrolled(double distanceToEnd, bool canScroll);
    // The list jumped to its end.
    Q_INVOKABLE void jumpedToEnd();
    // The view is gone: the ticker stops.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void stateChanged();
    void changed();
    void ticked();
    void followChanged();
    void artifactsChanged();
    // The view should jump to the end of the list after the frame.
    void jumpToEndRequested();

private:
    void updateTicker();
    void setFollow(bool on);

    RunTimelineState m_state;
    bool m_hasState = false;
    bool m_stoppable = false;
    bool m_hasTrailing = false;
    bool m_follow = true;
    QSet<QString> m_expanded;
    RunStepListModel m_steps;
    Timer *m_ticker = nullptr;
};

} // namespace bm
