/*
 * Sets up and takes down the process-wide state that a task test runs in, and builds the JSON that
 * its fake server answers with. The constructor signs in, creates the provider container and
 * installs the member router and haptics as shared instances; the destructor withdraws those two.
 * The static builders make task and study-pack objects, and the serve methods register such data
 * as envelope replies for a method and path. A reply has to be registered before the request that
 * needs it is sent.
 */
#include "task_world.h"

#include "providers/app_providers.h"
#include "widgets/sheet_host.h"

#include <QCoreApplication>

namespace bm::test {

TaskWorld::TaskWorld()
{
    // The session exists before the provider container is created, so providers start out signed
    // in.
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/tasks"));
    Haptics::setInstance(&haptics);
}

TaskWorld::~TaskWorld()
{
    // Sheets go first, while the router and haptics are still installed. The members are destroyed
    // after this body, so the deletions that settle() runs still find them alive.
    SheetHost::instance()->dismissAll();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

void TaskWorld::settle()
{
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions queued when no event loop is running, so they are
    // sent explicitly; the null receiver means those of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QJsonObject TaskWorld::task(qint64 id, const QString &title, const QString &status, const QJsonValue &plannedDate,
                            const QString &course)
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("taskType"), QStringLiteral("STUDY")},
                  {QStringLiteral("priority"), QStringLiteral("MEDIUM")}};
    // The default null value, like any other non-string, leaves the key out altogether.
    if (plannedDate.isString())
        o.insert(QStringLiteral("plannedDate"), plannedDate);
    // The course id is 1 whatever the name, so tasks of different courses differ by course name
    // alone.
    if (!course.isEmpty())
        o.insert(QStringLiteral("course"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), course}});
    return o;
}

TaskModel TaskWorld::taskModel(qint64 id, const QString &title)
{
    return TaskModel::fromJson(task(id, title));
}

QJsonObject TaskWorld::pack(qint64 taskId, const QList<QJsonValue> &indexes, const QList<bool> &hard)
{
    QJsonArray quiz;
    for (int i = 0; i < indexes.size(); ++i) {
        QJsonObject item{
            {QStringLiteral("stem"), QStringLiteral("题目%1").arg(i + 1)},
            {QStringLiteral("options"), QJsonArray{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}}};
        // Undefined leaves the key out, while a null value is still written as JSON null.
        if (!indexes.at(i).isUndefined())
            item.insert(QStringLiteral("index"), indexes.at(i));
        // value() gives false past the end, so the list of hard flags may be shorter than the list
        // of indexes.
        if (hard.value(i))
            item.insert(QStringLiteral("level"), QStringLiteral("hard"));
        quiz.append(item);
    }
    return QJsonObject{{QStringLiteral("taskId"), taskId},
                       {QStringLiteral("summary"), QStringLiteral("要点摘要")},
                       {QStringLiteral("points"),
                        QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("要点一")},
                                               {QStringLiteral("pitfall"), QStringLiteral("易错")}}}},
                       {QStringLiteral("quiz"), quiz},
                       {QStringLiteral("review"), QJsonArray{QStringLiteral("回想一下")}}};
}

void TaskWorld::servePack(qint64 taskId, const QJsonObject &pack)
{
    api().replyEnvelope("GET", QStringLiteral("/api/tasks/%1/study-pack").arg(taskId), pack);
}

void TaskWorld::serveGrade(qint64 taskId, const QJsonObject &result)
{
    api().replyEnvelope("POST", QStringLiteral("/api/tasks/%1/study-quiz").arg(taskId), result);
}

void TaskWorld::serveToday(const QJsonArray &tasks)
{
    api().replyEnvelope("GET", QStringLiteral("/api/tasks/today"), tasks);
}

void TaskWorld::serveTasks(const QJsonArray &tasks)
{
    api().replyEnvelope("GET", QStringLiteral("/api/tasks"),
                        QJsonObject{{QStringLiteral("items"), tasks}, {QStringLiteral("total"), tasks.size()}});
}

void TaskWorld::serveStatistics()
{
    api().replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                        QJsonObject{{QStringLiteral("todayStudyMinutes"), 30},
                                    {QStringLiteral("weeklyStudyMinutes"), 120},
                                    {QStringLiteral("todayCompletedTasks"), 1},
                                    {QStringLiteral("todayTotalTasks"), 3},
                                    {QStringLiteral("streakDays"), 2}});
}

} // namespace bm::test
