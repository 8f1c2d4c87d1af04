/*
 * Turns two loosely typed JSON values, a course colour and a due count, into plain integers. Input
 * that cannot be used gives a fallback instead of an error.
 */
#include "models/home_values.h"

#include <cmath>

namespace bm {

quint32 parseCourseColor(const QJsonValue &color)
{
    if (color.isDouble()) {
        const double number = color.toDouble();
        // The bound lies just under 2^53, about 9.007e15, so the double is still exact to the unit
        // and the cast to qint64 cannot overflow.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
            return kHomeCourseArgb;
        return quint32(quint64(qint64(number)) & 0xFFFFFFFFu);
    }
    if (!color.isString())
        return kHomeCourseArgb;
    QString text = color.toString();
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.replace(hash, 1, QStringLiteral("0xFF"));
    bool ok = false;
    quint64 value = 0;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        value = text.mid(2).toULongLong(&ok, 16);
    else
        value = text.toULongLong(&ok, 10);
    // toULongLong skips surrounding whitespace and accepts a leading plus, so "+12" would
    // otherwise pass as 12.
    if (!ok || text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-')) || text.contains(QLatin1Char(' ')))
        return kHomeCourseArgb;
    // With eight digits the mask drops the inserted FF: "#804F46E5" reads as 0xFF804F46E5 and
    // gives 0x804F46E5.
    return quint32(value & 0xFFFFFFFFu);
}

qint64 studyTodayDueCount(const std::optional<QJsonObject> &today)
{
    if (!today)
        return 0;
    const QJsonValue due = today->value(QStringLiteral("dueCount"));
    if (!due.isDouble())
        return 0;
    const double number = due.toDouble();
    if (!std::isfinite(number) || std::fabs(number) > 9.0e15)
        return 0;
    return qint64(std::trunc(number));
}

} // namespace bm
