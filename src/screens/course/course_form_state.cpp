/*
 * Holds a course as editable form text plus class-time rows, and turns that text back into a
 * CourseModel for saving. setCourseModel fills the fields, whether the page hands a course over or
 * loadCourse fetches the one its id names; buildCourse reads them back. The save and delete steps
 * go through CoursesNotifier and then leave the page. Loading and saving share m_saving, so a save
 * cannot start during either. Each coroutine takes a guard before its first await and checks it
 * afterwards, because the form may be closed while it waits.
 */
#include "screens/course/course_form_state.h"

#include "api/course_api.h"
#include "models/course_color.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "utils/decimal_text.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/time_text.h"
#include "widgets/ios_helpers.h"

#include <algorithm>
#include <cmath>

namespace bm {

// ---- ScheduleRowsModel ------------------------------------------------------

int ScheduleRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> ScheduleRowsModel::roleNames() const
{
    return {{DayOfWeekRole, "dayOfWeek"},
            {DayIndexRole, "dayIndex"},
            {StartTimeRole, "startTime"},
            {EndTimeRole, "endTime"},
            {LocationRole, "location"}};
}

QVariant ScheduleRowsModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid and nested indexes before at() below, which needs a row in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case DayOfWeekRole:
        return row.dayOfWeek;
    case DayIndexRole:
        // Turns the 1-based day into a 0-based position in dayNames: 3 gives 2. The clamp keeps
        // odd stored days inside the seven names, so 0 gives 0 and 9 gives 6, while DayOfWeekRole
        // still reports the stored value.
        return int(std::clamp<qint64>(row.dayOfWeek, 1, 7) - 1);
    case StartTimeRole:
        return row.startTime;
    case EndTimeRole:
        return row.endTime;
    case LocationRole:
        return row.location;
    default:
        return {};
    }
}

void ScheduleRowsModel::setRows(QList<Row> rows)
{
    // Compared before the move below replaces the old rows; afterwards the two sizes could no
    // longer be told apart.
    const bool countChange = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChange)
        Q_EMIT countChanged();
}

void ScheduleRowsModel::append()
{
    // First and last new row are both the old size: with two rows, the new one is announced as row
    // 2. Views need this call before the list changes.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(Row{1, QStringLiteral("08:00"), QStringLiteral("09:00"), QString(), std::nullopt});
    endInsertRows();
    Q_EMIT countChanged();
}

void ScheduleRowsModel::removeAt(int row)
{
    // A row that is no longer there is ignored, as in the setters below.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

// Announces one role of one row. The caller has already checked the row and stored the value.
void ScheduleRowsModel::changed(int row, int role)
{
    Q_EMIT dataChanged(index(row), index(row), {role});
}

void ScheduleRowsModel::setDay(int row, qint64 dayOfWeek)
{
    // A day outside 1 to 7 is refused rather than clamped, so the row keeps its old day.
    if (row < 0 || row >= m_rows.size() || dayOfWeek < 1 || dayOfWeek > 7)
        return;
    m_rows[row].dayOfWeek = dayOfWeek;
    // Both roles are computed from dayOfWeek, so both are announced; changed() takes only one.
    Q_EMIT dataChanged(index(row), index(row), {DayOfWeekRole, DayIndexRole});
}

// Stores the text as given, without parsing it; pickerHour and pickerMinute read such text later.
void ScheduleRowsModel::setStart(int row, const QString &time)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].startTime = time;
    changed(row, StartTimeRole);
}

void ScheduleRowsModel::setEnd(int row, const QString &time)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].endTime = time;
    changed(row, EndTimeRole);
}

void ScheduleRowsModel::setLocation(int row, const QString &location)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].location = location;
    changed(row, LocationRole);
}

// ---- CourseFormState ----------------------------------------------------------

CourseFormState::CourseFormState(QObject *parent)
    : QObject(parent)
{
}

CourseFormState::~CourseFormState() = default;

QVariant CourseFormState::course() const
{
    return m_course ? QVariant::fromValue(*m_course) : QVariant();
}

void CourseFormState::setCourse(const QVariant &course)
{
    // canConvert alone would also accept other types with a registered conversion, so the exact
    // type is required too. Anything else, such as undefined from QML, clears the course.
    if (course.canConvert<CourseModel>() && course.metaType() == QMetaType::fromType<CourseModel>())
        setCourseModel(course.value<CourseModel>());
    else
        setCourseModel(std::nullopt);
}

// Overwrites every field, including text already typed, and forgets an earlier colour pick. All
// members are set before the signals go out, so a handler never reads a mix of two courses.
void CourseFormState::setCourseModel(const std::optional<CourseModel> &course)
{
    m_course = course;
    m_name = course ? course->name : QString();
    m_teacher = course ? course->teacher.value_or(QString()) : QString();
    // Tests whether a credit is present, not its value, so a credit of 0 still gets its text.
    m_credit = course && course->credit ? decimalText(*course->credit) : QString();
    m_semester = course ? course->semester.value_or(QString()) : QString();
    m_description = course ? course->description.value_or(QString()) : QString();
    // Kept as raw JSON because the colour may be a string or a number, and buildCourse must be
    // able to return either kind.
    m_originalColor = course ? course->color : QJsonValue();
    m_colorPicked = false;
    if (!course || m_originalColor.isNull() || m_originalColor.isUndefined())
        m_selectedColor = CourseColor::defaultText();
    else if (m_originalColor.isString())
        m_selectedColor = m_originalColor.toString();
    else
        m_selectedColor.clear(); // an integer colour: no swatch is chosen
    // Each row is filled by position, so the values must follow the order of the fields in Row.
    QList<ScheduleRowsModel::Row> next;
    if (course && course->schedules) {
        for (const ScheduleModel &s : *course->schedules)
            next.append({s.dayOfWeek, s.startTime, s.endTime, s.location.value_or(QString()), s.weekRange});
    }
    m_rows.setRows(std::move(next));
    Q_EMIT courseChanged();
    Q_EMIT fieldsChanged();
    Q_EMIT colorChanged();
}

void CourseFormState::setCourseIdValue(double id)
{
    // QML hands numbers over as doubles. The fraction is cut off (12.7 gives 12), while NaN,
    // infinite, zero and negative ids become 0, meaning no id.
    const qint64 next = id > 0 && std::isfinite(id) ? qint64(id) : 0;
    if (next == m_courseId)
        return;
    m_courseId = next;
    Q_EMIT courseChanged();
    if (m_courseId > 0 && !m_course)
        loadCourse(m_courseId);
}

// Fetches the course named by the id. The answer is used only if the form still exists, still has
// this id and has not been given a course in the meantime.
QCoro::Task<void> CourseFormState::loadCourse(qint64 courseId)
{
    ProviderContainer *container = ProviderContainer::instance();
    // The shared pointer keeps the API object alive across the await. Without a container, the
    // form makes its own.
    const std::shared_ptr<CourseApi> api =
        container ? container->courseApiProvider().shared() : std::make_shared<CourseApi>();
    auto alive = guard(this);
    // Nothing can be saved until the course is here.
    setSaving(true);
    QString failure;
    std::optional<CourseModel> loaded;
    try {
        const ApiResponse<CourseModel> answer = co_await api->getCourse(courseId);
        loaded = answer.data;
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("课程加载失败，请重试"));
    }
    // An answer for an id the form has left is dropped before setSaving, since a load for the
    // newer id may still hold m_saving.
    if (!alive || courseId != m_courseId)
        co_return;
    setSaving(false);
    // A course handed over meanwhile wins.
    if (m_course)
        co_return;
    // Also reached when the request did not throw but brought no course; failure is then empty and
    // the general text is shown.
    if (!loaded) {
        toast(failure.isEmpty() ? QStringLiteral("课程加载失败，请重试") : failure, true);
        if (AppRouter *router = AppRouter::instance())
            router->popOrGo(QStringLiteral("/courses"));
        co_return;
    }
    setCourseModel(loaded);
}

QString CourseFormState::title() const
{
    return editing() ? QStringLiteral("编辑课程") : QStringLiteral("添加课程");
}

QString CourseFormState::saveLabel() const
{
    return editing() ? QStringLiteral("保存修改") : QStringLiteral("添加课程");
}

void CourseFormState::pickColor(const QString &color)
{
    // Only a repeated pick is ignored. The first pick of the colour already shown still counts and
    // sets m_colorPicked.
    if (color == m_selectedColor && m_colorPicked)
        return;
    m_selectedColor = color;
    m_colorPicked = true;
    Q_EMIT colorChanged();
}

QStringList CourseFormState::palette()
{
    return {QStringLiteral("#4F46E5"), QStringLiteral("#7C3AED"), QStringLiteral("#EC4899"), QStringLiteral("#EF4444"),
            QStringLiteral("#F59E0B"), QStringLiteral("#10B981"), QStringLiteral("#06B6D4"), QStringLiteral("#6366F1")};
}

QStringList CourseFormState::dayNames()
{
    return {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
            QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
}

QColor CourseFormState::colorOf(const QString &text)
{
    return CourseColor::color(QJsonValue(text));
}

int CourseFormState::pickerHour(const QString &text)
{
    return TimeText::read(text).hour;
}

int CourseFormState::pickerMinute(const QString &text)
{
    return TimeText::read(text).minute;
}

QString CourseFormState::formatTime(int hour, int minute)
{
    return TimeText::format(hour, minute);
}

void CourseFormState::addSchedule()
{
    m_rows.append();
}

void CourseFormState::removeSchedule(int row)
{
    m_rows.removeAt(row);
}

// Like the other row methods here, this only forwards; the model checks the row and the day.
void CourseFormState::setDay(int row, int dayOfWeek)
{
    m_rows.setDay(row, dayOfWeek);
}

void CourseFormState::setStart(int row, const QString &time)
{
    m_rows.setStart(row, time);
}

void CourseFormState::setEnd(int row, const QString &time)
{
    m_rows.setEnd(row, time);
}

void CourseFormState::setLocation(int row, const QString &location)
{
    m_rows.setLocation(row, location);
}

std::optional<double> CourseFormState::readCredit(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

CourseModel CourseFormState::buildCourse() const
{
    // Blank text becomes no value instead of an empty string.
    const auto optionalText = [](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    CourseModel c;
    c.id = m_course ? m_course->id : 0;
    c.name = m_name.trimmed();
    c.teacher = optionalText(m_teacher);
    c.semester = optionalText(m_semester);
    c.description = optionalText(m_description);
    c.credit = readCredit(m_credit);
    // The course's own colour goes back unchanged unless one was picked;
    // so do its icon and the week ranges of its class times, which the form
    // does not show.
    if (m_colorPicked || !m_course || m_originalColor.isNull() || m_originalColor.isUndefined())
        c.color = m_selectedColor;
    else
        c.color = m_originalColor;
    if (m_course)
        c.icon = m_course->icon;
    // Without rows, schedules keeps its default instead of being set to an empty list.
    if (!m_rows.rows().isEmpty()) {
        QList<ScheduleModel> schedules;
        for (const ScheduleRowsModel::Row &row : m_rows.rows()) {
            ScheduleModel s;
            s.dayOfWeek = row.dayOfWeek;
            s.startTime = row.startTime;
            s.endTime = row.endTime;
            // Trimming only decides whether there is a location. Spaces alone give none, but other
            // text is stored with its outer spaces.
            s.location = optionalText(row.location) ? std::optional<QString>(row.location) : std::nullopt;
            s.weekRange = row.weekRange;
            schedules.append(s);
        }
        c.schedules = schedules;
    }
    return c;
}

CoursesNotifier *CourseFormState::notifier() const
{
    ProviderContainer *container = ProviderContainer::instance();
    return container ? container->coursesNotifier() : nullptr;
}

void CourseFormState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void CourseFormState::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

// The task can be dropped: a QCoro task starts at once and runs on without its handle.
void CourseFormState::save()
{
    runSave();
}

QCoro::Task<void> CourseFormState::runSave()
{
    // While (or after failing) loading the course of the address, there is
    // nothing to save.
    if (m_saving || (m_courseId > 0 && !m_course))
        co_return;
    // A name of spaces counts as empty. A valid name gives an empty error, which clears the
    // message of an earlier attempt.
    const QString error = m_name.trimmed().isEmpty() ? QStringLiteral("请填写此字段") : QString();
    if (error != m_nameError) {
        m_nameError = error;
        Q_EMIT nameErrorChanged();
    }
    if (!error.isEmpty())
        co_return;
    CoursesNotifier *courses = notifier();
    if (!courses)
        co_return;
    auto alive = guard(this);
    Haptics::instance().mediumImpact();
    // Set before the await, so a second tap during the request stops at the first check of
    // runSave.
    setSaving(true);
    // A snapshot that lives in the coroutine: typing during the request does not change what is
    // sent.
    const CourseModel course = buildCourse();
    // Remembered now because the toast after the await must match the request that was made.
    const bool editing = this->editing();
    bool ok = false;
    QString failure;
    try {
        // One await per branch: GCC 12 mishandles a conditional between two.
        if (editing)
            ok = co_await courses->updateCourse(course.id, course);
        else
            ok = co_await courses->addCourse(course);
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("保存失败，请重试"));
    }
    if (!alive)
        co_return;
    setSaving(false);
    // An exception brings its own message; a plain false answer gets the general one below.
    if (!failure.isEmpty()) {
        toast(failure, true);
        co_return;
    }
    if (!ok) {
        toast(QStringLiteral("保存失败，请重试"), true);
        co_return;
    }
    toast(editing ? QStringLiteral("课程已更新") : QStringLiteral("课程已添加"));
    if (AppRouter *router = AppRouter::instance())
        router->pop(true);
}

void CourseFormState::deleteCourse()
{
    runDelete();
}

QCoro::Task<void> CourseFormState::runDelete()
{
    if (!m_course)
        co_return;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    // Copied before the dialog, since m_course may be replaced while it is open.
    const qint64 id = m_course->id;
    const std::optional<bool> confirmed = co_await IOSDialog::confirmDelete(
        QStringLiteral("删除课程"), QStringLiteral("确定删除「%1」吗？相关数据将无法恢复。").arg(m_course->name));
    // A dialog closed without an answer gives an empty optional, which also differs from true and
    // so deletes nothing.
    if (!alive || confirmed != true)
        co_return;
    CoursesNotifier *courses = notifier();
    if (!courses)
        co_return;
    bool ok = false;
    QString failure;
    try {
        ok = co_await courses->deleteCourse(id);
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("删除失败，请重试"));
    }
    if (!alive)
        co_return;
    if (!failure.isEmpty() || !ok) {
        toast(failure.isEmpty() ? QStringLiteral("删除失败，请重试") : failure, true);
        co_return;
    }
    toast(QStringLiteral("课程已删除"));
    // The form and the page beneath it go; with nothing beneath, the list.
    if (AppRouter *router = AppRouter::instance()) {
        // canPop is asked after the first pop, so it speaks of the page beneath. With three pages
        // stacked, two pops leave the first; with two, the second pop is impossible and the router
        // goes to the list.
        if (router->pop() && router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/courses"));
    }
}

} // namespace bm

#include "moc_course_form_state.cpp"
