/*
 * Turns a moment into its calendar day in local time.
 */
#include "utils/date_util.h"

namespace bm {

QString DateUtil::formatDate(const QDateTime &dateTime)
{
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace bm
