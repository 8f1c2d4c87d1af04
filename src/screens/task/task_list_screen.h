#pragma once

#include "models/task_model.h"
#include "utils/request_counter.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

namespace bm {

class TaskApi;
class TodayTasksNotifier;

// The rows of the task list: the open tasks, then the done ones, each in
// the server's order, with whether each row begins or ends its section.
// A new list is shown row by row (removes, moves, inserts keyed by the
// task and its section), so a course filter or a reload leaves the rows
// that stay, and the view's delegates for them, in place.
class TaskRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { TaskIdRole = Qt::UserRole + 1, TitleRole, DoneRole, MetaRole, SectionRole, FirstRole, LastRole };

    // One row as the view reads it. `first` and `last` are set by setRows.
    struct Row {
        qint64 taskId = 0;
        QString title;
        bool done = false;
        // What the meta line is made of, when the view reads it.
        QString course;
        std::optional<qint64> minutes;
        bool first = false;
        bool last = false;
        bool operator==(const Row &other) const = default;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the rows `open`, then `done`, from what is shown now step by
    // step.
    void setRows(const QList<Row> &open, const QList<Row> &done);
    qsizetype openCount() const { return m_openCount; }
    qsizetype doneCount() const { return m_rows.size() - m_openCount; }
    const QList<Row> &shownRows() const { return m_rows; }

    // The meta line: the course's name and "<n> 分钟", whichever are
    // present, joined with " · ".
    static QString metaLine(const TaskModel &task);
    static QString metaLine(const QString &course, const std::optional<qint64> &minutes);
    static Row rowOf(const TaskModel &task);

private:
    friend class RowSync;
    QList<Row> m_rows;
    qsizetype m_openCount = 0;
};

// The state of "/tasks": today's tasks (the shared holder), this week's and
// all tasks (GET "/tasks" at every tap on those scopes), a course filter
// kept across scopes, the add dialog, the date chip with its picker, and
// the study sheet for an open task.
class TaskListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int scope READ scope NOTIFY scopeChanged)
    Q_PROPERTY(QStringList scopeLabels READ scopeLabels CONSTANT)
    Q_PROPERTY(bool rangeLoading READ rangeLoading NOTIFY listChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)

    Q_PROPERTY(QString dateText READ dateText NOTIFY selectedDateChanged)
    Q_PROPERTY(QDate selectedDate READ selectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY selectedDateChanged)
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY selectedDateChanged) // 1 … 12
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY selectedDateChanged)
    // The picker's months as year * 12 + month - 1.
    Q_PROPERTY(int firstMonthKey READ firstMonthKey CONSTANT)
    Q_PROPERTY(int lastMonthKey READ lastMonthKey NOTIFY selectedDateChanged)
    // The picker's days and the selected one as yyyymmdd numbers.
    Q_PROPERTY(int firstDayKey READ firstDayKey CONSTANT)
    Q_PROPERTY(int lastDayKey READ lastDayKey NOTIFY selectedDateChanged)
    Q_PROPERTY(int selectedDayKey READ selectedDayKey NOTIFY selectedDateChanged)
    Q_PROPERTY(bool datePickerOpen READ datePickerOpen NOTIFY datePickerOpenChanged)

    // Changes only when the source's courses do: a filter keeps the chips.
    Q_PROPERTY(QStringList courseNames READ courseNames NOTIFY courseNamesChanged)
    Q_PROPERTY(QString courseFilter READ courseFilter NOTIFY listChanged)
    Q_PROPERTY(bool filtered READ filtered NOTIFY listChanged)

    Q_PROPERTY(bm::TaskRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
    Q_PROPERTY(QString openHeading READ openHeading NOTIFY listChanged)
    Q_PROPERTY(QString doneHeading READ doneHeading NOTIFY listChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY listChanged)

    Q_PROPERTY(bool addDialogOpen READ addDialogOpen NOTIFY addDialogOpenChanged)
    Q_PROPERTY(QStringList priorityLabels READ priorityLabels CONSTANT)

public:
    enum Scope { Today = 0, Week = 1, All = 2 };
    Q_ENUM(Scope)

    explicit TaskListController(QObject *parent = nullptr);
    ~TaskListController() override;

    int scope() const { return m_scope; }
    QStringList scopeLabels() const;
    bool rangeLoading() const { return m_rangeLoading; }
    bool refreshing() const { return m_refreshing; }
    bool canGoBack() const;

    QDate selectedDate() const { return m_selectedDate.date(); }
    QString dateText() const;
    int selectedYear() const { return selectedDate().year(); }
    int selectedMonth() const { return selectedDate().month(); }
    int selectedDay() const { return selectedDate().day(); }
    int firstMonthKey() const { return monthKey(pickerFirst()); }
    int lastMonthKey() const { return monthKey(pickerLast()); }
    static int monthKey(const QDate &date) { return date.year() * 12 + date.month() - 1; }
    int firstDayKey() const { return dayKey(pickerFirst()); }
    int lastDayKey() const { return dayKey(pickerLast()); }
    int selectedDayKey() const { return dayKey(selectedDate()); }
    static int dayKey(const QDate &date) { return date.year() * 10000 + date.month() * 100 + date.day(); }
    static QDate pickerFirst() { return {2020, 1, 1}; }
    // 2030-01-01, or the selected date when it lies later.
    QDate pickerLast() const;
    bool datePickerOpen() const { return m_datePickerOpen; }

    QStringList courseNames() const { return m_courseNames; }
    QString courseFilter() const { return m_courseFilter.value_or(QString()); }
    bool filtered() const { return m_courseFilter.has_value(); }

    TaskRowListModel *rows() { return &m_rows; }
    QList<TaskModel> openTasks() const;
    QList<TaskModel> doneTasks() const;
    bool empty() const { return m_rows.rowCount() == 0; }
    QString openHeading() const;
    QString doneHeading() const;
    QString progressText() const;

    bool addDialogOpen() const { return m_addDialogOpen; }
    QStringList priorityLabels() const;
    // "HIGH", "MEDIUM" or "LOW" for the drop-down's index; "MEDIUM" for any
    // other.
    Q_INVOKABLE static QString priorityValue(int index);
    // The minutes field's value: a whole number, or none (null) for any
    // other text, the empty one included.
    Q_INVOKABLE static QVariant minutesValue(const QString &text);

    // Whether the planned moment of `task` lies in the week (Monday 00:00 to
    // seven days later) of `now`, in local time.
    static bool inThisWeek(const TaskModel &task, const QDateTime &now);
    // The tasks the list shows: the open ones, then the done ones.
    QList<TaskModel> visibleTasks() const;
    const QList<TaskModel> &rangeTasks() const { return m_rangeTasks; }

    // The first reload of today's tasks, queued (the page calls it once).
    Q_INVOKABLE void start();
    Q_INVOKABLE void setScope(int scope);
    Q_INVOKABLE void selectCourse(const QString &name);
    Q_INVOKABLE void clearCourseFilter();
    Q_INVOKABLE void goBack();
    // The empty state's "让阿澄安排".
    Q_INVOKABLE void askAcheng();
    // Pull to refresh.
    Q_INVOKABLE void refresh();
    // A tap on the row of task `taskId`: the study sheet for an open task.
    Q_INVOKABLE void openTask(qint64 taskId);
    // A tap on the circle of task `taskId`.
    Q_INVOKABLE void toggleDone(qint64 taskId);

    Q_INVOKABLE void openAddDialog();
    Q_INVOKABLE void closeAddDialog();
    // "创建" with the dialog's fields.
    Q_INVOKABLE void create(const QString &title, int priorityIndex, const QVariant &minutes);

    Q_INVOKABLE void openDatePicker();
    Q_INVOKABLE void cancelDatePicker();
    void pickDate(const QDate &date);
    // The picker's day cells: whether a day may be picked, and the pick.
    Q_INVOKABLE bool inPickerRange(int year, int month, int day) const;
    Q_INVOKABLE void pickDay(int year, int month, int day);

    // The running steps, for tests.
    QCoro::Task<void> loadRange();
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> runOpenTask(qint64 taskId);
    QCoro::Task<void> runToggleDone(qint64 taskId);
    QCoro::Task<void> runCreate(QString title, int priorityIndex, QVariant minutes);

Q_SIGNALS:
    void scopeChanged();
    void listChanged();
    void courseNamesChanged();
    void refreshingChanged();
    void canGoBackChanged();
    void selectedDateChanged();
    void datePickerOpenChanged();
    void addDialogOpenChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    std::shared_ptr<TaskApi> api() const;
    TodayTasksNotifier *today() const;
    // What a task of the source needs for the filters, made once per
    // source: its row, its course (a position in m_courseNames, or -1) and
    // its planned moment (read only for this week's scope).
    struct Entry {
        TaskModel task;
        TaskRowListModel::Row row;
        int course = -1;
        std::optional<qint64> plannedMs;
    };

    // The planned moment of `task` in ms since the epoch, or none when it
    // has none or it does not parse.
    static std::optional<qint64> plannedMoment(const TaskModel &task);
    // Monday 00:00 of the week of `now` and seven days later, local time.
    static std::pair<qint64, qint64> weekBounds(const QDateTime &now);

    QList<TaskModel> source() const;
    std::optional<TaskModel> findTask(qint64 taskId) const;
    QList<TaskModel> shownTasks(qsizetype from, qsizetype to) const;
    // The scope's source changed (another scope, an answer, today's list):
    // its course names and entries are made again, then the rows.
    void rebuild();
    // Only the filter or the loading changed: the rows from the entries.
    void applyFilter();
    void toast(const QString &message, bool isError);
    QCoro::Task<void> fetchToday();
    void invalidateStatistics();

    QPointer<TodayTasksNotifier> m_today;
    int m_scope = Today;
    QList<TaskModel> m_rangeTasks;
    bool m_rangeLoading = false;
    bool m_refreshing = false;
    QDateTime m_selectedDate;
    std::optional<QString> m_courseFilter;
    QStringList m_courseNames;
    QList<Entry> m_entries;
    bool m_entriesDated = false; // the entries' planned moments are read
    bool m_sourceStale = false;  // the scope changed to or from today
    // The rows' positions in m_entries, in the rows' order.
    QList<qsizetype> m_shownAt;
    TaskRowListModel m_rows;
    bool m_addDialogOpen = false;
    bool m_datePickerOpen = false;
    bool m_started = false;
    RequestCounter m_rangeLoads;
};

} // namespace bm
