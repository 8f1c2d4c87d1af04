#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QJsonValue>

namespace bm {

// Today's AI quota of the signed-in user. A negative `allowance` means no
// limit. Default-constructed it is the all-zero quota (`empty()`), used when
// the server sends no data.
struct QuotaModel {
    Q_GADGET
    QML_VALUE_TYPE(quotaModel)
    Q_PROPERTY(bool admin MEMBER admin CONSTANT)
    Q_PROPERTY(bool checkedInToday MEMBER checkedInToday CONSTANT)
    Q_PROPERTY(qint64 allowance MEMBER allowance CONSTANT)
    Q_PROPERTY(qint64 used MEMBER used CONSTANT)
    Q_PROPERTY(qint64 remaining MEMBER remaining CONSTANT)
    Q_PROPERTY(qint64 paidBalance MEMBER paidBalance CONSTANT)
    Q_PROPERTY(qint64 carry MEMBER carry CONSTANT)
    Q_PROPERTY(qint64 baseQuota MEMBER baseQuota CONSTANT)

public:
    bool admin = false;
    bool checkedInToday = false; // the day's check-in unlocks the free quota
    qint64 allowance = 0;
    qint64 used = 0;
    qint64 remaining = 0;
    qint64 paidBalance = 0; // bought credits, valid for the current month
    qint64 carry = 0;       // free quota carried over from earlier days
    qint64 baseQuota = 0;   // what one day's check-in adds

    static constexpr QuotaModel empty() { return {}; }
    static QuotaModel fromJson(const QJsonValue &json);

    bool operator==(const QuotaModel &) const = default;
};

} // namespace bm
