/*
 * Turns usage times into the texts, series and measures of a statistics display, keeping no state
 * between calls beyond constant lookup tables. Days are identified by their local midnight: day()
 * makes these keys, weekDays and lastDays list them, and seriesOf looks them up in the study map,
 * so that map must use the same keys. Functions on the last 24 hours narrow the slices with
 * within() before adding up. Overloads for a plain list convert it and pass it on to the
 * UsageSlices form.
 */
#include "screens/statistics/usage_figures.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace bm::usagefig {

namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kHourMs = 3600000;
constexpr qint64 kDayMs = 24 * kHourMs;

QDateTime midnightOf(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}
} // namespace

// Integer division cuts off what is smaller than the last unit shown: 3,725,000 ms is 3725 s and
// reads 1 小时 2 分, without its 5 seconds.
QString duration(qint64 ms)
{
    const qint64 s = ms / 1000;
    // Time under a second gets its own text, as it would otherwise read 0 秒 like no time at all.
    if (ms > 0 && s == 0)
        return u"不足 1 秒"_s;
    if (s < 60)
        return u"%1 秒"_s.arg(s);
    if (s < 3600)
        return u"%1 分 %2 秒"_s.arg(ms / kMinuteMs).arg(s % 60);
    return u"%1 小时 %2 分"_s.arg(ms / kHourMs).arg((ms / kMinuteMs) % 60);
}

QString displayDuration(qint64 ms)
{
    if (ms < kMinuteMs)
        return duration(ms);
    const qint64 m = ms / kMinuteMs;
    if (m < 60)
        return u"%1 分钟"_s.arg(m);
    if (m % 60 == 0)
        return u"%1 小时"_s.arg(ms / kHourMs);
    return u"%1 小时 %2 分"_s.arg(ms / kHourMs).arg(m % 60);
}

// Keeps just the largest whole unit, so 90 minutes reads 1时.
QString axisDuration(qint64 ms)
{
    if (ms < kMinuteMs)
        return u"%1秒"_s.arg(ms / 1000);
    if (ms / kMinuteMs >= 60)
        return u"%1时"_s.arg(ms / kHourMs);
    return u"%1分"_s.arg(ms / kMinuteMs);
}

QString time(const QDateTime &t)
{
    return t.toLocalTime().toString(u"HH:mm:ss"_s);
}

QString longDate(const QDateTime &t)
{
    const QDate d = t.toLocalTime().date();
    return u"%1月%2日"_s.arg(d.month()).arg(d.day());
}

QString date(const QDateTime &t)
{
    const QDate d = t.toLocalTime().date();
    return u"%1/%2"_s.arg(d.month()).arg(d.day());
}

QString weekday(const QDateTime &t)
{
    static const QString names[] = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    const int w = t.toLocalTime().date().dayOfWeek();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday and is 0 for an invalid date, which gives
    // an empty text.
    return w >= 1 && w <= 7 ? names[w - 1] : QString();
}

// Moves the calendar date instead of adding 24-hour steps, so the result stays at midnight across
// a daylight saving change.
QDateTime day(const QDateTime &t, int n)
{
    return midnightOf(t.toLocalTime().date().addDays(n));
}

// Compares calendar dates, not elapsed time: 23:59 is already yesterday two minutes later.
QString timelineDay(const QDateTime &t, const QDateTime &now)
{
    const QDate d = t.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (d == today)
        return u"今天"_s;
    if (d == today.addDays(-1))
        return u"昨天"_s;
    return longDate(t);
}

qint64 rounded(double x)
{
    return std::llround(x);
}

QString comparison(qint64 current, qint64 previous)
{
    if (previous == 0)
        return current > 0 ? u"上一周期无学习记录"_s : u"与上一周期持平"_s;
    // Rounding comes before the choice of text, so 1004 against 1000 is 0.4 %, rounds to 0 and
    // counts as level, while 1500 gives +50%. A negative number brings its own sign.
    const qint64 p = rounded(double(current - previous) / double(previous) * 100.0);
    if (p == 0)
        return u"与上一周期持平"_s;
    return u"较上一周期 "_s + (p > 0 ? u"+"_s : QString()) + QString::number(p) + u'%';
}

QString todayMessage(qint64 todayStudyMs, const std::optional<StatisticsModel> &overview)
{
    // Tasks take precedence over study time. A completed count above the total matches neither
    // inner case and goes on to the texts below.
    if (overview && overview->todayTotalTasks > 0) {
        if (overview->todayCompletedTasks < overview->todayTotalTasks)
            return u"今天还有 %1 个任务待完成，完成一个小目标也是进步。"_s.arg(overview->todayTotalTasks
                                                                               - overview->todayCompletedTasks);
        if (overview->todayCompletedTasks == overview->todayTotalTasks)
            return u"今日任务已全部完成，今天的节奏保持得很好。"_s;
    }
    if (todayStudyMs > 0)
        return u"今天已有学习记录，按自己的节奏继续就好。"_s;
    return u"今天还没开始学习，先从一个小任务开始吧。"_s;
}

DaySeries seriesOf(const QList<QDateTime> &dates, const QMap<QDateTime, qint64> &studyByDay)
{
    DaySeries s;
    s.dates = dates;
    s.values.reserve(dates.size());
    for (const QDateTime &d : dates) {
        // A day missing from the map counts as 0, which keeps values in step with dates.
        const qint64 v = studyByDay.value(d, 0);
        s.values.append(v);
        s.total += v;
        s.learnedDays += v > 0;
    }
    return s;
}

QList<QDateTime> weekDays(const QDateTime &now)
{
    const int w = now.toLocalTime().date().dayOfWeek();
    QList<QDateTime> out;
    for (int i = 0; i < w; ++i)
        out.append(day(now, 1 - w + i));
    return out;
}

QList<QDateTime> lastDays(const QDateTime &now, int n, int periodsBack)
{
    QList<QDateTime> out;
    out.reserve(n);
    // For n = 7 the offsets are -6 to 0, or -13 to -7 with periodsBack 1, so the periods adjoin
    // without overlap.
    for (int i = 0; i < n; ++i)
        out.append(day(now, i - n + 1 - periodsBack * n));
    return out;
}

TrendFigures trendOf(const QDateTime &now, int days, const QMap<QDateTime, qint64> &studyByDay)
{
    TrendFigures f;
    f.series = seriesOf(lastDays(now, days), studyByDay);
    // Added up even when the ledger does not reach that far, so read it only with previousKnown:
    // 15 days qualify, 30 do not.
    f.previousTotal = seriesOf(lastDays(now, days, 1), studyByDay).total;
    // The ledger holds the 30 days that end today.
    f.previousKnown = 2 * days <= 30;
    for (qsizetype i = 0; i < f.series.values.size(); ++i) {
        // The first day is taken unconditionally so that peakDay is set even if no day has study;
        // the strict comparison keeps the earliest of equal peaks.
        if (i == 0 || f.series.values[i] > f.peak) {
            f.peak = f.series.values[i];
            f.peakDay = f.series.dates[i];
        }
    }
    return f;
}

bool isStudyLabel(const QString &label)
{
    static const QStringList labels = {u"课程"_s,     u"学习任务"_s, u"学习计划"_s, u"题库刷题"_s,   u"学习笔记"_s,
                                       u"错题复习"_s, u"vu"_s,       u"专注"_s,     u"目标课程库"_s, u"学习活动"_s};
    return labels.contains(label);
}

ModuleDistribution modulesOf(const QMap<QString, qint64> &byLabel, const QStringList &order)
{
    ModuleDistribution d;
    QStringList labels = order;
    // Labels the order does not know go after it, by name.
    for (auto it = byLabel.cbegin(); it != byLabel.cend(); ++it)
        if (!labels.contains(it.key()))
            labels.append(it.key());
    for (const QString &label : std::as_const(labels)) {
        const qint64 v = byLabel.value(label, 0);
        // Rows therefore hold positive times only, so the total is above 0 whenever a share is
        // divided by it.
        if (v <= 0)
            continue;
        d.rows.append({label, v, 0});
        d.total += v;
        if (isStudyLabel(label))
            d.study += v;
    }
    std::stable_sort(d.rows.begin(), d.rows.end(),
                     [](const RankedItem &a, const RankedItem &b) { return a.ms > b.ms; });
    for (RankedItem &r : d.rows)
        r.share = double(r.ms) / double(d.total);
    d.studySharePercent = d.total > 0 ? rounded(double(d.study) * 100.0 / double(d.total)) : 0;
    return d;
}

Bins binsOf(const UsageSlices &slices, qint64 nowMs)
{
    Bins b;
    const qint64 start = nowMs - kDayMs;
    const UsageSlices recent = slices.within(start, nowMs);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const UsageSlice slice = recent[i];
        const qint64 s = slice.startMs;
        const qint64 e = slice.endMs;
        // A slice from minute 50 to minute 70 has first 1 and last 3, where last is exclusive, so
        // bins 1 and 2 get 10 minutes each. The clamps keep both ends within the array.
        const qint64 first = std::clamp<qint64>((s - start) / kBinMs, 0, kBins - 1);
        const qint64 last = std::clamp<qint64>((e - start + kBinMs - 1) / kBinMs, 1, kBins);
        const bool study = recent.isStudy(i);
        for (qint64 j = first; j < last; ++j) {
            const qint64 binStart = start + j * kBinMs;
            const qint64 overlap =
                std::clamp<qint64>(std::min(e, binStart + kBinMs) - std::max(s, binStart), 0, kBinMs);
            // Study time goes into both arrays, so use includes study.
            b.use[size_t(j)] += double(overlap);
            if (study)
                b.study[size_t(j)] += double(overlap);
        }
    }
    for (int j = 0; j < kBins; ++j) {
        b.use[size_t(j)] /= double(kMinuteMs);
        b.study[size_t(j)] /= double(kMinuteMs);
    }
    return b;
}

Bins binsOf(const QList<UsageSlice> &newestFirst, qint64 nowMs)
{
    return binsOf(UsageSlices::fromNewestFirst(newestFirst), nowMs);
}

std::pair<qint64, qint64> last24h(const UsageSlices &slices, qint64 nowMs)
{
    const UsageSlices recent = slices.within(nowMs - kDayMs, nowMs);
    qint64 all = 0;
    for (const UsageSlice &slice : recent)
        all += slice.endMs - slice.startMs;
    return {all, recent.studyMs()};
}

std::pair<qint64, qint64> last24h(const QList<UsageSlice> &newestFirst, qint64 nowMs)
{
    return last24h(UsageSlices::fromNewestFirst(newestFirst), nowMs);
}

double niceMax(double x)
{
    // Written as a negation so that NaN also ends here, and log10 gets no zero or negative value.
    if (!(x > 1))
        return 1;
    // p is the power of ten at or below x and r is x in units of p: 37 gives 10 and 3.7, so the
    // top is 50.
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double r = x / p;
    if (r <= 1)
        return p;
    if (r <= 2)
        return 2 * p;
    if (r <= 5)
        return 5 * p;
    return 10 * p;
}

QString timelineAxisTop(double m)
{
    return (m < 10 ? QString::number(m, 'f', 1) : QString::number(m, 'f', 0)) + u" 分"_s;
}

QStringList timelineHours(qint64 startMs)
{
    QStringList out;
    for (int k = 0; k <= 4; ++k) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(startMs + k * 6 * kHourMs);
        out.append(u"%1:00"_s.arg(at.time().hour(), 2, 10, QLatin1Char('0')));
    }
    return out;
}

QString timelineSpoken(double peak)
{
    return u"最近 24 小时使用折线图，峰值 "_s + QString::number(peak, 'f', 1) + u" 分钟"_s;
}

double barHeight(qint64 value, qint64 max, double height)
{
    if (value <= 0)
        return 0;
    // The largest value fills 90 % of the height, 104.4 of 116 pixels, and a day with little study
    // keeps a visible 2. The lower bound on max avoids a division by zero.
    return std::max(2.0, height * 0.9 * double(value) / double(std::max<qint64>(max, 1)));
}

// Starts at 0, overshoots (1.25 at u = 0.2) and settles to about 1.001 at u = 1.
double elasticOut(double u)
{
    return std::pow(2.0, -10.0 * u) * std::sin((u - 0.1) * 2.0 * M_PI / 0.4) + 1.0;
}

double scaleFor(int index, int count, double t)
{
    // Later bars start later, the last one after 0.32 of the run, and the division below stretches
    // the remaining time so that all finish at t = 1. Index 3 of 7 bars has d = 0.16 and at t =
    // 0.58 reaches u = 0.5.
    const double d = count > 1 ? double(index) / double(count - 1) * 0.32 : 0.0;
    const double u = std::clamp((t - d) / (1.0 - d), 0.0, 1.0);
    return elasticOut(u);
}

// Only whether a day has study goes in, not how much, so growing time on a day already counted
// leaves the signature alone. Values 0 and 5 give the flags 01.
QString signatureOf(const QList<QDateTime> &dates, const QList<qint64> &values)
{
    QStringList isoDates;
    for (const QDateTime &d : dates)
        isoDates.append(d.toLocalTime().date().toString(Qt::ISODate));
    QString flags;
    for (const qint64 v : values)
        flags.append(v > 0 ? u'1' : u'0');
    return QString::number(dates.size()) + u'|' + isoDates.join(u',') + u'|' + flags;
}

QList<int> labelIndices(int count)
{
    QList<int> out;
    if (count <= 3) {
        for (int i = 0; i < count; ++i)
            out.append(i);
        return out;
    }
    // For 30 days this picks 0, 10, 20 and 29. With 4 days the last two picks are both 3, hence
    // the duplicate check.
    for (const int i : {0, int(rounded(count / 3.0)), int(rounded(2.0 * count / 3.0)), count - 1})
        if (!out.contains(i))
            out.append(i);
    return out;
}

QString barChartSpoken(const QList<QDateTime> &dates, const QList<qint64> &values)
{
    QString text = u"学习趋势柱形图，共 %1 天"_s.arg(values.size());
    QStringList items;
    for (qsizetype i = 0; i < values.size() && i < dates.size(); ++i)
        if (values[i] > 0)
            items.append(date(dates[i]) + u' ' + duration(values[i]));
    if (!items.isEmpty())
        text += u"，"_s + items.join(u"，"_s);
    return text;
}

DetailRow detailRowOf(const UsageSlice &slice)
{
    const QDateTime start = slice.start();
    const QDateTime end = slice.end();
    QString range = time(start) + u" – "_s;
    if (end.toLocalTime().date() != start.toLocalTime().date())
        range += longDate(end) + u' ';
    range += time(end);
    return {slice.label(), slice.isStudy(), duration(slice.endMs - slice.startMs), range, slice.startMs};
}

DetailList detailsOf(const UsageSlices &slices, bool studyOnly, bool showAll, const QDateTime &now)
{
    DetailList out;
    // Counted before the limit of 12 applies, so a caller can tell when rows are held back.
    out.passing = int(studyOnly ? slices.studyCount() : slices.size());
    const int shown = showAll ? out.passing : std::min(out.passing, 12);
    // Maps a day text to its index in out.groups, which stays valid when the list grows.
    QHash<QString, qsizetype> groupOf;
    int made = 0;
    for (qsizetype i = 0; i < slices.size() && made < shown; ++i) {
        if (studyOnly && !slices.isStudy(i))
            continue;
        ++made;
        const UsageSlice slice = slices[i];
        const QString day = timelineDay(slice.start(), now);
        auto it = groupOf.constFind(day);
        if (it == groupOf.constEnd()) {
            it = groupOf.insert(day, out.groups.size());
            out.groups.append({day, {}});
        }
        out.groups[*it].rows.append(detailRowOf(slice));
    }
    return out;
}

DetailList detailsOf(const QList<UsageSlice> &newestFirst, bool studyOnly, bool showAll, const QDateTime &now)
{
    return detailsOf(UsageSlices::fromNewestFirst(newestFirst), studyOnly, showAll, now);
}

} // namespace bm::usagefig
