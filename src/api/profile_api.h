#pragma once

#include "api/api_client.h"
#include "models/profile_records.h"

namespace bm {

// What the profile pages read beyond the shared holders: the check-in
// calendar of the current month, as the page draws it.
class ProfileApi
{
public:
    explicit ProfileApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // GET /check-in/calendar without a month (the server's current month).
    QCoro::Task<ApiResponse<CheckInMonth>> checkInMonth();

private:
    ApiClient *m_client;
};

} // namespace bm
