/*
 * Converts JSON reals to 64-bit integers without overflow, and writes reals and arrays as JSON
 * text.
 */
#include "models/record_json.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace bm {

namespace {
qint64 truncated(double d)
{
    // 2^63 is exactly representable; anything at or beyond it would
    // overflow the conversion.
    constexpr double limit = 9223372036854775808.0;
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(d))
        return 0;
    if (d >= limit)
        return std::numeric_limits<qint64>::max();
    // Strictly less, unlike the upper test, because -2^63 itself fits in qint64.
    if (d < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}
} // namespace

qint64 reqTruncatedInt(const JsonReader &r, const QString &key)
{
    return truncated(r.reqDouble(key));
}

std::optional<qint64> optTruncatedInt(const JsonReader &r, const QString &key)
{
    const auto d = r.optDouble(key);
    if (!d)
        return std::nullopt;
    return truncated(*d);
}

QByteArray realJsonText(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("null"); // JSON has no infinity or NaN
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    // Shortest output drops the point from whole numbers, so "3" becomes "3.0"; "1e+20" already
    // reads as a real and is left alone.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

QByteArray jsonArrayText(const QList<QByteArray> &items)
{
    return '[' + items.join(',') + ']';
}

} // namespace bm
