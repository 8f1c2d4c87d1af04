/*
 * Starts and ends focus sessions and fetches study records by date. No session is remembered
 * between the two calls, so the caller must put the id of the started session in the end body.
 */
#include "api/focus_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<FocusSessionModel>> FocusApi::startFocus(JsonBody session)
{
    return m_client->post(u"/focus/start"_s, {}, std::move(session), &FocusSessionModel::fromJson);
}

QCoro::Task<ApiResponse<FocusSessionModel>> FocusApi::endFocus(JsonBody session)
{
    return m_client->post(u"/focus/end"_s, {}, std::move(session), &FocusSessionModel::fromJson);
}

QCoro::Task<ApiResponse<QList<StudyRecordModel>>> FocusApi::getRecords(QString startDate, QString endDate)
{
    // Both dates are passed on as given, with no check of their order.
    return m_client->get(u"/focus/records"_s, Query().add(u"startDate"_s, startDate).add(u"endDate"_s, endDate), {},
                         &conv::listOf<StudyRecordModel>);
}

} // namespace bm
