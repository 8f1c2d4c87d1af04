#pragma once

#include "models/profile_records.h"
#include "providers/provider_holders.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// What the profile panel shows, in the drawer (compact) and on the profile
// page (full): the user's header with the growth bar, the study goal, the
// menu, and in the full form today's and this week's progress, this month's
// check-ins and the social counts. It reads the shared holders and the
// check-in calendar; every tap navigates, after `closeRequested` when the
// tap leaves through the header, the goal card or the menu.
class ProfilePanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)

    // Header
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The summary: Loading, Failed or Ready.
    Q_PROPERTY(Phase summaryPhase READ summaryPhase NOTIFY changed)
    Q_PROPERTY(bm::ProfileSummary summary READ summary NOTIFY changed)

    // Goal card
    Q_PROPERTY(QString goal READ goal NOTIFY changed)
    Q_PROPERTY(bool hasGoal READ hasGoal NOTIFY changed)

    // Stats row (full form)
    Q_PROPERTY(Phase statsPhase READ statsPhase NOTIFY changed)
    Q_PROPERTY(QString todayValue READ todayValue NOTIFY changed)
    Q_PROPERTY(QString todayHint READ todayHint NOTIFY changed)
    Q_PROPERTY(QString weekValue READ weekValue NOTIFY changed)
    Q_PROPERTY(QString weekHint READ weekHint NOTIFY changed)

    // Check-in card (full form): hidden until loaded and while the month
    // has no days.
    Q_PROPERTY(bool checkInShown READ checkInShown NOTIFY changed)
    Q_PROPERTY(QString checkInTitle READ checkInTitle NOTIFY changed)
    // One flag per day of the month, day 1 first: checked or not.
    Q_PROPERTY(QVariantList checkInDays READ checkInDays NOTIFY checkInDaysChanged)

    // The menu as profileMenuSection values (following the stored role).
    Q_PROPERTY(QVariantList menuSections READ menuSections NOTIFY menuSectionsChanged)

public:
    enum class Phase { Loading, Failed, Ready };
    Q_ENUM(Phase)

    explicit ProfilePanelState(QObject *parent = nullptr);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    QString name() const;
    QString avatarUrl() const;
    QString avatarInitial() const;
    QString subtitle() const;
    Phase summaryPhase() const;
    ProfileSummary summary() const;
    QString goal() const;
    bool hasGoal() const { return !goal().isEmpty(); }

    Phase statsPhase() const;
    QString todayValue() const;
    QString todayHint() const;
    QString weekValue() const;
    QString weekHint() const;

    bool checkInShown() const { return m_checkInLoaded && m_month.daysInMonth > 0; }
    QString checkInTitle() const;
    QVariantList checkInDays() const;
    const CheckInMonth &checkInMonth() const { return m_month; }
    bool checkInLoaded() const { return m_checkInLoaded; }

    QVariantList menuSections() const;

    // The nickname trimmed, then its first character ("" without one).
    static QString avatarInitialOf(const QString &nickname);
    // A fraction as a whole percentage, halves away from zero.
    static qint64 percentOf(double fraction);

    // Starts watching the holders; the full form also loads the check-in
    // calendar. Called once the panel is complete.
    Q_INVOKABLE void start();
    // Header, goal card and menu: closeRequested first, then the push.
    Q_INVOKABLE void leaveTo(const QString &route);
    // Stats, check-in and social cells: the push alone.
    Q_INVOKABLE void open(const QString &route, const QVariant &extra = {});

    QCoro::Task<void> loadCheckIn();

Q_SIGNALS:
    void compactChanged();
    void changed();
    // Only when the list differs, so that the views keep their rows.
    void checkInDaysChanged();
    void menuSectionsChanged();
    // The panel is about to navigate away (the drawer closes itself).
    void closeRequested();

private:
    bool m_compact = false;
    bool m_started = false;
    HolderWatch m_summaryWatch;
    HolderWatch m_statsWatch;
    CheckInMonth m_month;
    bool m_checkInLoaded = false;
};

} // namespace bm
