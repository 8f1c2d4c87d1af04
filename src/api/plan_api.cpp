/*
 * Lists, opens, confirms and deletes study plans under /plans. The list yields summaries; the full
 * record of a plan takes a second call with its id.
 */
#include "api/plan_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<StudyPlanSummary>>> PlanApi::getPlans()
{
    return m_client->get(u"/plans"_s, paged(1, 20), {}, &conv::itemsListOf<StudyPlanSummary>);
}

QCoro::Task<ApiResponse<PlanDetailRecord>> PlanApi::getPlan(qint64 planId)
{
    return m_client->get(u"/plans"_s + pathSegment(planId), {}, {}, &PlanDetailRecord::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> PlanApi::confirmPlan(qint64 planId)
{
    // Confirming sends no body: the plan is named by the path alone, as in /plans/3/confirm.
    return m_client->put(u"/plans"_s + pathSegment(planId) + u"/confirm"_s, {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonValue>> PlanApi::deletePlan(qint64 planId)
{
    return m_client->del(u"/plans"_s + pathSegment(planId));
}

} // namespace bm
