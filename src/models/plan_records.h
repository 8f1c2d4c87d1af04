#pragma once

// The study plans as the plan endpoints answer them: a row of the plan
// list, one plan with its tasks for the detail dialog, and the answer to a
// generation request. Values the server sends with any type are kept in
// their text form (planTextForm).

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// One plan of GET /plans.
struct StudyPlanSummary {
    qint64 id = 0;                 // required integer
    std::optional<QString> goal;   // the title
    std::optional<QString> status; // "ACTIVE", "COMPLETED", "PAUSED", "ARCHIVED", …
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> dailyAvailableMinutes; // minutes a day, as sent

    static StudyPlanSummary fromJson(const QJsonValue &json);
};

// One task the server made from a plan.
struct PlanDetailTask {
    std::optional<QString> scheduledDate; // an ISO date
    QString taskTitle;                    // "" when absent
    bool done = false;                    // "taskStatus" is "DONE"

    static PlanDetailTask fromJson(const QJsonValue &json);
};

// One plan of GET /plans/{id}.
struct PlanDetailRecord {
    std::optional<QString> goal;
    std::optional<QString> title;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> dailyAvailableMinutes;
    std::optional<QString> status;
    std::optional<QString> aiGeneratedContent;
    QList<PlanDetailTask> tasks; // "tasks" must be a list of objects when present

    static PlanDetailRecord fromJson(const QJsonValue &json);
};

// The data of POST /ai/generate-plan: the new plan's id and the AI's
// content ("rawResponse", text or null).
struct PlanGeneration {
    qint64 planId = 0;
    std::optional<QString> rawResponse;

    static PlanGeneration fromJson(const QJsonValue &json);
};

} // namespace bm
