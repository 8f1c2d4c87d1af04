#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// One stretch of foreground time in one module of the app.
struct UsageSegment {
    QString id;     // random UUID v4, unique across devices
    QString module; // a module key (see usageModuleFor)
    qint64 startMs = 0;
    qint64 endMs = 0;

    // {"id","module","startMs","endMs"} in that order.
    QByteArray toJson() const;
    // The same text appended to `out` (a long ledger is written in one go).
    void appendJson(QByteArray &out) const;
    QJsonObject toJsonObject() const;
    // All four keys required with their types; throws bm::ParseError.
    static UsageSegment fromJson(const QJsonValue &json);

    bool operator==(const UsageSegment &) const = default;
};

// One stretch of the merged timeline. Kept in epoch ms; start() and end()
// give the local date-times.
struct UsageSlice {
    QString module;
    qint64 startMs = 0;
    qint64 endMs = 0;

    QDateTime start() const { return QDateTime::fromMSecsSinceEpoch(startMs); }
    QDateTime end() const { return QDateTime::fromMSecsSinceEpoch(endMs); }
    QString label() const;
    bool isStudy() const;

    bool operator==(const UsageSlice &) const = default;
};

} // namespace bm

Q_DECLARE_TYPEINFO(bm::UsageSegment, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(bm::UsageSlice, Q_RELOCATABLE_TYPE);

namespace bm {

// What the statistics page shows of the usage ledger.
struct UsageSnapshot {
    qint64 sessionMs = 0;
    qint64 todayStudyMs = 0;
    int pendingCount = 0;
    QMap<QString, qint64> todayByLabel;
    // The labels of todayByLabel in the order of their first appearance
    // among the slices, newest first (ties in a ranking keep this order).
    QStringList todayLabelOrder;
    QMap<QDateTime, qint64> studyByDay; // local midnight -> ms
    QList<UsageSlice> slices;           // newest first
    std::optional<QDateTime> lastSyncedAt;
};

// Module of a route path ("/courses/12?tab=2" -> "courses").
QString usageModuleFor(const QString &path);
// Display label of a module key ("其他" for an unknown key).
QString usageModuleLabel(const QString &module);
bool usageModuleIsStudy(const QString &module);

// Local midnight 29 calendar days before `now`'s local date.
QDateTime usageWindowStart(const QDateTime &now);

// The union of the segments' spans as non-overlapping slices in time order;
// where segments overlap, a study module wins over others, then the one that
// started last, then the greater id.
QList<UsageSlice> mergeUsage(const QList<UsageSegment> &segments);

UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt);
// The same over the first `count` of `slices` followed by `newest` (the
// running stretch, made up apart so that a long timeline is not copied).
UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, qsizetype count, const std::optional<UsageSlice> &newest,
                             const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt);

} // namespace bm
