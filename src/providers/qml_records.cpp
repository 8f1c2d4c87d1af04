/*
 * Turns the models into variant maps that QML reads as plain objects. Each converter puts the
 * fields its model has in any case straight into the map and hands the optional ones, where there
 * are some, to putOpt, which adds a key only when there is a value. A field that is itself a
 * record goes through the same set of toQml overloads, so a task's course ends up as a map inside
 * the task's map. No state is kept: a result is a snapshot of its argument, and the converters can
 * be called in any order.
 */
#include "providers/qml_records.h"

#include "models/course_model.h"
#include "models/exam_model.h"
#include "models/mastery_summary.h"
#include "models/quota_model.h"
#include "models/statistics_model.h"
#include "models/task_model.h"
#include "models/user_model.h"
#include "providers/provider_holders.h"

#include <optional>

namespace bm {

namespace {

// The toQml overload is chosen from T, so plain values and whole records such as a CourseBrief
// take the same path. A new optional type needs a matching toQml overload before it can be passed
// here. Fields that are not optional do not fit this template and belong in the map directly.
template<class T>
void putOpt(QVariantMap &map, const char *key, const std::optional<T> &value)
{
    // The test is for presence, not for the value: an optional holding 0 or an empty string still
    // gets its key. With no value the key is missing, and QML reads undefined for it.
    if (value)
        map.insert(QLatin1String(key), toQml(*value));
}

} // namespace

QVariant toQml(const UserModel &user)
{
    QVariantMap map{{QStringLiteral("id"), user.id}};
    putOpt(map, "uid", user.uid);
    putOpt(map, "nickname", user.nickname);
    putOpt(map, "phone", user.phone);
    putOpt(map, "email", user.email);
    putOpt(map, "avatarUrl", user.avatarUrl);
    putOpt(map, "backgroundUrl", user.backgroundUrl);
    putOpt(map, "studyGoal", user.studyGoal);
    putOpt(map, "dailyAvailableTime", user.dailyAvailableTime);
    return map;
}

QVariant toQml(const CourseBrief &course)
{
    QVariantMap map{{QStringLiteral("id"), course.id}, {QStringLiteral("name"), course.name}};
    putOpt(map, "color", course.color);
    return map;
}

QVariant toQml(const TaskModel &task)
{
    // `done` comes from isDone() at the moment of conversion, so it does not follow a later change
    // of the task; that needs a new map.
    QVariantMap map{{QStringLiteral("id"), task.id},
                    {QStringLiteral("title"), task.title},
                    {QStringLiteral("status"), task.status},
                    {QStringLiteral("done"), task.isDone()}};
    putOpt(map, "description", task.description);
    putOpt(map, "plannedDate", task.plannedDate);
    putOpt(map, "estimatedMinutes", task.estimatedMinutes);
    putOpt(map, "curriculumAtomId", task.curriculumAtomId);
    // Becomes a nested map through the CourseBrief overload, read as course.name in QML. A task
    // without a course has no such key, so QML has to test for it before reading into it.
    putOpt(map, "course", task.course);
    return map;
}

QVariant toQml(const StatisticsModel &statistics)
{
    QVariantMap map{{QStringLiteral("todayStudyMinutes"), statistics.todayStudyMinutes},
                    {QStringLiteral("weeklyStudyMinutes"), statistics.weeklyStudyMinutes},
                    {QStringLiteral("todayCompletedTasks"), statistics.todayCompletedTasks},
                    {QStringLiteral("todayTotalTasks"), statistics.todayTotalTasks},
                    {QStringLiteral("weeklyCompletionRate"), statistics.weeklyCompletionRate},
                    {QStringLiteral("streakDays"), statistics.streakDays}};
    // Kept optional so that an unknown total stays distinct from a total of 0 hours; the counters
    // above have a key even at zero.
    putOpt(map, "totalStudyHours", statistics.totalStudyHours);
    return map;
}

QVariant toQml(const ExamModel &exam)
{
    QVariantMap map{{QStringLiteral("id"), exam.id},
                    {QStringLiteral("name"), exam.name},
                    {QStringLiteral("examDate"), exam.examDate},
                    {QStringLiteral("examType"), exam.examType},
                    {QStringLiteral("status"), exam.status}};
    putOpt(map, "courseId", exam.courseId);
    putOpt(map, "courseName", exam.courseName);
    putOpt(map, "examTime", exam.examTime);
    putOpt(map, "endTime", exam.endTime);
    putOpt(map, "location", exam.location);
    putOpt(map, "examCategory", exam.examCategory);
    putOpt(map, "targetScore", exam.targetScore);
    // Passed on as the model holds it; nothing here counts the days again from examDate.
    putOpt(map, "daysRemaining", exam.daysRemaining);
    putOpt(map, "notes", exam.notes);
    return map;
}

QVariant toQml(const MasteryPoint &point)
{
    return QVariantMap{{QStringLiteral("title"), point.title},
                       {QStringLiteral("courseName"), point.courseName},
                       {QStringLiteral("correct"), point.correct},
                       {QStringLiteral("wrong"), point.wrong},
                       {QStringLiteral("accuracy"), point.accuracy},
                       {QStringLiteral("mastered"), point.mastered},
                       {QStringLiteral("due"), point.due}};
}

QVariant toQml(const MasterySummary &summary)
{
    // The counts are copied and not recomputed from the points, so they agree with the list only
    // as far as the model does. The points key is there for an empty list too.
    return QVariantMap{{QStringLiteral("total"), summary.total},
                       {QStringLiteral("mastered"), summary.mastered},
                       {QStringLiteral("dueReview"), summary.dueReview},
                       {QStringLiteral("points"), toQml(summary.points)}};
}

QVariant toQml(const QuotaModel &quota)
{
    // `remaining` is the stored number, not worked out here from `allowance` and `used`.
    return QVariantMap{{QStringLiteral("admin"), quota.admin},
                       {QStringLiteral("checkedInToday"), quota.checkedInToday},
                       {QStringLiteral("allowance"), quota.allowance},
                       {QStringLiteral("used"), quota.used},
                       {QStringLiteral("remaining"), quota.remaining},
                       {QStringLiteral("paidBalance"), quota.paidBalance},
                       {QStringLiteral("carry"), quota.carry},
                       {QStringLiteral("baseQuota"), quota.baseQuota}};
}

QVariant toQml(const ScheduleModel &schedule)
{
    QVariantMap map{{QStringLiteral("dayOfWeek"), schedule.dayOfWeek},
                    {QStringLiteral("startTime"), schedule.startTime},
                    {QStringLiteral("endTime"), schedule.endTime}};
    putOpt(map, "location", schedule.location);
    putOpt(map, "weekRange", schedule.weekRange);
    return map;
}

QVariant toQml(const ExamBrief &exam)
{
    QVariantMap map{{QStringLiteral("id"), exam.id},
                    {QStringLiteral("name"), exam.name},
                    {QStringLiteral("examDate"), exam.examDate}};
    putOpt(map, "daysRemaining", exam.daysRemaining);
    return map;
}

QVariant toQml(const CourseModel &course)
{
    // Here the colour key is always set, through the colour's own toVariant(), whereas in a
    // CourseBrief it is optional and may be missing.
    QVariantMap map{{QStringLiteral("id"), course.id},
                    {QStringLiteral("name"), course.name},
                    {QStringLiteral("color"), course.color.toVariant()}};
    putOpt(map, "teacher", course.teacher);
    putOpt(map, "credit", course.credit);
    putOpt(map, "icon", course.icon);
    putOpt(map, "semester", course.semester);
    putOpt(map, "progress", course.progress);
    putOpt(map, "description", course.description);
    // An empty list of schedules still gets its key; only an absent one is left out.
    putOpt(map, "schedules", course.schedules);
    // Nested through the ExamBrief overload, which carries fewer fields than the map of a full
    // ExamModel.
    putOpt(map, "upcomingExam", course.upcomingExam);
    return map;
}

} // namespace bm
