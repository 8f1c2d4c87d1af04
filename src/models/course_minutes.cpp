/*
 * Reads the study minutes per course from a list whose elements may be objects or pairs.
 * listFromJson rewrites a pair as an object, so fromJson holds the field rules for both shapes.
 */
#include "models/course_minutes.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

CourseMinutes CourseMinutes::fromJson(const QJsonValue &json)
{
    CourseMinutes out;
    if (!json.isObject())
        return out;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(u"courseId"_s);
    if (JsonReader::isInteger(id))
        out.courseId = qint64(id.toDouble());
    const QJsonValue minutes = o.value(u"totalMinutes"_s);
    if (minutes.isDouble() && std::isfinite(minutes.toDouble()))
        out.totalMinutes = minutes.toDouble();
    return out;
}

QList<CourseMinutes> CourseMinutes::listFromJson(const QJsonValue &data)
{
    if (!data.isArray())
        throw ParseError("data: expected a list");
    const QJsonArray rows = data.toArray();
    QList<CourseMinutes> out;
    out.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        // [7, 45.5] becomes course 7 with 45.5 minutes, and elements after the second are ignored.
        // A shorter list falls through to fromJson, which returns an empty item because it is not
        // an object.
        if (row.isArray() && row.toArray().size() >= 2) {
            const QJsonArray pair = row.toArray();
            out.append(fromJson(QJsonObject{{u"courseId"_s, pair.at(0)}, {u"totalMinutes"_s, pair.at(1)}}));
        } else {
            out.append(fromJson(row));
        }
    }
    return out;
}

} // namespace bm

#include "moc_course_minutes.cpp"
