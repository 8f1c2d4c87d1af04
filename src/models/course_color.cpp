/*
 * Converts a course colour between the server's JSON value, a 32-bit ARGB number and its text.
 * argb chooses by JSON type, hands texts to fromText and falls back to the default for what
 * neither path accepts.
 */
#include "models/course_color.h"

#include <cmath>

namespace bm {

quint32 CourseColor::argb(const QJsonValue &color)
{
    if (color.isDouble()) {
        const double number = color.toDouble();
        // Only whole numbers are colour values; the low 32 bits count.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
            return kDefaultArgb;
        // Goes through qint64 because casting a negative double straight to an unsigned type is
        // undefined. This way -1 wraps to 0xFFFFFFFF.
        return quint32(quint64(qint64(number)) & 0xFFFFFFFFu);
    }
    if (color.isString())
        return fromText(color.toString()).value_or(kDefaultArgb);
    return kDefaultArgb;
}

std::optional<quint32> CourseColor::fromText(const QString &text)
{
    if (text.size() != 7 || text.at(0) != QLatin1Char('#'))
        return std::nullopt;
    quint32 rgb = 0;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb * 16 + quint32(digit);
    }
    return 0xFF000000u | rgb;
}

QString CourseColor::toText(quint32 argb)
{
    // Padding to six digits keeps leading zeros, so 0xFF0000FF gives "#0000FF", which fromText
    // reads back.
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace bm
