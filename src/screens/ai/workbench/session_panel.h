#pragma once

#include "providers/run_timeline_provider.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One entry of the session pane's run switcher.
struct SessionRunEntry {
    Q_GADGET
    QML_VALUE_TYPE(sessionRunEntry)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString idText MEMBER idText CONSTANT)
    Q_PROPERTY(bool viewed MEMBER viewed CONSTANT)
    Q_PROPERTY(bool live MEMBER live CONSTANT)
public:
    QString label;  // "本次运行" for the live run, else "HH:mm · 已完成" and the like
    QString idText; // "#<id>", "" without an id
    bool viewed = false;
    bool live = false;

    bool operator==(const SessionRunEntry &) const = default;
};

// The header's reading of the live run: its text and the colour token that
// draws it ("accent", "danger" or "tertiary").
struct SessionStatusText {
    QString text;
    QString tone;
    bool operator==(const SessionStatusText &) const = default;
};

// "运行中"-style status of the live run for the pane's header.
SessionStatusText sessionStatusText(const RunTimelineState &live);
// A finished run's label: "HH:mm · <status word>" from its end time, else
// its start time (local time), or the status word alone without a time.
QString sessionRunLabel(const RunTimelineState &run);

// The session pane's run view: the live run, the last finished runs
// (newest first), which of them is on display and the switcher's entries.
// It follows the process-wide run timeline and its history unless a test
// hands it values with update().
class SessionPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::RunTimelineState current READ current NOTIFY changed)
    Q_PROPERTY(bm::RunTimelineState viewed READ viewed NOTIFY changed)
    Q_PROPERTY(bool viewingLive READ viewingLive NOTIFY changed)
    // The run on display as the stand-in timeline draws it: each step as
    // "title · subtitle" and whether there is anything to show.
    Q_PROPERTY(QStringList viewedSteps READ viewedSteps NOTIFY changed)
    Q_PROPERTY(bool viewedHasContent READ viewedHasContent NOTIFY changed)
    Q_PROPERTY(QString viewedLabel READ viewedLabel NOTIFY changed)
    Q_PROPERTY(QString viewedTitle READ viewedTitle NOTIFY changed)
    // The stop action is offered: the live run is on display and active.
    Q_PROPERTY(bool canStop READ canStop NOTIFY changed)
    Q_PROPERTY(QVariantList runs READ runsVariant NOTIFY runsChanged)
    Q_PROPERTY(int runCount READ runCount NOTIFY changed)
    Q_PROPERTY(bool showSwitcher READ showSwitcher NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    // Follow the process-wide providers (the default); off for tests that
    // hand values in themselves.
    Q_PROPERTY(bool followProviders READ followProviders WRITE setFollowProviders NOTIFY changed)
public:
    static constexpr int kMaxRuns = 10;

    explicit SessionPanelModel(QObject *parent = nullptr);

    // New values of the live run and the history. The first call opens the
    // view: on the newest finished run when the live run has no content and
    // there is history, else on the live run.
    void update(const RunTimelineState &current, const QList<RunTimelineState> &history);

    const RunTimelineState &current() const { return m_current; }
    const QList<RunTimelineState> &history() const { return m_history; }
    std::optional<qint64> viewedRunId() const { return m_viewedRunId; }
    RunTimelineState viewed() const;
    bool viewingLive() const;
    QStringList viewedSteps() const;
    bool viewedHasContent() const { return viewed().hasContent(); }
    QString viewedLabel() const;
    QString viewedTitle() const;
    bool canStop() const { return viewingLive() && m_current.active(); }
    // The runs offered: the live run first when it has content or an id,
    // then the history without the live run's id; at most 10.
    QList<RunTimelineState> runs() const;
    QList<SessionRunEntry> entries() const;
    QVariantList runsVariant() const;
    int runCount() const { return int(runs().size()); }
    bool showSwitcher() const { return runCount() > 1; }
    QString statusText() const { return sessionStatusText(m_current).text; }
    QString statusTone() const { return sessionStatusText(m_current).tone; }
    bool followProviders() const { return m_follow; }
    void setFollowProviders(bool follow);

    // Shows the run at `index` of runs(); an index outside is ignored.
    Q_INVOKABLE void choose(int index);
    // Asks the live run to stop; only while the live run is on display.
    Q_INVOKABLE void requestStop();

Q_SIGNALS:
    void changed();
    void runsChanged();

private:
    void readProviders();
    bool liveRunOffered() const { return m_current.hasContent() || m_current.runId.has_value(); }

    RunTimelineState m_current;
    QList<RunTimelineState> m_history;
    std::optional<qint64> m_viewedRunId;
    bool m_opened = false;
    bool m_follow = true;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace bm
