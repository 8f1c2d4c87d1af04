/*
 * Drives a weekly timetable from a private copy of the courses and upcoming exams, which
 * loadData() fetches and setData() replaces as a whole. start() queues the first load once;
 * returning from an add page or deleting a course can load again. The rows of a day are computed
 * on demand from that copy, so nothing derived has to be kept in step. Today's tasks are not
 * copied but read from the shared notifier at each call. Each coroutine here guards this object
 * before it waits and tests the guard before touching members again.
 */
#include "screens/course/course_schedule_state.h"

#include "api/course_api.h"
#include "api/exam_api.h"
#include "models/course_color.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QMetaObject>

#include <algorithm>

namespace bm {

// Qt counts weekdays from 1 (Monday) to 7 (Sunday) while m_day runs from 0 to 6, so a Wednesday
// gives 3 - 1 = 2.
CourseScheduleState::CourseScheduleState(QObject *parent)
    : QObject(parent)
    , m_day(Clock::instance().now().date().dayOfWeek() - 1)
{
    // Signal to signal: a change in the shared tasks makes QML read tasks() again. The connection
    // is tried only here, so the container must exist before this object for changes to be
    // forwarded.
    if (ProviderContainer *container = ProviderContainer::instance())
        connect(container->todayTasksNotifier(), &TodayTasksNotifier::changed, this,
                &CourseScheduleState::tasksChanged);
}

CourseScheduleState::~CourseScheduleState() = default;

void CourseScheduleState::setTab(int tab)
{
    // An unchanged or out-of-range tab keeps the old one and emits nothing, so a two-way binding
    // settles instead of looping.
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

QString CourseScheduleState::addTip() const
{
    // Uses the same test of m_tab as runAdd(), so the tip names the page that the button opens.
    return m_tab == 0 ? QStringLiteral("添加课程") : QStringLiteral("添加考试");
}

void CourseScheduleState::selectDay(int day)
{
    if (day == m_day || day < 0 || day > 6)
        return;
    m_day = day;
    // The rows have their own signal because setData() changes them too, without a change of day;
    // both are needed here.
    Q_EMIT dayChanged();
    Q_EMIT dayRowsChanged();
}

QStringList CourseScheduleState::dayNames()
{
    return {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
            QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
}

// Yields one row per matching slot, not per course: a course with two slots on the day appears
// twice, and one without schedules not at all.
QList<TimetableRow> CourseScheduleState::rowsForDay(const QList<CourseModel> &courses, int day)
{
    QList<TimetableRow> rows;
    for (const CourseModel &course : courses) {
        if (!course.schedules)
            continue;
        for (const ScheduleModel &slot : *course.schedules) {
            // Slots count from 1 for Monday, the argument from 0: day 2 matches dayOfWeek 3.
            if (slot.dayOfWeek != day + 1)
                continue;
            rows.append(TimetableRow{course.id, course.name, course.teacher.value_or(QString()), slot.startTime,
                                     slot.endTime, slot.location.value_or(QString()), CourseColor::argb(course.color)});
        }
    }
    // Start times compare as text, character by character.
    std::stable_sort(rows.begin(), rows.end(), [](const TimetableRow &a, const TimetableRow &b) {
        // Text order equals clock order when the times have the same width, as "08:30" before
        // "10:00". The stable sort leaves classes with equal starts in the order of the course
        // list.
        return QString::compare(a.startTime, b.startTime, Qt::CaseSensitive) < 0;
    });
    return rows;
}

QVariantList CourseScheduleState::daysWithClasses() const
{
    QVariantList out;
    // Uses the filter of dayRows(), so a day is marked exactly when selecting it shows at least
    // one row.
    for (int day = 0; day < 7; ++day)
        out.append(!rowsForDay(m_courses, day).isEmpty());
    return out;
}

QVariantList CourseScheduleState::dayRows() const
{
    QVariantList out;
    const QList<TimetableRow> rows = rowsForDay(m_courses, m_day);
    for (int i = 0; i < rows.size(); ++i) {
        const TimetableRow &row = rows.at(i);
        // Positions start at 1 and only the final row has "last" set: of three rows, the one with
        // position 3.
        out.append(QVariantMap{{QStringLiteral("position"), i + 1},
                               {QStringLiteral("courseId"), row.courseId},
                               {QStringLiteral("name"), row.name},
                               {QStringLiteral("teacher"), row.teacher},
                               {QStringLiteral("startTime"), row.startTime},
                               {QStringLiteral("endTime"), row.endTime},
                               {QStringLiteral("location"), row.location},
                               {QStringLiteral("color"), QColor::fromRgba(row.argb)},
                               {QStringLiteral("last"), i == rows.size() - 1}});
    }
    return out;
}

QVariantList CourseScheduleState::tasks() const
{
    QVariantList out;
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        return out;
    // A task without an estimate gets an empty minutesText rather than a zero.
    for (const TaskModel &task : container->todayTasksNotifier()->state()) {
        out.append(
            QVariantMap{{QStringLiteral("title"), task.title},
                        {QStringLiteral("done"), task.status == QLatin1String("DONE")},
                        {QStringLiteral("minutesText"),
                         task.estimatedMinutes ? QStringLiteral("%1分钟").arg(*task.estimatedMinutes) : QString()}});
    }
    return out;
}

QVariantList CourseScheduleState::exams() const
{
    QVariantList out;
    for (const ExamModel &exam : m_exams) {
        // Seven days left is urgent, eight is not, and a negative count is urgent as well. Without
        // a count the badge is "-" and the exam is not urgent.
        out.append(QVariantMap{
            {QStringLiteral("name"), exam.name},
            {QStringLiteral("examDate"), exam.examDate},
            {QStringLiteral("badge"), exam.daysRemaining ? QString::number(*exam.daysRemaining) : QStringLiteral("-")},
            {QStringLiteral("urgent"), exam.daysRemaining.has_value() && *exam.daysRemaining <= 7}});
    }
    return out;
}

void CourseScheduleState::setData(QList<CourseModel> courses, QList<ExamModel> exams)
{
    // Both lists are in place before the first signal, so a handler that reads either one sees the
    // new data. Pointers obtained from courseOf() are invalid from here on.
    m_courses = std::move(courses);
    m_exams = std::move(exams);
    Q_EMIT dataChanged();
    Q_EMIT dayRowsChanged();
}

void CourseScheduleState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

// The result points into m_courses and lasts only until the next setData(). Copy what is needed
// from it before a co_await. An unknown id gives nullptr.
const CourseModel *CourseScheduleState::courseOf(qint64 courseId) const
{
    for (const CourseModel &course : m_courses) {
        if (course.id == courseId)
            return &course;
    }
    return nullptr;
}

void CourseScheduleState::start()
{
    // Limits only this entry to one run; loadData() itself may be called as often as needed.
    if (m_started)
        return;
    m_started = true;
    // Queued, so the load begins from the event loop after start() has returned. With this object
    // as context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { loadData(); }, Qt::QueuedConnection);
}

QCoro::Task<void> CourseScheduleState::loadData()
{
    auto alive = guard(this);
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    m_loading = true;
    Q_EMIT loadingChanged();
    // Starting from the present lists lets each one fall back on its own: if the courses arrive
    // and the exam request throws, the new courses are stored with the old exams. If the course
    // request throws, the exams are not requested at all.
    QList<CourseModel> courses = m_courses;
    QList<ExamModel> exams = m_exams;
    try {
        // A refusal of one list keeps what was loaded of it and goes on.
        const auto courseAnswer = co_await unlessRefused(container->courseApiProvider().shared()->getCourses());
        if (!alive)
            co_return;
        if (courseAnswer && courseAnswer->data)
            courses = *courseAnswer->data;
        const auto examAnswer = co_await unlessRefused(container->examApiProvider().shared()->getUpcomingExams());
        if (!alive)
            co_return;
        if (examAnswer && examAnswer->data)
            exams = *examAnswer->data;
    } catch (const std::exception &) {
        // No message: what was loaded stays.
    }
    // A request can also fail after the object is gone, and the catch block ends up here, so the
    // guard is tested once more.
    if (!alive)
        co_return;
    // The data goes in before loading ends, so listeners to loadingChanged() already find the new
    // lists.
    setData(std::move(courses), std::move(exams));
    m_loading = false;
    Q_EMIT loadingChanged();
}

void CourseScheduleState::addPressed()
{
    runAdd();
}

QCoro::Task<void> CourseScheduleState::runAdd()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    auto alive = guard(this);
    if (m_tab == 0) {
        const QVariant result = co_await router->push(QStringLiteral("/courses/create"));
        // Only a form that pops with true reloads; any other result leaves the lists as they are.
        if (alive && result == QVariant(true))
            co_await loadData();
    } else {
        co_await router->push(QStringLiteral("/exams"));
        // The exams page's result is ignored: coming back from it reloads in every case.
        if (alive)
            co_await loadData();
    }
}

void CourseScheduleState::editCourse(qint64 courseId)
{
    const CourseModel *course = courseOf(courseId);
    AppRouter *router = AppRouter::instance();
    // The course travels as a copy inside the QVariant, so a later setData() cannot pull it away
    // from the page.
    if (course && router)
        router->pushPage(QStringLiteral("/courses/%1/edit").arg(courseId), QVariant::fromValue(*course));
}

void CourseScheduleState::deleteCourse(qint64 courseId)
{
    runDelete(courseId);
}

QCoro::Task<void> CourseScheduleState::runDelete(qint64 courseId)
{
    const CourseModel *course = courseOf(courseId);
    ProviderContainer *container = ProviderContainer::instance();
    if (!course || !container)
        co_return;
    // Copied now because a load finishing while the dialog is open would invalidate the course
    // pointer; the name is needed again for the last toast.
    const QString name = course->name;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    const std::optional<bool> confirmed =
        co_await IOSDialog::confirmDelete(QStringLiteral("删除课程"), QStringLiteral("确定要删除「%1」吗？").arg(name));
    // The optional differs from true both when the answer was no and when there was none.
    if (!alive || confirmed != true)
        co_return;
    bool ok = false;
    try {
        ok = co_await container->coursesNotifier()->deleteCourse(courseId);
    } catch (const std::exception &) {
        co_return; // no answer: nothing is shown
    }
    if (!alive)
        co_return;
    if (!ok) {
        // Only an answered refusal is reported as an error; an exception has already left silently
        // above.
        toast(QStringLiteral("删除失败，请重试"), true);
        co_return;
    }
    toast(QStringLiteral("已删除「%1」").arg(name));
    // The notifier does not touch this object's own copy, so the deleted course stays in the rows
    // until this load replaces the list.
    co_await loadData();
}

void CourseScheduleState::showActions(qint64 courseId)
{
    const CourseModel *course = courseOf(courseId);
    if (!course)
        return;
    Haptics::instance().selectionClick();
    // The handlers may run after this object is gone, hence the QPointer. They capture the id and
    // not the course pointer, so each action looks the course up again in the list of that moment.
    QPointer<CourseScheduleState> self(this);
    IOSDialog::actionSheet({ActionSheetItem{QStringLiteral("编辑课程"),
                                            [self, courseId] {
                                                if (self)
                                                    self->editCourse(courseId);
                                            },
                                            false},
                            ActionSheetItem{QStringLiteral("删除课程"),
                                            [self, courseId] {
                                                // Choosing this entry does not delete yet:
                                                // runDelete() still asks for confirmation.
                                                if (self)
                                                    self->deleteCourse(courseId);
                                            },
                                            true}},
                           course->name);
}

} // namespace bm

#include "moc_course_schedule_state.cpp"
