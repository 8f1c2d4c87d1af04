/*
 * Reads a course's materials status key by key without throwing, leaving a field at its default or
 * unset when the value has the wrong type.
 */
#include "models/course_materials.h"

#include "utils/variant_number.h"

#include <QJsonValue>

#include <cmath>

namespace bm {

namespace {

std::optional<QString> text(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

CourseMaterialsStatus CourseMaterialsStatus::fromJson(const QJsonObject &json)
{
    CourseMaterialsStatus out;
    out.status = text(json, "status").value_or(QStringLiteral("NONE"));
    // Compares type and value together, so 1 or the text "true" does not count as running.
    out.running = json.value(QLatin1String("running")) == QJsonValue(true);
    out.docUrl = text(json, "docUrl");
    out.pptUrl = text(json, "pptUrl");
    const QJsonValue chapters = json.value(QLatin1String("chapterCount"));
    // A number that is not finite has no whole part and leaves the count unset.
    if (chapters.isDouble() && std::isfinite(chapters.toDouble()))
        out.chapterCount = wholePart(chapters.toDouble());
    out.errorMessage = text(json, "errorMessage");
    return out;
}

} // namespace bm
