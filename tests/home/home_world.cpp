/*
 * Sets up and takes down the surroundings a home test runs in. The constructor signs a student in,
 * creates the provider container, installs the fake router, haptics, lifecycle and goal form
 * opener process-wide, and registers a default reply for each read of the home. The static
 * builders make the JSON for single tasks, courses, class slots and exams, and the serve methods
 * register such JSON as the reply to one path, replacing the default. Create the world before a
 * HomeController and serve a test's own data before start(), because the first loads go out then.
 * The destructor takes the process-wide hooks away again.
 */
#include "home_world.h"

#include "providers/app_providers.h"
#include "screens/home/home_controller.h"
#include "services/version_check_service.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QCoreApplication>

namespace bm::test {

// The date and time are taken as local time, so the clock reads 14:20 in whatever zone the test
// runs, while the returned milliseconds differ between zones.
qint64 HomeWorld::wednesdayAfternoon()
{
    return QDateTime(QDate(2026, 1, 7), QTime(14, 20)).toMSecsSinceEpoch();
}

// The clock is set in the initializer list, before the body creates the container and the router,
// so nothing built there sees another moment.
HomeWorld::HomeWorld(qint64 startMs)
    : clock(startMs)
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/home"));
    Haptics::setInstance(&haptics);
    AppLifecycle::setInstance(&lifecycle);
    // The lambda keeps a pointer to this world, so the destructor has to replace it. It finishes
    // without waiting for anything, and a test reads the counter instead of looking for a sheet.
    HomeController::setGoalFormOpener([this]() -> QCoro::Task<void> {
        ++goalFormsOpened;
        co_return;
    });
    serveTasks({});
    serveCourses({});
    serveStatistics(0);
    serveUnread(0);
    // An empty subject list is still a profile. Null data here would count as "no goal" and open
    // the goal form in tests that are about something else.
    serveProfile(QJsonObject{{QStringLiteral("subjects"), QJsonArray{}}});
    api().replyEnvelope("GET", QStringLiteral("/api/exams/upcoming"), QJsonArray{});
    api().replyEnvelope("GET", QStringLiteral("/api/statistics/trend"), QJsonArray{});
    api().replyEnvelope("GET", QStringLiteral("/api/study/today"), QJsonObject{{QStringLiteral("dueCount"), 0}});
    api().replyEnvelope("GET", QStringLiteral("/api/version/check"), QJsonObject{{QStringLiteral("hasUpdate"), false}});
}

// The process-wide pointers are cleared while the objects behind them still exist, since members
// are destroyed after this body. A test's HomeController must be gone by then; declaring it after
// the world ensures that.
HomeWorld::~HomeWorld()
{
    if (VersionCheckService *service = VersionCheckService::instance())
        service->later();
    SheetHost::instance()->dismissAll();
    HomeController::setGoalFormOpener({});
    AppLifecycle::setInstance(nullptr);
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    // Runs last so that deletions queued by the steps above happen while the members are still
    // alive.
    settle();
}

void HomeWorld::settle()
{
    // processEvents() called outside an event loop leaves deferred deletions waiting, so they are
    // sent separately; the null receiver means the ones of all objects.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QJsonObject HomeWorld::task(qint64 id, const QString &title, bool done, const QJsonValue &minutes,
                            const QString &course, const QString &description)
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("status"), done ? QStringLiteral("DONE") : QStringLiteral("TODO")},
                  {QStringLiteral("taskType"), QStringLiteral("STUDY")},
                  {QStringLiteral("priority"), QStringLiteral("MEDIUM")}};
    // Only an undefined value leaves the key out. The default argument is a null value, so a task
    // built without minutes carries "estimatedMinutes": null.
    if (!minutes.isUndefined())
        o.insert(QStringLiteral("estimatedMinutes"), minutes);
    // Tests for null, not for empty: the default {} gives no course, while a QStringLiteral("")
    // gives a course whose name is empty. The description below follows the same rule.
    if (!course.isNull())
        o.insert(QStringLiteral("course"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), course}});
    if (!description.isNull())
        o.insert(QStringLiteral("description"), description);
    return o;
}

// A null colour or progress is written as null; pass QJsonValue::Undefined to leave the key out.
// The timetable is written even when empty.
QJsonObject HomeWorld::course(qint64 id, const QString &name, const QJsonValue &color, const QJsonArray &timetable,
                              const QJsonValue &progress)
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("schedules"), timetable}};
    if (!color.isUndefined())
        o.insert(QStringLiteral("color"), color);
    if (!progress.isUndefined())
        o.insert(QStringLiteral("progress"), progress);
    return o;
}

// Days count from Monday as 1, so 3 is the Wednesday of the default clock. Unlike in task(), an
// empty location and a null one both leave the key out.
QJsonObject HomeWorld::slot(int day, const QString &start, const QString &end, const QString &location)
{
    QJsonObject o{{QStringLiteral("dayOfWeek"), day},
                  {QStringLiteral("startTime"), start},
                  {QStringLiteral("endTime"), end}};
    if (!location.isEmpty())
        o.insert(QStringLiteral("location"), location);
    return o;
}

QJsonObject HomeWorld::exam(qint64 id, const QString &name, const QString &date, const QJsonValue &days)
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("examDate"), date}};
    if (!days.isUndefined())
        o.insert(QStringLiteral("daysRemaining"), days);
    return o;
}

void HomeWorld::serveTasks(const QJsonArray &tasks)
{
    api().replyEnvelope("GET", QStringLiteral("/api/tasks/today"), tasks);
}

// Courses come wrapped in a page object, unlike the bare array of tasks. total follows the array,
// while page and size stay fixed.
void HomeWorld::serveCourses(const QJsonArray &courses)
{
    api().replyEnvelope("GET", QStringLiteral("/api/courses"),
                        QJsonObject{{QStringLiteral("items"), courses},
                                    {QStringLiteral("total"), courses.size()},
                                    {QStringLiteral("page"), 1},
                                    {QStringLiteral("size"), 20}});
}

void HomeWorld::serveStatistics(int todayMinutes, int weeklyMinutes, int streak)
{
    api().replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                        QJsonObject{{QStringLiteral("todayStudyMinutes"), todayMinutes},
                                    {QStringLiteral("weeklyStudyMinutes"), weeklyMinutes},
                                    {QStringLiteral("todayCompletedTasks"), 0},
                                    {QStringLiteral("todayTotalTasks"), 0},
                                    {QStringLiteral("streakDays"), streak},
                                    {QStringLiteral("weeklyCompletionRate"), 0},
                                    {QStringLiteral("monthlyStudyMinutes"), 0}});
}

// The envelope's data is the bare number, not an object around it.
void HomeWorld::serveUnread(int count)
{
    api().replyEnvelope("GET", QStringLiteral("/api/notifications/unread-count"), count);
}

// A code other than 200 goes into the envelope with a failure message, and data is sent along with
// it. That lets a test pair null data with a refusal.
void HomeWorld::serveProfile(const QJsonValue &data, int code)
{
    api().replyEnvelope("GET", QStringLiteral("/api/study-profile"), data, code,
                        code == 200 ? QStringLiteral("success") : QStringLiteral("服务器开小差了"));
}

} // namespace bm::test
