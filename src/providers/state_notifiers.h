#pragma once

// The notifiers of the shared holders: each owns one state value, replaces
// it through its operations and signals changed() after every replacement.
// Each keeps the container it was made by and reaches the endpoint classes
// through that container's instance holders.
//
// The state belongs to the signed-in account: when the account changes the
// container calls clearForAccount(), which puts back the initial state, and
// an answer to a request sent before that change no longer touches the
// state.

#include "models/course_model.h"
#include "models/task_model.h"
#include "models/user_model.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <optional>

namespace bm {

class ProviderContainer;

// The signed-in user's profile, or none.
class UserNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the provider container")
    // The profile as a map, or null.
    Q_PROPERTY(QVariant state READ stateVariant NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)

public:
    UserNotifier(ProviderContainer &container, QObject *parent = nullptr);

    const std::optional<UserModel> &state() const { return m_state; }
    QVariant stateVariant() const;
    bool hasUser() const { return m_state.has_value(); }

    // GET /user/profile. Code 200: the profile becomes the state and the
    // settings adopt its background; code 200 without data: the state
    // becomes none and the call fails. Any other code changes nothing.
    QCoro::Task<void> fetchProfile();
    // The state becomes none; nothing is sent or stored.
    Q_INVOKABLE void logout();

    void clearForAccount();

Q_SIGNALS:
    void changed();

private:
    void setState(std::optional<UserModel> state);

    ProviderContainer *m_container;
    std::optional<UserModel> m_state;
    quint64 m_epoch = 0;
};

// The user's courses (empty at first).
class CoursesNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the provider container")
    // The courses as a list of maps.
    Q_PROPERTY(QVariantList state READ stateVariant NOTIFY changed)

public:
    CoursesNotifier(ProviderContainer &container, QObject *parent = nullptr);

    const QList<CourseModel> &state() const { return m_state; }
    QVariantList stateVariant() const;

    // The first page of courses: code 200 with data replaces the list and
    // answers true; otherwise the list stays and the answer is false (a
    // refusal, no data, or the account changed meanwhile). A request
    // without an answer fails.
    QCoro::Task<bool> fetchCourses();
    // Creates the course; on code 200 with data the created course goes to
    // the top of the list and the answer is true, otherwise false.
    QCoro::Task<bool> addCourse(CourseModel course);
    // Updates course `courseId`; on code 200 with data every item of that id
    // is replaced by the returned course (order kept) and the answer is true.
    QCoro::Task<bool> updateCourse(qint64 courseId, CourseModel course);
    // Deletes course `courseId`; on code 200 the items of that id leave the
    // list (whatever the data) and the answer is true.
    QCoro::Task<bool> deleteCourse(qint64 courseId);

    void clearForAccount();

Q_SIGNALS:
    void changed();

private:
    void setState(QList<CourseModel> state);

    ProviderContainer *m_container;
    QList<CourseModel> m_state;
    quint64 m_epoch = 0;
};

// Today's tasks (empty at first).
class TodayTasksNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the provider container")
    // The tasks as a list of maps.
    Q_PROPERTY(QVariantList state READ stateVariant NOTIFY changed)

public:
    TodayTasksNotifier(ProviderContainer &container, QObject *parent = nullptr);

    const QList<TaskModel> &state() const { return m_state; }
    QVariantList stateVariant() const;

    // GET /tasks/today: code 200 with data replaces the list; otherwise it
    // stays.
    QCoro::Task<void> fetchTodayTasks();
    // Sets the task back to "TODO"; on code 200 reloads today's tasks and
    // answers true, otherwise false.
    QCoro::Task<bool> updateStatus(qint64 taskId);

    void clearForAccount();

Q_SIGNALS:
    void changed();

private:
    void setState(QList<TaskModel> state);

    ProviderContainer *m_container;
    QList<TaskModel> m_state;
    quint64 m_epoch = 0;
};

} // namespace bm
