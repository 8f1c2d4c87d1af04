// The statistics page's state: its clock and refresh, the overview from the
// server, the tabs' figures from the usage ledger and the course view's own
// holder, against the fake API host and an in-memory usage host.

#include "providers/app_providers.h"
#include "screens/statistics/statistics_screen_state.h"
#include "statistics_world.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The study series hold milliseconds, so expected minutes are multiplied by this before they are
// compared.
constexpr qint64 kMin = 60000;
const QString kOverview = QStringLiteral("/api/statistics/overview");
const QString kCourses = QStringLiteral("/api/statistics/course-distribution");

// A larger argument is an earlier moment. With the world's clock at 10:00 on a Wednesday, ago(60)
// is 09:00 and ago(30) is 09:30, so a stretch's start takes the larger number.
qint64 ago(qint64 minutes)
{
    return StatisticsWorld::minutesAgo(minutes);
}

UsageSegment seg(const char *id, const char *module, qint64 startMs, qint64 endMs)
{
    return StatisticsWorld::segment(QString::fromLatin1(id), QString::fromLatin1(module), startMs, endMs);
}

// Today 30 min of courses and 10 of home; Monday 40 min of notes.
QList<UsageSegment> ledger()
{
    // The Monday stretch starts two days and 60 minutes back and ends two days and 20 minutes
    // back: 09:00 to 09:40. Courses and notes count as study and home does not, which is why today
    // reads as 30 minutes of study but 40 minutes of use.
    return {seg("mon", "notes", ago(2 * 24 * 60 + 60), ago(2 * 24 * 60 + 20)), seg("home", "home", ago(80), ago(70)),
            seg("course", "courses", ago(60), ago(30))};
}

} // namespace

// Each test builds its own StatisticsWorld first and the StatisticsScreenState after it, so the
// state is destroyed before the world it reads from. Replies and ledgers are set up before
// start(). Values computed from the ledger are compared directly, while values that wait for the
// fake host are polled with QTRY_COMPARE or awaited through runRefresh().
class TestStatisticsScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The clock needs three things at once: the application in the foreground, no page pushed on
    // top, and the state active. The test switches each one off alone and back on.
    void clockRunsOnlyWhileShownAndActive()
    {
        StatisticsWorld w;
        w.serveUsage(ledger());
        // Pulls are compared with this starting count, so those made while the world is set up do
        // not matter.
        const int pulls = w.remote->pulls;
        StatisticsScreenState s;
        s.start();
        QVERIFY(s.clockRunning());
        w.clock.advance(1);
        StatisticsWorld::settle();
        QVERIFY(s.refreshStarted());
        QTRY_COMPARE(w.remote->pulls, pulls + 1); // the one manual refresh

        // Each second rebuilds; the week moves only when a day's value does.
        QSignalSpy week(&s, &StatisticsScreenState::weekSeriesChanged);
        QSignalSpy hero(&s, &StatisticsScreenState::heroChanged);
        int rebuilds = s.rebuilds();
        // Three seconds must give at least three rebuilds. It is a lower bound, so a rebuild from
        // another cause does not fail the test.
        w.clock.advance(3000);
        QVERIFY(s.rebuilds() >= rebuilds + 3);
        QVERIFY(hero.count() >= 3); // this run's time
        QCOMPARE(week.count(), 0);  // the open segment is not study

        // In the background, or under another page, the clock stands still.
        s.setForeground(false);
        QVERIFY(!s.clockRunning());
        rebuilds = s.rebuilds();
        // Five seconds would bring five ticks if the clock still ran, so here the count must match
        // exactly.
        w.clock.advance(5000);
        QCOMPARE(s.rebuilds(), rebuilds);
        s.setForeground(true);
        QVERIFY(s.clockRunning());
        w.clock.advance(2000);
        QVERIFY(s.rebuilds() > rebuilds);

        // Neither setForeground nor setActive is called here: the state has to notice from the
        // router that its page is covered, and that it is back on top after the pop.
        auto pushed = w.router.push(QStringLiteral("/tasks"));
        QVERIFY(!s.clockRunning());
        rebuilds = s.rebuilds();
        w.clock.advance(3000);
        QCOMPARE(s.rebuilds(), rebuilds);
        w.router.pop();
        QVERIFY(s.clockRunning());
        s.setActive(false);
        QVERIFY(!s.clockRunning());
        s.setActive(true);
        w.clock.advance(2000);
        StatisticsWorld::settle();
        QCOMPARE(w.remote->pulls, pulls + 1); // no second automatic refresh
    }

    void overviewFromLedgerAndServer()
    {
        StatisticsWorld w;
        // Two of three tasks done and a weekly rate of 0.666. One task is left, today's 2/3 rounds
        // to 67%, and the weekly rate rounds to 67% on its own.
        w.serveOverview(2, 3, 0.666);
        w.serveUsage(ledger());
        StatisticsScreenState s;
        s.start();
        // Phase 0 means no answer yet, 1 a loaded value and 2 a failed request.
        QTRY_COMPARE(s.tasks().phase, 1);
        QCOMPARE(s.hero().dateLine, QStringLiteral("3月11日 · 星期三"));
        // Home's 10 minutes are left out, otherwise this would read 40.
        QCOMPARE(s.hero().todayText, QStringLiteral("30 分钟"));
        QCOMPARE(s.hero().message, QStringLiteral("今天还有 1 个任务待完成，完成一个小目标也是进步。"));
        QCOMPARE(s.tasks().tasksValue, QStringLiteral("2/3"));
        QCOMPARE(s.tasks().tasksCaption, QStringLiteral("还剩 1 个"));
        QCOMPARE(s.tasks().streakValue, QStringLiteral("4 天"));
        QCOMPARE(s.tasks().progressTitle, QStringLiteral("今日完成 67%"));
        QCOMPARE(s.tasks().progressCount, QStringLiteral("2/3"));
        QCOMPARE(s.tasks().progressCaption, QStringLiteral("还有 1 个任务待完成"));
        QCOMPARE(s.tasks().weeklyRate, QStringLiteral("67%"));
        // Monday to Wednesday: Monday's 40 minutes and today's 30.
        QCOMPARE(s.weekSeries().count(), 3);
        // Tuesday has no stretch but keeps its place as a zero, so an index always matches a
        // weekday. The series ends at today instead of running on to Sunday.
        QCOMPARE(s.weekSeries().values, (QList<qint64>{40 * kMin, 0, 30 * kMin}));
        QCOMPARE(s.week().totalText, QStringLiteral("1 小时 10 分"));
        // Days with study over days elapsed this week: Monday and Wednesday out of three.
        QCOMPARE(s.week().daysText, QStringLiteral("已学习 2/3 天"));
        QVERIFY(s.week().hasData);
        QCOMPARE(s.hero().syncText, QStringLiteral("学习记录已同步至 3月11日 10:00:00"));
    }

    // No ledger is served here, so the study figures must come out as zero on their own while the
    // task figures depend on the failed request.
    void overviewFailureKeepsTheLedger()
    {
        StatisticsWorld w;
        w.env.api.replyEnvelope("GET", kOverview, QJsonValue::Null, 500);
        StatisticsScreenState s;
        s.start();
        QTRY_COMPARE(s.tasks().phase, 2);
        QCOMPARE(s.tasks().tasksValue, QStringLiteral("—"));
        QCOMPARE(s.tasks().tasksCaption, QStringLiteral("正在读取任务进度"));
        QCOMPARE(s.tasks().streakCaption, QStringLiteral("正在读取打卡状态"));
        QCOMPARE(s.hero().message, QStringLiteral("今天还没开始学习，先从一个小任务开始吧。"));
        QCOMPARE(s.hero().todayText, QStringLiteral("0 秒"));
        QVERIFY(!s.week().hasData);
        // A refresh retries; its own wait does not fail.
        w.serveOverview(0, 0);
        // Waiting on runRefresh() covers the overview request too, so the phase can be compared at
        // once without polling.
        bm::test::waitFor(s.runRefresh());
        QCOMPARE(s.tasks().phase, 1);
        // A total of zero gets its own wording, so no percentage is formed from 0/0; only the
        // progress count still shows the bare numbers.
        QCOMPARE(s.tasks().tasksValue, QStringLiteral("未安排"));
        QCOMPARE(s.tasks().progressTitle, QStringLiteral("今天还没有安排任务"));
        QCOMPARE(s.tasks().progressCount, QStringLiteral("0/0"));
        QVERIFY(!s.refreshing());
    }

    void refreshWaitsForBothSources()
    {
        StatisticsWorld w;
        w.serveOverview(1, 1);
        StatisticsScreenState s;
        s.start();
        QTRY_COMPARE(s.tasks().phase, 1);
        // The stall comes after the first overview has loaded, so the single held request below
        // belongs to the refresh.
        w.env.api.stall("GET", kOverview);
        const int pulls = w.remote->pulls;
        s.refresh();
        QVERIFY(s.refreshing());
        QTRY_COMPARE(w.env.api.held().size(), 1);
        // The usage pull goes out while the overview is still held, so neither source waits for
        // the other.
        QTRY_COMPARE(w.remote->pulls, pulls + 1);
        // This gives the usage pull time to finish, which leaves the overview as the only reason
        // to be still refreshing.
        StatisticsWorld::settle();
        QVERIFY(s.refreshing());      // the overview is still out
        QCOMPARE(s.tasks().phase, 1); // the previous value stays shown
        // One of two differs from the one of one loaded first, so the final check can pass only
        // with the new answer.
        w.env.api.held().first().sendEnvelope(QJsonObject{{QStringLiteral("todayStudyMinutes"), 0},
                                                          {QStringLiteral("weeklyStudyMinutes"), 0},
                                                          {QStringLiteral("monthlyStudyMinutes"), 0},
                                                          {QStringLiteral("todayCompletedTasks"), 1},
                                                          {QStringLiteral("todayTotalTasks"), 2},
                                                          {QStringLiteral("weeklyCompletionRate"), 1},
                                                          {QStringLiteral("streakDays"), 1}});
        QTRY_VERIFY(!s.refreshing());
        QCOMPARE(s.tasks().tasksValue, QStringLiteral("1/2"));
    }

    void trendComparison_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("pill");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("learned");
        // The last 7 days hold 40 + 30 = 70 minutes and the 7 before them hold 40, so the change
        // is (70 - 40) / 40 = +75%.
        QTest::newRow("7 days") << 7 << true << "较上一周期 +75%"
                                << "2/7 天";
        // All three study days fall inside 30 days, which leaves the previous period empty. With
        // nothing to divide by, the pill is hidden and a text takes its place.
        QTest::newRow("30 days") << 30 << false << "上一周期无学习记录"
                                 << "3/30 天";
    }
    void trendComparison()
    {
        // The names fetched must match the columns added in trendComparison_data().
        QFETCH(int, days);
        QFETCH(bool, pill);
        QFETCH(QString, comparison);
        QFETCH(QString, learned);
        StatisticsWorld w;
        QList<UsageSegment> segments = ledger();
        // Ten days back lies outside the 7-day window but inside the one before it. Subtracting 40
        // from the minutes puts the end 40 minutes after the start.
        segments << seg("before", "focus", ago(10 * 24 * 60), ago(10 * 24 * 60 - 40));
        w.serveUsage(segments);
        StatisticsScreenState s;
        s.start();
        s.setTrendDays(days);
        QCOMPARE(s.trend().days, days);
        QCOMPARE(s.trend().showComparison, pill);
        QCOMPARE(s.trend().comparison, comparison);
        QCOMPARE(s.trend().learnedText, learned);
        // One value for each day of the period, with days without study included.
        QCOMPARE(s.trendSeries().count(), days);
        // The peak is 40 minutes in both rows: Monday's notes alone reach it, and the added
        // stretch only equals it.
        QCOMPARE(s.trend().peakText, QStringLiteral("40 分钟"));
    }

    void modulesOfToday()
    {
        StatisticsWorld w;
        w.serveUsage(ledger());
        w.tracker.setForeground(false); // the open segment ends here
        StatisticsScreenState s;
        s.start();
        const StatsModules m = s.modules();
        QVERIFY(m.hasData);
        // Monday's notes belong to another day, so only courses and home remain, longest first.
        QCOMPARE(m.rows.size(), 2); // the statistics page itself was not open yet
        QCOMPARE(m.rows[0].name, QStringLiteral("课程"));
        // 30 of 40 minutes. The share is taken of all use today, not of study alone.
        QCOMPARE(m.rows[0].shareText, QStringLiteral("75%"));
        QCOMPARE(m.rows[0].colorKey, QStringLiteral("accent"));
        QCOMPARE(m.rows[1].colorKey, QStringLiteral("success"));
        QCOMPARE(m.shareText, QStringLiteral("75%"));
        QCOMPARE(m.totalText, QStringLiteral("40 分钟"));
    }

    void courseViewFetchesWhileShown()
    {
        StatisticsWorld w;
        w.env.api.replyEnvelope("GET", QStringLiteral("/api/courses"),
                                QJsonObject{{QStringLiteral("items"),
                                             QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                                                    {QStringLiteral("name"), QStringLiteral("数学")}}}},
                                            {QStringLiteral("total"), 1}});
        // The course names are loaded first, because the distribution reply carries only ids.
        bm::test::waitFor(ProviderContainer::instance()->coursesProvider().read()->fetchCourses());
        // Entries come in two shapes, an object or an [id, minutes] pair. Course 42 is not in the
        // course list and falls under the general name; course 5 has no minutes and gets no row.
        // That leaves 30 + 10 = 40 minutes in two courses.
        w.env.api.replyEnvelope(
            "GET", kCourses,
            QJsonArray{QJsonObject{{QStringLiteral("courseId"), 1}, {QStringLiteral("totalMinutes"), 30}},
                       QJsonArray{42, 10}, QJsonObject{{QStringLiteral("courseId"), 5}}});
        StatisticsScreenState s;
        s.start();
        QCOMPARE(w.env.api.countTo(kCourses), 0); // only the course view asks
        s.setShowCourses(true);
        QCOMPARE(s.courses().phase, 0);
        QTRY_COMPARE(s.courses().phase, 1);
        QCOMPARE(s.courses().sumText, QStringLiteral("40 分钟"));
        QCOMPARE(s.courses().countText, QStringLiteral("2 门课程"));
        QCOMPARE(s.courses().rows.size(), 2);
        QCOMPARE(s.courses().rows[0].name, QStringLiteral("数学"));
        QCOMPARE(s.courses().rows[0].shareText, QStringLiteral("75%"));
        QCOMPARE(s.courses().rows[1].name, QStringLiteral("其他课程"));
        QCOMPARE(s.courses().rows[1].colorKey, QStringLiteral("#5B9EAF"));
        // Dropped when not shown: the next look fetches again.
        s.setShowCourses(false);
        // The holder is released only once pending events have run, so phase 0 is checked after
        // settling.
        StatisticsWorld::settle();
        QCOMPARE(s.courses().phase, 0);
        // The reply now fails, so a value kept from the first look could not produce phase 2.
        w.env.api.replyEnvelope("GET", kCourses, QJsonValue::Null, 500);
        s.setShowCourses(true);
        QTRY_COMPARE(s.courses().phase, 2);
        QCOMPARE(w.env.api.countTo(kCourses), 2);
        // 0.4 minutes shows as 0 in the total, yet the share is worked out before rounding: 0.4 of
        // 0.4 is 100%.
        w.env.api.replyEnvelope(
            "GET", kCourses,
            QJsonArray{QJsonObject{{QStringLiteral("courseId"), 1}, {QStringLiteral("totalMinutes"), 0.4}}});
        bm::test::waitFor(s.runRefresh());
        QTRY_COMPARE(s.courses().phase, 1);
        QCOMPARE(s.courses().sumText, QStringLiteral("0 分钟"));
        QCOMPARE(s.courses().rows[0].shareText, QStringLiteral("100%"));
    }

    // The row lists take each second's rebuild row by row: the growing
    // newest slice and today's module times are changed rows, never a new
    // list, so a view keeps its rows.
    void rowListsChangeOnlyTheRowsThatMoved()
    {
        StatisticsWorld w;
        w.serveUsage(ledger());
        w.tracker.setRoute(QStringLiteral("/courses")); // a study slice grows from here on
        StatisticsScreenState s;
        s.start();
        // The new slice gets a length and pending work settles before the spies are attached, so
        // they see only the ticks that follow.
        w.clock.advance(1000);
        StatisticsWorld::settle();
        StatsSliceListModel *slices = s.timelineRows();
        StatsRankListModel *modules = s.moduleRows();
        // The testers check the models' signals and indexes on every change and report a breach as
        // a test failure.
        QAbstractItemModelTester sliceTester(slices, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester moduleTester(modules, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(slices->rows() == s.timeline().rows);
        QVERIFY(modules->rows() == s.modules().rows);
        const QString newest = slices->rows().first().durationText;

        QList<QSignalSpy *> reshaped;
        // The two models have different types, so the casts give the list one element type.
        for (QAbstractItemModel *m :
             {static_cast<QAbstractItemModel *>(slices), static_cast<QAbstractItemModel *>(modules)}) {
            // QSignalSpy cannot be copied, so the list holds pointers. These four signals cover
            // every way a model can change its set or order of rows.
            reshaped << new QSignalSpy(m, &QAbstractItemModel::modelReset)
                     << new QSignalSpy(m, &QAbstractItemModel::rowsInserted)
                     << new QSignalSpy(m, &QAbstractItemModel::rowsRemoved)
                     << new QSignalSpy(m, &QAbstractItemModel::rowsMoved);
        }
        QSignalSpy sliceRows(slices, &QAbstractItemModel::dataChanged);
        QSignalSpy moduleRows(modules, &QAbstractItemModel::dataChanged);
        w.clock.advance(3000);
        for (QSignalSpy *spy : std::as_const(reshaped)) {
            QCOMPARE(spy->count(), 0);
            delete spy;
        }
        QVERIFY(sliceRows.count() >= 3);
        // The first two arguments are the top-left and bottom-right index. Both at row 0 means
        // that only the newest slice was announced as changed.
        for (const QList<QVariant> &change : std::as_const(sliceRows)) {
            QCOMPARE(change.at(0).toModelIndex().row(), 0);
            QCOMPARE(change.at(1).toModelIndex().row(), 0);
        }
        QVERIFY(slices->rows().first().durationText != newest);
        QVERIFY(slices->rows() == s.timeline().rows);
        QVERIFY(moduleRows.count() >= 3); // the shares move with the open slice
        QVERIFY(modules->rows() == s.modules().rows);
    }

    void detailListFilterAndExpand()
    {
        StatisticsWorld w;
        QList<UsageSegment> segments;
        // Ten-minute stretches start every 20 minutes from 05:00 to 09:00, all on the same day
        // with gaps between them. Odd numbers are notes, which gives 6 study stretches, or one
        // hour, and 7 of home.
        for (int i = 0; i < 13; ++i)
            segments << StatisticsWorld::segment(QStringLiteral("s%1").arg(i),
                                                 i % 2 ? QStringLiteral("notes") : QStringLiteral("home"),
                                                 ago(300 - i * 20), ago(300 - i * 20 - 10));
        w.serveUsage(segments);
        // Ending the open segment keeps it out of the list, so the count is exactly the 13 served.
        w.tracker.setForeground(false);
        StatisticsScreenState s;
        s.start();
        QCOMPARE(s.timeline().countText, QStringLiteral("13 段"));
        QCOMPARE(s.timeline().rowCount(), 12);
        QCOMPARE(s.timeline().note, QStringLiteral("按最近使用时间排序，默认显示最近 12 段"));
        QCOMPARE(s.timeline().buttonText, QStringLiteral("展开全部记录"));
        QVERIFY(s.timeline().rows.first().firstOfDay);
        QCOMPARE(s.timeline().rows.first().day, QStringLiteral("今天"));
        QCOMPARE(s.timelineRows()->count(), 12);
        QSignalSpy reset(s.timelineRows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(s.timelineRows(), &QAbstractItemModel::rowsInserted);
        s.toggleShowAll();
        QCOMPARE(s.timeline().rowCount(), 13);
        QVERIFY(s.timelineRows()->rows() == s.timeline().rows);
        QCOMPARE(reset.count(), 0); // the twelve shown stay, the thirteenth comes
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(s.timeline().note, QStringLiteral("已显示全部 13 段"));
        QCOMPARE(s.timeline().buttonText, QStringLiteral("收起较早记录"));
        s.setStudyOnly(true);
        // Changing the filter folds the list back to its short form.
        QVERIFY(!s.timeline().showAll);
        QCOMPARE(s.timeline().countText, QStringLiteral("6 段"));
        // Six rows are all visible anyway, so there is no note about a shortened list.
        QCOMPARE(s.timeline().note, QString());
        s.toggleShowAll(); // with 12 or fewer only the button changes
        QCOMPARE(s.timeline().buttonText, QStringLiteral("收起较早记录"));
        QCOMPARE(s.timeline().rowCount(), 6);
        QVERIFY(s.timelineRows()->rows() == s.timeline().rows);
        QCOMPARE(s.timeline().studyText, QStringLiteral("1 小时"));
    }
};

QTEST_MAIN(TestStatisticsScreenState)
#include "tst_statistics_screen_state.moc"
