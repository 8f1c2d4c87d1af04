/*
 * Turns a recognised text into courses that can be picked and imported. start and retry lead to
 * loadPreview, which asks the server to begin a generation and hands its id to a poll loop;
 * pollStep then fills the card model and selects all cards, or ends in finishWithError. The
 * selection holds row indexes into the card model, so the two have to change together. runConfirm
 * sends the picked courses under the same generation id and goes on to the course list. After each
 * await the page's coroutines check that it still exists before touching it.
 */
#include "screens/course/ai_course_confirm_screen_state.h"

#include "api/course_file_api.h"
#include "models/course_generation.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/decimal_text.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/poll_loop.h"
#include "utils/variant_number.h"
#include "widgets/ios_helpers.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}

QString reasonOr(const std::optional<QString> &reason, const QString &fallback)
{
    return reason && !reason->isEmpty() ? *reason : fallback;
}

// The shared course list's refresh after an import, which nobody waits for.
QCoro::Task<void> refreshCoursesDetached(QPointer<CoursesNotifier> notifier)
{
    // Holds no pointer to the page, so the refresh can go on after the page is gone.
    if (!notifier)
        co_return;
    // No caller awaits this task, so a failure is logged here and the import still counts as done.
    try {
        auto fetching = notifier->fetchCourses();
        co_await std::move(fetching);
    } catch (const std::exception &error) {
        qDebug().noquote() << u"Courses failed: "_s + QString::fromUtf8(error.what());
    }
}

} // namespace

// ---- look --------------------------------------------------------------------

QColor AiCourseLook::colorFor(int index)
{
    static const QRgb cycle[] = {0xFF6B7FD7, 0xFF6B7FD7, 0xFF3E9B63, 0xFFC75B5B, 0xFFC75B5B, 0xFF5856D6};
    // C++ keeps the sign of a remainder, hence the 6 added before the second modulo: index -1
    // gives -1, then 5, the last colour; index 7 gives 1.
    const int i = ((index % 6) + 6) % 6;
    return QColor::fromRgba(cycle[i]);
}

QString AiCourseLook::weekdayName(qint64 dayOfWeek)
{
    static const QString names[] = {u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    // Days count from 1 and the array from 0, so 7 reads names[6], "周日". The range test comes
    // first because 0 or 8 would read outside the array.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? names[dayOfWeek - 1] : QString();
}

QString AiCourseLook::slotText(const AiScheduleItem &slot)
{
    return weekdayName(slot.dayOfWeek) + u" "_s + slot.startTime + u"-"_s + slot.endTime;
}

QString AiCourseLook::creditText(double credit)
{
    return decimalText(credit) + u"学分"_s;
}

// ---- cards -------------------------------------------------------------------

int AiCourseCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_courses.size());
}

QVariant AiCourseCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AiCourseItem &c = m_courses.at(index.row());
    switch (role) {
    case NameRole:
        return c.name;
    case TeacherRole:
        return c.teacher.value_or(QString());
    case CreditTextRole:
        return c.credit ? AiCourseLook::creditText(*c.credit) : QString();
    case SemesterRole:
        return c.semester.value_or(QString());
    case CardColorRole:
        return AiCourseLook::colorFor(index.row());
    // SlotTextsRole and SlotLocationsRole walk the same schedules in the same order. A slot
    // without a location still adds an empty string, so entry i of one list belongs to entry i of
    // the other.
    case SlotTextsRole: {
        QStringList texts;
        for (const AiScheduleItem &slot : c.schedules.value_or(QList<AiScheduleItem>{}))
            texts.append(AiCourseLook::slotText(slot));
        return texts;
    }
    case SlotLocationsRole: {
        QStringList places;
        for (const AiScheduleItem &slot : c.schedules.value_or(QList<AiScheduleItem>{}))
            places.append(slot.location.value_or(QString()));
        return places;
    }
    case SelectedRole:
        return m_selection.contains(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> AiCourseCardListModel::roleNames() const
{
    return {{NameRole, "name"},
            {TeacherRole, "teacher"},
            {CreditTextRole, "creditText"},
            {SemesterRole, "semester"},
            {CardColorRole, "cardColor"},
            {SlotTextsRole, "slotTexts"},
            {SlotLocationsRole, "slotLocations"},
            {SelectedRole, "selected"}};
}

void AiCourseCardListModel::setCourses(QList<AiCourseItem> courses)
{
    // The reset makes views drop the old rows but leaves m_selection as it was, so new courses
    // need a fitting selection right after, as in pollStep.
    beginResetModel();
    m_courses = std::move(courses);
    endResetModel();
}

void AiCourseCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    // Without rows the last index would be row -1, which is invalid. Naming SelectedRole alone
    // spares views from reading the other roles again.
    if (!m_courses.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_courses.size()) - 1), {SelectedRole});
}

// ---- state -------------------------------------------------------------------

AiCourseConfirmScreenState::AiCourseConfirmScreenState(QObject *parent)
    : QObject(parent)
    , m_poll(new PollLoop(this))
{
    // Running out of polls is reported by the loop, not by pollStep; without this handler the page
    // would stay in its loading state.
    connect(m_poll, &PollLoop::limitReached, this, [this] { finishWithError(u"解析超时，请重试"_s); });
    m_select.forwardTo(this, m_cards);
}

AiCourseConfirmScreenState::~AiCourseConfirmScreenState() = default;

CourseFileApi *AiCourseConfirmScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseFileApiProvider);
}

QVariant AiCourseConfirmScreenState::ocrIdValue() const
{
    return m_ocrId ? QVariant(double(*m_ocrId)) : QVariant();
}

void AiCourseConfirmScreenState::setOcrIdValue(const QVariant &id)
{
    // Anything but a number leaves next empty and so clears the id; loadPreview then reports it as
    // missing and sends no request.
    std::optional<qint64> next;
    if (isNumber(id))
        next = wholePart(id);
    if (next == m_ocrId)
        return;
    m_ocrId = next;
    Q_EMIT argumentsChanged();
}

void AiCourseConfirmScreenState::setFileName(const QString &name)
{
    if (name == m_fileName)
        return;
    m_fileName = name;
    Q_EMIT argumentsChanged();
}

bool AiCourseConfirmScreenState::polling() const
{
    return m_poll->isRunning();
}

QString AiCourseConfirmScreenState::selectedText() const
{
    return u"已选 %1/%2 门"_s.arg(m_select.count()).arg(m_cards.count());
}

void AiCourseConfirmScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void AiCourseConfirmScreenState::finishWithError(const QString &message)
{
    // retry does nothing while m_loading is set or the loop runs, so both are ended here;
    // otherwise the error state could not be left.
    m_poll->stop();
    m_loading = false;
    m_error = message;
    Q_EMIT changed();
}

void AiCourseConfirmScreenState::start()
{
    if (m_started)
        return;
    // Set before queuing, so a second call does not begin a second generation. The queued call
    // reads the id held when it runs, and is dropped if the object is destroyed first.
    m_started = true;
    QMetaObject::invokeMethod(
        this, [this] { loadPreview(); }, Qt::QueuedConnection);
}

void AiCourseConfirmScreenState::retry()
{
    if (m_loading || m_poll->isRunning())
        return;
    loadPreview();
}

QCoro::Task<void> AiCourseConfirmScreenState::loadPreview()
{
    if (!m_ocrId) {
        // Nothing to recognise: the page was opened without its id.
        finishWithError(u"缺少识别结果，无法解析课程"_s);
        co_return;
    }
    CourseFileApi *files = api();
    if (!files)
        co_return;
    auto alive = guard(this);
    // Ends a loop left from an earlier run. m_loading stays true beyond the end of this coroutine,
    // until pollStep sees a completed generation or finishWithError runs.
    m_poll->stop();
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();
    try {
        auto call = files->startCourseGeneration(*m_ocrId);
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (!answer.data) {
            finishWithError(answer.message);
            co_return;
        }
        const GenerationStartModel started = GenerationStartModel::fromJson(*answer.data);
        if (started.failed()) {
            finishWithError(reasonOr(started.error, u"解析失败"_s));
            co_return;
        }
        m_generationId = started.requireGenerationId();
        pollGenerationStatus();
    } catch (const ApiError &e) {
        // ApiError has to be caught ahead of the more general std::exception, because a refusal
        // carries the server's own words, shown without the prefix.
        if (alive)
            finishWithError(e.isRefused() ? e.serverMessage() : u"加载失败："_s + errorText(e));
    } catch (const std::exception &e) {
        if (alive)
            finishWithError(u"加载失败："_s + errorText(e));
    }
}

void AiCourseConfirmScreenState::pollGenerationStatus()
{
    // One read at a time; a failed request counts (the loop's rule for a
    // step that throws), a refused or empty answer does not.
    m_poll->start(
        pollIntervalMs, pollLimit,
        [this] { return pollStep(QPointer<AiCourseConfirmScreenState>(this), api(), m_generationId.value_or(0)); },
        PollLoop::Pace::OneAtATime);
}

// Static and given a QPointer, so a step that resumes after the page is destroyed finds self null
// and touches nothing.
QCoro::Task<PollLoop::Verdict> AiCourseConfirmScreenState::pollStep(QPointer<AiCourseConfirmScreenState> self,
                                                                    CourseFileApi *files, qint64 generationId)
{
    if (!self || !files)
        co_return PollLoop::Verdict::Stop;
    auto call = unlessRefused(files->getGenerationStatus(generationId));
    const std::optional<ApiResponse<QJsonObject>> answer = co_await std::move(call);
    if (!self)
        co_return PollLoop::Verdict::Stop;
    if (!answer || !answer->data)
        co_return PollLoop::Verdict::Continue;
    const GenerationStatusModel status = GenerationStatusModel::fromJson(*answer->data);
    if (status.completed()) {
        // setCourses has to precede selectAll, which counts the cards: with 5 courses it picks 0
        // to 4 and selectedText reads "已选 5/5 门".
        self->m_loading = false;
        self->m_cards.setCourses(status.courses);
        Q_EMIT self->changed();
        self->selectAll();
        co_return PollLoop::Verdict::Stop;
    }
    if (status.failed()) {
        self->finishWithError(reasonOr(status.error, u"解析失败"_s));
        co_return PollLoop::Verdict::Stop;
    }
    // Still running, so this uses up one of the 60 polls; at 2 s apiece they last about two
    // minutes, slow answers aside.
    co_return PollLoop::Verdict::Count;
}

void AiCourseConfirmScreenState::toggleCourse(int index)
{
    // The bounds are checked here because runConfirm later passes the stored indexes to at()
    // without a check of its own.
    if (index < 0 || index >= m_cards.count())
        return;
    m_select.toggle(index);
}

void AiCourseConfirmScreenState::selectAll()
{
    OrderedIdSet all;
    for (int i = 0; i < m_cards.count(); ++i)
        all.insert(i);
    m_select.replace(std::move(all));
}

void AiCourseConfirmScreenState::deselectAll()
{
    m_select.replace({});
}

void AiCourseConfirmScreenState::confirmCourses()
{
    runConfirm();
}

QCoro::Task<void> AiCourseConfirmScreenState::runConfirm()
{
    if (!m_generationId || m_select.count() == 0 || m_confirming)
        co_return;
    CourseFileApi *files = api();
    if (!files)
        co_return;
    auto alive = guard(this);
    Haptics::instance().mediumImpact();
    m_confirming = true;
    Q_EMIT changed();
    // canConfirm depends on m_confirming but is announced through selectionChanged, so changed
    // alone would leave its bindings stale.
    Q_EMIT selectionChanged();
    QList<AiCourseItem> chosen;
    for (qint64 index : m_select.selection().ids())
        chosen.append(m_cards.courses().at(int(index)));
    try {
        auto call = files->confirmGeneration(*m_generationId, chosen);
        const ApiResponse<QJsonArray> answer = co_await std::move(call);
        if (!alive)
            co_return;
        ProviderContainer *container = ProviderContainer::instance();
        refreshCoursesDetached(container ? container->coursesNotifier() : nullptr);
        const qint64 count = answer.data ? answer.data->size() : chosen.size();
        toast(u"成功导入 %1 门课程"_s.arg(count));
        if (AppRouter *router = AppRouter::instance())
            router->go(u"/courses"_s);
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        toast(e.isRefused() ? e.serverMessage() : u"确认失败: "_s + errorText(e), true);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        toast(u"确认失败: "_s + errorText(e), true);
    }
    // The change of route may have ended the page. If it is still here, the flag is cleared after
    // success and failure alike, so confirming works again; a failed import keeps its selection
    // for another try.
    if (!alive)
        co_return;
    m_confirming = false;
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}

void AiCourseConfirmScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(u"/courses"_s);
}

} // namespace bm

#include "moc_ai_course_confirm_screen_state.cpp"
