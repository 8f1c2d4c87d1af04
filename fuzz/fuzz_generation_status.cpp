// libFuzzer target: the answers of the AI course recognition. Any text read
// as JSON either reads as a start or status answer (courses and class times
// with their defaults) or is refused as a whole; every course read writes an
// import body that is JSON again; nothing crashes.

#include "models/course_generation.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);

    try {
        const GenerationStartModel start = GenerationStartModel::fromJson(value);
        if (!start.failed()) {
            try {
                (void)start.requireGenerationId();
            } catch (const ParseError &) {
                if (start.generationId)
                    qFatal("a present generation id was refused");
            }
        }
    } catch (const ParseError &) {
    }
    try {
        const GenerationStatusModel status = GenerationStatusModel::fromJson(value);
        if (!status.completed() && !status.courses.isEmpty())
            qFatal("courses were read from an answer that is not completed");
        for (const AiCourseItem &course : status.courses) {
            if (!QJsonDocument::fromJson(course.toJson().toJson()).isObject())
                qFatal("an import body entry is not a JSON object");
            if (course.schedules && course.schedules->isEmpty() && course.toJson().toJson().contains("\"schedules\""))
                qFatal("an empty slot list was written");
        }
    } catch (const ParseError &) {
    }
    (void)CourseFilesDeleteResult::fromJson(value);
    return 0;
}
