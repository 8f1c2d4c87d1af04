#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <iterator>
#include <limits>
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

// The merged timeline (oldest first, as mergeUsage makes it: in time order,
// no overlaps) with running study totals, so that the study time of any span
// is found without walking the slices. Copies share the lists.
class UsageTimeline
{
public:
    UsageTimeline() = default;
    // Empty slices are left out.
    explicit UsageTimeline(QList<UsageSlice> slices);

    const QList<UsageSlice> &slices() const { return m_slices; }
    qsizetype size() const { return m_slices.size(); }
    bool isEmpty() const { return m_slices.isEmpty(); }

private:
    friend class UsageSlices;
    QList<UsageSlice> m_slices;
    QList<qint64> m_studyMsBefore;  // size() + 1 entries
    QList<qsizetype> m_studyBefore; // size() + 1 entries
};

// The slices of a span of the timeline, newest first and cut to the span,
// read where they are: the first `count` slices of a shared timeline and the
// running stretch kept apart after them. Sizes, indexing and the study
// totals cost the same however long the timeline is.
class UsageSlices
{
public:
    UsageSlices() = default;
    // The running stretch follows the timeline's slices; when it ends before
    // `fromMs`, the timeline is not looked at either.
    UsageSlices(UsageTimeline timeline, qsizetype count, std::optional<UsageSlice> running, qint64 fromMs, qint64 toMs);
    // A list given newest first, in time order with no overlaps, uncut.
    static UsageSlices fromNewestFirst(const QList<UsageSlice> &slices);

    qsizetype size() const { return m_hi - m_lo + (m_running ? 1 : 0); }
    bool isEmpty() const { return size() == 0; }
    // 0 is the newest.
    UsageSlice operator[](qsizetype i) const;
    UsageSlice first() const { return (*this)[0]; }
    bool isStudy(qsizetype i) const;

    // The slices that reach into [fromMs, toMs), cut to it.
    UsageSlices within(qint64 fromMs, qint64 toMs) const;
    // The summed length of the study slices, and their number.
    qint64 studyMs() const;
    qsizetype studyCount() const;

    QList<UsageSlice> toList() const;
    bool operator==(const UsageSlices &other) const;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = UsageSlice;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = UsageSlice;

        const_iterator() = default;
        const_iterator(const UsageSlices *view, qsizetype i)
            : m_view(view)
            , m_i(i)
        {
        }
        UsageSlice operator*() const { return (*m_view)[m_i]; }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }

    private:
        const UsageSlices *m_view = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    UsageSlice cut(const UsageSlice &slice) const;

    UsageTimeline m_timeline;
    qsizetype m_lo = 0; // the timeline's slices [m_lo, m_hi) are in the span
    qsizetype m_hi = 0;
    std::optional<UsageSlice> m_running; // cut; none when nothing of it is left
    bool m_runningStudy = false;
    qint64 m_fromMs = std::numeric_limits<qint64>::min();
    qint64 m_toMs = std::numeric_limits<qint64>::max();
};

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
    UsageSlices slices;                 // the 30-day window, newest first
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

// `slices` in time order without overlaps (as mergeUsage makes them); a last
// slice laid over the ones before it is taken as the running stretch.
UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt);
// The same over the first `count` of `slices` followed by `newest` (the
// running stretch, made up apart so that a long timeline is not copied).
UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, qsizetype count, const std::optional<UsageSlice> &newest,
                             const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt);
// The same over a shared timeline: the snapshot reads the timeline where it
// is, and the cost does not grow with its length.
UsageSnapshot summarizeUsage(const UsageTimeline &timeline, qsizetype count, const std::optional<UsageSlice> &newest,
                             const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt);

} // namespace bm
