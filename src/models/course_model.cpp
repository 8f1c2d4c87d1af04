/*
 * Reads courses with their class times and next exam from JSON, and writes courses and class times
 * back. The two directions are not mirror images: toJson leaves out the id, progress and upcoming
 * exam that fromJson stores. Reading goes through a JsonReader per record, and writing adds keys
 * in a fixed order to an OrderedJsonWriter.
 */
#include "models/course_model.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

namespace bm {

ScheduleModel ScheduleModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "ScheduleModel");
    ScheduleModel s;
    // Day, start and end are required here, so a course holding a class time without them does not
    // read.
    s.dayOfWeek = r.reqInt(QStringLiteral("dayOfWeek"));
    s.startTime = r.reqString(QStringLiteral("startTime"));
    s.endTime = r.reqString(QStringLiteral("endTime"));
    s.location = r.optString(QStringLiteral("location"));
    s.weekRange = r.optString(QStringLiteral("weekRange"));
    return s;
}

OrderedJsonWriter ScheduleModel::toJson() const
{
    OrderedJsonWriter w;
    w.add(QStringLiteral("dayOfWeek"), dayOfWeek);
    w.add(QStringLiteral("startTime"), startTime);
    w.add(QStringLiteral("endTime"), endTime);
    w.addOpt(QStringLiteral("location"), location);
    w.addOpt(QStringLiteral("weekRange"), weekRange);
    return w;
}

ExamBrief ExamBrief::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "ExamBrief");
    ExamBrief e;
    e.id = r.reqInt(QStringLiteral("id"));
    e.name = r.reqString(QStringLiteral("name"));
    e.examDate = r.reqString(QStringLiteral("examDate"));
    e.daysRemaining = r.optInt(QStringLiteral("daysRemaining"));
    return e;
}

CourseModel CourseModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CourseModel");
    CourseModel c;
    c.id = r.reqInt(QStringLiteral("id"));
    c.name = r.reqString(QStringLiteral("name"));
    c.teacher = r.optString(QStringLiteral("teacher"));
    c.credit = r.optDouble(QStringLiteral("credit"));
    const QJsonValue color = r.object().value(QStringLiteral("color"));
    // Kept as the raw JSON value because a colour may be a number or a text, and toJson can then
    // return it in the form it came. Undefined is stored as null, so an absent colour has one
    // form.
    c.color = color.isUndefined() ? QJsonValue() : color;
    c.icon = r.optString(QStringLiteral("icon"));
    c.semester = r.optString(QStringLiteral("semester"));
    c.progress = r.optInt(QStringLiteral("progress"));
    c.description = r.optString(QStringLiteral("description"));
    // Unset means the answer had no list, which toJson keeps apart from an empty one.
    if (const auto schedules = r.optArray(QStringLiteral("schedules")))
        c.schedules = JsonReader::listOf<ScheduleModel>(*schedules);
    c.upcomingExam = r.opt<ExamBrief>(QStringLiteral("upcomingExam"));
    // Read for their type only.
    r.optString(QStringLiteral("status"));
    // These results are dropped; the calls remain so that a value of the wrong type is still
    // noticed.
    r.optString(QStringLiteral("bankStatus"));
    r.optInt(QStringLiteral("bankMastered"));
    r.optInt(QStringLiteral("bankQuestionCount"));
    return c;
}

OrderedJsonWriter CourseModel::toJson() const
{
    OrderedJsonWriter w;
    w.add(QStringLiteral("name"), name);
    w.addOpt(QStringLiteral("teacher"), teacher);
    // Takes its number text from realJsonText, as AiCourseItem::toJson does, so both write a
    // credit the same way.
    if (credit)
        w.addRaw(QStringLiteral("credit"), realJsonText(*credit));
    // A course without a colour sends no key at all, not a null.
    if (!color.isNull() && !color.isUndefined())
        w.add(QStringLiteral("color"), color);
    w.addOpt(QStringLiteral("icon"), icon);
    w.addOpt(QStringLiteral("semester"), semester);
    w.addOpt(QStringLiteral("description"), description);
    // A list that is set but empty is written too, so "no class times" differs from a course whose
    // list was never given.
    if (schedules) {
        w.addRaw(QStringLiteral("schedules"), recordsJsonText(*schedules));
    }
    return w;
}

} // namespace bm

#include "moc_course_model.cpp"
