/*
 * Holds the path, query and converter helpers the endpoint classes share. The converters throw
 * ParseError on a wrong shape instead of returning a partial result.
 */
#include "api/endpoint_support.h"

#include <QUrl>

namespace bm {

QString pathSegment(qint64 id)
{
    return QLatin1Char('/') + QString::number(id);
}

QString pathSegment(const QString &text)
{
    return QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// `query` is a copy, so the caller's stays unchanged.
Query paged(int page, int size, Query query)
{
    query.add(QStringLiteral("page"), page).add(QStringLiteral("size"), size);
    return query;
}

namespace conv {

QList<QJsonObject> mapList(const QJsonValue &data)
{
    const QJsonArray arr = list(data);
    QList<QJsonObject> out;
    out.reserve(arr.size());
    for (const QJsonValue &v : arr) {
        // One element that is not an object fails the whole list.
        if (!v.isObject())
            throw ParseError("data: expected a list of objects");
        out.append(v.toObject());
    }
    return out;
}

QList<QJsonObject> itemsMapList(const QJsonValue &data)
{
    return mapList(items(data));
}

qint64 integer(const QJsonValue &data)
{
    if (!JsonReader::isInteger(data))
        throw ParseError("data: expected an integer");
    return qint64(data.toDouble());
}

} // namespace conv

} // namespace bm
