/*
 * Reads the answers of an AI course recognition, first the start and then each status read, and
 * the answer to a batch delete of files. The start's id is checked apart from the parsing, so a
 * failed start without an id can still report its error.
 */
#include "models/course_generation.h"

#include "utils/json_reader.h"

namespace bm {

qint64 GenerationStartModel::requireGenerationId() const
{
    if (!generationId)
        throw ParseError("GenerationStartModel: generationId missing");
    return *generationId;
}

GenerationStartModel GenerationStartModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "GenerationStartModel");
    GenerationStartModel m;
    m.status = r.stringOr(QStringLiteral("status"), QString());
    m.error = r.optString(QStringLiteral("error"));
    m.generationId = r.optInt(QStringLiteral("generationId"));
    return m;
}

GenerationStatusModel GenerationStatusModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "GenerationStatusModel");
    GenerationStatusModel m;
    m.status = r.reqString(QStringLiteral("status"));
    // Each key is read only where the status uses it.
    if (m.failed())
        m.error = r.optString(QStringLiteral("error"));
    // Under any other status the list stays empty even if the answer carries the key, so
    // unfinished courses cannot fail the read.
    if (m.completed())
        m.courses = r.optList<AiCourseItem>(QStringLiteral("courses"));
    return m;
}

CourseFilesDeleteResult CourseFilesDeleteResult::fromJson(const QJsonValue &json)
{
    CourseFilesDeleteResult result;
    const QJsonValue count = json.toObject().value(QStringLiteral("deletedCount"));
    // A value that is not an object reads as an empty one, so the count is undefined here and
    // stays 0.
    if (JsonReader::isInteger(count))
        result.deletedCount = count.toInteger();
    return result;
}

} // namespace bm
