/*
 * Turns task lists from two sources into the flat rows of the task page and runs the page's
 * actions. Today's tasks come from a shared notifier, while the week and all scopes share one list
 * fetched from the API. A change of source goes through rebuild, which makes the entries and
 * course names again, and then applyFilter, which picks the positions shown and hands the rows to
 * the model; a filter change needs just the second step. Actions that wait for an answer are
 * coroutines, and they check that the controller still exists before touching it again.
 */
#include "screens/task/task_list_screen.h"

#include "api/task_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "shell/task_study_sheet_opener.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/date_util.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/json_reader.h"
#include "utils/row_sync.h"
#include "widgets/ios_helpers.h"

#include <QHash>
#include <QMetaObject>

namespace bm {

// ---- TaskRowListModel ---------------------------------------------------------

int TaskRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TaskRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TaskIdRole:
        // QML numbers are doubles, so the id is handed over as one; whole numbers stay exact up to
        // 2^53.
        return double(row.taskId);
    case TitleRole:
        return row.title;
    case DoneRole:
        return row.done;
    case MetaRole:
        return metaLine(row.course, row.minutes);
    case SectionRole:
        return row.done ? QStringLiteral("done") : QStringLiteral("open");
    case FirstRole:
        return row.first;
    case LastRole:
        return row.last;
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskRowListModel::roleNames() const
{
    return {{TaskIdRole, "taskId"},   {TitleRole, "title"}, {DoneRole, "done"}, {MetaRole, "meta"},
            {SectionRole, "section"}, {FirstRole, "first"}, {LastRole, "last"}};
}

void TaskRowListModel::setRows(const QList<Row> &open, const QList<Row> &done)
{
    QList<Row> next;
    next.reserve(open.size() + done.size());
    // Each row is copied because its edge flags depend on the rows shown beside it, not on the
    // task. A section with a single row gets both flags; with three rows the flags are first,
    // none, last.
    for (const QList<Row> *section : {&open, &done}) {
        for (qsizetype i = 0; i < section->size(); ++i) {
            Row row = section->at(i);
            row.first = i == 0;
            row.last = i == section->size() - 1;
            next.append(std::move(row));
        }
    }
    m_openCount = open.size();
    // Keyed by the task and its section: a task that changes section goes
    // from one to the other (the view's sections never see a row change
    // its section in place).
    RowSync::apply(*this, m_rows, next, [](const Row &row) { return std::pair(row.taskId, row.done); });
}

// The two trailing false values are placeholders for the edge flags, which setRows fills in. A
// task without a course gets an empty name, which metaLine leaves out.
TaskRowListModel::Row TaskRowListModel::rowOf(const TaskModel &task)
{
    return {task.id, task.title, task.isDone(), task.course ? task.course->name : QString(), task.estimatedMinutes,
            false,   false};
}

QString TaskRowListModel::metaLine(const TaskModel &task)
{
    return metaLine(task.course ? task.course->name : QString(), task.estimatedMinutes);
}

// The separator appears just between parts that exist: "数学" with 25 gives "数学 · 25 分钟", 25 alone
// gives "25 分钟", and neither gives an empty string.
QString TaskRowListModel::metaLine(const QString &course, const std::optional<qint64> &minutes)
{
    QStringList parts;
    if (!course.isEmpty())
        parts << course;
    if (minutes)
        parts << QStringLiteral("%1 分钟").arg(*minutes);
    return parts.join(QStringLiteral(" · "));
}

// ---- TaskListController -------------------------------------------------------

TaskListController::TaskListController(QObject *parent)
    : QObject(parent)
    , m_selectedDate(Clock::instance().now())
{
    if (ProviderContainer *container = ProviderContainer::instance()) {
        m_today = container->todayTasksNotifier();
        // A change that arrives under another scope can be skipped, because setScope rebuilds from
        // the notifier's current state on the way back to today.
        connect(m_today, &TodayTasksNotifier::changed, this, [this] {
            if (m_scope == Today)
                rebuild();
        });
    }
    // canGoBack is computed from the router and not stored, so the router's signal is passed on to
    // make bindings read it again.
    if (AppRouter *router = AppRouter::instance())
        connect(router, &AppRouter::changed, this, &TaskListController::canGoBackChanged);
    // Shows what the notifier already holds, before start() asks for a reload. Without a container
    // m_today stays null and the list begins empty.
    rebuild();
}

TaskListController::~TaskListController() = default;

std::shared_ptr<TaskApi> TaskListController::api() const
{
    if (ProviderContainer *container = ProviderContainer::instance())
        return container->taskApiProvider().shared();
    return std::make_shared<TaskApi>();
}

TodayTasksNotifier *TaskListController::today() const
{
    return m_today;
}

QStringList TaskListController::scopeLabels() const
{
    return {QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("全部")};
}

bool TaskListController::canGoBack() const
{
    const AppRouter *router = AppRouter::instance();
    return router && router->canPop();
}

QString TaskListController::dateText() const
{
    return DateUtil::formatDate(m_selectedDate);
}

// The end moves out with a later selected date so that the selected day itself stays inside the
// range inPickerRange accepts.
QDate TaskListController::pickerLast() const
{
    const QDate end(2030, 1, 1);
    return std::max(end, selectedDate());
}

QString TaskListController::openHeading() const
{
    return QStringLiteral("进行中 · %1").arg(m_rows.openCount());
}

QString TaskListController::doneHeading() const
{
    return QStringLiteral("已完成 · %1").arg(m_rows.doneCount());
}

QString TaskListController::progressText() const
{
    return QStringLiteral("%1/%2").arg(m_rows.doneCount()).arg(m_rows.openCount() + m_rows.doneCount());
}

// The order must match the indexes in priorityValue: position 0 is HIGH, 1 falls to the default
// MEDIUM, and 2 is LOW.
QStringList TaskListController::priorityLabels() const
{
    return {QStringLiteral("高优先级"), QStringLiteral("中优先级"), QStringLiteral("低优先级")};
}

QString TaskListController::priorityValue(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("HIGH");
    case 2:
        return QStringLiteral("LOW");
    default:
        return QStringLiteral("MEDIUM");
    }
}

QVariant TaskListController::minutesValue(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The null made here is a valid variant that reports isNull, which runCreate turns into a JSON
    // null. "25" gives 25, while "2.5" and an empty field give null.
    if (!ok)
        return QVariant::fromValue(nullptr);
    return value;
}

std::optional<qint64> TaskListController::plannedMoment(const TaskModel &task)
{
    const QString text = task.plannedDate.value_or(QString());
    QDateTime planned = QDateTime::fromString(text, Qt::ISODate);
    // Text that is no date-time is tried as a plain date and counts from the start of that day in
    // local time. A missing planned date is read as empty text, fails both ways and gives no
    // moment.
    if (!planned.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        planned = day.startOfDay();
    }
    return planned.toMSecsSinceEpoch();
}

std::pair<qint64, qint64> TaskListController::weekBounds(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 3 - 1 = 2 days
    // and a Monday stays where it is. The second bound is exclusive: a task planned exactly at it
    // belongs to the next week.
    const QDateTime start = local.date().addDays(-(local.date().dayOfWeek() - 1)).startOfDay();
    return {start.toMSecsSinceEpoch(), start.addSecs(604800).toMSecsSinceEpoch()};
}

bool TaskListController::inThisWeek(const TaskModel &task, const QDateTime &now)
{
    const std::optional<qint64> planned = plannedMoment(task);
    if (!planned)
        return false;
    const auto [start, end] = weekBounds(now);
    return *planned >= start && *planned < end;
}

QList<TaskModel> TaskListController::source() const
{
    if (m_scope == Today)
        return m_today ? m_today->state() : QList<TaskModel>{};
    return m_rangeTasks;
}

void TaskListController::rebuild()
{
    const QList<TaskModel> all = source();
    QStringList names;
    QHash<QString, int> courseAt;
    QList<Entry> entries;
    entries.reserve(all.size());
    for (const TaskModel &task : all) {
        Entry entry{task, TaskRowListModel::rowOf(task), -1, std::nullopt};
        if (task.course) {
            // A course's index is its position in names, in order of first appearance. Tasks with
            // courses A, B, A get 0, 1, 0, so the filter can compare numbers instead of names.
            auto known = courseAt.constFind(task.course->name);
            if (known == courseAt.cend()) {
                known = courseAt.insert(task.course->name, int(names.size()));
                names << task.course->name;
            }
            entry.course = *known;
        }
        entries.append(std::move(entry));
    }
    m_entries = std::move(entries);
    m_entriesDated = false;
    m_sourceStale = false;
    // The signal is held back when the names are equal, so a reload with the same courses does not
    // disturb the chips bound to them.
    if (names != m_courseNames) {
        m_courseNames = names;
        Q_EMIT courseNamesChanged();
    }
    applyFilter();
}

void TaskListController::applyFilter()
{
    QList<TaskRowListModel::Row> open;
    QList<TaskRowListModel::Row> done;
    QList<qsizetype> openAt;
    QList<qsizetype> doneAt;
    // While a range load runs, the week and all scopes show no rows, so tasks of the previous
    // answer don't appear. Today ignores the flag, since a range load may still be pending after a
    // switch back to it.
    if (!(m_scope != Today && m_rangeLoading)) {
        // A filter on a course the source lacks keeps no task.
        const int course = m_courseFilter ? int(m_courseNames.indexOf(*m_courseFilter)) : -1;
        // Entries without a course also carry -1, so without this check a filter on an unknown
        // course would match all of them.
        const bool noneKept = m_courseFilter && course < 0;
        std::pair<qint64, qint64> week{0, 0};
        if (m_scope == Week) {
            // Parsing dates is left until the week scope needs it and done once per source.
            // rebuild clears the flag along with the old entries. The week's bounds are taken from
            // the clock on every pass, so they follow the current day.
            if (!m_entriesDated) {
                for (Entry &entry : m_entries)
                    entry.plannedMs = plannedMoment(entry.task);
                m_entriesDated = true;
            }
            week = weekBounds(Clock::instance().now());
        }
        for (qsizetype i = 0; i < m_entries.size() && !noneKept; ++i) {
            const Entry &entry = m_entries.at(i);
            if (m_scope == Week
                && (!entry.plannedMs || *entry.plannedMs < week.first || *entry.plannedMs >= week.second))
                continue;
            if (m_courseFilter && entry.course != course)
                continue;
            if (entry.row.done) {
                done.append(entry.row);
                doneAt.append(i);
            } else {
                open.append(entry.row);
                openAt.append(i);
            }
        }
    }
    // Open positions come first, matching the row order, so openCount() is also the split point
    // that openTasks and doneTasks use. The positions are replaced before setRows, so code
    // reacting to the model's signals already finds tasks through the new ones.
    m_shownAt = openAt + doneAt;
    m_rows.setRows(open, done);
    // Sent after setRows, so the headings and the progress text read the finished counts.
    Q_EMIT listChanged();
}

// Expects from <= to, both within m_shownAt. The positions hold until the next rebuild or
// applyFilter, which is why copies of the tasks are returned.
QList<TaskModel> TaskListController::shownTasks(qsizetype from, qsizetype to) const
{
    QList<TaskModel> out;
    out.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        out.append(m_entries.at(m_shownAt.at(i)).task);
    return out;
}

QList<TaskModel> TaskListController::openTasks() const
{
    return shownTasks(0, m_rows.openCount());
}

QList<TaskModel> TaskListController::doneTasks() const
{
    return shownTasks(m_rows.openCount(), m_shownAt.size());
}

QList<TaskModel> TaskListController::visibleTasks() const
{
    return shownTasks(0, m_shownAt.size());
}

std::optional<TaskModel> TaskListController::findTask(qint64 taskId) const
{
    // Searches just the shown rows, so a task hidden by the scope or the course filter is not
    // found and the tap actions do nothing for it.
    for (const qsizetype at : m_shownAt) {
        if (m_entries.at(at).task.id == taskId)
            return m_entries.at(at).task;
    }
    return std::nullopt;
}

void TaskListController::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void TaskListController::invalidateStatistics()
{
    if (ProviderContainer *container = ProviderContainer::instance())
        container->statisticsProvider()->invalidate();
}

// Nothing after the wait uses the controller, so no guard is needed here. The new list arrives
// through the notifier's changed signal, not as a result.
QCoro::Task<void> TaskListController::fetchToday()
{
    QPointer<TodayTasksNotifier> notifier = m_today;
    if (!notifier)
        co_return;
    try {
        auto reload = notifier->fetchTodayTasks();
        co_await std::move(reload);
    } catch (const std::exception &) {
        // The shared list stays as it was.
    }
}

void TaskListController::start()
{
    if (m_started)
        return;
    m_started = true;
    // Runs from the event loop once the caller has returned. With this as the context object, the
    // call is dropped if the controller is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { fetchToday(); }, Qt::QueuedConnection);
}

// Choosing the current scope again is not ignored: it rebuilds today's rows or fetches the range
// again. A value outside the enum changes nothing.
void TaskListController::setScope(int scope)
{
    if (scope < Today || scope > All)
        return;
    if (scope != m_scope) {
        // This week and all share one source; today has its own.
        m_sourceStale = m_sourceStale || (scope == Today) != (m_scope == Today);
        m_scope = scope;
        Q_EMIT scopeChanged();
    }
    if (scope == Today)
        rebuild();
    else
        loadRange();
}

QCoro::Task<void> TaskListController::loadRange()
{
    // Several loads can overlap when scopes are tapped quickly; the ticket lets just the newest
    // one deliver its answer.
    const quint64 ticket = m_rangeLoads.next();
    m_rangeLoading = true;
    // Either call also announces the loading flag, through listChanged. Coming from today, the
    // entries still belong to the other source, so a rebuild is needed; going from week to all,
    // the entries can be kept.
    if (m_sourceStale)
        rebuild();
    else
        applyFilter();
    auto alive = guard(this);
    QList<TaskModel> tasks;
    try {
        auto call = api()->getTasks();
        const ApiResponse<QList<TaskModel>> answer = co_await std::move(call);
        if (answer.data)
            tasks = *answer.data;
    } catch (const std::exception &) {
        // An empty list: the scope shows its empty state.
    }
    // The guard is tested first because isLatest reads a member of the controller. An overtaken
    // load leaves m_rangeLoading set, as the newer load is the one that clears it.
    if (!alive || !m_rangeLoads.isLatest(ticket))
        co_return;
    m_rangeTasks = std::move(tasks);
    m_rangeLoading = false;
    // If the user went back to today meanwhile, this rebuilds from today's list, and the stored
    // answer waits in m_rangeTasks.
    rebuild();
}

void TaskListController::selectCourse(const QString &name)
{
    // The filter keeps the name and not an index, because a rebuild may give the course another
    // position.
    m_courseFilter = name;
    applyFilter();
}

void TaskListController::clearCourseFilter()
{
    m_courseFilter.reset();
    applyFilter();
}

void TaskListController::goBack()
{
    if (AppRouter *router = AppRouter::instance(); router && router->canPop())
        router->pop();
}

void TaskListController::askAcheng()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/ai-chat"), QStringLiteral("帮我安排今日学习任务"));
}

void TaskListController::refresh()
{
    if (m_refreshing)
        return;
    runRefresh();
}

// Waits for today's list and then the range, one after the other, so the indicator covers both.
// The scope is read after the first wait, so a switch made meanwhile counts.
QCoro::Task<void> TaskListController::runRefresh()
{
    auto alive = guard(this);
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    auto reloadToday = fetchToday();
    co_await std::move(reloadToday);
    if (!alive)
        co_return;
    if (m_scope != Today) {
        auto reloadRange = loadRange();
        co_await std::move(reloadRange);
        if (!alive)
            co_return;
    }
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}

void TaskListController::openTask(qint64 taskId)
{
    runOpenTask(taskId);
}

QCoro::Task<void> TaskListController::runOpenTask(qint64 taskId)
{
    // This is a copy, so it stays valid if the entries are rebuilt while the sheet is open.
    const std::optional<TaskModel> task = findTask(taskId);
    if (!task || task->isDone())
        co_return;
    auto alive = guard(this);
    auto showing = TaskStudySheet::show(*task);
    const std::optional<bool> finished = co_await std::move(showing);
    // A sheet that ends with no result or with false reloads nothing.
    if (!alive || !finished || !*finished)
        co_return;
    invalidateStatistics();
    auto reloadToday = fetchToday();
    co_await std::move(reloadToday);
    if (!alive)
        co_return;
    if (m_scope != Today) {
        auto reloadRange = loadRange();
        co_await std::move(reloadRange);
    }
}

void TaskListController::toggleDone(qint64 taskId)
{
    runToggleDone(taskId);
}

QCoro::Task<void> TaskListController::runToggleDone(qint64 taskId)
{
    const std::optional<TaskModel> task = findTask(taskId);
    if (!task)
        co_return;
    auto alive = guard(this);
    if (task->isDone()) {
        QPointer<TodayTasksNotifier> notifier = m_today;
        if (notifier) {
            try {
                auto reset = notifier->updateStatus(taskId);
                co_await std::move(reset);
            } catch (const std::exception &) {
                // Leaves before the statistics are invalidated and the range is loaded again.
                co_return; // nothing reached the server's answer
            }
        }
    } else {
        // An open task is not marked done here; the tap leads through the study sheet, as a tap on
        // the row does.
        auto studying = runOpenTask(taskId);
        co_await std::move(studying);
    }
    if (!alive)
        co_return;
    invalidateStatistics();
    if (m_scope != Today) {
        auto reloadRange = loadRange();
        co_await std::move(reloadRange);
    }
}

void TaskListController::openAddDialog()
{
    Haptics::instance().selectionClick();
    if (m_addDialogOpen)
        return;
    m_addDialogOpen = true;
    Q_EMIT addDialogOpenChanged();
}

void TaskListController::closeAddDialog()
{
    // Without a change no signal is sent, so runCreate can call this whether or not the dialog is
    // open.
    if (!m_addDialogOpen)
        return;
    m_addDialogOpen = false;
    Q_EMIT addDialogOpenChanged();
}

void TaskListController::create(const QString &title, int priorityIndex, const QVariant &minutes)
{
    runCreate(title, priorityIndex, minutes);
}

// Title and minutes are taken by value: the coroutine outlives the call from create, whose
// references may be gone after the first wait.
QCoro::Task<void> TaskListController::runCreate(QString title, int priorityIndex, QVariant minutes)
{
    closeAddDialog();
    const QString trimmed = title.trimmed();
    // A blank title closes the dialog without a request or a message.
    if (trimmed.isEmpty())
        co_return;
    OrderedJsonWriter body;
    body.add(QStringLiteral("title"), trimmed);
    body.add(QStringLiteral("priority"), priorityValue(priorityIndex));
    body.add(QStringLiteral("plannedDate"), dateText());
    // The field's null fails this test and is sent as an explicit JSON null, so the key is present
    // in every request.
    const bool hasMinutes = minutes.isValid() && !minutes.isNull() && minutes.canConvert<qint64>();
    body.add(QStringLiteral("estimatedMinutes"),
             hasMinutes ? QJsonValue(minutes.toLongLong()) : QJsonValue(QJsonValue::Null));
    body.add(QStringLiteral("taskType"), QStringLiteral("STUDY"));

    auto alive = guard(this);
    std::optional<QString> refusal;
    try {
        auto call = api()->createTask(body);
        co_await std::move(call);
    } catch (const ApiError &e) {
        // A refusal is remembered and goes on to the reloads below, with the server's own message
        // when there is one. Other failures show a toast and leave the lists as they are.
        if (!e.isRefused()) {
            if (alive)
                toast(friendlyErrorMessage(e, QStringLiteral("创建失败，请重试")), true);
            co_return;
        }
        refusal = e.serverMessage().isEmpty() ? QStringLiteral("创建失败，请重试") : e.serverMessage();
    } catch (const std::exception &e) {
        if (alive)
            toast(friendlyErrorMessage(e, QStringLiteral("创建失败，请重试")), true);
        co_return;
    }
    // Checked once for both the success and the refusal path, before the toast and the reloads use
    // the controller.
    if (!alive)
        co_return;
    if (refusal)
        toast(*refusal, true);
    fetchToday();
    if (m_scope != Today) {
        auto reloadRange = loadRange();
        co_await std::move(reloadRange);
    }
}

void TaskListController::openDatePicker()
{
    m_datePickerOpen = true;
    Q_EMIT datePickerOpenChanged();
}

void TaskListController::cancelDatePicker()
{
    m_datePickerOpen = false;
    Q_EMIT datePickerOpenChanged();
}

// QDate rejects days that don't exist, so 2025-02-30 is refused before the comparison. Both ends
// of the range can be picked.
bool TaskListController::inPickerRange(int year, int month, int day) const
{
    const QDate date(year, month, day);
    return date.isValid() && date >= pickerFirst() && date <= pickerLast();
}

void TaskListController::pickDay(int year, int month, int day)
{
    if (!inPickerRange(year, month, day))
        return;
    pickDate(QDate(year, month, day));
}

// The picker closes even for an invalid date, which leaves the selection unchanged.
void TaskListController::pickDate(const QDate &date)
{
    m_datePickerOpen = false;
    Q_EMIT datePickerOpenChanged();
    if (!date.isValid())
        return;
    // Just the day is replaced and the time of day is kept. dateText then gives the new day, which
    // runCreate sends as the planned date.
    m_selectedDate = QDateTime(date, m_selectedDate.time());
    Q_EMIT selectedDateChanged();
    fetchToday();
}

} // namespace bm

#include "moc_task_list_screen.cpp"
