/*
 * Implements the lenient list and flag readers on top of JsonReader.
 */
#include "models/record_fields.h"

namespace bm {

QStringList textFormList(const JsonReader &reader, const QString &key)
{
    QStringList out;
    const auto arr = reader.optArray(key);
    if (!arr)
        return out;
    out.reserve(arr->size());
    // Each element yields one entry, so positions in the result match those in the server's array.
    for (const QJsonValue &v : *arr)
        out.append(v.isString() ? v.toString() : QString::fromUtf8(jsonValueText(v)));
    return out;
}

bool trueOnlyWhenTrue(const JsonReader &reader, const QString &key)
{
    const QJsonValue v = reader.object().value(key);
    return v.isBool() && v.toBool();
}

} // namespace bm
