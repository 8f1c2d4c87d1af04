/*
 * Declares the single call that reads mastery statistics.
 */
#pragma once

#include "api/api_client.h"
#include "models/mastery_summary.h"

namespace bm {

// Knowledge-point mastery.
class MasteryApi
{
public:
    explicit MasteryApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<MasterySummary>> summary();

private:
    // Borrowed, not owned: the client must outlive this object.
    ApiClient *m_client;
};

} // namespace bm
