/*
 * Reads the records of the course import, from the stored file through upload and text recognition
 * to the courses the AI proposes. Each fromJson goes through a JsonReader named after its record.
 * Some keys are read and their result dropped, which keeps the type check without storing the
 * value. Only the proposed courses and class times are also written back, through toJson.
 */
#include "models/course_file_model.h"

#include "models/course_model.h"
#include "models/record_json.h"
#include "utils/json_reader.h"

namespace bm {

namespace {
const QString kFileName = QStringLiteral("fileName");
const QString kFileType = QStringLiteral("fileType");
const QString kFileSize = QStringLiteral("fileSize");
const QString kStatus = QStringLiteral("status");
} // namespace

QString CourseFileModel::fileSizeDisplay() const
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = 1024 * 1024;
    // Tested from the smallest unit up, with KB as the remainder: 1536 gives "1.5 KB". Rounding
    // comes after the unit is chosen, so 1048575 shows as "1024.0 KB" and one byte more as "1.0
    // MB".
    if (fileSize < kib)
        return QString::number(fileSize) + QStringLiteral(" B");
    if (fileSize >= mib)
        return QString::number(double(fileSize) / mib, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(fileSize) / kib, 'f', 1) + QStringLiteral(" KB");
}

CourseFileModel CourseFileModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CourseFileModel");
    CourseFileModel f;
    f.id = r.reqInt(QStringLiteral("id"));
    f.fileName = r.reqString(kFileName);
    f.fileType = r.reqString(kFileType);
    f.fileSize = r.intOr(kFileSize, 0);
    f.parseStatus = r.stringOr(QStringLiteral("parseStatus"), QStringLiteral("UPLOADED"));
    r.optString(QStringLiteral("createdAt")); // read for its type only
    return f;
}

UploadResultModel UploadResultModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "UploadResultModel");
    UploadResultModel u;
    u.fileId = r.reqInt(QStringLiteral("fileId"));
    u.fileName = r.reqString(kFileName);
    // Read for their type only; fileType is required all the same.
    r.reqString(kFileType);
    r.optInt(kFileSize);
    r.optString(kStatus);
    return u;
}

OcrResultModel OcrResultModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "OcrResultModel");
    OcrResultModel o;
    o.ocrId = r.optInt(QStringLiteral("ocrId"));
    o.rawText = r.stringOr(QStringLiteral("rawText"), QString());
    // An answer without a status counts as completed, so a failure is visible here only when the
    // server names it or sends `error`.
    o.status = r.stringOr(kStatus, QStringLiteral("COMPLETED"));
    o.error = r.optString(QStringLiteral("error"));
    r.optInt(QStringLiteral("fileId")); // read for its type only
    return o;
}

AiScheduleItem AiScheduleItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AiScheduleItem");
    AiScheduleItem s;
    // Day and times have defaults here, whereas ScheduleModel requires them, so an incomplete
    // proposal still reads and toJson always has values to write.
    s.dayOfWeek = r.intOr(QStringLiteral("dayOfWeek"), 1);
    s.startTime = r.stringOr(QStringLiteral("startTime"), QStringLiteral("08:00"));
    s.endTime = r.stringOr(QStringLiteral("endTime"), QStringLiteral("09:40"));
    s.location = r.optString(QStringLiteral("location"));
    s.weekRange = r.optString(QStringLiteral("weekRange"));
    return s;
}

OrderedJsonWriter AiScheduleItem::toJson() const
{
    // The values are matched by position. Start and end time share a type, as do location and week
    // range, so a swapped pair would still compile.
    return ScheduleModel{dayOfWeek, startTime, endTime, location, weekRange}.toJson();
}

AiCourseItem AiCourseItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AiCourseItem");
    AiCourseItem c;
    c.name = r.stringOr(QStringLiteral("name"), QString());
    c.teacher = r.optString(QStringLiteral("teacher"));
    c.semester = r.optString(QStringLiteral("semester"));
    c.credit = r.optDouble(QStringLiteral("credit"));
    // An absent list stays unset and an empty one is stored as empty; toJson leaves out both.
    if (const auto schedules = r.optArray(QStringLiteral("schedules")))
        c.schedules = JsonReader::listOf<AiScheduleItem>(*schedules);
    return c;
}

OrderedJsonWriter AiCourseItem::toJson() const
{
    OrderedJsonWriter w;
    w.add(QStringLiteral("name"), name);
    w.addOpt(QStringLiteral("teacher"), teacher);
    w.addOpt(QStringLiteral("semester"), semester);
    if (credit)
        w.addRaw(QStringLiteral("credit"), realJsonText(*credit));
    // Differs from CourseModel::toJson, which writes a list that is set but empty.
    if (schedules && !schedules->isEmpty()) {
        w.addRaw(QStringLiteral("schedules"), recordsJsonText(*schedules));
    }
    return w;
}

} // namespace bm
