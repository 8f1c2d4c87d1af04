/*
 * Checks PlanApi against a local endpoint table. Rows pair a deferred call with the HTTP method
 * and target it should send, the data sent back and the text its outcome should read as. The
 * describe overloads turn typed plans into that text, while "none" stands for an answer without
 * data and "ParseError" for data of the wrong shape. Qt Test fills the table through requests_data
 * and then runs requests once per row on one shared fixture.
 */
#include "api/plan_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
// A plan row as "id|goal|status|start|end|minutes" ("-" for none).
QString describe(const StudyPlanSummary &p)
{
    // An absent field prints as "-", so it can't be mistaken for a field that is present but
    // empty.
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("-")); };
    return QString::number(p.id) + u'|' + t(p.goal) + u'|' + t(p.status) + u'|' + t(p.startDate) + u'|' + t(p.endDate)
        + u'|' + t(p.dailyAvailableMinutes);
}
QString describe(const PlanDetailRecord &p)
{
    // Tasks print as date/title, with "/done" added for finished ones; a task from an empty object
    // therefore reads "-/".
    QStringList tasks;
    for (const PlanDetailTask &task : p.tasks)
        tasks << task.scheduledDate.value_or(QStringLiteral("-")) + u'/' + task.taskTitle
                + (task.done ? u"/done"_s : u""_s);
    return p.goal.value_or(QStringLiteral("-")) + u'|' + p.title.value_or(QStringLiteral("-")) + u'|'
        + p.aiGeneratedContent.value_or(QStringLiteral("-")) + u"|["_s + tasks.join(u',') + u']';
}
} // namespace bm

namespace {

void rows()
{
    // The same deferred call serves the five list rows; its default arguments must produce
    // page=1&size=20.
    const auto plans = call([] { return PlanApi().getPlans(); });
    // The second plan has the number 7 as its goal and still loads with "-", so a wrongly typed
    // goal counts as absent. The number 90 for the minutes arrives as the text "90".
    endpointRow(
        "plans, first page", plans, "GET", "/api/plans?page=1&size=20",
        R"({"items":[{"id":1,"goal":"期末冲刺","status":"ACTIVE","startDate":"2024-05-01","dailyAvailableMinutes":90},{"id":2,"goal":7}],"total":2})",
        "[1|期末冲刺|ACTIVE|2024-05-01|-|90,2|7|-|-|-|-]");
    // In contrast to the optional fields, a missing id fails the whole list.
    endpointRow("plans without an id", plans, "GET", "/api/plans?page=1&size=20", R"({"items":[{"goal":"x"}]})",
                "ParseError");
    endpointRow("plans with a text element", plans, "GET", "/api/plans?page=1&size=20", R"({"items":[{"id":1},"x"]})",
                "ParseError");
    endpointRow("plans without items", plans, "GET", "/api/plans?page=1&size=20", R"({"list":[]})", "ParseError");
    endpointRow("plans as null", plans, "GET", "/api/plans?page=1&size=20", "null", "none");

    endpointRow(
        "plan", call([] { return PlanApi().getPlan(4); }), "GET", "/api/plans/4",
        R"({"id":4,"title":"冲刺","aiGeneratedContent":"x","tasks":[{"scheduledDate":"2024-05-01","taskTitle":"复习","taskStatus":"DONE"},{}]})",
        "-|冲刺|x|[2024-05-01/复习/done,-/]");
    // A missing tasks key gives an empty list, not an error.
    endpointRow("plan without tasks", call([] { return PlanApi().getPlan(4); }), "GET", "/api/plans/4", R"({"id":4})",
                "-|-|-|[]");
    endpointRow("plan with tasks not a list", call([] { return PlanApi().getPlan(4); }), "GET", "/api/plans/4",
                R"({"tasks":{}})", "ParseError");
    endpointRow("plan as a list", call([] { return PlanApi().getPlan(4); }), "GET", "/api/plans/4", "[]", "ParseError");
    // The confirm answer isn't turned into a plan record, so the JSON itself is the expected text.
    endpointRow("confirm", call([] { return PlanApi().confirmPlan(4); }), "PUT", "/api/plans/4/confirm",
                R"({"id":4,"status":"CONFIRMED"})", R"({"id":4,"status":"CONFIRMED"})");
    endpointRow("delete", call([] { return PlanApi().deletePlan(4); }), "DELETE", "/api/plans/4", "", "none");
    endpointRow("delete keeps any data raw", call([] { return PlanApi().deletePlan(4); }), "DELETE", "/api/plans/4",
                "true", "true");
}

} // namespace

class TestPlanApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        // Columns have to exist before the first row is added, hence this order.
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestPlanApi)
#include "tst_plan_api.moc"
