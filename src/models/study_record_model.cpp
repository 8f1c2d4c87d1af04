/*
 * Turns the JSON of a study record and of a focus session into plain structs, reading each key
 * through a JsonReader that carries the type's name. Keys that no field holds are read as well, so
 * a wrong type there still fails the parse.
 */
#include "models/study_record_model.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

StudyRecordModel StudyRecordModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyRecordModel");
    StudyRecordModel s;
    s.id = r.reqInt(u"id"_s);
    s.courseName = r.optString(u"courseName"_s);
    s.startTime = r.reqString(u"startTime"_s);
    s.durationMinutes = r.optInt(u"durationMinutes"_s);
    s.focusMode = r.optBool(u"focusMode"_s);

    // The results are dropped on purpose; without these calls a malformed value under these keys
    // would go unnoticed.
    r.optInt(u"courseId"_s);
    r.optString(u"courseColor"_s);
    r.optInt(u"taskId"_s);
    r.optString(u"taskTitle"_s);
    r.optString(u"endTime"_s);
    r.optInt(u"pomodoroCount"_s);
    r.optString(u"contentSummary"_s);
    r.optString(u"effectiveness"_s);
    r.optString(u"createdAt"_s);
    return s;
}

FocusSessionModel FocusSessionModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "FocusSessionModel");
    FocusSessionModel f;
    // Required, because ending the session needs it; the start time is optional here, unlike in a
    // study record.
    f.sessionId = r.reqString(u"sessionId"_s);
    f.courseName = r.optString(u"courseName"_s);
    f.startTime = r.optString(u"startTime"_s);
    f.durationMinutes = r.optInt(u"durationMinutes"_s);
    f.focusMode = r.optBool(u"focusMode"_s);

    r.optInt(u"courseId"_s);
    r.optString(u"courseColor"_s);
    r.optString(u"endTime"_s);
    r.optString(u"contentSummary"_s);
    r.optString(u"effectiveness"_s);
    return f;
}

} // namespace bm
