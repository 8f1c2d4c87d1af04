/*
 * Checks the functions that turn raw usage segments into a timeline and a daily summary, using
 * fixed local times and no tracker or network. Segments go through mergeUsage, which gives slices
 * that do not overlap, and summarizeUsage turns those slices into a snapshot with totals by day
 * and label. Small helpers build segments from wall-clock times and print slices as text, so an
 * expected timeline is one readable string. The path mapping and the JSON form of a segment are
 * tested on their own. The zone has to be set before the first local time is computed, which main
 * does.
 */
#include "services/usage_segment.h"
#include "utils/json_reader.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTest>

#include <ctime>
#include <limits>

using namespace bm;

namespace {
// 2026-03-10 in local time at hh:mm.
qint64 at(int day, int hh, int mm)
{
    // The day counts within March 2026. A QDateTime built without a zone is in local time, so the
    // result depends on the TZ that main sets: at(10, 9, 0) is 01:00 UTC in Asia/Shanghai.
    return QDateTime(QDate(2026, 3, day), QTime(hh, mm)).toMSecsSinceEpoch();
}
UsageSegment seg(const char *id, const char *module, qint64 start, qint64 end)
{
    // The values fill the struct by position, so they must follow the order of its fields: id,
    // module, start, end. fromLatin1 reads one character per byte, so a text that is not ASCII has
    // to be made with fromUtf8 instead.
    return {QString::fromLatin1(id), QString::fromLatin1(module), start, end};
}
// Gives a text such as "home 10:00-10:05, home 10:06-10:10". Dates are left out, so it suits
// timelines within one day. An empty list gives an empty text, which is what the "empty span" row
// expects.
QString describe(const QList<UsageSlice> &slices)
{
    QStringList parts;
    for (const UsageSlice &s : slices)
        parts << s.module + QLatin1Char(' ') + s.start().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                + s.end().toString(QStringLiteral("HH:mm"));
    return parts.join(QStringLiteral(", "));
}
} // namespace

class TestUsageSegments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only the pieces between slashes count: doubled and trailing slashes add none, and the query
    // is cut off. A second piece "study" turns /acheng and /ai-chat into study_action, but with a
    // third piece, as in /acheng/study/3, the module is ai again. Matching respects case, so
    // /Courses ends up as other.
    void moduleForPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("module");
        QTest::newRow("empty") << ""
                               << "home";
        QTest::newRow("root") << "/"
                              << "home";
        QTest::newRow("query") << "/courses/12/edit?tab=2"
                               << "courses";
        QTest::newRow("empty pieces") << "//courses//"
                                      << "courses";
        QTest::newRow("study action") << "/acheng/study"
                                      << "study_action";
        QTest::newRow("ai-chat study") << "/ai-chat/study"
                                       << "study_action";
        QTest::newRow("three pieces") << "/acheng/study/3"
                                      << "ai";
        QTest::newRow("ai-chat") << "/ai-chat"
                                 << "ai";
        QTest::newRow("case") << "/Courses"
                              << "other";
        QTest::newRow("unknown") << "/unknown"
                                 << "other";
        QTest::newRow("mastery") << "/mastery"
                                 << "review";
        QTest::newRow("buddy") << "/partner-chat/4"
                               << "community";
    }
    void moduleForPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, module);
        QCOMPARE(usageModuleFor(path), module);
    }

    void labels()
    {
        // A module key that is not known still gets a label to show, the one for other, rather
        // than an empty text.
        const UsageSlice unknown{QStringLiteral("nope"), 0, 0};
        QCOMPARE(unknown.label(), QStringLiteral("其他"));
        QCOMPARE(usageModuleLabel(QStringLiteral("community")), QStringLiteral("澄区"));
        // Plain ai time is not study time while study_action is, so time in the chat pages counts
        // as study or not depending on the second piece of the path.
        for (const char *m : {"exam", "ai", "startup"})
            QVERIFY(!usageModuleIsStudy(QString::fromLatin1(m)));
        QVERIFY(usageModuleIsStudy(QStringLiteral("study_action")));
    }

    void json()
    {
        const UsageSegment s = seg("a-1", "courses", 1000, 2000);
        // Compared as bytes, which pins the key order and the missing spaces. QJsonObject sorts
        // its keys, so a text written through it would begin with endMs.
        QCOMPARE(s.toJson(), QByteArray(R"({"id":"a-1","module":"courses","startMs":1000,"endMs":2000})"));
        QCOMPARE(UsageSegment::fromJson(QJsonDocument::fromJson(s.toJson()).object()), s);
        // A number sent as a string is refused instead of converted, and so is a segment without
        // endMs below. Neither can slip into the ledger as a stretch with a zero time.
        QVERIFY_THROWS_EXCEPTION(
            ParseError,
            UsageSegment::fromJson(
                QJsonDocument::fromJson(R"({"id":"a","module":"x","startMs":"1","endMs":2})").object()));
        QVERIFY_THROWS_EXCEPTION(
            ParseError,
            UsageSegment::fromJson(QJsonDocument::fromJson(R"({"id":"a","module":"x","startMs":1})").object()));
    }

    // Ids and module keys come from other devices through the server: the
    // text written for any of them is what the JSON writer makes, key by key.
    void jsonMatchesTheWriter_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("module");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::newRow("uuid") << "1b4e28ba-2fa1-11d2-883f-0016cb0c1fa1"
                              << "notes" << qint64(1773100800000) << qint64(1773100860000);
        QTest::newRow("empty texts") << ""
                                     << "" << qint64(0) << qint64(0);
        QTest::newRow("quote and backslash") << "a\"b\\c"
                                             << "x/y" << qint64(-5) << qint64(5);
        QTest::newRow("control characters")
            << QString::fromUtf8("t\tn\nz\x01\x1f") << "del\x7f" << qint64(1) << qint64(2);
        QTest::newRow("not ascii") << QString::fromUtf8("段-😀") << QString::fromUtf8("课程") << qint64(1) << qint64(2);
        // Half a surrogate pair is not valid UTF-16 and has no UTF-8 form of its own. The row
        // checks that both writers treat it alike; reading it back is left out below.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << "home" << qint64(1) << qint64(2);
        QTest::newRow("extremes") << "e"
                                  << "home" << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max();
        // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992. The texts
        // differ if one of the two writers passes the instant through a double.
        QTest::newRow("beyond doubles") << "d"
                                        << "home" << qint64(9007199254740993) << qint64(-9007199254740993);
    }
    void jsonMatchesTheWriter()
    {
        QFETCH(QString, id);
        QFETCH(QString, module);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        const UsageSegment s{id, module, start, end};
        // The keys are added in the order toJson uses, because the comparison is on bytes and not
        // on parsed objects.
        const QByteArray expected = OrderedJsonWriter()
                                        .add(QStringLiteral("id"), id)
                                        .add(QStringLiteral("module"), module)
                                        .add(QStringLiteral("startMs"), start)
                                        .add(QStringLiteral("endMs"), end)
                                        .toJson();
        QCOMPARE(s.toJson(), expected);
        // Starting from "[" shows that appendJson adds to what the buffer holds and does not
        // replace it, which is what building a list in one buffer needs.
        QByteArray appended("[");
        s.appendJson(appended);
        QCOMPARE(appended, "[" + expected);
        // Read back where a JSON number holds the instants exactly.
        constexpr qint64 exact = qint64(1) << 53;
        // The "extremes" and "beyond doubles" rows fall outside the bound of 9007199254740992, and
        // the lone surrogate fails the text check, so those three stop at the comparison of texts.
        if (id.isValidUtf16() && module.isValidUtf16() && start > -exact && start < exact && end > -exact
            && end < exact)
            QCOMPARE(UsageSegment::fromJson(QJsonDocument::fromJson(s.toJson()).object()), s);
    }

    void merge_data()
    {
        QTest::addColumn<QList<UsageSegment>>("segments");
        QTest::addColumn<QString>("expected");
        // The home segment starts later and lies wholly inside the courses one, yet it gets no
        // slice: a study module outranks a later start.
        QTest::newRow("study wins") << QList<UsageSegment>{seg("1", "courses", at(10, 10, 0), at(10, 10, 30)),
                                                           seg("2", "home", at(10, 10, 10), at(10, 10, 20))}
                                    << "courses 10:00-10:30";
        // Between these two the later start decides. Community takes its ten minutes and home
        // resumes afterwards, so one segment ends up as two slices.
        QTest::newRow("later start wins") << QList<UsageSegment>{seg("1", "home", at(10, 10, 0), at(10, 10, 30)),
                                                                 seg("2", "community", at(10, 10, 10), at(10, 10, 20))}
                                          << "home 10:00-10:10, community 10:10-10:20, home 10:20-10:30";
        // The first ends exactly where the second starts, at 10:05, which is enough to make one
        // slice. In the next row a single minute between them keeps two.
        QTest::newRow("adjacent joined") << QList<UsageSegment>{seg("1", "home", at(10, 10, 0), at(10, 10, 5)),
                                                                seg("2", "home", at(10, 10, 5), at(10, 10, 10))}
                                         << "home 10:00-10:10";
        QTest::newRow("gap kept") << QList<UsageSegment>{seg("1", "home", at(10, 10, 0), at(10, 10, 5)),
                                                         seg("2", "home", at(10, 10, 6), at(10, 10, 10))}
                                  << "home 10:00-10:05, home 10:06-10:10";
        QTest::newRow("empty span") << QList<UsageSegment>{seg("1", "home", at(10, 10, 0), at(10, 10, 0))} << "";
        // The second segment replaces the first one entirely, so 10:00-10:30 vanishes from the
        // timeline although the two do not overlap.
        QTest::newRow("same id counts once, the later")
            << QList<UsageSegment>{seg("1", "home", at(10, 10, 0), at(10, 10, 30)),
                                   seg("1", "notes", at(10, 11, 0), at(10, 11, 10))}
            << "notes 11:00-11:10";
        // Both start at 09:00, so the id breaks the tie: b wins until it ends at 09:05 and a keeps
        // the remaining five minutes.
        QTest::newRow("equal starts: greater id") << QList<UsageSegment>{seg("a", "home", at(10, 9, 0), at(10, 9, 10)),
                                                                         seg("b", "ai", at(10, 9, 0), at(10, 9, 5))}
                                                  << "ai 09:00-09:05, home 09:05-09:10";
    }
    void merge()
    {
        QFETCH(QList<UsageSegment>, segments);
        QFETCH(QString, expected);
        QCOMPARE(describe(mergeUsage(segments)), expected);
    }

    void summary()
    {
        const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
        // The old segment lies on 30 January, 30 days before 1 March and so ahead of the window
        // that starts on 9 February. The night one crosses midnight, and the running one ends an
        // hour after now.
        const QList<UsageSlice> slices = mergeUsage({
            seg("old", "courses", at(1, 8, 0) - 86400000LL * 30, at(1, 9, 0) - 86400000LL * 30),
            seg("night", "notes", at(9, 23, 0), at(10, 1, 0)),
            seg("home", "home", at(10, 9, 0), at(10, 9, 30)),
            seg("running", "tasks", at(10, 11, 0), at(10, 13, 0)),
        });
        const UsageSnapshot snap = summarizeUsage(slices, now, 1234, 2, std::nullopt);
        const qint64 hour = 3600000;
        QCOMPARE(snap.sessionMs, 1234);
        QCOMPARE(snap.pendingCount, 2);
        QCOMPARE(snap.slices.size(), 3);          // the old one is outside the window
        QCOMPARE(snap.slices.first().end(), now); // cut at now, newest first
        QCOMPARE(snap.todayStudyMs, 2 * hour);    // 00:00-01:00 notes + 11:00-12:00 tasks
        QCOMPARE(snap.todayByLabel.value(QStringLiteral("学习笔记")), hour);
        // Home has a label total of half an hour but adds nothing to todayStudyMs above, since it
        // is not a study module.
        QCOMPARE(snap.todayByLabel.value(QStringLiteral("首页")), hour / 2);
        // Newest first: the order a ranking keeps for equal times.
        QCOMPARE(snap.todayLabelOrder,
                 QStringList({QStringLiteral("学习任务"), QStringLiteral("首页"), QStringLiteral("学习笔记")}));
        // The keys are local midnights. The notes from 23:00 to 01:00 are split there: one hour
        // goes to the 9th and one to the 10th, which reaches two hours with the tasks from 11:00
        // to 12:00.
        QCOMPARE(snap.studyByDay.value(QDateTime(QDate(2026, 3, 9), QTime(0, 0))), hour);
        QCOMPARE(snap.studyByDay.value(QDateTime(QDate(2026, 3, 10), QTime(0, 0))), 2 * hour);
        // 10 March less 30 days is 8 February, one day before the window. Such a day has no entry
        // at all, not an entry of zero.
        QVERIFY(!snap.studyByDay.contains(QDateTime(QDate(2026, 3, 10), QTime(0, 0)).addDays(-30)));
    }

    // The tracker passes the running stretch beside its cached timeline (in
    // place of its last slice, or after it): the summary is the one of the
    // whole list.
    void summaryWithTheRunningStretchApart_data()
    {
        QTest::addColumn<QList<UsageSegment>>("segments");
        // How many leading slices of the merged timeline count. It must not exceed the length of
        // that timeline.
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("module"); // of the running stretch; none when empty
        QTest::addColumn<qint64>("start");
        const QList<UsageSegment> day{seg("night", "notes", at(9, 23, 0), at(10, 1, 0)),
                                      seg("home", "home", at(10, 9, 0), at(10, 9, 30)),
                                      seg("tasks", "tasks", at(10, 10, 0), at(10, 11, 0))};
        QTest::newRow("after the last") << day << 3 << "courses" << at(10, 11, 30);
        // Keeping two of three leaves out the cached tasks slice of 10:00-11:00. The running
        // stretch covers 10:00-12:00 in its place, so the first hour is not counted twice.
        QTest::newRow("in place of the last, grown") << day << 2 << "tasks" << at(10, 10, 0);
        QTest::newRow("none running") << day << 3 << "" << qint64(0);
        QTest::newRow("only the running one") << QList<UsageSegment>{} << 0 << "home" << at(10, 11, 0);
        QTest::newRow("running since yesterday") << day << 3 << "focus" << at(9, 22, 0);
        QTest::newRow("everything before the window")
            << QList<UsageSegment>{seg("old", "notes", at(1, 8, 0) - 86400000LL * 30, at(1, 9, 0) - 86400000LL * 30)}
            << 1 << "notes" << at(1, 9, 0) - 86400000LL * 30;
        // Midnight of 10 March less 29 days is 9 February 00:00, the first instant of the window.
        // In the row below one slice ends exactly there and the next starts there, which tests
        // both sides of the bound.
        const qint64 windowStart = at(10, 0, 0) - 29 * 86400000LL;
        QTest::newRow("slices meet on the window's start")
            << QList<UsageSegment>{seg("before", "notes", windowStart - 3600000, windowStart),
                                   seg("from", "courses", windowStart, windowStart + 3600000)}
                + day
            << 5 << "home" << at(10, 11, 30);
        // The stretch from 10:30 overlaps the cached tasks until 11:00. Nothing is merged again at
        // this point, so both forms of the call have to treat the overlap alike.
        QTest::newRow("running over the newest cached one") << day << 3 << "courses" << at(10, 10, 30);
        QTest::newRow("nothing at all") << QList<UsageSegment>{} << 0 << "" << qint64(0);
    }
    void summaryWithTheRunningStretchApart()
    {
        QFETCH(QList<UsageSegment>, segments);
        QFETCH(int, keep);
        QFETCH(QString, module);
        QFETCH(qint64, start);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        const QDateTime synced(QDate(2026, 3, 10), QTime(11, 0));
        const QList<UsageSlice> merged = mergeUsage(segments);
        std::optional<UsageSlice> running;
        // The reference list is built by plain appending, without another merge, because the call
        // under test gets the same slices in two parts.
        QList<UsageSlice> whole = merged.first(keep);
        if (!module.isEmpty()) {
            running = UsageSlice{module, start, now.toMSecsSinceEpoch()};
            whole.append(*running);
        }
        const UsageSnapshot apart = summarizeUsage(merged, keep, running, now, 5, 3, synced);
        const UsageSnapshot expected = summarizeUsage(whole, now, 5, 3, synced);
        QCOMPARE(apart.slices, expected.slices);
        QCOMPARE(apart.todayStudyMs, expected.todayStudyMs);
        QCOMPARE(apart.todayByLabel, expected.todayByLabel);
        QCOMPARE(apart.todayLabelOrder, expected.todayLabelOrder);
        QCOMPARE(apart.studyByDay, expected.studyByDay);
        QCOMPARE(apart.sessionMs, 5);
        QCOMPARE(apart.pendingCount, 3);
        QCOMPARE(apart.lastSyncedAt, std::optional<QDateTime>(synced));
        // The cached list is read, not changed.
        QCOMPARE(merged, mergeUsage(segments));
    }

    void windowStartCarriesMonths()
    {
        // Nine days back from 10 March is 1 March, and twenty more is 9 February, as February 2026
        // has 28 days. The time of day is dropped, so the window covers 30 calendar days including
        // today.
        QCOMPARE(usageWindowStart(QDateTime(QDate(2026, 3, 10), QTime(15, 30))),
                 QDateTime(QDate(2026, 2, 9), QTime(0, 0)));
    }

    // Not a timed test: prints how long a summary of a large ledger takes.
    void benchmarkLargeLedger()
    {
        QList<UsageSegment> segments;
        const qint64 base = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch() - 20LL * 86400000;
        const char *mods[] = {"home", "courses", "notes", "ai", "community"};
        // Each segment lasts 20 s and the next starts after 15 s, so neighbours overlap by 5 s and
        // differ in module, which gives the merge real work. 100000 times 15 s is about 17.4 days,
        // counted from 20 days before now, so all of them stay inside the window.
        for (int i = 0; i < 100000; ++i)
            segments.append({QStringLiteral("id-%1").arg(i), QString::fromLatin1(mods[i % 5]), base + i * 15000LL,
                             base + i * 15000LL + 20000});
        QElapsedTimer timer;
        timer.start();
        const UsageSnapshot snap =
            summarizeUsage(mergeUsage(segments), QDateTime(QDate(2026, 3, 10), QTime(12, 0)), 0, 0, std::nullopt);
        // The time covers the merge and the summary together. It is printed and not compared with
        // a limit, so a slow machine does not fail the test.
        qInfo("snapshot over 100000 segments: %lld ms (%lld slices)", timer.elapsed(), qint64(snap.slices.size()));
        QVERIFY(!snap.slices.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // A fixed local zone so the local-day arithmetic is reproducible.
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library take up the new TZ. The zone is UTC+8 without daylight saving in 2026,
    // which lets the tests step by whole days of 86400000 ms.
    tzset();
    QCoreApplication app(argc, argv);
    TestUsageSegments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usage_segments.moc"
