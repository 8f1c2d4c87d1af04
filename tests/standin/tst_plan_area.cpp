// The stand-in's plan area as the plan pages read it: the demo plans, one
// plan with its tasks, a generated plan (fenced JSON over the chosen
// courses, or prose for the documented word), adopting it (ACTIVE, its
// tasks join the task list) and deleting it.

#include "api/ai_api.h"
#include "api/plan_api.h"
#include "api/task_api.h"
#include "models/plan_content.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QSet>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;
using namespace Qt::StringLiterals;

namespace {

// Waits for the call and returns its payload by value. Without data the program stops with the
// server's message, so callers need no check of their own.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

// Builds the body for a plan of the given number of days. Both dates count as plan days, hence the
// minus one: 3 days from 10 May end on 12 May.
OrderedJsonWriter request(const QString &goal, const QDate &start, int days)
{
    OrderedJsonWriter w;
    w.add(u"goal"_s, goal)
        .add(u"startDate"_s, start.toString(Qt::ISODate))
        .add(u"endDate"_s, start.addDays(days - 1).toString(Qt::ISODate))
        .add(u"dailyAvailableMinutes"_s, 90)
        .add(u"courseIds"_s, QJsonArray{101, 103});
    return w;
}

} // namespace

class TestPlanArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoPlans()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<StudyPlanSummary> plans = data(PlanApi().getPlans());
        QCOMPARE(int(plans.size()), 3);
        QCOMPARE(plans.at(0).status.value_or(QString()), u"ACTIVE"_s);
        QCOMPARE(plans.at(1).status.value_or(QString()), u"COMPLETED"_s);
        // The third plan has no status at all, so the model must keep a missing value apart from a
        // known one.
        QVERIFY(!plans.at(2).status);
        const PlanDetailRecord active = data(PlanApi().getPlan(plans.at(0).id));
        QSet<QString> days;
        int undated = 0;
        // The set drops repeated dates, so it counts distinct days, while tasks without a date are
        // counted separately.
        for (const PlanDetailTask &task : active.tasks) {
            if (task.scheduledDate)
                days.insert(*task.scheduledDate);
            else
                ++undated;
        }
        QCOMPARE(days.size(), 2);
        QVERIFY(undated > 0);
        QVERIFY(PlanContentParser::parse(*active.aiGeneratedContent));
    }

    void generateAdoptDelete()
    {
        StandInEnv env;
        env.store().planDelayMs = 0;
        bm::test::signInStudent();
        const QDate today = env.store().today();
        // Counted before the plan exists, as the base for the check after adopting it.
        const int todayTasks = int(data(TaskApi().getTodayTasks()).size());
        const PlanGeneration made = data(AIApi().generatePlan(JsonBody(request(u"期中复习"_s, today, 3))));
        QVERIFY(made.rawResponse->startsWith(u"```json"_s));
        // The reply still has its code fence here, and the parser has to get past it.
        const std::optional<PlanContent> content = PlanContentParser::parse(*made.rawResponse);
        QVERIFY(content);
        QCOMPARE(int(content->days.size()), 3);
        QCOMPARE(content->days.first().date.value_or(QString()), today.toString(Qt::ISODate));
        QCOMPARE(content->days.first().tasks.first().courseName.value_or(QString()), u"高等数学（下）"_s);

        QList<StudyPlanSummary> plans = data(PlanApi().getPlans());
        QCOMPARE(plans.first().id, made.planId);
        // The minutes are sent as a number and read back as text.
        QCOMPARE(plans.first().dailyAvailableMinutes.value_or(QString()), u"90"_s);

        (void)bm::test::waitFor(PlanApi().confirmPlan(made.planId));
        plans = data(PlanApi().getPlans());
        QCOMPARE(plans.first().status.value_or(QString()), u"ACTIVE"_s);
        // Only the first day's tasks fall on today. With 4 tasks before and 2 on that day, the
        // list must now hold 6.
        QCOMPARE(int(data(TaskApi().getTodayTasks()).size()), todayTasks + int(content->days.first().tasks.size()));

        (void)bm::test::waitFor(PlanApi().deletePlan(made.planId));
        // The generated plan is gone and the three demo plans remain.
        QCOMPARE(int(data(PlanApi().getPlans()).size()), 3);
        try {
            (void)bm::test::waitFor(PlanApi().deletePlan(made.planId));
            // Runs only if the second delete goes through.
            QFAIL("a second delete must be refused");
        } catch (const ApiError &e) {
            QVERIFY(e.isRefused());
            QCOMPARE(e.serverMessage(), u"计划不存在"_s);
        }
    }

    void proseForTheDocumentedWord()
    {
        StandInEnv env;
        env.store().planDelayMs = 0;
        bm::test::signInStudent();
        // Apart from the goal, this is the request that gave a three-day plan above, so the goal
        // alone switches the reply to prose.
        const PlanGeneration made =
            data(AIApi().generatePlan(JsonBody(request(u"写一份随笔式建议"_s, env.store().today(), 3))));
        QVERIFY(!PlanContentParser::parse(*made.rawResponse));
    }
};

QTEST_GUILESS_MAIN(TestPlanArea)
#include "tst_plan_area.moc"
