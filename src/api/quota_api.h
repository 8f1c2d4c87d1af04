#pragma once

#include "api/api_client.h"
#include "models/quota_model.h"

namespace bm {

// Today's AI quota of the signed-in user.
class QuotaApi
{
public:
    explicit QuotaApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QuotaModel>> fetch();

private:
    ApiClient *m_client;
};

} // namespace bm
