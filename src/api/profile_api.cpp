#include "api/profile_api.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<CheckInMonth>> ProfileApi::checkInMonth()
{
    return m_client->get(u"/check-in/calendar"_s, {}, {}, &CheckInMonth::fromJson);
}

QCoro::Task<ApiResponse<GoalProfile>> ProfileApi::goalProfile()
{
    return m_client->get(u"/study-profile"_s, {}, {}, &GoalProfile::fromJson);
}

} // namespace bm
