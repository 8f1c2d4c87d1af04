#pragma once

// Helpers for records that QML reads as gadgets.

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace bm {

// An optional field as QML reads it: the value, or undefined when absent.
template<class T>
QVariant qmlValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A list of records (gadgets) as a QML list.
template<class T>
QVariantList qmlList(const QList<T> &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const T &value : values)
        out.append(QVariant::fromValue(value));
    return out;
}

} // namespace bm
