#pragma once

#include "api/api_client.h"
#include "models/plan_records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace bm {

// Single-shot AI services: a study plan, the text of an image and the
// spoken-English practice dialogue.
class AIApi
{
public:
    explicit AIApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // `request` is sent as it stands, keys in the given order ({goal,
    // startDate, endDate, dailyAvailableMinutes, courseIds} from the
    // study-plan screen).
    QCoro::Task<ApiResponse<PlanGeneration>> generatePlan(JsonBody request);
    QCoro::Task<ApiResponse<QJsonObject>> recognizeImage(QByteArray bytes, QString fileName);
    QCoro::Task<ApiResponse<QJsonObject>> speaking(QString message, QString scenario, QString sessionId);

private:
    ApiClient *m_client;
};

} // namespace bm
