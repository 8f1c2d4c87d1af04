#pragma once

#include "api/api_client.h"

#include <QJsonObject>
#include <QList>

namespace bm {

// The AI study plans. Their keys are read by the plan screens.
class PlanApi
{
public:
    explicit PlanApi(ApiClient &client = ApiClient::shared()) : m_client(&client) {}

    // The first page of 20.
    QCoro::Task<ApiResponse<QList<QJsonObject>>> getPlans();
    QCoro::Task<ApiResponse<QJsonObject>> getPlan(qint64 planId);
    QCoro::Task<ApiResponse<QJsonObject>> confirmPlan(qint64 planId);
    QCoro::Task<ApiResponse<QJsonValue>> deletePlan(qint64 planId);

private:
    ApiClient *m_client;
};

} // namespace bm
