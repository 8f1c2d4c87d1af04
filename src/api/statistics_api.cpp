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

QCoro::Task<ApiResponse<QList<QJsonObject>>> StatisticsApi::getCourseDistribution()
{
    return m_client->get(u"/statistics/course-distribution"_s, Query().add(u"days"_s, 7), {},
                         &StatisticsApi::courseDistribution);
}

QList<QJsonObject> StatisticsApi::courseDistribution(const QJsonValue &data)
{
    const QJsonArray rows = conv::list(data);
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        if (row.isObject()) {
            out.append(row.toObject());
        } else if (row.isArray() && row.toArray().size() >= 2) {
            const QJsonArray pair = row.toArray();
            out.append(QJsonObject{{u"courseId"_s, pair.at(0)}, {u"totalMinutes"_s, pair.at(1)}});
        } else {
            out.append(QJsonObject());
        }
    }
    return out;
}

} // namespace bm
