/*
 * Fetches the mastery statistics in one request and has MasterySummary::fromJson read the answer.
 */
#include "api/mastery_api.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<MasterySummary>> MasteryApi::summary()
{
    return m_client->get(u"/statistics/mastery"_s, {}, {}, &MasterySummary::fromJson);
}

} // namespace bm
