#pragma once

#include "api/api_client.h"
#include "models/check_in_records.h"

#include <QJsonObject>
#include <optional>

namespace bm {

// The daily check-in: the calendar, today's check-in and the make-up of a
// missed day.
class CheckInApi
{
public:
    explicit CheckInApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // `month` as in "2026-03"; without it the server picks the current one.
    QCoro::Task<ApiResponse<CheckInCalendar>> getCalendar(std::optional<QString> month = std::nullopt);
    QCoro::Task<ApiResponse<CheckInResult>> checkIn();
    // `date` as in "2026-03-01". Only the envelope matters to the caller.
    QCoro::Task<ApiResponse<QJsonObject>> makeup(QString date);

private:
    ApiClient *m_client;
};

} // namespace bm
