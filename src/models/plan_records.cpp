/*
 * Reads the plan endpoints' answers into records. Most values go through textOf, which keeps
 * whatever type was sent in its text form, while ids, the task list and the raw AI response use
 * JsonReader's typed getters.
 */
#include "models/plan_records.h"

#include "models/plan_content.h"
#include "utils/json_reader.h"

namespace bm {

namespace {

// Works on the raw object instead of a typed getter, so the number 60 and the text "60" both give
// "60"; absent and null give none.
std::optional<QString> textOf(const JsonReader &reader, const char *key)
{
    return planTextForm(reader.object().value(QLatin1String(key)));
}

} // namespace

StudyPlanSummary StudyPlanSummary::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyPlanSummary");
    StudyPlanSummary out;
    out.id = r.reqInt(QStringLiteral("id"));
    out.goal = textOf(r, "goal");
    out.status = textOf(r, "status");
    out.startDate = textOf(r, "startDate");
    out.endDate = textOf(r, "endDate");
    out.dailyAvailableMinutes = textOf(r, "dailyAvailableMinutes");
    return out;
}

PlanDetailTask PlanDetailTask::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PlanDetailTask");
    PlanDetailTask out;
    out.scheduledDate = textOf(r, "scheduledDate");
    out.taskTitle = textOf(r, "taskTitle").value_or(QString());
    // A missing status compares unequal to the text, so the task counts as not done; the match is
    // case-sensitive.
    out.done = textOf(r, "taskStatus") == QStringLiteral("DONE");
    return out;
}

PlanDetailRecord PlanDetailRecord::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PlanDetailRecord");
    PlanDetailRecord out;
    out.goal = textOf(r, "goal");
    out.title = textOf(r, "title");
    out.startDate = textOf(r, "startDate");
    out.endDate = textOf(r, "endDate");
    out.dailyAvailableMinutes = textOf(r, "dailyAvailableMinutes");
    out.status = textOf(r, "status");
    out.aiGeneratedContent = textOf(r, "aiGeneratedContent");
    out.tasks = r.optList<PlanDetailTask>(QStringLiteral("tasks"));
    return out;
}

PlanGeneration PlanGeneration::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PlanGeneration");
    PlanGeneration out;
    out.planId = r.reqInt(QStringLiteral("planId"));
    // Not passed through planTextForm, so an object sent here is not turned into compact JSON text
    // as it would be for aiGeneratedContent.
    out.rawResponse = r.optString(QStringLiteral("rawResponse"));
    return out;
}

} // namespace bm
