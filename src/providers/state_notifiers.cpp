/*
 * Holds the account's profile, courses and tasks of today, and loads them through API objects
 * taken from the container. Loads and course edits copy m_epoch before sending and touch the state
 * afterwards only if the notifier still exists and the number is unchanged. clearForAccount()
 * raises that number, which makes answers still under way stale. State is replaced as a whole
 * through setState(), so each replacement emits changed() once.
 */
#include "providers/state_notifiers.h"

#include "api/request_owner.h"
#include "providers/app_providers.h"
#include "utils/guard.h"
#include "utils/json_reader.h"

namespace bm {

// ---------------------------------------------------------------------------
// UserNotifier

UserNotifier::UserNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , m_container(&container)
{
}

QVariant UserNotifier::stateVariant() const
{
    // A null pointer reaches QML as null; an invalid QVariant would arrive as undefined.
    return m_state ? toQml(*m_state) : QVariant::fromValue(nullptr);
}

void UserNotifier::setState(std::optional<UserModel> state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QCoro::Task<void> UserNotifier::fetchProfile()
{
    auto alive = guard(this);
    const quint64 epoch = m_epoch;
    // The local shared pointer keeps the API object alive across the wait, even if the container
    // lets go of it.
    const std::shared_ptr<UserApi> api = m_container->userApiProvider().shared();
    // The lambda runs immediately, so the owner scope covers just the start of the request and has
    // ended before the coroutine suspends. Declared in the coroutine body, it would stay open
    // while unrelated code runs.
    auto request = [&] {
        RequestOwnerScope scope(this); // the load ends with the notifier
        return unlessRefused(api->getProfile());
    }();
    const std::optional<ApiResponse<UserModel>> response = co_await request;
    // alive has to be tested first, because reading m_epoch needs a living object.
    if (!alive || epoch != m_epoch)
        co_return; // the answer belongs to an account that is gone
    if (!response)
        co_return;
    // An answer without data clears the profile and raises to the caller, whereas no response at
    // all, handled above, keeps the old profile.
    if (!response->data) {
        setState(std::nullopt);
        throw ParseError("the profile answer carries no data");
    }
    setState(response->data);
    m_container->settingsProvider()->syncBackgroundFromServer(response->data->backgroundUrl);
}

void UserNotifier::logout()
{
    setState(std::nullopt);
}

void UserNotifier::clearForAccount()
{
    // Raised before the signal: a listener that starts a new load from changed() then copies the
    // new number. For example, a load that copied 3 is dropped once this becomes 4, while one
    // started by the listener holds 4 and is applied.
    ++m_epoch;
    setState(std::nullopt);
}

// ---------------------------------------------------------------------------
// CoursesNotifier

CoursesNotifier::CoursesNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , m_container(&container)
{
}

QVariantList CoursesNotifier::stateVariant() const
{
    return toQml(m_state).toList();
}

void CoursesNotifier::setState(QList<CourseModel> state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// False means the list was left as it was: the account changed, no response came or it carried no
// data.
QCoro::Task<bool> CoursesNotifier::fetchCourses()
{
    auto alive = guard(this);
    const quint64 epoch = m_epoch;
    const std::shared_ptr<CourseApi> api = m_container->courseApiProvider().shared();
    auto request = [&] {
        RequestOwnerScope scope(this); // the load ends with the notifier
        return unlessRefused(api->getCourses());
    }();
    const std::optional<ApiResponse<QList<CourseModel>>> response = co_await request;
    if (!alive || epoch != m_epoch)
        co_return false;
    if (!response || !response->data)
        co_return false;
    setState(*response->data);
    co_return true;
}

QCoro::Task<bool> CoursesNotifier::addCourse(CourseModel course)
{
    auto alive = guard(this);
    const quint64 epoch = m_epoch;
    const std::shared_ptr<CourseApi> api = m_container->courseApiProvider().shared();
    auto request = unlessRefused(api->createCourse(course.toJson()));
    const std::optional<ApiResponse<CourseModel>> response = co_await request;
    if (!response || !response->data)
        co_return false;
    // The server has already accepted the course, so the result is true even when the notifier or
    // account is gone; only the local list update is skipped.
    if (alive && epoch == m_epoch) {
        // Built from m_state as it is after the wait, so changes made during the request survive.
        // The new course goes first, in the form the server returned.
        QList<CourseModel> next{*response->data};
        next.append(m_state);
        setState(std::move(next));
    }
    co_return true;
}

QCoro::Task<bool> CoursesNotifier::updateCourse(qint64 courseId, CourseModel course)
{
    auto alive = guard(this);
    const quint64 epoch = m_epoch;
    const std::shared_ptr<CourseApi> api = m_container->courseApiProvider().shared();
    auto request = unlessRefused(api->updateCourse(courseId, course.toJson()));
    const std::optional<ApiResponse<CourseModel>> response = co_await request;
    if (!response || !response->data)
        co_return false;
    if (alive && epoch == m_epoch) {
        QList<CourseModel> next = m_state;
        // Works on a copy; m_state changes only in setState(). If no id matches, the list stays
        // equal but changed() is still emitted.
        for (CourseModel &item : next) {
            if (item.id == courseId)
                item = *response->data;
        }
        setState(std::move(next));
    }
    co_return true;
}

QCoro::Task<bool> CoursesNotifier::deleteCourse(qint64 courseId)
{
    auto alive = guard(this);
    const quint64 epoch = m_epoch;
    const std::shared_ptr<CourseApi> api = m_container->courseApiProvider().shared();
    auto request = unlessRefused(api->deleteCourse(courseId));
    const std::optional<ApiResponse<QJsonValue>> response = co_await request;
    // A response is enough here, as the removal below needs only the id and no returned data.
    if (!response)
        co_return false;
    if (alive && epoch == m_epoch) {
        QList<CourseModel> next = m_state;
        next.removeIf([courseId](const CourseModel &item) { return item.id == courseId; });
        setState(std::move(next));
    }
    co_return true;
}

void CoursesNotifier::clearForAccount()
{
    ++m_epoch;
    setState({});
}

// ---------------------------------------------------------------------------
// TodayTasksNotifier

TodayTasksNotifier::TodayTasksNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , m_container(&container)
{
}

QVariantList TodayTasksNotifier::stateVariant() const
{
    return toQml(m_state).toList();
}

void TodayTasksNotifier::setState(QList<TaskModel> state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QCoro::Task<void> TodayTasksNotifier::fetchTodayTasks()
{
    auto alive = guard(this);
    const quint64 epoch = m_epoch;
    const std::shared_ptr<TaskApi> api = m_container->taskApiProvider().shared();
    auto request = [&] {
        RequestOwnerScope scope(this); // the load ends with the notifier
        return unlessRefused(api->getTodayTasks());
    }();
    const std::optional<ApiResponse<QList<TaskModel>>> response = co_await request;
    if (!alive || epoch != m_epoch)
        co_return;
    // Without data the previous tasks stay in place.
    if (response && response->data)
        setState(*response->data);
}

QCoro::Task<bool> TodayTasksNotifier::updateStatus(qint64 taskId)
{
    auto alive = guard(this);
    const std::shared_ptr<TaskApi> api = m_container->taskApiProvider().shared();
    auto request = unlessRefused(api->updateTaskStatus(taskId));
    const std::optional<ApiResponse<TaskModel>> response = co_await request;
    if (!response)
        co_return false;
    if (alive) {
        // The list is loaded again instead of patched with the returned task. The reload copies
        // the epoch itself, and the result stays true even if it brings no data, but an exception
        // from it reaches the caller.
        auto reload = fetchTodayTasks();
        co_await reload;
    }
    co_return true;
}

void TodayTasksNotifier::clearForAccount()
{
    ++m_epoch;
    setState({});
}

} // namespace bm

#include "moc_state_notifiers.cpp"
