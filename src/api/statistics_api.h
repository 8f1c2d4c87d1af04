#pragma once

#include "api/api_client.h"
#include "models/course_minutes.h"
#include "models/home_records.h"
#include "models/statistics_model.h"

#include <QJsonObject>
#include <QList>

namespace bm {

// The statistics overview, the weekly trend and the course distribution.
class StatisticsApi
{
public:
    explicit StatisticsApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<StatisticsModel>> getOverview();
    // One day each of the last week.
    QCoro::Task<ApiResponse<QList<TrendDay>>> getTrend();
    // Minutes per course over 7 days. An element that is a pair [course,
    // minutes] counts as {courseId, totalMinutes}; an element of any other
    // shape becomes an empty item.
    QCoro::Task<ApiResponse<QList<CourseMinutes>>> getCourseDistribution();

    // The converter of the course distribution: a list, or ParseError.
    static QList<CourseMinutes> courseDistribution(const QJsonValue &data);

private:
    ApiClient *m_client;
};

} // namespace bm
