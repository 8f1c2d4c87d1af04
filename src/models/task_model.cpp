/*
 * Builds tasks, study packs and graded quizzes from JSON. A task and its course insist on their
 * main keys, while the pack and quiz types mostly fill a missing key with a default. Nested
 * objects and lists are parsed by the nested type, so an outer parse depends on the inner ones.
 */
#include "models/task_model.h"

#include "models/record_fields.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

CourseBrief CourseBrief::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CourseBrief");
    // The braces fill the fields by position, so this order must follow the declaration: id, name,
    // color.
    return {r.reqInt(u"id"_s), r.reqString(u"name"_s), r.optString(u"color"_s)};
}

TaskModel TaskModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "TaskModel");
    TaskModel t;
    t.id = r.reqInt(u"id"_s);
    t.title = r.reqString(u"title"_s);
    t.description = r.optString(u"description"_s);
    t.status = r.reqString(u"status"_s);
    t.plannedDate = r.optString(u"plannedDate"_s);
    t.estimatedMinutes = r.optInt(u"estimatedMinutes"_s);
    t.curriculumAtomId = r.optInt(u"curriculumAtomId"_s);
    t.course = r.opt<CourseBrief>(u"course"_s);

    // Checked for shape only.
    r.reqString(u"taskType"_s);
    r.reqString(u"priority"_s);
    r.optString(u"dueDate"_s);
    r.optInt(u"actualMinutes"_s);
    r.optInt(u"sortOrder"_s);
    r.optString(u"completedAt"_s);
    r.optString(u"createdAt"_s);
    // Each subtask runs through this same function with its own subtasks, so one bad subtask at
    // any depth fails the whole task.
    r.optList<TaskModel>(u"subtasks"_s);
    return t;
}

StudyPoint StudyPoint::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyPoint");
    // Five texts filled by position: swapping two here, or two fields in the struct, would still
    // compile and silently mix them up.
    return {r.stringOr(u"title"_s, {}), r.stringOr(u"detail"_s, {}), r.stringOr(u"example"_s, {}),
            r.stringOr(u"pitfall"_s, {}), r.stringOr(u"memory"_s, {})};
}

WorkedExample WorkedExample::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "WorkedExample");
    return {r.stringOr(u"stem"_s, {}), textFormList(r, u"steps"_s), r.stringOr(u"answer"_s, {})};
}

StudyQuizItem StudyQuizItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyQuizItem");
    // The fallback repeats the member's default, so a question sent without a level does not count
    // as hard.
    return {r.intOr(u"index"_s, 0), r.stringOr(u"stem"_s, {}), textFormList(r, u"options"_s),
            r.stringOr(u"level"_s, u"basic"_s)};
}

StudyPack StudyPack::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyPack");
    StudyPack p;
    p.summary = r.stringOr(u"summary"_s, {});
    p.primer = r.stringOr(u"primer"_s, {});
    p.points = r.optList<StudyPoint>(u"points"_s);
    // A worked example that is not an object is dropped, not an error.
    if (const QJsonValue worked = r.object().value(u"worked"_s); worked.isObject())
        p.worked = WorkedExample::fromJson(worked);
    p.quiz = r.optList<StudyQuizItem>(u"quiz"_s);
    p.review = textFormList(r, u"review"_s);
    p.nextStep = r.stringOr(u"nextStep"_s, {});
    p.passScore = r.intOr(u"passScore"_s, 60);

    // Not kept, yet a pack without a task id is refused.
    r.reqInt(u"taskId"_s);
    r.optString(u"taskStatus"_s);
    return p;
}

StudyQuizLine StudyQuizLine::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyQuizLine");
    StudyQuizLine l;
    l.index = r.intOr(u"index"_s, 0);
    l.stem = r.stringOr(u"stem"_s, {});
    l.options = textFormList(r, u"options"_s);
    l.choice = r.optInt(u"choice"_s);
    // A missing answer becomes -1, which no list position can equal; a missing choice stays empty
    // instead.
    l.answer = r.intOr(u"answer"_s, -1);
    l.correct = trueOnlyWhenTrue(r, u"correct"_s);
    l.why = r.stringOr(u"why"_s, {});
    return l;
}

StudyQuizResult StudyQuizResult::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyQuizResult");
    StudyQuizResult q;
    q.passed = trueOnlyWhenTrue(r, u"passed"_s);
    // The score and counts are taken as sent, 0 when missing, and are not recomputed from the
    // result lines below.
    q.score = r.intOr(u"score"_s, 0);
    q.correct = r.intOr(u"correct"_s, 0);
    q.total = r.intOr(u"total"_s, 0);
    q.hardCorrect = r.intOr(u"hardCorrect"_s, 0);
    q.hardTotal = r.intOr(u"hardTotal"_s, 0);
    q.wrongAdded = r.intOr(u"wrongAdded"_s, 0);
    q.results = r.optList<StudyQuizLine>(u"results"_s);

    r.optString(u"taskStatus"_s);
    r.optInt(u"passScore"_s);
    return q;
}

} // namespace bm

#include "moc_task_model.cpp"
