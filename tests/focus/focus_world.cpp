/*
 * Sets up and takes down the shared surroundings of the focus and check-in tests, and feeds canned
 * answers to their fake server. The constructor signs in, creates the provider container and
 * installs the recording haptics, the lifecycle and the hook observer; the destructor undoes the
 * installed globals and drains pending events. A test calls the serve methods before the action
 * that sends the request, then reads back what the server received.
 */
#include "focus_world.h"

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "services/notification_service.h"
#include "support/wait_for.h"

#include <QCoreApplication>

namespace bm::test {

FocusWorld::FocusWorld()
{
    // The session comes first, so the providers are created with a student already signed in.
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    Haptics::setInstance(&haptics);
    AppLifecycle::setInstance(&lifecycle);
    NotificationService::instance().hookObserver = [this](const QString &hook) { hooks << hook; };
}

// The observer captures this object and the globals point at its members, so they are cleared
// before the members go. Draining comes last, while the fake server and clock still exist for
// whatever the events touch.
FocusWorld::~FocusWorld()
{
    NotificationService::instance().hookObserver = nullptr;
    AppLifecycle::setInstance(nullptr);
    Haptics::setInstance(nullptr);
    settle();
}

void FocusWorld::settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletes when called outside an event loop, so
    // objects released with deleteLater() need this second pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FocusWorld::loadCourses(const QJsonArray &courses)
{
    api().replyEnvelope("GET", QStringLiteral("/api/courses"),
                        QJsonObject{{QStringLiteral("items"), courses}, {QStringLiteral("total"), courses.size()}});
    // Waits for the fetch, so the courses are in the shared holder when this returns.
    bm::test::waitFor(ProviderContainer::instance()->coursesNotifier()->fetchCourses());
}

QJsonArray FocusWorld::twoCourses()
{
    return {QJsonObject{{QStringLiteral("id"), 11}, {QStringLiteral("name"), QStringLiteral("高等数学")}},
            QJsonObject{{QStringLiteral("id"), 12}, {QStringLiteral("name"), QStringLiteral("大学英语")}}};
}

void FocusWorld::serveStart(const QString &sessionId)
{
    api().replyEnvelope("POST", QStringLiteral("/api/focus/start"),
                        QJsonObject{{QStringLiteral("sessionId"), sessionId},
                                    {QStringLiteral("courseName"), QStringLiteral("高等数学")}});
}

void FocusWorld::serveEnd()
{
    api().replyEnvelope("POST", QStringLiteral("/api/focus/end"),
                        QJsonObject{{QStringLiteral("sessionId"), QStringLiteral("s-1")}});
}

void FocusWorld::serveRecords(const QJsonArray &records)
{
    api().replyEnvelope("GET", QStringLiteral("/api/focus/records"), records);
}

// An undefined value leaves its key out, while a null value is sent as JSON null, so tests can
// tell a missing field from an empty one.
QJsonObject FocusWorld::record(qint64 id, const QJsonValue &courseName, const QString &startTime,
                               const QJsonValue &minutes, const QJsonValue &focusMode)
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("startTime"), startTime}};
    if (!courseName.isUndefined())
        o.insert(QStringLiteral("courseName"), courseName);
    if (!minutes.isUndefined())
        o.insert(QStringLiteral("durationMinutes"), minutes);
    if (!focusMode.isUndefined())
        o.insert(QStringLiteral("focusMode"), focusMode);
    return o;
}

QJsonObject FocusWorld::lastEndBody() const
{
    // An empty object means that no end request was sent, which spares callers a check before they
    // compare.
    const auto ends = env.api.requestsTo(QStringLiteral("/api/focus/end"));
    return ends.isEmpty() ? QJsonObject() : ends.last().json().toObject();
}

} // namespace bm::test
