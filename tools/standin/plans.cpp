// The study-plan area: the plan list, one plan with its tasks, adopting a
// plan (its tasks join the task list) and deleting one, and the AI's plan
// generation, answered after a short delay with fenced JSON content built
// from the request. A goal holding the word "随笔" gets prose instead, to
// try the preview's raw view.

#include "router.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bm::standin {

namespace {

// Holds the fields shared by the list, the detail and the confirm reply. An unset status or
// minutes value leaves its key out altogether instead of sending null.
QJsonObject summaryJson(const Plan &p)
{
    QJsonObject o{{QStringLiteral("id"), p.id},
                  {QStringLiteral("goal"), p.goal},
                  {QStringLiteral("startDate"), p.startDate},
                  {QStringLiteral("endDate"), p.endDate},
                  {QStringLiteral("createdAt"), p.createdAt.toString(Qt::ISODate)}};
    if (!p.status.isEmpty())
        o.insert(QStringLiteral("status"), p.status);
    // Tests whether a value is present, not whether it is non-zero, so a stored 0 is still sent.
    if (p.dailyMinutes)
        o.insert(QStringLiteral("dailyAvailableMinutes"), *p.dailyMinutes);
    return o;
}

// Builds on summaryJson, so a field added there shows up here too.
QJsonObject detailJson(const Plan &p)
{
    QJsonObject o = summaryJson(p);
    if (!p.aiContent.isEmpty())
        o.insert(QStringLiteral("aiGeneratedContent"), p.aiContent);
    QJsonArray tasks;
    for (const PlanTask &t : p.tasks) {
        QJsonObject task{{QStringLiteral("id"), t.id},
                         {QStringLiteral("taskTitle"), t.title},
                         {QStringLiteral("taskStatus"), t.status}};
        // A task without a valid date gets no scheduledDate key, where toString would give an
        // empty text.
        if (t.scheduledDate.isValid())
            task.insert(QStringLiteral("scheduledDate"), t.scheduledDate.toString(Qt::ISODate));
        tasks.append(task);
    }
    o.insert(QStringLiteral("tasks"), tasks);
    return o;
}

// Searches one account's plans only, so the id of another account's plan is not found. The pointer
// leads into a.plans and must not be kept across a change to that list.
Plan *findPlan(Account &a, qint64 id)
{
    for (Plan &p : a.plans) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// Throws the 404 instead of returning it, so callers can use the reference without a null check.
Plan &planOr404(Call &call)
{
    Plan *plan = findPlan(call.me(), call.idParam(QStringLiteral("id")));
    if (!plan)
        throw Refusal{Reply::refuse(404, QStringLiteral("计划不存在"))};
    return *plan;
}

Reply list(Call &call)
{
    QJsonArray items;
    const QList<Plan> &plans = call.me().plans;
    // Sends at most 20 plans, the newest first because generate prepends; with 25 plans, items
    // holds 20 and total says 25.
    for (int i = 0; i < plans.size() && i < 20; ++i)
        items.append(summaryJson(plans.at(i)));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("total"), plans.size()}});
}

Reply detail(Call &call)
{
    return Reply::ok(detailJson(planOr404(call)));
}

Reply confirm(Call &call)
{
    Plan &plan = planOr404(call);
    Account &a = call.me();
    // Makes a repeated confirm harmless: a plan that is already ACTIVE skips the copying, so its
    // tasks do not join the task list twice, and the reply is the same summary.
    if (plan.status != QLatin1String("ACTIVE")) {
        plan.status = QStringLiteral("ACTIVE");
        for (const PlanTask &pt : plan.tasks) {
            Task t;
            // The copy gets an id of its own; the plan keeps its own task entries under theirs.
            t.id = call.store.nextId();
            t.courseId = pt.courseId;
            t.title = pt.title;
            t.plannedDate = pt.scheduledDate;
            t.estimatedMinutes = pt.estimatedMinutes;
            t.priority = pt.priority;
            t.status = pt.status;
            a.tasks.append(t);
        }
    }
    return Reply::ok(summaryJson(plan));
}

Reply remove(Call &call)
{
    // Refuses an unknown id with 404 before anything is removed.
    Plan &plan = planOr404(call);
    // Copied out because plan refers to an element of the very list that removeIf changes. Tasks
    // that confirm has already copied to the account stay there.
    const qint64 id = plan.id;
    call.me().plans.removeIf([id](const Plan &p) { return p.id == id; });
    return Reply::ok();
}

// The fenced JSON of a plan over `days` days from `start`, its tasks spread
// over the given courses (or general study without any).
QString planContent(const Plan &plan, const QDate &start, int days, const QList<std::pair<qint64, QString>> &courses,
                    QList<PlanTask> &tasks, Store &store)
{
    static const char *const kPriorities[] = {"HIGH", "MEDIUM", "LOW"};
    static const char *const kSteps[] = {"梳理知识框架", "精做例题", "限时练习", "错题复盘"};
    // Without a value the plan counts on 120 minutes a day; 0 or a negative number becomes 60.
    // Only the generated text and tasks use this figure, plan.dailyMinutes stays as sent.
    const int minutes = plan.dailyMinutes.value_or(120) > 0 ? plan.dailyMinutes.value_or(120) : 60;
    QJsonArray dailyTasks;
    for (int d = 0; d < days; ++d) {
        const QDate day = start.addDays(d);
        // One general task a day without courses, else one per course up to two. It is never 0, so
        // the division of the minutes below always works.
        const int count = courses.isEmpty() ? 1 : std::min<int>(2, int(courses.size()));
        QJsonArray dayTasks;
        for (int k = 0; k < count; ++k) {
            // Numbers the tasks through the whole plan, so courses, steps and priorities rotate
            // across days. With three courses, day index 1 and k = 1 give n = 3: the first course
            // again, the fourth step and HIGH.
            const int n = d * count + k;
            PlanTask t;
            t.id = store.nextId();
            if (!courses.isEmpty()) {
                const auto &course = courses.at(n % courses.size());
                t.courseId = course.first;
                t.title = course.second + QStringLiteral("：") + QString::fromUtf8(kSteps[n % 4]);
            } else {
                t.title = plan.goal + QStringLiteral("：") + QString::fromUtf8(kSteps[n % 4]);
            }
            t.scheduledDate = day;
            // Integer division drops the remainder: 45 minutes over two tasks gives 22 each.
            t.estimatedMinutes = minutes / count;
            t.priority = QString::fromLatin1(kPriorities[n % 3]);
            QJsonObject task{{QStringLiteral("title"), t.title},
                             {QStringLiteral("estimatedMinutes"), t.estimatedMinutes},
                             {QStringLiteral("priority"), t.priority}};
            if (!courses.isEmpty())
                task.insert(QStringLiteral("courseName"), courses.at(n % courses.size()).second);
            dayTasks.append(task);
            // Each task goes both into the JSON text and into the plan's own list, so detailJson
            // and confirm need not parse the text.
            tasks.append(t);
        }
        dailyTasks.append(
            QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)}, {QStringLiteral("tasks"), dayTasks}});
    }
    const QJsonObject content{{QStringLiteral("summary"),
                               QStringLiteral("围绕「%1」的 %2 天计划：每天约 %3 分钟，先梳理框架，再练习与复盘。")
                                   .arg(plan.goal)
                                   .arg(days)
                                   .arg(minutes)},
                              {QStringLiteral("dailyTasks"), dailyTasks}};
    // Indented output ends with a newline, which puts the closing fence on a line of its own.
    return QStringLiteral("```json\n") + QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Indented))
        + QStringLiteral("```");
}

Reply generate(Call &call)
{
    const QJsonObject body = call.body();
    // Trimmed before the check, so a goal of blanks is refused too, before a plan id is used up.
    const QString goal = reqText(body, QStringLiteral("goal")).trimmed();
    if (goal.isEmpty())
        return Reply::refuse(400, QStringLiteral("请输入学习目标"));
    Account &a = call.me();
    Plan plan;
    plan.id = call.store.nextId();
    plan.goal = goal;
    plan.status = QStringLiteral("DRAFT");
    // Dates are kept as the text that was sent, or empty; the parsing further down has its own
    // fallbacks and does not write back.
    plan.startDate = optText(body, QStringLiteral("startDate")).value_or(QString());
    plan.endDate = optText(body, QStringLiteral("endDate")).value_or(QString());
    const QJsonValue minutes = body.value(QStringLiteral("dailyAvailableMinutes"));
    // Clamped while still a double, since converting a double beyond the range of int is
    // undefined: 1e12 becomes 100000. A value that is not an integer leaves the minutes unset.
    if (isJsonInteger(minutes))
        plan.dailyMinutes = int(std::clamp<double>(minutes.toDouble(), -100000, 100000));
    plan.createdAt = call.store.now();

    QList<std::pair<qint64, QString>> courses;
    // Keeps the order of the request and drops ids that match none of the account's courses; a
    // missing courseIds reads as an empty array.
    for (const QJsonValue &id : body.value(QStringLiteral("courseIds")).toArray()) {
        for (const Course &c : a.courses) {
            if (isJsonInteger(id) && qint64(id.toDouble()) == c.id)
                courses.append({c.id, c.name});
        }
    }
    QDate start = QDate::fromString(plan.startDate, Qt::ISODate);
    if (!start.isValid())
        start = call.store.today();
    const QDate end = QDate::fromString(plan.endDate, Qt::ISODate);
    // Both ends count: 1 March to 7 March is 6 + 1 = 7 days. Longer spans stop at 90, and a
    // missing, unreadable or too early end gives 7.
    const int days = end.isValid() && end >= start ? int(std::min<qint64>(start.daysTo(end) + 1, 90)) : 7;

    // This branch leaves plan.tasks empty, so confirming such a plan adds no tasks.
    if (goal.contains(QStringLiteral("随笔"))) {
        plan.aiContent = QStringLiteral("好的，下面是为你准备的学习建议：\n\n"
                                        "1. 每天先用十分钟回顾昨天的内容，再开始新的学习。\n"
                                        "2. 把大目标拆成每周的小目标，周末做一次复盘。\n"
                                        "3. 遇到难点先标记，集中在精力最好的时段攻克。\n\n"
                                        "祝你学习顺利！");
    } else {
        // Reads the goal and the minutes from plan and fills plan.tasks through the separate
        // reference, so both must be set before this call.
        plan.aiContent = planContent(plan, start, days, courses, plan.tasks, call.store);
    }
    // The plan is stored before the reply is built, with content and tasks complete, since prepend
    // takes a copy.
    a.plans.prepend(plan);
    Reply reply =
        Reply::ok(QJsonObject{{QStringLiteral("planId"), plan.id}, {QStringLiteral("rawResponse"), plan.aiContent}});
    reply.delayMs = call.store.planDelayMs;
    return reply;
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/plans"), Access::SignedIn, list);
    router.add("GET", QStringLiteral("/plans/{id}"), Access::SignedIn, detail);
    router.add("PUT", QStringLiteral("/plans/{id}/confirm"), Access::SignedIn, confirm);
    router.add("DELETE", QStringLiteral("/plans/{id}"), Access::SignedIn, remove);
    router.add("POST", QStringLiteral("/ai/generate-plan"), Access::SignedIn, generate);
}

const Area area("plans", setup);

} // namespace

} // namespace bm::standin
