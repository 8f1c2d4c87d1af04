#pragma once

#include <QJsonValue>
#include <QList>

namespace bm {

// The month calendar of the daily check-in: the streak, the total, the day
// numbers (1 to 31) of the month that count as checked (made-up days
// included), those that were made up, and the make-up cards left this
// month. Every key is optional: 0 or empty when missing.
struct CheckInCalendar {
    qint64 currentStreak = 0;
    qint64 totalCheckIns = 0;
    QList<int> checkedDates;
    QList<int> makeupDates;
    qint64 makeupQuotaLeft = 0;

    static CheckInCalendar fromJson(const QJsonValue &json);
};

// The answer to a check-in: whether today was checked before, and the
// streak after it.
struct CheckInResult {
    bool alreadyCheckedIn = false;
    qint64 streakDays = 0;

    static CheckInResult fromJson(const QJsonValue &json);
};

} // namespace bm
