#pragma once

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace bm {

// Whether a value handed over as an extra object or read from JSON is a
// number (integer or floating point); texts, booleans and null are not.
inline bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The integer part of a number read from outside, cut toward zero. Values
// beyond what a double holds exactly are clamped to ±2^53 and a value that
// is not finite counts as 0, so no input makes the conversion undefined.
inline qint64 wholePart(double value)
{
    constexpr double limit = 9007199254740992.0;
    if (!std::isfinite(value))
        return 0;
    return qint64(std::clamp(std::trunc(value), -limit, limit));
}

// The same for a value already known to be a number (see isNumber).
inline qint64 wholePart(const QVariant &number)
{
    switch (number.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return number.toLongLong();
    default:
        return wholePart(number.toDouble());
    }
}

} // namespace bm
