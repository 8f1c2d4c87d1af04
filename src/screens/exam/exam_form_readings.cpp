/*
 * Converts between the form's date and clock texts and Qt's date and time values. Reading takes
 * two steps: the whole text must fit a pattern, then the numbers must name a real day or time.
 * Writing pads with zeros, so a picked day or time can be read back.
 */
#include "screens/exam/exam_form_readings.h"

#include <QDateTime>
#include <QRegularExpression>

namespace bm::exam_form {

std::optional<QDate> readDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,6})?)?(?:Z|[+-]\d{2}:?\d{2})?)?$)"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only digits: "2026-02-30" fits it and is turned down here.
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    // A time after the day must be valid but is then dropped. An offset is not applied, so
    // "2026-06-20T23:00:00Z" is 20 June in every time zone.
    if (m.hasCaptured(4)) {
        const int h = m.captured(4).toInt();
        const int min = m.captured(5).toInt();
        const int s = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        if (h > 23 || min > 59 || s > 59)
            return std::nullopt;
    }
    return day;
}

std::optional<QTime> readClockTime(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(\d{2}):(\d{2})(?::(\d{2}))?$)"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int s = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    // "25:00" fits the pattern; without this check it would come back as a present but invalid
    // QTime.
    if (h > 23 || min > 59 || s > 59)
        return std::nullopt;
    return QTime(h, min, s);
}

QDate pickerOpenDay(const QString &text, const QDate &today)
{
    const QDate day = readDate(text).value_or(today);
    if (day < firstDay)
        return firstDay;
    if (day > lastDay)
        return lastDay;
    return day;
}

QString dateText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString clockText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace bm::exam_form
