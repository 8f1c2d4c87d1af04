/*
 * Drives the study-plan page from one loaded list, m_plans: a new list, another tab or a switch of
 * select mode all pass through showPlans, which refills the card model. Network steps are QCoro
 * coroutines that outlast the call that starts them, so they hold a guard(this) to learn after a
 * wait whether the page still exists. Generation runs from the sheet through sheetRequest and
 * generate to the preview route, whose result can lead back to the sheet. A successful delete,
 * batch or swipe, ends in loadPlans, so the cards show the server's answer and not a local edit.
 */
#include "screens/plan/study_plan_controller.h"

#include "api/ai_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/plan/plan_detail_controller.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/date_util.h"
#include "utils/guard.h"
#include "widgets/flying_card.h"
#include "widgets/ios_helpers.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QVariantMap>

namespace bm {

OrderedJsonWriter PlanRequestInput::body() const
{
    QJsonArray ids;
    for (qint64 id : courseIds)
        ids.append(id);
    OrderedJsonWriter writer;
    // The minutes go in through addRaw as plain decimal digits, so 120 is written as a bare number
    // without quotes.
    writer.add(QStringLiteral("goal"), goal)
        .add(QStringLiteral("startDate"), startDate)
        .add(QStringLiteral("endDate"), endDate)
        .addRaw(QStringLiteral("dailyAvailableMinutes"), QByteArray::number(minutes))
        .add(QStringLiteral("courseIds"), ids);
    return writer;
}

StudyPlanController::StudyPlanController(QObject *parent)
    : QObject(parent)
    , m_flights(new FlightListModel(this))
{
    // The card model is given the select-mode flag together with the plans, so a switch of mode
    // has to refill it.
    connect(&m_select, &SelectMode::activeChanged, this, &StudyPlanController::showPlans);
    connect(&m_select, &SelectMode::selectionChanged, this, [this] {
        m_cards.setSelection(m_select.selection());
        Q_EMIT selectionChanged();
    });
    // `deleting` and `canBatchDelete` are declared with selectionChanged as their notifier, so a
    // change of the deleting state is passed on under that signal.
    connect(&m_select, &SelectMode::deletingChanged, this, &StudyPlanController::selectionChanged);
    connect(m_flights, &FlightListModel::landed, this, [this](qint64 planId) {
        // Every flight of this plan ends here: one delete per plan.
        m_flights->removeItem(planId);
        deleteAfterFlight(planId);
    });
}

StudyPlanController::~StudyPlanController() = default;

QString StudyPlanController::selectionTitle() const
{
    return QStringLiteral("已选择 %1 项").arg(m_select.count());
}

QString StudyPlanController::selectedCountText() const
{
    return QStringLiteral("已选 %1 项").arg(m_select.count());
}

void StudyPlanController::setTabIndex(int index)
{
    // The range check keeps the cast to PlanTab in showPlans within the three tabs; an index
    // outside 0 to 2 leaves the current tab in place.
    if (index < 0 || index > 2 || index == m_tab)
        return;
    m_tab = index;
    Q_EMIT tabIndexChanged();
    // Changing tabs sends no request: the new tab is filled from the plans already held.
    showPlans();
}

void StudyPlanController::showPlans()
{
    // Expects m_plans, m_tab and the select mode to be up to date already. The selection is handed
    // over after the plans, so the refilled cards are marked again.
    m_cards.setPlans(m_plans, PlanTab(m_tab), m_select.active());
    m_cards.setSelection(m_select.selection());
}

void StudyPlanController::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void StudyPlanController::setGenerating(int delta)
{
    // Counts running generations, so overlapping ones keep `generating` true until the last ends.
    // The signal goes out only when the bool flips: 0 to 1 and 1 to 0 emit, 1 to 2 and 2 to 1 do
    // not. Each +1 needs exactly one matching -1.
    const bool before = generating();
    m_generatingCount += delta;
    if (before != generating())
        Q_EMIT generatingChanged();
}

// ---- loading ----------------------------------------------------------------

void StudyPlanController::start()
{
    // Outside the running app (a page loaded on its own) there is no
    // account to list plans for.
    if (m_started || !ProviderContainer::instance())
        return;
    // Later calls do nothing. The flag is set only after the check for a container, so a call made
    // without one does not use up the first load.
    m_started = true;
    // Queued, so the load begins from the event loop after the caller has returned.
    QMetaObject::invokeMethod(
        this, [this] { loadPlans(); }, Qt::QueuedConnection);
}

void StudyPlanController::refresh()
{
    loadPlans();
}

QCoro::Task<void> StudyPlanController::loadPlans()
{
    auto alive = guard(this);
    // Loads may overlap (a refresh during a delete's reload). Each takes a ticket, and only the
    // holder of the newest one may store its list or end the loading state.
    const quint64 ticket = m_loads.next();
    // m_loading starts out true, so the first load emits nothing here; its first loadingChanged
    // comes when it finishes.
    if (!m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
    // Stays empty when the request throws, which tells a failed load apart from a successful one
    // with zero plans: the latter does replace the list.
    std::optional<QList<StudyPlanSummary>> plans;
    try {
        auto answer = co_await m_planApi.getPlans();
        plans = std::move(answer.data);
    } catch (const std::exception &) {
        // A failed load shows nothing and keeps the previous list.
    }
    // A superseded load leaves without clearing m_loading, because the newer one is still running
    // and will clear it.
    if (!alive || !m_loads.isLatest(ticket))
        co_return;
    if (plans) {
        const bool had = hasPlans();
        m_plans = std::move(*plans);
        showPlans();
        // plansChanged only announces `hasPlans`, so it is needed when the list turns from empty
        // to filled or back; going from 3 plans to 5 emits nothing here.
        if (had != hasPlans())
            Q_EMIT plansChanged();
        Q_EMIT selectionChanged(); // "全选" follows the number loaded
    }
    m_loading = false;
    Q_EMIT loadingChanged();
}

// ---- generation ---------------------------------------------------------------

qint64 StudyPlanController::parseMinutes(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    // " 45 " gives 45, while "", "abc" and "1.5" fail to parse and give 120. There is no range
    // check, so "-5" comes back as -5.
    return ok ? value : 120;
}

void StudyPlanController::openGenerateSheet()
{
    Haptics::instance().selectionClick();
    const QDateTime now = Clock::instance().now();
    // 604800 seconds are 7 × 86400, which makes the default end date a week after the start.
    openSheetWith(QString(), DateUtil::formatDate(now), DateUtil::formatDate(now.addSecs(604800)),
                  QStringLiteral("120"));
}

void StudyPlanController::openSheetWith(const QString &goal, const QString &startDate, const QString &endDate,
                                        const QString &minutes)
{
    // The course ids are read once, now.
    m_sheetCourseIds.clear();
    if (ProviderContainer *container = ProviderContainer::instance()) {
        for (const CourseModel &course : container->coursesNotifier()->state())
            m_sheetCourseIds.append(course.id);
    }
    // All fields are set before the single sheetChanged, so bindings never read a mix of old and
    // new texts.
    m_sheetGoal = goal;
    m_sheetStart = startDate;
    m_sheetEnd = endDate;
    m_sheetMinutes = minutes;
    m_sheetOpen = true;
    Q_EMIT sheetChanged();
}

void StudyPlanController::closeSheet()
{
    if (!m_sheetOpen)
        return;
    m_sheetOpen = false;
    Q_EMIT sheetChanged();
}

std::optional<PlanRequestInput> StudyPlanController::sheetRequest() const
{
    PlanRequestInput input;
    // The goal is the only field that can refuse the request. The dates are trimmed but not
    // checked, and unreadable minutes fall back to 120 in parseMinutes.
    input.goal = m_sheetGoal.trimmed();
    if (input.goal.isEmpty())
        return std::nullopt;
    input.startDate = m_sheetStart.trimmed();
    input.endDate = m_sheetEnd.trimmed();
    input.minutes = parseMinutes(m_sheetMinutes);
    input.courseIds = m_sheetCourseIds;
    return input;
}

void StudyPlanController::submitSheet()
{
    if (!m_sheetOpen)
        return;
    std::optional<PlanRequestInput> input = sheetRequest();
    // Without a goal the sheet stays open with its texts, so the user can fill it in and submit
    // again.
    if (!input) {
        toast(QStringLiteral("请输入学习目标"));
        return;
    }
    closeSheet();
    generate(std::move(*input));
}

// Takes the input by value: the coroutine still needs its texts after the waits, long after
// submitSheet has returned.
QCoro::Task<void> StudyPlanController::generate(PlanRequestInput input)
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    auto alive = guard(this);
    AIApi *ai = &container->aiApiProvider().read();
    setGenerating(+1);
    // True while this call still owes a -1. It keeps the catch block from counting down twice when
    // something throws after the answer has arrived.
    bool generatingHere = true;
    try {
        auto call = ai->generatePlan(JsonBody(input.body()));
        const ApiResponse<PlanGeneration> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // Counted down before the preview opens, because the wait for push lasts as long as the
        // user stays there.
        setGenerating(-1);
        generatingHere = false;
        if (!answer.data) {
            toast(answer.message.isEmpty() ? QStringLiteral("生成失败") : answer.message, true);
            co_return;
        }
        AppRouter *router = AppRouter::instance();
        if (!router)
            co_return;
        const QVariantMap extra{
            {QStringLiteral("planId"), answer.data->planId},
            {QStringLiteral("goal"), input.goal},
            {QStringLiteral("startDate"), input.startDate},
            {QStringLiteral("endDate"), input.endDate},
            {QStringLiteral("dailyMinutes"), input.minutes},
            {QStringLiteral("aiContent"), answer.data->rawResponse ? QVariant(*answer.data->rawResponse) : QVariant()},
        };
        // Resumes with the preview's result. The exact string "regenerate" reopens the sheet with
        // the texts that were sent; any other result, or none, reloads the list.
        const QVariant result = co_await router->push(QStringLiteral("/plans/preview"), extra);
        if (!alive)
            co_return;
        if (result.typeId() == QMetaType::QString && result.toString() == QLatin1String("regenerate")) {
            openSheetWith(input.goal, input.startDate, input.endDate, QString::number(input.minutes));
            co_return;
        }
        loadPlans();
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        if (generatingHere)
            setGenerating(-1);
        const auto *apiError = dynamic_cast<const ApiError *>(&e);
        // A refusal shows the server's own message, or a fixed text when that is empty; other
        // errors get the text from planErrorText behind a prefix.
        if (apiError && apiError->isRefused()) {
            const QString message = apiError->serverMessage();
            toast(message.isEmpty() ? QStringLiteral("生成失败") : message, true);
        } else {
            toast(QStringLiteral("生成失败: ") + planErrorText(e), true);
        }
    }
}

// ---- select mode ----------------------------------------------------------------

void StudyPlanController::toggleSelectMode()
{
    m_select.toggleActive();
}

void StudyPlanController::enterSelectMode()
{
    if (!m_select.active())
        toggleSelectMode();
}

void StudyPlanController::toggleSelect(qint64 planId)
{
    m_select.toggle(planId);
}

void StudyPlanController::selectAll()
{
    // Offers the ids of the whole loaded list, not just the current tab's; allSelected compares
    // against the same m_plans size.
    QList<qint64> ids;
    ids.reserve(m_plans.size());
    for (const StudyPlanSummary &plan : m_plans)
        ids.append(plan.id);
    m_select.selectAllOrNone(ids);
}

void StudyPlanController::confirmBatchDelete()
{
    runBatchDelete();
}

QCoro::Task<void> StudyPlanController::runBatchDelete()
{
    if (!canBatchDelete())
        co_return;
    Haptics::instance().selectionClick();
    auto alive = guard(this);
    // The answer is optional: a dialog closed without a choice counts as no, just like an explicit
    // false.
    const std::optional<bool> confirmed = co_await IOSDialog::confirmDelete(
        QStringLiteral("批量删除"), QStringLiteral("确定删除选中的 %1 个计划吗？").arg(m_select.count()));
    if (!alive || confirmed != true)
        co_return;
    co_await batchDelete();
}

QCoro::Task<void> StudyPlanController::batchDelete()
{
    auto alive = guard(this);
    auto deleting = m_select.deleteSelected([this](qint64 id) { return deletedOnAnswer(m_planApi.deletePlan(id)); });
    const std::optional<SelectMode::Outcome> done = co_await std::move(deleting);
    // No outcome means there is nothing to report, so neither a reload nor a toast follows.
    if (!done)
        co_return;
    // The reload is awaited, so the toast appears once the list has been refreshed.
    co_await loadPlans();
    if (!alive)
        co_return;
    if (done->deleted == 0)
        toast(QStringLiteral("删除失败"), true);
    else
        toast(QStringLiteral("已删除 %1 个计划").arg(done->deleted));
}

// ---- swipe delete ----------------------------------------------------------------

bool StudyPlanController::flyToDelete(qint64 planId, const QRectF &rect, bool buttonLaidOut, const QPointF &target)
{
    // Refused in select mode and while the delete button has no position to fly from.
    if (m_select.active() || !buttonLaidOut)
        return false;
    Haptics::instance().selectionClick();
    // Nothing is deleted yet: the `landed` signal connected in the constructor calls
    // deleteAfterFlight.
    m_flights->launch(planId, rect, target);
    return true;
}

QCoro::Task<void> StudyPlanController::deleteAfterFlight(qint64 planId)
{
    auto alive = guard(this);
    // Carries the result out of the try block, so the guard is checked once for both outcomes
    // before any toast.
    bool ok = false;
    try {
        co_await m_planApi.deletePlan(planId);
        ok = true;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    if (!ok) {
        toast(QStringLiteral("删除失败"), true);
        co_return;
    }
    toast(QStringLiteral("已删除"));
    loadPlans();
}

// ---- detail and navigation ---------------------------------------------------------

void StudyPlanController::openDetail(qint64 planId)
{
    closeDetail();
    // The old controller is held until detailChanged has moved the bindings to the new one, and
    // then goes through deleteLater, so QML does not lose it in the middle of an update.
    QPointer<PlanDetailController> previous = m_detail;
    m_detail = new PlanDetailController(&m_planApi, planId, this);
    m_detailOpen = true;
    Q_EMIT detailChanged();
    if (previous)
        previous->deleteLater();
    m_detail->start();
}

void StudyPlanController::closeDetail()
{
    if (!m_detailOpen)
        return;
    // m_detail is left set, so a dialog that is still closing keeps its data; openDetail replaces
    // it later.
    m_detailOpen = false;
    Q_EMIT detailChanged();
}

void StudyPlanController::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With nothing to pop, as when the page was entered directly, it goes to the home route
    // instead.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/home"));
}

} // namespace bm

#include "moc_study_plan_controller.cpp"
