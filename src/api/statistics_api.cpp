/*
 * Reads three statistics views with independent GETs: an overview object and two lists that both
 * ask for 7 days. The trend uses the generic list converter, the course distribution one of this
 * class.
 */
#include "api/statistics_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<StatisticsModel>> StatisticsApi::getOverview()
{
    return m_client->get(u"/statistics/overview"_s, {}, {}, &StatisticsModel::fromJson);
}

QCoro::Task<ApiResponse<QList<TrendDay>>> StatisticsApi::getTrend()
{
    return m_client->get(u"/statistics/trend"_s, Query().add(u"type"_s, u"week"_s).add(u"days"_s, 7), {},
                         &conv::listOf<TrendDay>);
}

QCoro::Task<ApiResponse<QList<CourseMinutes>>> StatisticsApi::getCourseDistribution()
{
    return m_client->get(u"/statistics/course-distribution"_s, Query().add(u"days"_s, 7), {},
                         &StatisticsApi::courseDistribution);
}

// Runs on the answer's data; how each element is read is decided in CourseMinutes::listFromJson.
QList<CourseMinutes> StatisticsApi::courseDistribution(const QJsonValue &data)
{
    return CourseMinutes::listFromJson(data);
}

} // namespace bm
