// What the statistics page reads of the stand-in: the course distribution
// (objects, one pair, an unknown course, a course without minutes) and the
// demo student's 30 days of usage segments.

#include "api/statistics_api.h"
#include "services/usage_segment.h"
#include "services/usage_tracker.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

class TestStatisticsArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void courseDistribution()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const auto answer = bm::test::waitFor(StatisticsApi().getCourseDistribution());
        QVERIFY(answer.data);
        const QList<CourseMinutes> items = *answer.data;
        QCOMPARE(items.size(), 6);
        QCOMPARE(items[0], (CourseMinutes{101, 95}));
        QCOMPARE(items[1], (CourseMinutes{102, 62})); // sent as a pair
        // A course without minutes stays in the list and reads as 0.
        QCOMPARE(items[3].totalMinutes, 0.0);
        QCOMPARE(items[5], (CourseMinutes{990001, 15})); // not in the course list
        // The call above names no period, so the client itself must have added the seven days.
        QVERIFY(env.service.server().last().target.endsWith("course-distribution?days=7"));
    }

    void seededUsage()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QString student = QString::number(bm::standin::demo::kStudentId);
        // Taken once, so that the window, the pull and the check that no segment ends in the
        // future share one moment.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QDateTime windowStart = usageWindowStart(QDateTime::fromMSecsSinceEpoch(now));
        const QList<UsageSegment> segments =
            bm::test::waitFor(UsageRemote().pull(student, windowStart.toMSecsSinceEpoch(), now));
        QVERIFY(segments.size() > 60);
        const qint64 midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
        bool acrossMidnight = false;
        int today = 0;
        QSet<QString> modules;
        for (const UsageSegment &s : segments) {
            QVERIFY(s.startMs < s.endMs);
            QVERIFY(s.endMs <= now);
            // Strict on both sides: 23:50 to 00:10 counts, a segment ending exactly at midnight
            // does not.
            acrossMidnight |= s.startMs < midnight && s.endMs > midnight;
            today += s.startMs >= midnight;
            modules.insert(s.module);
        }
        QVERIFY(acrossMidnight);
        QVERIFY(modules.contains(QStringLiteral("courses")) && modules.contains(QStringLiteral("home")));
        // No segment may end after now, so shortly after midnight there is little room for
        // today's; the count is asked for only after four.
        if (QTime::currentTime() > QTime(4, 0))
            QVERIFY(today >= 5);
        const UsageSnapshot snap =
            summarizeUsage(mergeUsage(segments), QDateTime::fromMSecsSinceEpoch(now), 0, 0, std::nullopt);
        QVERIFY(snap.studyByDay.size() > 20);
    }
};

QTEST_MAIN(TestStatisticsArea)
#include "tst_statistics_area.moc"
