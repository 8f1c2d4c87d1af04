#pragma once

#include "models/mastery_summary.h"
#include "providers/provider_holders.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One knowledge point as its row shows it.
struct MasteryRow {
    Q_GADGET
    QML_VALUE_TYPE(masteryRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString line MEMBER line CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // "due", "mastered" or "learning": the label's colour.
    Q_PROPERTY(QString state MEMBER state CONSTANT)

public:
    QString title;
    QString line;
    QString label;
    QString state;

    static MasteryRow from(const MasteryPoint &point);
};

// One course group: its header and its rows.
struct MasteryGroup {
    Q_GADGET
    QML_VALUE_TYPE(masteryGroup)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString masteredText MEMBER masteredText CONSTANT)
    // "待复习 N", or "" when none is due.
    Q_PROPERTY(QString dueText MEMBER dueText CONSTANT)
    Q_PROPERTY(QVariantList rows MEMBER rows CONSTANT)

public:
    QString title;
    QString masteredText;
    QString dueText;
    QVariantList rows;

    // Points grouped by course in order of first appearance; a point
    // without a course goes to "未关联课程".
    static QList<MasteryGroup> groupsOf(const QList<MasteryPoint> &points);
};

// The mastery page's view of masteryProvider: what to show (loading,
// error, empty or the summary), the summary card and the groups. Pulling
// down invalidates the holder; the page keeps what it shows meanwhile.
class MasteryViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error", "empty" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed)
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    Q_PROPERTY(double ratio READ ratio NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)

public:
    explicit MasteryViewState(QObject *parent = nullptr);
    ~MasteryViewState() override;

    QString phase() const;
    QString summaryLine() const;
    QString dueText() const;
    double ratio() const;
    QVariantList groups() const { return m_groups; }
    // What the page shows of `summary`.
    static double ratioOf(const MasterySummary &summary);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void changed();

private:
    void update();

    AsyncHolder<MasterySummary> *m_holder = nullptr;
    HolderWatch m_watch;
    std::optional<MasterySummary> m_summary;
    QVariantList m_groups;
};

} // namespace bm
