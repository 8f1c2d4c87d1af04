#pragma once

// The figures of the statistics page: duration and date texts, the week and
// trend series, the rankings of today's modules and of the courses, the
// 24-hour bins and the detail list. Pure functions of the usage snapshot, the
// overview and the time given, so that tests call them directly.

#include "models/statistics_model.h"
#include "screens/statistics/course_shares.h"
#include "services/usage_segment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace bm::usagefig {

// ---- texts -----------------------------------------------------------------
QString duration(qint64 ms);          // "1 分 5 秒"
QString displayDuration(qint64 ms);   // "1 小时 30 分"
QString axisDuration(qint64 ms);      // "30秒", "5分", "2时"
QString time(const QDateTime &t);     // "09:05:07"
QString longDate(const QDateTime &t); // "3月9日"
QString date(const QDateTime &t);     // "3/9"
QString weekday(const QDateTime &t);  // "一" .. "日"
// The local midnight of t's calendar day moved by n days.
QDateTime day(const QDateTime &t, int n);
// "今天", "昨天" or the long date, against `now`.
QString timelineDay(const QDateTime &t, const QDateTime &now);
// Half away from zero.
qint64 rounded(double x);
// The trend's comparison of a period's total with the one before.
QString comparison(qint64 current, qint64 previous);
// The hero's sentence; `overview` is none without an overview value.
QString todayMessage(qint64 todayStudyMs, const std::optional<StatisticsModel> &overview);

// ---- series ----------------------------------------------------------------
struct DaySeries {
    QList<QDateTime> dates; // local midnights, oldest first, the last today
    QList<qint64> values;   // study ms of each day
    qint64 total = 0;
    int learnedDays = 0; // days with a value above 0
};
DaySeries seriesOf(const QList<QDateTime> &dates, const QMap<QDateTime, qint64> &studyByDay);
// Monday to today.
QList<QDateTime> weekDays(const QDateTime &now);
// The n days that end today, oldest first (offset 0), or the n days before
// them (offset 1).
QList<QDateTime> lastDays(const QDateTime &now, int n, int periodsBack = 0);

struct TrendFigures {
    DaySeries series;
    qint64 previousTotal = 0;
    // The previous period lies within the 30 days of the ledger; otherwise
    // it is unknown and no comparison is shown.
    bool previousKnown = true;
    qint64 peak = 0;
    QDateTime peakDay; // the first day holding the peak
};
TrendFigures trendOf(const QDateTime &now, int days, const QMap<QDateTime, qint64> &studyByDay);

// ---- rankings --------------------------------------------------------------
struct ModuleDistribution {
    QList<RankedItem> rows;
    qint64 total = 0;
    qint64 study = 0;
    qint64 studySharePercent = 0;
};
// Today's modules, largest first; equal times keep `order`.
ModuleDistribution modulesOf(const QMap<QString, qint64> &byLabel, const QStringList &order);
bool isStudyLabel(const QString &label);

// ---- the last 24 hours -----------------------------------------------------
inline constexpr int kBins = 48;
inline constexpr qint64 kBinMs = 30 * 60 * 1000;
struct Bins {
    std::array<double, kBins> use{};   // minutes of all use per half hour
    std::array<double, kBins> study{}; // minutes of study per half hour
};
// Only the slices that reach into the last 24 hours are read.
Bins binsOf(const UsageSlices &slices, qint64 nowMs);
Bins binsOf(const QList<UsageSlice> &newestFirst, qint64 nowMs);
// The clipped durations of the last 24 hours: all use and study only.
std::pair<qint64, qint64> last24h(const UsageSlices &slices, qint64 nowMs);
std::pair<qint64, qint64> last24h(const QList<UsageSlice> &newestFirst, qint64 nowMs);
// The rounded top of the timeline's axis.
double niceMax(double x);
QString timelineAxisTop(double m); // "1.0 分", "50 分"
// The five hour texts under the timeline, oldest first.
QStringList timelineHours(qint64 startMs);
QString timelineSpoken(double peak);

// ---- the bar chart ---------------------------------------------------------
double barHeight(qint64 value, qint64 max, double height);
double elasticOut(double u);
double scaleFor(int index, int count, double t);
QString signatureOf(const QList<QDateTime> &dates, const QList<qint64> &values);
QList<int> labelIndices(int count);
QString barChartSpoken(const QList<QDateTime> &dates, const QList<qint64> &values);

// ---- the detail list -------------------------------------------------------
struct DetailRow {
    QString label;
    bool study = false;
    QString durationText;
    QString rangeText;
    qint64 startMs = 0;
    bool operator==(const DetailRow &) const = default;
};
struct DetailGroup {
    QString day;
    QList<DetailRow> rows;
    bool operator==(const DetailGroup &) const = default;
};
struct DetailList {
    int passing = 0; // slices that pass the filter
    QList<DetailGroup> groups;
};
DetailRow detailRowOf(const UsageSlice &slice);
// Only the rows shown are made; `passing` counts them all.
DetailList detailsOf(const UsageSlices &slices, bool studyOnly, bool showAll, const QDateTime &now);
DetailList detailsOf(const QList<UsageSlice> &newestFirst, bool studyOnly, bool showAll, const QDateTime &now);

} // namespace bm::usagefig
