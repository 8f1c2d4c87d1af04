#pragma once

#include <QJsonValue>

namespace bm {

// Today's AI quota of the signed-in user. A negative `allowance` means no
// limit. Default-constructed it is the all-zero quota (`empty()`), used when
// the server sends no data.
struct QuotaModel {
    bool admin = false;
    bool checkedInToday = false;  // the day's check-in unlocks the free quota
    qint64 allowance = 0;
    qint64 used = 0;
    qint64 remaining = 0;
    qint64 paidBalance = 0;  // bought credits, valid for the current month
    qint64 carry = 0;        // free quota carried over from earlier days
    qint64 baseQuota = 0;    // what one day's check-in adds

    static constexpr QuotaModel empty() { return {}; }
    static QuotaModel fromJson(const QJsonValue &json);

    bool operator==(const QuotaModel &) const = default;
};

} // namespace bm
