#pragma once

#include <QDateTime>
#include <QString>

namespace bm {

class DateUtil
{
public:
    DateUtil() = delete;

    // "yyyy-MM-dd" of the local calendar day.
    static QString formatDate(const QDateTime &dateTime);
};

} // namespace bm
