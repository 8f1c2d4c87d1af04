#include "api/plan_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    const auto plans = call([] { return PlanApi().getPlans(); });
    endpointRow("plans, first page", plans, "GET", "/api/plans?page=1&size=20",
                R"({"items":[{"id":1,"title":"期末冲刺"},{"id":2}],"total":2})",
                R"([{"id":1,"title":"期末冲刺"},{"id":2}])");
    endpointRow("plans with a text element", plans, "GET", "/api/plans?page=1&size=20", R"({"items":[{"id":1},"x"]})",
                "ParseError");
    endpointRow("plans without items", plans, "GET", "/api/plans?page=1&size=20", R"({"list":[]})", "ParseError");
    endpointRow("plans as null", plans, "GET", "/api/plans?page=1&size=20", "null", "none");

    endpointRow("plan", call([] { return PlanApi().getPlan(4); }), "GET", "/api/plans/4", R"({"id":4})", R"({"id":4})");
    endpointRow("plan as a list", call([] { return PlanApi().getPlan(4); }), "GET", "/api/plans/4", "[]", "ParseError");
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
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestPlanApi)
#include "tst_plan_api.moc"
