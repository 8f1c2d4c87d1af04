// The home's values as pure functions: course colours, today's class
// slots, the day hero, the task section, the weekly bars, the cards, the
// top bar's texts and the entrance curves.

#include "home_world.h"
#include "models/home_values.h"
#include "screens/home/home_models.h"

#include <QJsonArray>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

QDateTime at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Goes through fromJson, so the tasks have passed the same parsing as an answer from the host.
TaskModel taskOf(const QJsonObject &json)
{
    return TaskModel::fromJson(json);
}

// Open tasks come first with ids from 100, done ones follow with ids from 200. tasks(3, 2) gives
// the ids 100, 101, 102, 200, 201, with titles numbered from 1.
QList<TaskModel> tasks(int open, int done)
{
    QList<TaskModel> out;
    for (int i = 0; i < open; ++i)
        out << taskOf(HomeWorld::task(100 + i, QStringLiteral("待办%1").arg(i + 1), false));
    for (int i = 0; i < done; ++i)
        out << taskOf(HomeWorld::task(200 + i, QStringLiteral("已做%1").arg(i + 1), true));
    return out;
}

StatisticsModel stats(qint64 today, qint64 week = 0, qint64 completed = 0, qint64 total = 0, qint64 streak = 0)
{
    StatisticsModel s;
    s.todayStudyMinutes = today;
    s.weeklyStudyMinutes = week;
    s.todayCompletedTasks = completed;
    s.todayTotalTasks = total;
    s.streakDays = streak;
    return s;
}

// Without days the exam carries just its date, so the hero tests below need the distance worked
// out from the date and the given now.
ExamModel examOn(const QString &date, std::optional<qint64> days = std::nullopt)
{
    ExamModel e;
    e.name = QStringLiteral("考试");
    e.examDate = date;
    e.daysRemaining = days;
    return e;
}

TrendDay trendDay(const QString &date, std::optional<double> minutes)
{
    TrendDay d;
    d.date = date;
    d.studyMinutes = minutes;
    return d;
}

} // namespace

// These tests call the functions with plain values and pass the current time in. Of HomeWorld they
// use just the static JSON builders; no world, server or clock is created.
class TestHomeModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three outcomes: a whole number is taken as ARGB including its alpha, "#" with six hex digits
    // gets full alpha, and what fits neither becomes the default 0xFF007AFF.
    void courseColour_data()
    {
        QTest::addColumn<QJsonValue>("color");
        QTest::addColumn<quint32>("argb");
        // The alpha 0x80 must survive. The value is larger than a signed 32-bit integer can hold,
        // so it is passed as a double.
        QTest::newRow("integer ARGB unchanged") << QJsonValue(double(0x80EF4444u)) << 0x80EF4444u;
        QTest::newRow("#RRGGBB is opaque") << QJsonValue(QStringLiteral("#10B981")) << 0xFF10B981u;
        QTest::newRow("lower case") << QJsonValue(QStringLiteral("#aabbcc")) << 0xFFAABBCCu;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 0xFF007AFFu;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0xFF007AFFu;
        QTest::newRow("empty text") << QJsonValue(QString()) << 0xFF007AFFu;
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("blue")) << 0xFF007AFFu;
        // One bad digit rejects the whole text; the readable part "12" is not used.
        QTest::newRow("bad hex digits") << QJsonValue(QStringLiteral("#12GG34")) << 0xFF007AFFu;
        // A fraction is refused here, whereas dueCount below cuts one to a whole number.
        QTest::newRow("fraction") << QJsonValue(1.5) << 0xFF007AFFu;
        // true must not be read as the number 1.
        QTest::newRow("a bool") << QJsonValue(true) << 0xFF007AFFu;
    }
    void courseColour()
    {
        QFETCH(QJsonValue, color);
        QFETCH(quint32, argb);
        QCOMPARE(parseCourseColor(color), argb);
    }

    // Fractions are cut, not rounded: 2.9 gives 2. The text "3" is not converted and counts as 0,
    // the same as a missing key.
    void dueCount_data()
    {
        QTest::addColumn<QJsonValue>("today");
        QTest::addColumn<qint64>("due");
        QTest::newRow("three") << QJsonValue(QJsonObject{{QStringLiteral("dueCount"), 3}}) << qint64(3);
        QTest::newRow("fraction cut") << QJsonValue(QJsonObject{{QStringLiteral("dueCount"), 2.9}}) << qint64(2);
        QTest::newRow("text") << QJsonValue(QJsonObject{{QStringLiteral("dueCount"), QStringLiteral("3")}})
                              << qint64(0);
        QTest::newRow("absent key") << QJsonValue(QJsonObject{}) << qint64(0);
        QTest::newRow("no summary") << QJsonValue() << qint64(0);
    }
    void dueCount()
    {
        QFETCH(QJsonValue, today);
        QFETCH(qint64, due);
        // The table can hold a null JSON value but the function takes an optional, so "no summary"
        // is turned into an empty optional here.
        const std::optional<QJsonObject> value =
            today.isObject() ? std::optional<QJsonObject>(today.toObject()) : std::nullopt;
        QCOMPARE(studyTodayDueCount(value), due);
    }

    // Slots of the wanted day are collected across the courses and sorted by their start text, so
    // one course can appear twice and its slots need not be neighbours.
    void todaySlots()
    {
        // Four of the six slots fall on day 3: one each from 高数 and 线代, two from 物理. The numeric
        // colour, the text colour and the null one are all represented.
        const QJsonArray courses{
            HomeWorld::course(
                1, QStringLiteral("高数"), QStringLiteral("#4F46E5"),
                {HomeWorld::slot(3, QStringLiteral("10:00"), QStringLiteral("11:40"), QStringLiteral("教三")),
                 HomeWorld::slot(1, QStringLiteral("08:00"), QStringLiteral("09:40"))}),
            HomeWorld::course(2, QStringLiteral("线代"), QJsonValue(),
                              {HomeWorld::slot(3, QStringLiteral("9:30"), QStringLiteral("11:10"))}),
            HomeWorld::course(3, QStringLiteral("物理"), double(0xFFEF4444u),
                              {HomeWorld::slot(3, QStringLiteral("08:00"), QStringLiteral("09:40")),
                               HomeWorld::slot(3, QStringLiteral("14:00"), QStringLiteral("15:40"))}),
        };
        QList<CourseModel> list;
        for (const QJsonValue &c : courses)
            list << CourseModel::fromJson(c);
        CourseModel noSlots = list.first();
        // The builder writes "schedules" in each course, so a course without the field has to be
        // made on the model. It must add nothing to the result.
        noSlots.schedules.reset();
        list << noSlots;

        const QList<TodayCourseItem> items = todayCourses(list, 3);
        QStringList starts;
        for (const TodayCourseItem &item : items)
            starts << item.startTime;
        // Text order: "9:30" sorts after "14:00" and "10:00".
        QCOMPARE(starts,
                 (QStringList{QStringLiteral("08:00"), QStringLiteral("10:00"), QStringLiteral("14:00"),
                              QStringLiteral("9:30")}));
        QCOMPARE(items.at(0).name, QStringLiteral("物理"));
        QCOMPARE(items.at(0).color, 0xFFEF4444u);
        QCOMPARE(items.at(1).locationText(), QStringLiteral("教三"));
        // Item 3 is the "9:30" slot of 线代, whose colour is null and which was built without a
        // location; no teacher is written by the builder.
        QCOMPARE(items.at(3).color, 0xFF007AFFu); // no colour
        QVERIFY(!items.at(3).hasTeacher());
        QVERIFY(!items.at(3).hasLocation());
        QVERIFY(todayCourses(list, 6).isEmpty());
    }

    // Each row gives the inputs and the texts expected from them. Without a usable exam the
    // heading shows the day of the week, otherwise the days to the nearest exam.
    void hero_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("done");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("minutes"); // -1: statistics not loaded
        QTest::addColumn<QStringList>("examDates");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("taskLine");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("taskText");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("litHours");

        const QDateTime wed = at(2026, 1, 7, 14, 20);
        // At 14:20 the hours 0 to 13 lie before the current one, which makes 14 lit slots. The
        // next row studies 125 minutes and still has 14, so the amount does not change the number.
        QTest::newRow("three open, two done, 45 minutes")
            << 3 << 2 << wed << qint64(45) << QStringList{} << QStringLiteral("本周第 3 天")
            << QStringLiteral("今天还有 3 项任务 · 已完成 2") << QStringLiteral("45m") << QStringLiteral("2/5")
            << QStringLiteral("现在 14:20") << 14;
        // 125 / 60 is 2.083, shown with one decimal as 2.1h.
        QTest::newRow("125 minutes") << 0 << 0 << wed << qint64(125) << QStringList{} << QStringLiteral("本周第 3 天")
                                     << QStringLiteral("今天还有 0 项任务 · 已完成 0") << QStringLiteral("2.1h")
                                     << QStringLiteral("0/0") << QStringLiteral("现在 14:20") << 14;
        // 2026-01-11 is a Sunday, which counts as day 7 and not 0. Zero minutes light no earlier
        // hour, and the clock pads to 09:05.
        QTest::newRow("no study: only the current hour")
            << 1 << 0 << at(2026, 1, 11, 9, 5) << qint64(0) << QStringList{} << QStringLiteral("本周第 7 天")
            << QStringLiteral("今天还有 1 项任务 · 已完成 0") << QStringLiteral("0m") << QStringLiteral("0/1")
            << QStringLiteral("现在 09:05") << 0;
        // The texts match those of zero minutes; the streak check in hero() is what tells the two
        // cases apart.
        QTest::newRow("statistics not loaded")
            << 0 << 0 << wed << qint64(-1) << QStringList{} << QStringLiteral("本周第 3 天")
            << QStringLiteral("今天还有 0 项任务 · 已完成 0") << QStringLiteral("0m") << QStringLiteral("0/0")
            << QStringLiteral("现在 14:20") << 0;
        // The later exam stands first in the list, so the nearest one has to be searched for. An
        // exam today counts with 0 days and is not passed over as past.
        QTest::newRow("exam today and in five days")
            << 0 << 0 << wed << qint64(0) << QStringList{QStringLiteral("2026-01-12"), QStringLiteral("2026-01-07")}
            << QStringLiteral("距目标还有 0 天") << QStringLiteral("今天还有 0 项任务 · 已完成 0")
            << QStringLiteral("0m") << QStringLiteral("0/0") << QStringLiteral("现在 14:20") << 0;
        // The past date and the unreadable text are skipped. From the 7th at 14:20 to the 9th at
        // 09:00 is less than 48 hours, yet the heading says 2: calendar days are counted.
        QTest::newRow("past, unreadable and timed dates")
            << 0 << 0 << wed << qint64(0)
            << QStringList{QStringLiteral("2026-01-06"), QStringLiteral("下周一"), QStringLiteral("2026-01-09 09:00")}
            << QStringLiteral("距目标还有 2 天") << QStringLiteral("今天还有 0 项任务 · 已完成 0")
            << QStringLiteral("0m") << QStringLiteral("0/0") << QStringLiteral("现在 14:20") << 0;
    }
    void hero()
    {
        QFETCH(int, open);
        QFETCH(int, done);
        QFETCH(QDateTime, now);
        QFETCH(qint64, minutes);
        QFETCH(QStringList, examDates);
        QList<ExamModel> exams;
        for (const QString &date : examDates)
            exams << examOn(date);
        // Stays empty for -1, which stands for statistics not loaded. Otherwise the streak is 4,
        // so "4 天" or "0 天" below shows which path was taken.
        std::optional<StatisticsModel> statistics;
        if (minutes >= 0)
            statistics = stats(minutes, 0, 0, 0, 4);
        const HomeHeroModel hero = HomeHeroModel::compute(tasks(open, done), statistics, exams, now);
        QTEST(hero.heading(), "heading");
        QTEST(hero.taskLine(), "taskLine");
        QTEST(hero.focusText, "focus");
        QTEST(hero.taskText, "taskText");
        QTEST(hero.clockText(), "clock");
        QCOMPARE(hero.streakText, minutes >= 0 ? QStringLiteral("4 天") : QStringLiteral("0 天"));
        // One slot per hour of the day. The value 1 marks a lit hour and 3 the current one; at
        // 14:20 index 14 holds the 3, and no other slot may.
        QCOMPARE(int(hero.hourSlots.size()), 24);
        QCOMPARE(hero.hourSlots.at(now.time().hour()), 3);
        QTEST(int(hero.hourSlots.count(1)), "litHours");
        QCOMPARE(int(hero.hourSlots.count(3)), 1);
    }

    // The unit changes at 60: 59 minutes stay minutes, and 60 become hours with one decimal even
    // when whole.
    void focusTexts_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0m");
        QTest::newRow("59") << qint64(59) << QStringLiteral("59m");
        QTest::newRow("60") << qint64(60) << QStringLiteral("1.0h");
        QTest::newRow("90") << qint64(90) << QStringLiteral("1.5h");
    }
    void focusTexts()
    {
        QFETCH(qint64, minutes);
        QTEST(focusText(minutes), "text");
    }

    // Rows come from open tasks alone, at most four, numbered with two digits from 01. The link
    // text depends on the open count: none leads to the task page, one says "this one", more say
    // "the next one". Without done tasks the done line is empty.
    void taskSection_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("done");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("doneLine");
        QTest::addColumn<QString>("link");
        QTest::newRow("three open, two done")
            << 3 << 2 << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}
            << QStringLiteral("已完成 2 件") << QStringLiteral("开始下一件");
        QTest::newRow("one open") << 1 << 0 << QStringList{QStringLiteral("01")} << QString()
                                  << QStringLiteral("开始这件");
        QTest::newRow("only done") << 0 << 2 << QStringList{} << QStringLiteral("已完成 2 件")
                                   << QStringLiteral("去任务页看看");
        QTest::newRow("six open: four rows")
            << 6 << 0
            << QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")}
            << QString() << QStringLiteral("开始下一件");
        QTest::newRow("none") << 0 << 0 << QStringList{} << QString() << QStringLiteral("去任务页看看");
    }
    void taskSection()
    {
        QFETCH(int, open);
        QFETCH(int, done);
        QList<TaskModel> list = tasks(open, done);
        // Rotating by the number of open tasks brings the done ones to the front: 100, 101, 102,
        // 200, 201 becomes 200, 201, 100, 101, 102. With no done tasks the list stays as it is.
        std::rotate(list.begin(), list.begin() + open, list.end()); // done tasks first: order is kept
        const HomeTaskSection section = HomeTaskSection::compute(list);
        QStringList numbers;
        for (const HomeTaskRow &row : section.rows)
            numbers << row.number;
        QTEST(numbers, "numbers");
        QTEST(section.doneLine(), "doneLine");
        QTEST(section.linkText(), "link");
        // rows and rowTasks share their index, so the first row and the first row task must both
        // be the first open task, although done tasks stood before it.
        if (!section.rows.isEmpty()) {
            QCOMPARE(section.rows.first().title, QStringLiteral("待办1"));
            QCOMPARE(section.rowTasks.first().id, qint64(100));
        }
    }

    void taskRow_data()
    {
        QTest::addColumn<QJsonObject>("task");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("minutes");
        // With both parts present they are joined by " · "; the rows below check that no separator
        // is left over when a part is missing.
        QTest::newRow("course and description")
            << HomeWorld::task(1, QStringLiteral("复习"), false, 45, QStringLiteral("高数"), QStringLiteral("第九章"))
            << QStringLiteral("高数 · 第九章") << QStringLiteral("45 分");
        // Empty strings that are not null make the builder write both keys, so this covers empty
        // texts in the answer and not absent ones.
        QTest::newRow("empty course name and description")
            << HomeWorld::task(1, QStringLiteral("复习"), false, 30, QStringLiteral(""), QStringLiteral(""))
            << QString() << QStringLiteral("30 分");
        // The builder writes a null estimate here, and the row falls back to 18 minutes.
        QTest::newRow("description only, no estimate")
            << HomeWorld::task(1, QStringLiteral("复习"), false, QJsonValue(), QString(), QStringLiteral("第九章"))
            << QStringLiteral("第九章") << QStringLiteral("18 分");
    }
    void taskRow()
    {
        QFETCH(QJsonObject, task);
        const HomeTaskSection section = HomeTaskSection::compute({taskOf(task)});
        QCOMPARE(int(section.rows.size()), 1);
        QTEST(section.rows.first().subtitle, "subtitle");
        QTEST(section.rows.first().minutesText, "minutes");
    }

    void weekly()
    {
        // Wednesday 14:20: Monday 30, Tuesday 0, Wednesday 48; Thursday has
        // an entry that lies in the future; a dated entry with a time never
        // matches.
        const QList<TrendDay> trend{trendDay(QStringLiteral("2026-01-05"), 30),
                                    trendDay(QStringLiteral("2026-01-06T00:00:00"), 70),
                                    trendDay(QStringLiteral("2026-01-07"), 48.9),
                                    trendDay(QStringLiteral("2026-01-08"), 90), trendDay(QString(), std::nullopt)};
        const WeeklyTrendModel week = WeeklyTrendModel::compute(trend, at(2026, 1, 7, 14, 20));
        // Index 0 is Monday. 48.9 is cut to 48, and Tuesday stays 0 although its entry says 70,
        // because its date text has a time attached.
        QCOMPARE(week.values, (QList<qint64>{30, 0, 48, 0, 0, 0, 0}));
        // 30 + 48 = 78; the 90 minutes of the future Thursday are left out of the total and of the
        // largest value as well.
        QCOMPARE(week.total, qint64(78));
        QCOMPARE(week.largest, qint64(48));
        QCOMPARE(week.todayIndex, 2);
        // 78 / 60 = 1.3 hours.
        QCOMPARE(week.chipText(), QStringLiteral("1.3 小时"));
        // The largest value gets the full 130, so 30 of 48 gives 30 / 48 * 130 = 81.25.
        QVERIFY(qAbs(WeeklyTrendModel::barHeight(30, 48, 1.0) - 81.25) < 1e-9);
        // The height does not fall below 5, so a day without study still shows a bar.
        QCOMPARE(WeeklyTrendModel::barHeight(0, 48, 1.0), 5.0);
        QCOMPARE(WeeklyTrendModel::barHeight(48, 48, 1.0), 130.0);
        QCOMPARE(WeeklyTrendModel::barHeight(48, 48, 0.0), 5.0); // before the growth starts
        // Labels are in hours and grow with the bar: 30 minutes are 0.5, 48 are 0.8, and at growth
        // 0 the label reads 0.0.
        QCOMPARE(WeeklyTrendModel::barLabel(30, 1.0), QStringLiteral("0.5"));
        QCOMPARE(WeeklyTrendModel::barLabel(48, 1.0), QStringLiteral("0.8"));
        QCOMPARE(WeeklyTrendModel::barLabel(48, 0.0), QStringLiteral("0.0"));

        const WeeklyTrendModel empty = WeeklyTrendModel::compute({}, at(2026, 1, 7, 14, 20));
        QCOMPARE(empty.total, qint64(0));
        // Without data the largest value is 1 and not 0, so that dividing a day by it stays
        // defined.
        QCOMPARE(empty.largest, qint64(1));
        QCOMPARE(empty.chipText(), QStringLiteral("0.0 小时"));
    }

    // The intensity falls in steps: 1.0 up to 3 days, 0.7 for 4 to 7, and 0.4 at 10. A missing
    // count is shown as 0 days and so gets the full intensity, like an exam today.
    void examCard_data()
    {
        QTest::addColumn<QJsonValue>("days");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<double>("intensity");
        QTest::newRow("2 days") << QJsonValue(2) << qint64(2) << 1.0;
        QTest::newRow("3 days") << QJsonValue(3) << qint64(3) << 1.0;
        QTest::newRow("4 days") << QJsonValue(4) << qint64(4) << 0.7;
        QTest::newRow("5 days") << QJsonValue(5) << qint64(5) << 0.7;
        QTest::newRow("7 days") << QJsonValue(7) << qint64(7) << 0.7;
        QTest::newRow("10 days") << QJsonValue(10) << qint64(10) << 0.4;
        QTest::newRow("today") << QJsonValue(0) << qint64(0) << 1.0;
        QTest::newRow("no days") << QJsonValue() << qint64(0) << 1.0;
    }
    void examCard()
    {
        QFETCH(QJsonValue, days);
        // The table's null is turned into undefined so that the builder leaves "daysRemaining"
        // out; passed as null it would be written into the JSON.
        const ExamModel exam =
            ExamModel::fromJson(HomeWorld::exam(1, QStringLiteral("期中"), QStringLiteral("2026-01-10"),
                                                days.isNull() ? QJsonValue(QJsonValue::Undefined) : days));
        const HomeExamCard card = HomeExamCard::of(exam);
        QTEST(card.days, "shown");
        QTEST(card.intensity, "intensity");
        QCOMPARE(card.examDate, QStringLiteral("2026-01-10"));
    }

    // Two scales meet in one field: 45 is read as a percentage and gives 0.45, while exactly 1 is
    // read as a fraction and gives 100%, not 1%.
    void courseCard_data()
    {
        QTest::addColumn<QJsonValue>("progress");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("percent");
        QTest::newRow("45") << QJsonValue(45) << 0.45 << QStringLiteral("45%");
        QTest::newRow("0") << QJsonValue(0) << 0.0 << QStringLiteral("0%");
        QTest::newRow("none") << QJsonValue() << 0.0 << QStringLiteral("0%");
        QTest::newRow("exactly 1") << QJsonValue(1) << 1.0 << QStringLiteral("100%");
        QTest::newRow("100") << QJsonValue(100) << 1.0 << QStringLiteral("100%");
        // Whole numbers: 0.29 * 100 in floating point is just below 29.
        QTest::newRow("29") << QJsonValue(29) << 0.29 << QStringLiteral("29%");
        // Same trap as 29: 0.57 * 100 and 0.58 * 100 both come out just below the whole number, so
        // cutting the product would show 56% and 57%.
        QTest::newRow("57") << QJsonValue(57) << 0.57 << QStringLiteral("57%");
        QTest::newRow("58") << QJsonValue(58) << 0.58 << QStringLiteral("58%");
    }
    void courseCard()
    {
        QFETCH(QJsonValue, progress);
        // Undefined again in place of null, so that the row "none" tests a course without the
        // progress key.
        const CourseModel course =
            CourseModel::fromJson(HomeWorld::course(9, QStringLiteral("数据结构"), QJsonValue(), {},
                                                    progress.isNull() ? QJsonValue(QJsonValue::Undefined) : progress));
        const HomeCourseCard card = HomeCourseCard::of(course);
        QTEST(card.progress, "fraction");
        QTEST(card.percentText, "percent");
        QCOMPARE(card.color, 0xFF007AFFu);
    }

    // Checks the goal rows first and then the week overview, with loaded statistics and without.
    void goalRowsAndOverview()
    {
        const auto progress = [](const QString &name, qint64 done, qint64 total) {
            CurriculumProgress p;
            p.name = name;
            p.done = done;
            p.total = total;
            return p;
        };
        QCOMPARE(HomeGoalRow::of(progress(QStringLiteral("数学"), 12, 40)).fraction, 0.3);
        QCOMPARE(HomeGoalRow::of(progress(QStringLiteral("数学"), 12, 40)).countText, QStringLiteral("12/40"));
        // A subject without atoms gives 0 and not the result of 0 / 0.
        QCOMPARE(HomeGoalRow::of(progress(QStringLiteral("英语"), 0, 0)).fraction, 0.0);
        QCOMPARE(HomeGoalRow::of(progress(QStringLiteral("英语"), 0, 0)).countText, QStringLiteral("0/0"));

        // 150 minutes are 2.5 hours. This text has a space before the unit, while the hero's focus
        // text has none.
        const HomeWeekOverview overview = HomeWeekOverview::of(stats(0, 150, 3, 5, 4));
        QCOMPARE(overview.focusText, QStringLiteral("2.5 h"));
        QCOMPARE(overview.taskText, QStringLiteral("3/5"));
        QCOMPARE(overview.streakText, QStringLiteral("4 天"));
        // Statistics that are not loaded show the same texts as zeros, so the card has no blank
        // fields.
        const HomeWeekOverview none = HomeWeekOverview::of(std::nullopt);
        QCOMPARE(none.focusText, QStringLiteral("0.0 h"));
        QCOMPARE(none.taskText, QStringLiteral("0/0"));
        QCOMPARE(none.streakText, QStringLiteral("0 天"));
    }

    // No unread messages give an empty text, not "0". Two digits are shown as they are up to 99,
    // and 150 becomes "99+".
    void badge_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QString();
        QTest::newRow("7") << qint64(7) << QStringLiteral("7");
        QTest::newRow("99") << qint64(99) << QStringLiteral("99");
        QTest::newRow("150") << qint64(150) << QStringLiteral("99+");
    }
    void badge()
    {
        QFETCH(qint64, unread);
        QTEST(home::badgeText(unread), "text");
    }

    void smallRules()
    {
        // Month and day are not padded with zeros, as the first date shows; the second has two
        // digits in both and falls on a Sunday.
        QCOMPARE(home::topBarDate(QDate(2026, 1, 7)), QStringLiteral("2026年1月7日 周三"));
        QCOMPARE(home::topBarDate(QDate(2026, 11, 22)), QStringLiteral("2026年11月22日 周日"));
        QCOMPARE(home::reviewTitle(3), QStringLiteral("有 3 个知识点到期该复盘了"));
        // Wide needs both the flag and a width of at least 900: 899 fails with the flag set, and
        // 1600 fails without it.
        QVERIFY(home::isWide(true, 1100));
        QVERIFY(home::isWide(true, 900));
        QVERIFY(!home::isWide(true, 899));
        QVERIFY(!home::isWide(false, 1600));
        // Holds when the tests are built for a desktop platform, which this check takes for
        // granted.
        QVERIFY(home::isDesktopPlatform());
        QCOMPARE(home::skeletonBarHeight(0), 40.0);
        QCOMPARE(home::skeletonBarHeight(5), 40.0);
        QCOMPARE(home::skeletonBarHeight(6), 50.0);

        // The function is found unqualified because this class has no slot of the same name; a
        // slot called quickActions would hide it.
        const QList<QuickAction> actions = quickActions(false, QColor(QStringLiteral("#123456")));
        QCOMPARE(int(actions.size()), 4);
        QCOMPARE(actions.at(0).route, QStringLiteral("/notes"));
        // The bool switches this action between two fixed colours. The colour passed in does not
        // reach it, as #123456 shows.
        QCOMPARE(actions.at(0).color, QColor::fromRgba(0xFFC75B5Bu));
        QCOMPARE(quickActions(true, QColor()).at(0).color, QColor::fromRgba(0xFFE08A8Au));
        QCOMPARE(actions.at(1).route, QStringLiteral("/question-banks"));
        QCOMPARE(actions.at(2).route, QStringLiteral("/courses"));
        QCOMPARE(actions.at(3).label, QStringLiteral("vu"));
        QCOMPARE(actions.at(3).route, QStringLiteral("/cet"));
        // The /cet entry alone replaces the location; the other three are pushed, which the
        // controller test sees through canPop().
        QVERIFY(actions.at(3).useGo);
        QVERIFY(!actions.at(0).useGo && !actions.at(1).useGo && !actions.at(2).useGo);
    }

    // The section runs from 0.2 to 0.4, so 0.3 is half way. The opacity is linear there at 0.5,
    // while the offset follows a cubic curve: 0.15 * (1 - 0.5)^3 = 0.15 * 0.125. Outside the span
    // both hold their end values.
    void entrance_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("offset");
        QTest::newRow("before") << 0.1 << 0.0 << 0.15;
        QTest::newRow("half way") << 0.3 << 0.5 << 0.15 * 0.125;
        QTest::newRow("at the end") << 0.4 << 1.0 << 0.0;
        QTest::newRow("after") << 1.0 << 1.0 << 0.0;
    }
    void entrance()
    {
        QFETCH(double, t);
        QFETCH(double, opacity);
        QFETCH(double, offset);
        // Compared with an absolute tolerance, because some expected values are 0, where a
        // relative comparison accepts nothing but an exact match.
        QVERIFY(qAbs(home::sectionOpacity(t, 0.2, 0.4) - opacity) < 1e-9);
        QVERIFY(qAbs(home::sectionOffset(t, 0.2, 0.4) - offset) < 1e-9);
    }

    void heroFade()
    {
        QCOMPARE(home::heroOpacity(0.0), 0.0);
        QCOMPARE(home::heroOpacity(0.7), 1.0);
        QCOMPARE(home::heroOpacity(1.0), 1.0);
        // The fade ends at 0.7, so 0.35 is half way, and the cubic curve gives 1 - 0.5^3 = 0.875.
        QVERIFY(qAbs(home::heroOpacity(0.35) - 0.875) < 1e-9);
        QCOMPARE(home::pulseOpacity(0.0), 1.0);
        // The pulse dims from 1 down to 0.45 and does not vanish.
        QVERIFY(qAbs(home::pulseOpacity(1.0) - 0.45) < 1e-9);
    }
};

// A core application without a GUI is enough, since the tests open no window and QColor is used as
// a plain value.
QTEST_GUILESS_MAIN(TestHomeModels)
#include "tst_models.moc"
