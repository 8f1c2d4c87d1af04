#pragma once

#include <QMetaType>
#include <QVariant>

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

} // namespace bm
