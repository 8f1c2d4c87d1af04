#pragma once

#include "record_check.h"

#include <QVariant>

#include <optional>

namespace bm::test {

// The record, or none when the strict parse refused the input.
template<class T>
std::optional<T> tryParse(const QByteArray &json)
{
    try {
        return T::fromJson(jsonValue(json));
    } catch (const ParseError &) {
        return std::nullopt;
    }
}

// An optional as a table cell: an invalid QVariant stands for none.
template<class T>
QVariant cell(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace bm::test
