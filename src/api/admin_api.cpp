/*
 * Maps each administrator action to one HTTP request on the shared client and names the reader for
 * its answer: an object, a list or, for a deletion, the client's default. Nothing is awaited here;
 * the client's task goes straight back to the caller.
 */
#include "api/admin_api.h"

#include "api/endpoint_support.h"

namespace bm {

namespace {
QString userPath(qint64 userId)
{
    // The slash before the id has to come from pathSegment, since none is written here.
    return QStringLiteral("/admin/users") + pathSegment(userId);
}
// Limits the usage and activity requests to the same seven days.
Query lastWeek()
{
    return Query().add(QStringLiteral("days"), 7);
}
} // namespace

QCoro::Task<ApiResponse<QJsonObject>> AdminApi::getOverview()
{
    return m_client->get(QStringLiteral("/admin/overview"), {}, {}, conv::map);
}

QCoro::Task<ApiResponse<QJsonArray>> AdminApi::getUsers()
{
    return m_client->get(QStringLiteral("/admin/users"), {}, {}, conv::list);
}

QCoro::Task<ApiResponse<QJsonValue>> AdminApi::deleteUser(qint64 userId)
{
    return m_client->del(userPath(userId));
}

QCoro::Task<ApiResponse<QJsonObject>> AdminApi::createPasswordResetCode(qint64 userId, QString adminPassword,
                                                                        QString reason)
{
    return m_client->post(
        userPath(userId) + QStringLiteral("/password-reset"), {},
        OrderedJsonWriter().add(QStringLiteral("adminPassword"), adminPassword).add(QStringLiteral("reason"), reason),
        conv::map);
}

QCoro::Task<ApiResponse<QJsonArray>> AdminApi::getApiUsage()
{
    return m_client->get(QStringLiteral("/admin/api-usage"), lastWeek(), {}, conv::list);
}

QCoro::Task<ApiResponse<QJsonArray>> AdminApi::getActivity()
{
    return m_client->get(QStringLiteral("/admin/activity"), lastWeek(), {}, conv::list);
}

} // namespace bm
