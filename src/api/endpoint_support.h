#pragma once

// Small pieces shared by the endpoint classes: path segments and the
// converters of `data` that the client's own set does not cover.

#include "api/api_client.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace bm {

// "/" and an argument of a path. Integers are written in decimal; a text is
// percent-encoded, so that it can never add a segment, a query or a
// fragment ("a/b?c" stays one segment).
QString pathSegment(qint64 id);
QString pathSegment(const QString &text);

// `query` followed by `page` and `size`: the query of a paged list.
Query paged(int page, int size, Query query = {});

namespace conv {
// A list whose every element must be an object.
QList<QJsonObject> mapList(const QJsonValue &data);
// The objects under `items` of a paged answer.
QList<QJsonObject> itemsMapList(const QJsonValue &data);
// The records under `items` of a paged answer; every element must parse.
template<class T>
QList<T> itemsListOf(const QJsonValue &data)
{
    return JsonReader::listOf<T>(items(data));
}
// `data` must be a JSON integer.
qint64 integer(const QJsonValue &data);
} // namespace conv

} // namespace bm
