/*
 * Fetches the check-in calendar, checks in and makes up a missed day, each as one request on the
 * client.
 */
#include "api/check_in_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<CheckInCalendar>> CheckInApi::getCalendar(std::optional<QString> month)
{
    return m_client->get(u"/check-in/calendar"_s, Query().addOpt(u"month"_s, month), {}, &CheckInCalendar::fromJson);
}

QCoro::Task<ApiResponse<CheckInResult>> CheckInApi::checkIn()
{
    // Neither query nor body is sent, so the caller cannot choose the day.
    return m_client->post(u"/check-in"_s, {}, {}, &CheckInResult::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> CheckInApi::makeup(QString date)
{
    return m_client->post(u"/check-in/makeup"_s, {}, OrderedJsonWriter().add(u"date"_s, date), &conv::map);
}

} // namespace bm
