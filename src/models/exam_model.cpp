/*
 * Reads an exam from the server's JSON and writes two request bodies, one from an exam record and
 * one from the form's texts. The order of the add calls is the order of the keys in the body. The
 * record marks an absent value by an unset optional, the form by an empty string.
 */
#include "models/exam_model.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

ExamModel ExamModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "ExamModel");
    ExamModel e;
    e.id = r.reqInt(u"id"_s);
    e.courseId = r.optInt(u"courseId"_s);
    e.courseName = r.optString(u"courseName"_s);
    e.name = r.reqString(u"name"_s);
    e.examDate = r.reqString(u"examDate"_s);
    e.examTime = r.optString(u"examTime"_s);
    e.endTime = r.optString(u"endTime"_s);
    e.location = r.optString(u"location"_s);
    // Falls back to the same value as the member's initializer, as status does below; the two
    // places must stay in step.
    e.examType = r.stringOr(u"examType"_s, u"OTHER"_s);
    e.examCategory = r.optString(u"examCategory"_s);
    e.targetScore = r.optString(u"targetScore"_s);
    e.status = r.stringOr(u"status"_s, u"UPCOMING"_s);
    e.daysRemaining = r.optInt(u"daysRemaining"_s);
    e.notes = r.optString(u"notes"_s);

    // Both results are dropped: the keys are read like the other optional texts, but the record
    // has no field for them.
    r.optString(u"courseColor"_s);
    r.optString(u"preparationStatus"_s);
    return e;
}

OrderedJsonWriter ExamModel::toJson() const
{
    OrderedJsonWriter w;
    w.addOpt(u"courseId"_s, courseId)
        .add(u"name"_s, name)
        .add(u"examDate"_s, examDate)
        .addOpt(u"examTime"_s, examTime)
        .addOpt(u"endTime"_s, endTime)
        .addOpt(u"location"_s, location)
        .add(u"examType"_s, examType)
        .addOpt(u"examCategory"_s, examCategory)
        .addOpt(u"targetScore"_s, targetScore)
        .addOpt(u"notes"_s, notes);
    return w;
}

OrderedJsonWriter ExamFormInput::toJson() const
{
    OrderedJsonWriter w;
    // Holds the writer by reference, so each call appends at once and can be mixed with direct add
    // calls without disturbing the key order.
    const auto optional = [&w](const QString &key, const QString &value) {
        if (!value.isEmpty())
            w.add(key, value);
    };
    w.add(u"name"_s, name).add(u"examDate"_s, examDate);
    optional(u"examTime"_s, examTime);
    // Added directly because the helper would leave the key out when the text is empty.
    w.add(u"endTime"_s, endTime);
    optional(u"location"_s, location);
    w.add(u"examType"_s, examType);
    optional(u"examCategory"_s, examCategory);
    optional(u"targetScore"_s, targetScore);
    optional(u"notes"_s, notes);
    return w;
}

} // namespace bm

#include "moc_exam_model.cpp"
