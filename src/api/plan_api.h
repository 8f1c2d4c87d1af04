/*
 * Declares the study plan calls, which share one borrowed client and keep no plan between calls.
 */
#pragma once

#include "api/api_client.h"
#include "models/plan_records.h"

#include <QJsonObject>
#include <QList>

namespace bm {

// The AI study plans.
class PlanApi
{
public:
    explicit PlanApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // The first page of 20.
    QCoro::Task<ApiResponse<QList<StudyPlanSummary>>> getPlans();
    QCoro::Task<ApiResponse<PlanDetailRecord>> getPlan(qint64 planId);
    QCoro::Task<ApiResponse<QJsonObject>> confirmPlan(qint64 planId);
    QCoro::Task<ApiResponse<QJsonValue>> deletePlan(qint64 planId);

private:
    // Not owned; a client passed to the constructor must outlive this object.
    ApiClient *m_client;
};

} // namespace bm
