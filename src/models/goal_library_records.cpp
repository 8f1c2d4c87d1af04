/*
 * Reads a subject's knowledge points and the day's plan, and derives the learned state, the status
 * label and the progress from them. CurriculumToday::fromJson is the outermost reader: it passes
 * the "plan" object to CurriculumPlan and each entry of "tasks" to TaskModel, keeping their order.
 */
#include "models/goal_library_records.h"

#include "models/study_goal_records.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

bool CurriculumAtom::learned() const
{
    return status == "LEARNED"_L1 || status == "MASTERED"_L1;
}

QString CurriculumAtom::statusLabel(const QString &status)
{
    if (status == "NEW"_L1)
        return u"新学"_s;
    if (status == "LEARNED"_L1)
        return u"已学"_s;
    if (status == "MASTERED"_L1)
        return u"已掌握"_s;
    // Also reached by an empty status, which fromJson stores when the value is not text.
    return u"未学"_s;
}

CurriculumAtom CurriculumAtom::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CurriculumAtom");
    const QJsonObject &o = r.object();
    CurriculumAtom a;
    a.id = r.reqInt(u"id"_s);
    a.chapter = catalogText(o.value(u"chapter"_s));
    a.title = catalogText(o.value(u"title"_s));
    a.plain = catalogText(o.value(u"plain"_s));
    // Not read through catalogText like the texts above: a number here becomes "" instead of its
    // decimal form.
    const QJsonValue status = o.value(u"status"_s);
    a.status = status.isString() ? status.toString() : QString();
    return a;
}

double CurriculumPlan::progress() const
{
    // Keeps a zero or negative total out of the division below.
    if (totalAtoms <= 0)
        return 0;
    // The casts prevent integer division, which would turn 30 of 120 into 0 instead of 0.25. The
    // clamp turns 130 of 120 into 1.0 and a negative count into 0.0.
    return std::clamp(double(learnedAtoms) / double(totalAtoms), 0.0, 1.0);
}

CurriculumPlan CurriculumPlan::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CurriculumPlan");
    const QJsonObject &o = r.object();
    CurriculumPlan p;
    p.totalAtoms = r.intOr(u"totalAtoms"_s, 0);
    p.learnedAtoms = r.intOr(u"learnedAtoms"_s, 0);
    p.targetYear = catalogText(o.value(u"targetYear"_s));
    p.currentGrade = catalogText(o.value(u"currentGrade"_s));
    p.message = catalogText(o.value(u"message"_s));
    // Without this check a missing key would replace the member's default "0" with "".
    if (r.has(u"todayCompleted"_s))
        p.todayCompleted = catalogText(o.value(u"todayCompleted"_s));
    if (r.has(u"todayTotal"_s))
        p.todayTotal = catalogText(o.value(u"todayTotal"_s));
    return p;
}

CurriculumToday CurriculumToday::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CurriculumToday");
    CurriculumToday t;
    t.plan = CurriculumPlan::fromJson(r.reqObject(u"plan"_s));
    if (const auto tasks = r.optArray(u"tasks"_s)) {
        for (const QJsonValue &v : *tasks)
            t.tasks.append(TaskModel::fromJson(v));
    }
    return t;
}

} // namespace bm

#include "moc_goal_library_records.cpp"
