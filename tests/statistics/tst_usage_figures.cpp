// The statistics page's figures as pure functions: duration and date texts,
// the comparison, the week and trend, the rankings, the 24-hour bins, the
// bar chart's rules and the detail list.

#include "screens/statistics/usage_figures.h"

#include <QRandomGenerator>
#include <QTest>

#include <ctime>
#include <limits>
#include <tuple>
#include <vector>

using namespace bm;
using namespace bm::usagefig;

namespace {

// Times are in milliseconds, and both constants are qint64 so that products such as 90 * kMin keep
// the type of the qint64 columns below. Qt Test checks the type of each value streamed into a row,
// which is why bare zeros are written qint64(0) or 0LL.
constexpr qint64 kMin = 60000;
constexpr qint64 kHour = 3600000;

// Local time in the fixed year 2026. The weekday cases depend on that year: 9 March 2026 is a
// Monday.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

UsageSlice slice(const char *module, const QDateTime &start, const QDateTime &end)
{
    return {QString::fromLatin1(module), start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch()};
}

// An empty id stands for minutes that belong to no course.
CourseMinutes item(std::optional<qint64> id, double minutes)
{
    return {id, minutes};
}

// Writes rows as "name minutes percent" so that one string comparison checks names, values and
// order together. Minutes are cut by integer division while the share is rounded, so 30 seconds
// out of a minute reads "0 50".
QString describe(const QList<RankedItem> &rows)
{
    QStringList parts;
    for (const RankedItem &r : rows)
        parts << QStringLiteral("%1 %2 %3").arg(r.name).arg(r.ms / kMin).arg(qRound(r.share * 100));
    return parts.join(QStringLiteral(", "));
}

// ---- a plain reading of a newest-first list --------------------------------
// Every figure summed slice by slice and span by span, with no search and no
// running totals: what the page shows, however it is computed.

qint64 overlap(const UsageSlice &s, qint64 from, qint64 to)
{
    // Spans are half-open: a slice that ends exactly where the span begins gives 0. Without the
    // max, a slice lying outside the span would give a negative length and lower the sums.
    return std::max<qint64>(0, std::min(s.endMs, to) - std::max(s.startMs, from));
}

// Midnight is asked of the calendar, not reached by adding 24 hours, so day borders stay right
// when a day has 23 or 25 hours.
QDateTime midnight(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// The expected side of the long-history test. plainReading fills it in one pass over the slices
// plus one pass for each bin, and each member is compared with what summarizeUsage, binsOf or
// last24h returns.
struct Plain {
    QList<UsageSlice> slices; // cut to the window, newest first
    qint64 todayStudyMs = 0;
    QMap<QString, qint64> todayByLabel;
    QStringList todayLabelOrder;
    QMap<QDateTime, qint64> studyByDay;
    Bins bins;
    qint64 dayAll = 0;
    qint64 dayStudy = 0;
};

// Expects the list newest first, since both the slice order and the order of labels follow from
// it. The window is 30 calendar days including today, hence 29 days back: for 10 April it starts
// on 12 March at 00:00.
Plain plainReading(const QList<UsageSlice> &newestFirst, const QDateTime &now)
{
    Plain p;
    const QDate today = now.toLocalTime().date();
    const qint64 windowMs = midnight(today.addDays(-29)).toMSecsSinceEpoch();
    const qint64 todayMs = midnight(today).toMSecsSinceEpoch();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Holds each day's key, its start and the next midnight. Taking the end from the calendar lets
    // a 23-hour day end where the next one begins, so no time is counted under two days.
    std::vector<std::tuple<QDateTime, qint64, qint64>> days;
    for (QDate d = today.addDays(-29); d <= today; d = d.addDays(1))
        days.emplace_back(midnight(d), midnight(d).toMSecsSinceEpoch(), midnight(d.addDays(1)).toMSecsSinceEpoch());
    for (const UsageSlice &s : newestFirst) {
        // Cut to the window and to now before anything is summed, so the later steps never see
        // time outside them. A slice that ended before the window comes out with its start past
        // its end and is dropped by the next check.
        const UsageSlice cut{s.module, std::max(s.startMs, windowMs), std::min(s.endMs, nowMs)};
        if (cut.startMs < cut.endMs)
            p.slices.append(cut);
    }
    for (const UsageSlice &s : std::as_const(p.slices)) {
        const qint64 inToday = overlap(s, todayMs, nowMs);
        if (inToday > 0) {
            p.todayByLabel[s.label()] += inToday;
            // The list records a label the first time it is seen, so the most recently used module
            // of today comes first. The map cannot tell this, as it sorts by key.
            if (!p.todayLabelOrder.contains(s.label()))
                p.todayLabelOrder.append(s.label());
            if (s.isStudy())
                p.todayStudyMs += inToday;
        }
        if (s.isStudy()) {
            // A slice that crosses midnight gives each day its own part: 23:50 to 00:20 adds 10
            // minutes to the first day and 20 to the second. A day with no study gets no entry at
            // all, not a zero.
            for (const auto &[day, from, to] : days) {
                const qint64 part = overlap(s, from, to);
                if (part > 0)
                    p.studyByDay[day] += part;
            }
        }
        // The last 24 hours are elapsed time, not a calendar day, so they reach into yesterday and
        // do not depend on a clock change.
        const qint64 inDay = overlap(s, nowMs - 24 * kHour, nowMs);
        p.dayAll += inDay;
        p.dayStudy += s.isStudy() ? inDay : 0;
    }
    // Bin j covers kBinMs from 24 hours ago plus j times kBinMs, with the oldest bin at index 0.
    // Each bin walks all the slices again, which is slow but leaves no running position to get
    // wrong.
    for (size_t j = 0; j < size_t(kBins); ++j) {
        const qint64 from = nowMs - 24 * kHour + qint64(j) * kBinMs;
        qint64 use = 0;
        qint64 study = 0;
        for (const UsageSlice &s : std::as_const(p.slices)) {
            const qint64 part = overlap(s, from, from + kBinMs);
            use += part;
            study += part > 0 && s.isStudy() ? part : 0;
        }
        // The sum stays in whole milliseconds until this one division, so it does not depend on
        // the order of the slices. That is what lets the test compare the doubles for exact
        // equality.
        p.bins.use[j] = double(use) / double(kMin);
        p.bins.study[j] = double(study) / double(kMin);
    }
    return p;
}

// The expected detail list: filter first, then limit, then group. With showAll off, only the first
// twelve passing slices become rows, but the walk goes on so that passing holds the full count.
DetailList plainDetails(const QList<UsageSlice> &newestFirst, bool studyOnly, bool showAll, const QDateTime &now)
{
    DetailList out;
    for (const UsageSlice &s : newestFirst) {
        if (studyOnly && !s.isStudy())
            continue;
        // Counted before the limit is applied. With 13 matching slices and showAll off, passing is
        // 13 and 12 rows are made.
        ++out.passing;
        if (!showAll && out.passing > 12)
            continue;
        // The day comes from the start of the slice, so one that runs over midnight appears once,
        // under the earlier day. Groups are matched by this text and keep the order in which they
        // first appear.
        const QString day = timelineDay(s.start(), now);
        if (out.groups.isEmpty()
            || !std::any_of(out.groups.cbegin(), out.groups.cend(), [&](const DetailGroup &g) { return g.day == day; }))
            out.groups.append({day, {}});
        for (DetailGroup &g : out.groups)
            if (g.day == day)
                g.rows.append(detailRowOf(s));
    }
    return out;
}

// The process's time zone for one test.
class ZoneScope
{
public:
    // The old value is read in the initialisers, before the body overwrites it. Create the scope
    // before computing any local time, since a QDateTime turned into milliseconds earlier would
    // have used the former zone.
    explicit ZoneScope(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not affect
        // conversions that follow.
        tzset();
    }
    ~ZoneScope()
    {
        // An unset variable and an empty one both read back as an empty byte array, so m_had
        // decides which state to restore. The destructor also runs when a failed QCOMPARE returns
        // from the test early, so the zone does not leak into the next row.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestUsageFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows sit one millisecond below and exactly on each change of unit. Values are cut, not
    // rounded: 59,999 ms reads 59 seconds. From one hour up the plain form drops the seconds, the
    // display form leaves out zero minutes, and the axis form keeps the largest unit only.
    void durations_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << "duration" << qint64(0) << "0 秒";
        QTest::newRow("999 ms") << "duration" << qint64(999) << "不足 1 秒";
        QTest::newRow("minute less 1 ms") << "duration" << kMin - 1 << "59 秒";
        QTest::newRow("minute") << "duration" << kMin << "1 分 0 秒";
        QTest::newRow("hour less 1 ms") << "duration" << kHour - 1 << "59 分 59 秒";
        QTest::newRow("hour") << "duration" << kHour << "1 小时 0 分";
        QTest::newRow("display minute less 1 ms") << "display" << kMin - 1 << "59 秒";
        QTest::newRow("display minute") << "display" << kMin << "1 分钟";
        QTest::newRow("display two hours") << "display" << 2 * kHour << "2 小时";
        QTest::newRow("display 90 minutes") << "display" << 90 * kMin << "1 小时 30 分";
        QTest::newRow("axis 30 s") << "axis" << 30000LL << "30秒";
        QTest::newRow("axis hour less 1 ms") << "axis" << kHour - 1 << "59分";
        QTest::newRow("axis hour") << "axis" << kHour << "1时";
    }
    void durations()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        // Kinds other than the first two fall through to axisDuration, so a misspelt kind in a row
        // would test the axis text.
        const QString got = kind == QLatin1String("duration") ? duration(ms)
            : kind == QLatin1String("display")                ? displayDuration(ms)
                                                              : axisDuration(ms);
        QCOMPARE(got, text);
    }

    void dates()
    {
        // at() takes no seconds, so they are added here to show the zero-padding of 07:05:07.
        const QDateTime t = at(3, 9, 7, 5).addSecs(7); // a Monday
        QCOMPARE(time(t), QStringLiteral("07:05:07"));
        QCOMPARE(longDate(t), QStringLiteral("3月9日"));
        QCOMPARE(date(t), QStringLiteral("3/9"));
        QCOMPARE(weekday(t), QStringLiteral("一"));
        QCOMPARE(weekday(at(3, 15, 12)), QStringLiteral("日"));
        // The shift drops the time of day and crosses a month border: 1 March 15:00 less one day
        // is 28 February 00:00, as 2026 is no leap year. The next line does the same over a year
        // border.
        QCOMPARE(day(at(3, 1, 15), -1), at(2, 28, 0));
        QCOMPARE(day(QDateTime(QDate(2026, 12, 31), QTime(9, 0)), 1), QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
        // Five past midnight shows that the words go by calendar date, not by elapsed time: 23:59
        // is only six minutes earlier and still counts as yesterday.
        const QDateTime now = at(3, 10, 0, 5);
        QCOMPARE(timelineDay(at(3, 10, 0, 1), now), QStringLiteral("今天"));
        QCOMPARE(timelineDay(at(3, 9, 23, 59), now), QStringLiteral("昨天"));
        QCOMPARE(timelineDay(at(3, 8, 12), now), QStringLiteral("3月8日"));
    }

    // The percentage is rounded before the wording is chosen: 1001 against 1000 is 0.1 %, rounds
    // to 0 and reads as unchanged, while 201 against 200 is 0.5 % and reads +1 %. A previous value
    // of zero cannot be divided by and has its own text, unless the current value is zero too,
    // which reads as unchanged.
    void comparisons_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 10 * kMin << 20 * kMin << "较上一周期 -50%";
        QTest::newRow("double") << 20 * kMin << 10 * kMin << "较上一周期 +100%";
        QTest::newRow("0.1 % more") << 1001 * kMin << 1000 * kMin << "与上一周期持平";
        QTest::newRow("nothing before") << 5 * kMin << 0LL << "上一周期无学习记录";
        QTest::newRow("nothing at all") << 0LL << 0LL << "与上一周期持平";
        QTest::newRow("only before") << 0LL << 5 * kMin << "较上一周期 -100%";
        QTest::newRow("half a percent rounds away") << 201 * kMin << 200 * kMin << "较上一周期 +1%";
    }
    void comparisons()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, previous);
        QFETCH(QString, text);
        QCOMPARE(comparison(current, previous), text);
    }

    void todaysSentence()
    {
        // Cases build on each other by changing one model. With tasks present the sentence speaks
        // of them even though the study time is 0: 3 less 2 leaves 1 to do.
        StatisticsModel m;
        m.todayTotalTasks = 3;
        m.todayCompletedTasks = 2;
        QCOMPARE(todayMessage(0, m), QStringLiteral("今天还有 1 个任务待完成，完成一个小目标也是进步。"));
        m.todayCompletedTasks = 3;
        QCOMPARE(todayMessage(0, m), QStringLiteral("今日任务已全部完成，今天的节奏保持得很好。"));
        // The completed count is still 3 here, so a total of zero must be enough to leave the task
        // sentences and go by study time.
        m.todayTotalTasks = 0;
        QCOMPARE(todayMessage(5, m), QStringLiteral("今天已有学习记录，按自己的节奏继续就好。"));
        // No model at all is a valid input; with no study time either, it gives the invitation to
        // begin.
        QCOMPARE(todayMessage(0, std::nullopt), QStringLiteral("今天还没开始学习，先从一个小任务开始吧。"));
    }

    // The week stops at today and does not list days to come, so its length runs from 1 on Monday
    // to 7 on Sunday. All three rows lie in the week of 9 March and share their first day.
    void weekFromMonday_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("days");
        QTest::newRow("Monday") << at(3, 9, 10) << 1;
        QTest::newRow("Wednesday") << at(3, 11, 10) << 3;
        QTest::newRow("Sunday") << at(3, 15, 23, 59) << 7;
    }
    void weekFromMonday()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, days);
        const QList<QDateTime> week = weekDays(now);
        QCOMPARE(week.size(), days);
        QCOMPARE(week.first(), at(3, 9, 0));
        QCOMPARE(week.last(), day(now, 0));
    }

    void trend()
    {
        // Seven days ending on 20 March are 14 to 20 March, which hold 10 + 30 + 30 = 70 minutes
        // on three days. The seven before are 7 to 13 March and hold the 20 minutes of the 12th.
        const QDateTime now = at(3, 20, 18);
        QMap<QDateTime, qint64> byDay;
        byDay.insert(at(3, 20, 0), 10 * kMin);
        byDay.insert(at(3, 16, 0), 30 * kMin);
        byDay.insert(at(3, 15, 0), 30 * kMin);
        byDay.insert(at(3, 12, 0), 20 * kMin); // the week before
        const TrendFigures week = trendOf(now, 7, byDay);
        QCOMPARE(week.series.dates.first(), at(3, 14, 0));
        QCOMPARE(week.series.total, 70 * kMin);
        QCOMPARE(week.series.learnedDays, 3);
        QCOMPARE(week.previousTotal, 20 * kMin);
        QVERIFY(week.previousKnown);
        QCOMPARE(week.peak, 30 * kMin);
        QCOMPARE(week.peakDay, at(3, 15, 0)); // the first day holding it
        // 30 days: the period before lies outside the ledger's 30 days.
        const TrendFigures month = trendOf(now, 30, byDay);
        // The 30 days reach back to 19 February, so the 20 minutes of 12 March now belong to the
        // period itself and the total is 90.
        QCOMPARE(month.series.dates.size(), 30);
        QCOMPARE(month.series.total, 90 * kMin);
        QVERIFY(!month.previousKnown);
        // Nothing at all: the peak is 0 on the first day.
        const TrendFigures none = trendOf(now, 7, {});
        QCOMPARE(none.peak, 0);
        QCOMPARE(none.peakDay, at(3, 14, 0));
    }

    void modules()
    {
        // The shares are of 9 minutes: 4, 3 and 2 give 44, 33 and 22 percent. Study is 4 + 3 = 7
        // minutes, and 7 / 9 rounds to 78. The label with zero time gets no row.
        QMap<QString, qint64> byLabel;
        byLabel.insert(QStringLiteral("课程"), 4 * kMin);
        byLabel.insert(QStringLiteral("首页"), 2 * kMin);
        byLabel.insert(QStringLiteral("专注"), 3 * kMin);
        byLabel.insert(QStringLiteral("阿澄"), 0);
        // Equal times keep the order of first appearance, not the label's.
        const QStringList order = {QStringLiteral("首页"), QStringLiteral("专注"), QStringLiteral("课程")};
        const ModuleDistribution d = modulesOf(byLabel, order);
        QCOMPARE(describe(d.rows), QStringLiteral("课程 4 44, 专注 3 33, 首页 2 22"));
        QCOMPARE(d.total, 9 * kMin);
        QCOMPARE(d.study, 7 * kMin);
        QCOMPARE(d.studySharePercent, 78);

        // The map sorts its keys by code unit, which puts 阿澄 before 首页. The expected result is the
        // reverse, so it can only come from the order list.
        QMap<QString, qint64> tie;
        tie.insert(QStringLiteral("阿澄"), kMin);
        tie.insert(QStringLiteral("首页"), kMin);
        QCOMPARE(describe(modulesOf(tie, {QStringLiteral("首页"), QStringLiteral("阿澄")}).rows),
                 QStringLiteral("首页 1 50, 阿澄 1 50"));
        // An empty day has a total of zero; the share must come out as 0 rather than from a
        // division by it.
        QVERIFY(modulesOf({}, {}).rows.isEmpty());
        QCOMPARE(modulesOf({}, {}).studySharePercent, 0);
    }

    // Id 99 has no name in the table and lands under the collective label, while entries of zero
    // minutes vanish. In the second row two halves add up to 0 whole minutes, not 1, so each
    // course is cut to whole minutes before summing. In the third, 1.9 divided by its own cut
    // total would give 190 %, hence the check on shares.
    void courses_data()
    {
        QTest::addColumn<QList<CourseMinutes>>("items");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("known, unknown, missing and zero")
            << QList<CourseMinutes>{item(1, 30), item(2, 60), item(99, 10), item(std::nullopt, 0), item(3, 0)}
            << "英语 60 60, 数学 30 30, 其他课程 10 10" << qint64(100);
        QTest::newRow("all under a minute")
            << QList<CourseMinutes>{item(1, 0.5), item(2, 0.5)} << "数学 0 50, 英语 0 50" << qint64(0);
        QTest::newRow("fractions stay within 100 %") << QList<CourseMinutes>{item(1, 1.9)} << "数学 1 100" << qint64(1);
        QTest::newRow("nothing") << QList<CourseMinutes>{item(1, 0)} << "" << qint64(0);
        // Each course is capped at 1,000,000,000 minutes, so infinity and 1e59 become equal and
        // share the total evenly. Converting such doubles to an integer uncapped would be
        // undefined.
        QTest::newRow("huge and infinite minutes are capped")
            << QList<CourseMinutes>{item(1, 1e59), item(2, std::numeric_limits<double>::infinity())}
            << "数学 1000000000 50, 英语 1000000000 50" << qint64(2000000000);
    }
    void courses()
    {
        QFETCH(QList<CourseMinutes>, items);
        QFETCH(QString, rows);
        QFETCH(qint64, minutes);
        // Only ids 1 and 2 have names; the rows use other ids to reach the cases without one.
        const QHash<qint64, QString> names{{1, QStringLiteral("数学")}, {2, QStringLiteral("英语")}};
        const CourseDistribution d = coursesOf(items, names);
        QCOMPARE(describe(d.rows), rows);
        QCOMPARE(d.wholeMinutes, minutes);
        for (const RankedItem &r : d.rows)
            QVERIFY(r.share >= 0 && r.share <= 1);
    }

    void bins()
    {
        // The bins are half an hour wide and bin 0 starts exactly 24 hours before now, so its
        // border moves with now and is not tied to the clock's full hours.
        const QDateTime now = at(3, 10, 10, 0);
        // From 25 to 23 hours ago: only its last hour, over bins 0 and 1.
        Bins b = binsOf({slice("courses", now.addSecs(-25 * 3600), now.addSecs(-23 * 3600))}, now.toMSecsSinceEpoch());
        QCOMPARE(b.use[0], 30.0);
        QCOMPARE(b.use[1], 30.0);
        QCOMPARE(b.study[1], 30.0);
        QCOMPARE(b.use[2], 0.0);
        // 10:10 to 10:50 with the window starting at 10:00.
        const QDateTime tomorrow = now.addDays(1);
        // Bin 0 runs from 10:00 to 10:30 and takes 20 of the 40 minutes; bin 1 takes the rest. The
        // home module counts as use but not as study.
        b = binsOf({slice("home", at(3, 10, 10, 10), at(3, 10, 10, 50))}, tomorrow.toMSecsSinceEpoch());
        QCOMPARE(b.use[0], 20.0);
        QCOMPARE(b.use[1], 20.0);
        QCOMPARE(b.study[0], 0.0);
        // The first slice counts only for the hour inside the window. The second ended 26 hours
        // ago and adds nothing, so both sums are one hour.
        const auto [all, study] = last24h({slice("courses", now.addSecs(-25 * 3600), now.addSecs(-23 * 3600)),
                                           slice("home", now.addSecs(-30 * 3600), now.addSecs(-26 * 3600))},
                                          now.toMSecsSinceEpoch());
        QCOMPARE(all, kHour);
        QCOMPARE(study, kHour);
    }

    // The top is a round number with room above the peak, as 4 gives 5 and 12 gives 20. It is 1
    // even when the peak is 0, so a chart scaled by it never divides by zero. The text has one
    // decimal for 1 and 5 and none for 20 and 50.
    void axisAndPeak_data()
    {
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("top");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << 1.0 << "1.0 分";
        QTest::newRow("half") << 0.5 << 1.0 << "1.0 分";
        QTest::newRow("3") << 3.0 << 5.0 << "5.0 分";
        QTest::newRow("4") << 4.0 << 5.0 << "5.0 分";
        QTest::newRow("12") << 12.0 << 20.0 << "20 分";
        QTest::newRow("30") << 30.0 << 50.0 << "50 分";
    }
    void axisAndPeak()
    {
        QFETCH(double, peak);
        QFETCH(double, top);
        QFETCH(QString, text);
        QCOMPARE(niceMax(peak), top);
        QCOMPARE(timelineAxisTop(niceMax(peak)), text);
    }

    void timelineTexts()
    {
        // The start is cut to the full hour, 14:37 to 14:00, and labels follow every six hours.
        // Five of them span a whole day, so the first and last read the same.
        QCOMPARE(timelineHours(at(3, 9, 14, 37).toMSecsSinceEpoch()),
                 (QStringList{"14:00", "20:00", "02:00", "08:00", "14:00"}));
        QCOMPARE(timelineSpoken(0), QStringLiteral("最近 24 小时使用折线图，峰值 0.0 分钟"));
    }

    void barChartRules()
    {
        // Zero gets no bar, but one millisecond against a peak of five hours still gets 2, so that
        // a day with some time stays visible. The highest bar fills 90 % of the height it is
        // given.
        QCOMPARE(barHeight(0, 100, 116), 0.0);
        QCOMPARE(barHeight(1, 5 * kHour, 116), 2.0);
        QCOMPARE(barHeight(5 * kHour, 5 * kHour, 100), 90.0);
        QVERIFY(qAbs(scaleFor(0, 7, 0)) < 1e-9);
        QVERIFY(qAbs(scaleFor(6, 7, 1) - 1) < 0.01);
        QVERIFY(qAbs(scaleFor(6, 7, 0.3)) < 1e-9);        // the last bar waits for 32 %
        QVERIFY(qAbs(scaleFor(0, 1, 0.2) - 1.25) < 1e-9); // elastic overshoot
        // The first and last day are always among these cases' labels. Short ranges get fewer
        // labels instead of repeated indices: four days give three, a single day gives one.
        QCOMPARE(labelIndices(7), (QList<int>{0, 2, 5, 6}));
        QCOMPARE(labelIndices(30), (QList<int>{0, 10, 20, 29}));
        QCOMPARE(labelIndices(4), (QList<int>{0, 1, 3}));
        QCOMPARE(labelIndices(1), (QList<int>{0}));
        // The last part has one digit for each day: the 5 ms turn into 1, so it tells that the day
        // has time, not how much.
        QCOMPARE(signatureOf({at(3, 9, 0), at(3, 10, 0)}, {0, 5}), QStringLiteral("2|2026-03-09,2026-03-10|01"));
        // Only days with time are read out; the count still includes the empty ones.
        QCOMPARE(barChartSpoken({at(3, 9, 0), at(3, 10, 0)}, {0, 65000}),
                 QStringLiteral("学习趋势柱形图，共 2 天，3/10 1 分 5 秒"));
        QCOMPARE(barChartSpoken({at(3, 9, 0)}, {0}), QStringLiteral("学习趋势柱形图，共 1 天"));
    }

    void detailList()
    {
        const QDateTime now = at(3, 10, 12);
        // Slices of 10 minutes start every half hour going back from noon. The thirteenth starts
        // at 05:30, so all of them fall on the same day and only the row limit can shorten the
        // list.
        QList<UsageSlice> slices;
        for (int i = 0; i < 13; ++i) // newest first; the odd ones are study
            slices << slice(i % 2 ? "notes" : "home", now.addSecs(-(i + 1) * 1800), now.addSecs(-(i + 1) * 1800 + 600));
        DetailList d = detailsOf(slices, false, false, now);
        QCOMPARE(d.passing, 13);
        int shown = 0;
        for (const DetailGroup &g : d.groups)
            shown += int(g.rows.size());
        QCOMPARE(shown, 12);
        QCOMPARE(d.groups.size(), 1);
        QCOMPARE(d.groups.first().day, QStringLiteral("今天"));
        d = detailsOf(slices, false, true, now);
        QCOMPARE(d.groups.first().rows.size(), 13);
        // Odd indices 1 to 11 make six study slices. Six is under the limit of twelve, which shows
        // that the filter comes before the limit.
        d = detailsOf(slices, true, false, now);
        QCOMPARE(d.passing, 6);
        QCOMPARE(d.groups.first().rows.first().label, QStringLiteral("学习笔记"));

        // Across midnight: under the day of its start, the end with its date.
        const UsageSlice night = slice("notes", at(3, 9, 23, 50), at(3, 10, 0, 20));
        d = detailsOf({slice("home", at(3, 10, 9), at(3, 10, 9, 5)), night}, false, false, now);
        QCOMPARE(d.groups.size(), 2);
        QCOMPARE(d.groups[1].day, QStringLiteral("昨天"));
        QCOMPARE(d.groups[1].rows.first().rangeText, QStringLiteral("23:50:00 – 3月10日 00:20:00"));
        QCOMPARE(d.groups[1].rows.first().durationText, QStringLiteral("30 分 0 秒"));
        QCOMPARE(d.groups[0].rows.first().rangeText, QStringLiteral("09:00:00 – 09:05:00"));
    }

    // About 20,000 slices over 31 days, read where they are (the cached
    // timeline shared, the running stretch apart), give every figure a plain
    // walk over the whole newest-first list gives. Slice edges fall exactly
    // on the window's start, on today's midnight and on the start of the last
    // 24 hours; in Berlin the window holds a day of 23 hours.
    void longHistoryReadsAsAPlainWalk_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("running"); // "after" the last slice, "grown" from it, or "none"
        QTest::newRow("after the last") << QByteArray("UTC") << "after";
        QTest::newRow("the last one grown") << QByteArray("UTC") << "grown";
        QTest::newRow("none running") << QByteArray("UTC") << "none";
        QTest::newRow("after the last, Berlin") << QByteArray("Europe/Berlin") << "after";
        QTest::newRow("the last one grown, Berlin") << QByteArray("Europe/Berlin") << "grown";
    }
    void longHistoryReadsAsAPlainWalk()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, running);
        // Must come before the first date below, because the edges, the cursor and the expected
        // figures all rest on local midnights.
        const ZoneScope zoneScope(zone);
        // Checks that the zone data is present and really in force. If the process stayed on UTC,
        // the Berlin rows would pass without ever meeting a 23-hour day.
        if (zone == "Europe/Berlin")
            QCOMPARE(midnight(QDate(2026, 3, 29)).msecsTo(midnight(QDate(2026, 3, 30))), 23 * kHour);

        const QDateTime now(QDate(2026, 4, 10), QTime(11, 0));
        const qint64 nowMs = now.toMSecsSinceEpoch();
        // Edges every slice stops at (the next one starts there).
        const QList<qint64> edges{midnight(QDate(2026, 3, 12)).toMSecsSinceEpoch(),
                                  midnight(QDate(2026, 4, 10)).toMSecsSinceEpoch(), nowMs - 24 * kHour};
        static const char *const modules[] = {"courses", "home", "notes", "ai", "focus", "community", "tasks"};
        QRandomGenerator random(49);
        QList<UsageSegment> segments;
        // Starts two days before the window, which begins on 12 March, so that there are older
        // slices for the summary to leave out.
        qint64 cursor = midnight(QDate(2026, 3, 10)).toMSecsSinceEpoch();
        for (int i = 0; cursor < nowMs - 20 * kMin; ++i) {
            // One slice in 400 lasts three hours and so covers several bins; the others last 1 to
            // 169 seconds. The generator has a fixed seed, so each run sees the same list.
            qint64 end = cursor + (i % 400 == 7 ? 3 * kHour : 1000 * qint64(random.bounded(1, 170)));
            for (const qint64 edge : edges)
                if (cursor < edge && edge < end)
                    end = edge;
            // Leaves the last 20 minutes free for the running stretch that is added later.
            end = std::min(end, nowMs - 20 * kMin);
            int module = int(random.bounded(7));
            // A slice that follows on at once differs from the one before.
            if (!segments.isEmpty() && segments.last().endMs == cursor
                && segments.last().module == QLatin1String(modules[module]))
                module = (module + 1) % 7;
            segments.append({QStringLiteral("s%1").arg(i), QString::fromLatin1(modules[module]), cursor, end});
            // One slice in four follows the one before without a gap; the others wait 1 to 59
            // seconds.
            cursor = end + (random.bounded(4) == 0 ? 0 : 1000 * qint64(random.bounded(1, 60)));
            // A gap that jumps over an edge is shortened to end on it, so that a slice starts
            // exactly there. Together with the cut above, no edge is ever inside a slice or a gap.
            for (const qint64 edge : edges)
                if (end <= edge && edge < cursor)
                    cursor = edge;
        }
        const QList<UsageSlice> merged = mergeUsage(segments);
        // Guards the size of the input: if merging joined many slices, the test would still pass
        // but no longer cover a long history.
        QVERIFY2(merged.size() > 19000, qPrintable(QString::number(merged.size())));
        for (const qint64 edge : edges)
            QVERIFY(
                std::any_of(merged.cbegin(), merged.cend(), [&](const UsageSlice &s) { return s.startMs == edge; }));

        qsizetype count = merged.size();
        std::optional<UsageSlice> stretch;
        if (running == u"after")
            stretch = UsageSlice{QStringLiteral("courses"), merged.last().endMs + 5000, nowMs};
        else if (running == u"grown")
            stretch = UsageSlice{merged.last().module, merged[--count].startMs, nowMs};
        // Built oldest first like the merged list, then reversed, since the plain walk expects the
        // newest first.
        QList<UsageSlice> whole = merged.first(count);
        if (stretch)
            whole.append(*stretch);
        std::reverse(whole.begin(), whole.end());

        // The timeline is passed whole even when the last slice has been replaced; count alone
        // says how many of its slices are to be read.
        const UsageSnapshot snap = summarizeUsage(UsageTimeline(merged), count, stretch, now, 0, 0, std::nullopt);
        const Plain plain = plainReading(whole, now);
        QCOMPARE(snap.slices.size(), plain.slices.size());
        QVERIFY(snap.slices.toList() == plain.slices);
        QCOMPARE(snap.todayStudyMs, plain.todayStudyMs);
        QCOMPARE(snap.todayByLabel, plain.todayByLabel);
        QCOMPARE(snap.todayLabelOrder, plain.todayLabelOrder);
        QCOMPARE(snap.studyByDay, plain.studyByDay);
        // Each day of the window has study time, so the comparison above covers all 30 days.
        QCOMPARE(snap.studyByDay.size(), 30);
        const Bins bins = binsOf(snap.slices, nowMs);
        QVERIFY(bins.use == plain.bins.use);
        QVERIFY(bins.study == plain.bins.study);
        const auto [dayAll, dayStudy] = last24h(snap.slices, nowMs);
        QCOMPARE(dayAll, plain.dayAll);
        QCOMPARE(dayStudy, plain.dayStudy);
        // Every row of a long list is made only once: it is slow under the
        // sanitizers and reads the same slices as the first twelve.
        const QList<bool> showAllCases =
            zone == "UTC" && running == u"after" ? QList<bool>{false, true} : QList<bool>{false};
        // Both sides get slices already cut to the window, so a slice that began before it shows
        // its cut start in both lists.
        for (const bool studyOnly : {false, true}) {
            for (const bool showAll : showAllCases) {
                const DetailList mine = detailsOf(snap.slices, studyOnly, showAll, now);
                const DetailList expected = plainDetails(plain.slices, studyOnly, showAll, now);
                QCOMPARE(mine.passing, expected.passing);
                QVERIFY(mine.groups == expected.groups);
            }
        }
    }
};

// The figures need no window, so a core application is enough. The moc include below is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestUsageFigures)
#include "tst_usage_figures.moc"
