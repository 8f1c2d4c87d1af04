/*
 * Fetches the quota with one GET, converted by QuotaModel::fromJson.
 */
#include "api/quota_api.h"

namespace bm {

QCoro::Task<ApiResponse<QuotaModel>> QuotaApi::fetch()
{
    return m_client->get(QStringLiteral("/quota"), {}, {}, &QuotaModel::fromJson);
}

} // namespace bm
