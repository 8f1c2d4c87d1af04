#pragma once

// The typed values the statistics page reads. Each is replaced only when
// something in it changed, so the page's one-second rebuild moves only what
// moved.

#include "models/qml_value.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// A series of days for the bar chart.
struct UsageSeries {
    Q_GADGET
    QML_VALUE_TYPE(usageSeries)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    QList<QDateTime> dates; // local midnights, oldest first
    QList<qint64> values;   // study ms of each day
    int count() const { return int(values.size()); }
    bool operator==(const UsageSeries &) const = default;
};

// The 48 half-hour bins of the last 24 hours, in minutes.
struct UsageBins {
    Q_GADGET
    QML_VALUE_TYPE(usageBins)
    Q_PROPERTY(qint64 endMs MEMBER endMs CONSTANT)

public:
    QList<double> use;
    QList<double> study;
    qint64 endMs = 0;
    bool operator==(const UsageBins &) const = default;
};

// Hero, date line and sync line of the overview.
struct StatsHero {
    Q_GADGET
    QML_VALUE_TYPE(statsHero)
    Q_PROPERTY(QString dateLine MEMBER dateLine CONSTANT)
    Q_PROPERTY(QString runText MEMBER runText CONSTANT)
    Q_PROPERTY(QString todayText MEMBER todayText CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(bool syncPending MEMBER syncPending CONSTANT)
    Q_PROPERTY(QString syncText MEMBER syncText CONSTANT)

public:
    QString dateLine;
    QString runText;
    QString todayText;
    QString message;
    bool syncPending = false;
    QString syncText;
    bool operator==(const StatsHero &) const = default;
};

// What the overview shows of the server's overview.
struct StatsTasks {
    Q_GADGET
    QML_VALUE_TYPE(statsTasks)
    // 0: first load, 1: a value, 2: failed without an earlier value.
    Q_PROPERTY(int phase MEMBER phase CONSTANT)
    Q_PROPERTY(QString tasksValue MEMBER tasksValue CONSTANT)
    Q_PROPERTY(QString tasksCaption MEMBER tasksCaption CONSTANT)
    Q_PROPERTY(QString streakValue MEMBER streakValue CONSTANT)
    Q_PROPERTY(QString streakCaption MEMBER streakCaption CONSTANT)
    Q_PROPERTY(QString progressTitle MEMBER progressTitle CONSTANT)
    Q_PROPERTY(QString progressCount MEMBER progressCount CONSTANT)
    Q_PROPERTY(double progressRatio MEMBER progressRatio CONSTANT)
    Q_PROPERTY(QString progressCaption MEMBER progressCaption CONSTANT)
    Q_PROPERTY(QString weeklyRate MEMBER weeklyRate CONSTANT)
    Q_PROPERTY(QString streakDays MEMBER streakDays CONSTANT)

public:
    int phase = 0;
    QString tasksValue;
    QString tasksCaption;
    QString streakValue;
    QString streakCaption;
    QString progressTitle;
    QString progressCount;
    double progressRatio = 0;
    QString progressCaption;
    QString weeklyRate;
    QString streakDays;
    bool operator==(const StatsTasks &) const = default;
};

// The card "本周学习".
struct StatsWeek {
    Q_GADGET
    QML_VALUE_TYPE(statsWeek)
    Q_PROPERTY(QString totalText MEMBER totalText CONSTANT)
    Q_PROPERTY(QString daysText MEMBER daysText CONSTANT)
    Q_PROPERTY(bool hasData MEMBER hasData CONSTANT)

public:
    QString totalText;
    QString daysText;
    bool hasData = false;
    bool operator==(const StatsWeek &) const = default;
};

// The trend tab's card.
struct StatsTrend {
    Q_GADGET
    QML_VALUE_TYPE(statsTrend)
    Q_PROPERTY(int days MEMBER days CONSTANT)
    Q_PROPERTY(QString totalText MEMBER totalText CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(bool showComparison MEMBER showComparison CONSTANT)
    Q_PROPERTY(QString comparison MEMBER comparison CONSTANT)
    Q_PROPERTY(bool hasData MEMBER hasData CONSTANT)
    Q_PROPERTY(QString averageText MEMBER averageText CONSTANT)
    Q_PROPERTY(QString learnedText MEMBER learnedText CONSTANT)
    Q_PROPERTY(QString peakText MEMBER peakText CONSTANT)
    Q_PROPERTY(QString peakDate MEMBER peakDate CONSTANT)

public:
    int days = 7;
    QString totalText;
    QString caption;
    bool showComparison = true;
    QString comparison;
    bool hasData = false;
    QString averageText;
    QString learnedText;
    QString peakText;
    QString peakDate;
    bool operator==(const StatsTrend &) const = default;
};

// One ranked row of the distribution tab.
struct StatsRankRow {
    Q_GADGET
    QML_VALUE_TYPE(statsRankRow)
    Q_PROPERTY(int rank MEMBER rank CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString durationText MEMBER durationText CONSTANT)
    Q_PROPERTY(QString shareText MEMBER shareText CONSTANT)
    Q_PROPERTY(double share MEMBER share CONSTANT)
    // "accent", "success" or a colour "#RRGGBB".
    Q_PROPERTY(QString colorKey MEMBER colorKey CONSTANT)

public:
    int rank = 0;
    QString name;
    QString durationText;
    QString shareText;
    double share = 0;
    QString colorKey;
    bool operator==(const StatsRankRow &) const = default;
};

// Today's modules.
struct StatsModules {
    Q_GADGET
    QML_VALUE_TYPE(statsModules)
    Q_PROPERTY(bool hasData MEMBER hasData CONSTANT)
    Q_PROPERTY(QString studyText MEMBER studyText CONSTANT)
    Q_PROPERTY(QString shareText MEMBER shareText CONSTANT)
    Q_PROPERTY(QString totalText MEMBER totalText CONSTANT)

public:
    bool hasData = false;
    QString studyText;
    QString shareText;
    QString totalText;
    QList<StatsRankRow> rows; // shown through the page's `moduleRows`
    bool operator==(const StatsModules &) const = default;
};

// The 7-day course view.
struct StatsCourses {
    Q_GADGET
    QML_VALUE_TYPE(statsCourses)
    // 0: loading, 1: a value, 2: failed.
    Q_PROPERTY(int phase MEMBER phase CONSTANT)
    Q_PROPERTY(bool hasData MEMBER hasData CONSTANT)
    Q_PROPERTY(QString sumText MEMBER sumText CONSTANT)
    Q_PROPERTY(QString countText MEMBER countText CONSTANT)

public:
    int phase = 0;
    bool hasData = false;
    QString sumText;
    QString countText;
    QList<StatsRankRow> rows; // shown through the page's `courseRows`
    bool operator==(const StatsCourses &) const = default;
};

// One row of the detail list.
struct StatsSliceRow {
    Q_GADGET
    QML_VALUE_TYPE(statsSliceRow)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool study MEMBER study CONSTANT)
    Q_PROPERTY(QString durationText MEMBER durationText CONSTANT)
    Q_PROPERTY(QString rangeText MEMBER rangeText CONSTANT)
    // Whether the row opens a day group, and the group's day.
    Q_PROPERTY(bool firstOfDay MEMBER firstOfDay CONSTANT)
    Q_PROPERTY(QString day MEMBER day CONSTANT)

public:
    QString label;
    bool study = false;
    QString durationText;
    QString rangeText;
    bool firstOfDay = false;
    QString day;
    qint64 startMs = 0; // the slice's start: the row's key
    bool operator==(const StatsSliceRow &) const = default;
};

// The timeline tab.
struct StatsTimeline {
    Q_GADGET
    QML_VALUE_TYPE(statsTimeline)
    Q_PROPERTY(QString totalText MEMBER totalText CONSTANT)
    Q_PROPERTY(QString studyText MEMBER studyText CONSTANT)
    Q_PROPERTY(QString countText MEMBER countText CONSTANT)
    Q_PROPERTY(bool studyOnly MEMBER studyOnly CONSTANT)
    Q_PROPERTY(bool showAll MEMBER showAll CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString buttonText MEMBER buttonText CONSTANT)
    Q_PROPERTY(bool hasRows MEMBER hasRows CONSTANT)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyText MEMBER emptyText CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount CONSTANT)

public:
    QString totalText;
    QString studyText;
    QString countText;
    bool studyOnly = false;
    bool showAll = false;
    QString note; // empty: none
    QString buttonText;
    bool hasRows = false;
    QString emptyTitle;
    QString emptyText;
    QList<StatsSliceRow> rows; // grouped by day, newest first; shown through the page's `timelineRows`
    int rowCount() const { return int(rows.size()); }
    bool operator==(const StatsTimeline &) const = default;
};

} // namespace bm
