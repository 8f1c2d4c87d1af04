#pragma once

#include "utils/json_reader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// Readers for records whose integers may arrive as any JSON number: the
// value must be a number (integer or real) and is truncated toward zero
// (3.9 gives 3, -2.5 gives -2). Values beyond the 64-bit range are clamped.
qint64 reqTruncatedInt(const JsonReader &r, const QString &key);
std::optional<qint64> optTruncatedInt(const JsonReader &r, const QString &key);

// JSON text of a list of already written JSON values: "[a,b]".
QByteArray jsonArrayText(const QList<QByteArray> &items);

// JSON text of a list of records through their toJson(), keys in order.
template<class T>
QByteArray recordsJsonText(const QList<T> &records)
{
    QList<QByteArray> items;
    items.reserve(records.size());
    for (const T &record : records)
        items << record.toJson().toJson();
    return jsonArrayText(items);
}

// A leniently read list: a value that is not an array gives an empty list,
// and elements that are not objects are skipped.
template<class T>
QList<T> lenientObjectList(const QJsonValue &json)
{
    QList<T> out;
    if (!json.isArray())
        return out;
    const QJsonArray list = json.toArray();
    for (const QJsonValue &v : list) {
        if (v.isObject())
            out.append(T::fromJson(v));
    }
    return out;
}

// JSON text of a real that stays a real on the wire: 3.0 is written "3.0"
// (Qt's writer would give "3").
QByteArray realJsonText(double value);

} // namespace bm
