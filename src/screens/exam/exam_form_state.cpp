/*
 * Holds the values of the exam form and sends them as a new or a changed exam. Setting the exam or
 * switching the mode refills the fields through fill(), which replaces whatever was typed, so both
 * belong before the user's input. Dates and times come in through the pick methods, which ignore
 * impossible values. save() starts runSave, which sends what input() gathers; success closes the
 * sheet, while a failure leaves it open with the fields as they were.
 */
#include "screens/exam/exam_form_state.h"

#include "api/exam_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/exam/exam_form_readings.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// Puts the day into one number whose order is the date order: 20 June 2026 gives 20260000 + 600 +
// 20 = 20260620.
int dayKey(const QDate &day)
{
    return day.year() * 10000 + day.month() * 100 + day.day();
}

} // namespace

ExamFormState::ExamFormState(QObject *parent)
    : QObject(parent)
{
}

void ExamFormState::setExam(const ExamModel &exam)
{
    m_exam = exam;
    fill();
}

void ExamFormState::setEditing(bool editing)
{
    // Setting the same mode again must not reach fill(), which would wipe what has been typed.
    if (m_editing == editing)
        return;
    m_editing = editing;
    fill();
}

void ExamFormState::setSheet(SheetRequest *sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

// The fields take the edited exam's values; adding starts empty.
void ExamFormState::fill()
{
    // When adding, the blank exam is read instead of m_exam, so an exam set earlier does not show
    // up in the fields. Name, date and type are chosen by mode below and do not depend on the
    // defaults of ExamModel.
    const ExamModel blank;
    const ExamModel &e = m_editing ? m_exam : blank;
    m_name = m_editing ? e.name : QString();
    m_date = m_editing ? e.examDate : QString();
    m_time = e.examTime.value_or(QString());
    m_endTime = e.endTime.value_or(QString());
    m_location = e.location.value_or(QString());
    m_category = e.examCategory.value_or(QString());
    m_targetScore = e.targetScore.value_or(QString());
    m_notes = e.notes.value_or(QString());
    m_examType = m_editing ? e.examType : u"OTHER"_s;
    Q_EMIT fieldsChanged();
}

QString ExamFormState::title() const
{
    return m_editing ? u"编辑考试"_s : u"添加考试"_s;
}

void ExamFormState::setExamType(const QString &type)
{
    if (m_examType == type)
        return;
    m_examType = type;
    Q_EMIT fieldsChanged();
}

int ExamFormState::firstDayKey() const
{
    return dayKey(exam_form::firstDay);
}

int ExamFormState::lastDayKey() const
{
    return dayKey(exam_form::lastDay);
}

int ExamFormState::dateOpenKey() const
{
    return dayKey(exam_form::pickerOpenDay(m_date, Clock::instance().now().date()));
}

void ExamFormState::pickDate(int year, int month, int day)
{
    const QDate picked(year, month, day);
    // A day that does not exist, such as 30 February, or one outside the range leaves the field as
    // it was, without a signal. Both ends of the range are allowed.
    if (!picked.isValid() || picked < exam_form::firstDay || picked > exam_form::lastDay)
        return;
    m_date = exam_form::dateText(picked);
    Q_EMIT fieldsChanged();
}

int ExamFormState::nowMinutes() const
{
    const QTime now = Clock::instance().now().time();
    // 14:05 gives 14 * 60 + 5 = 845.
    return now.hour() * 60 + now.minute();
}

int ExamFormState::timeOpenMinutes() const
{
    return nowMinutes();
}

int ExamFormState::endTimeOpenMinutes() const
{
    // Seconds are dropped: "11:30:45" opens the picker at 690. An empty or unreadable text falls
    // through to the current time.
    if (const std::optional<QTime> t = exam_form::readClockTime(m_endTime))
        return t->hour() * 60 + t->minute();
    return nowMinutes();
}

void ExamFormState::pickTime(int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    m_time = exam_form::clockText(hour, minute);
    Q_EMIT fieldsChanged();
}

void ExamFormState::pickEndTime(int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    m_endTime = exam_form::clockText(hour, minute);
    Q_EMIT fieldsChanged();
}

ExamFormInput ExamFormState::input() const
{
    ExamFormInput in;
    in.name = m_name;
    in.examDate = m_date;
    in.examTime = m_time;
    in.endTime = m_endTime;
    in.location = m_location;
    in.examCategory = m_category;
    in.targetScore = m_targetScore;
    in.notes = m_notes;
    in.examType = m_examType;
    return in;
}

void ExamFormState::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void ExamFormState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void ExamFormState::save()
{
    // The returned task is not kept; a QCoro task starts at once and runs on without its handle.
    runSave();
}

QCoro::Task<void> ExamFormState::runSave()
{
    // Nothing is awaited between this check and setSaving(true), so a second call during a request
    // ends here and sends nothing.
    if (m_saving)
        co_return;
    // Not trimmed: a name of blanks passes.
    if (m_name.isEmpty() || m_date.isEmpty()) {
        IOSDialog::alert(u"提示"_s, u"请填写考试名称和日期"_s);
        co_return;
    }
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    ExamApi &exams = container->examApiProvider().read();
    // The form may be destroyed while the request is under way, so members are used after a wait
    // only once this guard has been checked.
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    setSaving(true);
    // Kept in a local so that the toast fits the request that was sent, even if the mode changes
    // during the wait.
    const bool editing = m_editing;
    const qint64 examId = m_exam.id;
    try {
        if (editing) {
            auto call = exams.updateExam(examId, input().toJson());
            co_await std::move(call);
        } else {
            auto call = exams.createExam(input().toJson());
            co_await std::move(call);
        }
        if (!alive)
            co_return;
        toast(editing ? u"考试已更新"_s : u"考试已添加"_s, false);
        setSaving(false);
        Q_EMIT saved();
        // The sheet pointer is a QPointer, so a sheet that is already gone reads as null. Closing
        // comes last, and the coroutine then returns without touching the form again.
        if (m_sheet)
            m_sheet->close(true);
        co_return;
    } catch (const ApiError &e) {
        if (alive) {
            // A refusal shows the server's own words when it sent some; other errors get the
            // general prefix and a friendly text.
            if (e.kind() == ApiError::Kind::Refused)
                toast(e.serverMessage().isEmpty() ? u"保存失败"_s : e.serverMessage(), true);
            else
                toast(u"保存失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what())), true);
        }
    } catch (const std::exception &e) {
        if (alive)
            toast(u"保存失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what())), true);
    }
    // Reached only after a failure, since success returns above. It lifts the block so that the
    // user can try again.
    if (alive)
        setSaving(false);
}

} // namespace bm

#include "moc_exam_form_state.cpp"
