/*
 * Formats doubles with std::to_chars, which ignores the locale, and completes whole numbers.
 */
#include "utils/decimal_text.h"

#include <charconv>
#include <cmath>

namespace bm {

QString decimalText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Text with an exponent, such as "1e+30", stays as it is, because ".0" after it would break
    // the number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace bm
