// The task area: today's study tasks.

#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

QJsonObject taskJson(const Account &a, const Task &t)
{
    QJsonObject o{{QStringLiteral("id"), t.id},
                  {QStringLiteral("title"), t.title},
                  {QStringLiteral("status"), t.status},
                  {QStringLiteral("priority"), t.priority},
                  {QStringLiteral("taskType"), t.taskType},
                  {QStringLiteral("plannedDate"), t.plannedDate.toString(Qt::ISODate)}};
    if (!t.description.isEmpty())
        o.insert(QStringLiteral("description"), t.description);
    if (t.estimatedMinutes > 0)
        o.insert(QStringLiteral("estimatedMinutes"), t.estimatedMinutes);
    for (const Course &c : a.courses) {
        if (c.id == t.courseId) {
            QJsonObject course{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}};
            if (c.color.isString())
                course.insert(QStringLiteral("color"), c.color);
            o.insert(QStringLiteral("course"), course);
        }
    }
    return o;
}

Reply today(Call &call)
{
    const Account &a = call.me();
    const QDate day = call.store.today();
    QJsonArray out;
    for (const Task &t : a.tasks) {
        if (t.plannedDate == day)
            out.append(taskJson(a, t));
    }
    return Reply::ok(out);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/tasks/today"), Access::SignedIn, today);
}

const Area area("tasks", setup);

} // namespace

} // namespace bm::standin
