/*
 * Reads the check-in calendar with one GET whose data CheckInMonth::fromJson converts.
 */
#include "api/profile_api.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<CheckInMonth>> ProfileApi::checkInMonth()
{
    return m_client->get(u"/check-in/calendar"_s, {}, {}, &CheckInMonth::fromJson);
}

} // namespace bm
