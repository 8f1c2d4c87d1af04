/*
 * Drives the preview of a generated plan: it decodes the AI content when it is set and runs the
 * user's choice to adopt, regenerate, discard or go back. Adopting and discarding are coroutines
 * that share one busy state, so one request runs at a time. The ways out all end in leave(), which
 * lets only the first result through to the signal and the router. A failed request shows a toast,
 * clears the busy state and keeps the page open for another try.
 */
#include "screens/plan/plan_preview_controller.h"

#include "platform/haptics.h"
#include "screens/plan/plan_cards.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

namespace bm {

PlanPreviewController::PlanPreviewController(QObject *parent)
    : QObject(parent)
{
}

QString PlanPreviewController::dayLabel(const QVariant &date, int index)
{
    // An undefined or null date becomes an empty text, so index 0 without a date gives 第 1 天.
    const QString text = date.isValid() && !date.isNull() ? date.toString() : QString();
    return text.isEmpty() ? QStringLiteral("第 %1 天").arg(index + 1) : text;
}

void PlanPreviewController::setPlanId(const QVariant &id)
{
    m_planId = id;
    Q_EMIT argsChanged();
}

void PlanPreviewController::setAiContent(const QVariant &content)
{
    // Anything but a string is stored as an invalid QVariant, whose text is empty, and so leads to
    // the Empty view.
    m_aiContent = content.typeId() == QMetaType::QString ? content : QVariant();
    const QString text = m_aiContent.toString();
    // Both results are cleared first, so pieces of earlier content do not survive when the new
    // content parses or is empty.
    m_content.reset();
    m_rawPieces.clear();
    if (text.isEmpty()) {
        m_view = Empty;
    } else {
        m_content = PlanContentParser::parse(text);
        m_view = m_content ? Structured : Raw;
        if (!m_content)
            m_rawPieces = PlanContentParser::rawPieces(text);
    }
    Q_EMIT contentChanged();
}

QString PlanPreviewController::minutesText() const
{
    return (m_dailyMinutes.isValid() ? m_dailyMinutes.toString() : QString()) + QStringLiteral("分钟");
}

void PlanPreviewController::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void PlanPreviewController::setBusy(bool confirming, bool discarding)
{
    m_confirming = confirming;
    m_discarding = discarding;
    Q_EMIT busyChanged();
}

void PlanPreviewController::leave(const QVariant &result)
{
    if (m_left)
        return;
    // Set before the signal and the pop, so a call back into this page from either one cannot
    // leave a second time.
    m_left = true;
    Q_EMIT left(result);
    // Without a router the left() signal is the only notice of the result.
    if (AppRouter *router = AppRouter::instance())
        router->pop(result);
}

void PlanPreviewController::confirmPlan()
{
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and carries on
    // without its handle.
    runConfirm();
}

QCoro::Task<void> PlanPreviewController::runConfirm()
{
    if (busy() || m_left)
        co_return;
    Haptics::instance().lightImpact();
    setBusy(true, false);
    auto alive = guard(this);
    try {
        co_await m_planApi.confirmPlan(m_planId.toLongLong());
        if (!alive)
            co_return;
        toast(QStringLiteral("计划已启用"));
        // The busy state is not cleared on success, which keeps the buttons blocked while the page
        // goes away.
        leave(true);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        const auto *apiError = dynamic_cast<const ApiError *>(&e);
        // A refusal shows the server's own message, or a bare 操作失败 if that is empty. Other errors
        // get the prefix and the translated error text.
        if (apiError && apiError->isRefused())
            toast(apiError->serverMessage().isEmpty() ? QStringLiteral("操作失败") : apiError->serverMessage(), true);
        else
            toast(QStringLiteral("操作失败: ") + planErrorText(e), true);
        setBusy(false, false);
    }
}

void PlanPreviewController::regenerate()
{
    if (busy() || m_left)
        return;
    Haptics::instance().selectionClick();
    // No request is sent from here; the caller learns of the choice from this string.
    leave(QStringLiteral("regenerate"));
}

void PlanPreviewController::discardPlan()
{
    runDiscard();
}

QCoro::Task<void> PlanPreviewController::runDiscard()
{
    if (busy() || m_left)
        co_return;
    Haptics::instance().selectionClick();
    auto alive = guard(this);
    const std::optional<bool> confirmed =
        co_await IOSDialog::confirmDelete(QStringLiteral("放弃计划"), QStringLiteral("确定放弃这个AI生成的计划吗？"));
    // The page is not busy while the dialog is open, so it may have been destroyed, left or made
    // busy by then, and the entry checks are repeated. A dialog closed without an answer gives an
    // empty optional, which differs from true and so counts as no.
    if (!alive || confirmed != true || busy() || m_left)
        co_return;
    setBusy(false, true);
    try {
        co_await m_planApi.deletePlan(m_planId.toLongLong());
        if (!alive)
            co_return;
        toast(QStringLiteral("已放弃"));
        leave(false);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        // A refusal keeps the page: the plan is still on the server.
        const auto *apiError = dynamic_cast<const ApiError *>(&e);
        if (apiError && apiError->isRefused())
            toast(apiError->serverMessage().isEmpty() ? QStringLiteral("操作失败") : apiError->serverMessage(), true);
        else
            toast(QStringLiteral("操作失败: ") + planErrorText(e), true);
        setBusy(false, false);
    }
}

void PlanPreviewController::goBack()
{
    // busy() is not tested, so the user can go back during a request. The invalid QVariant sets
    // this exit apart from true, false and "regenerate".
    if (m_left)
        return;
    leave(QVariant());
}

} // namespace bm

#include "moc_plan_preview_controller.cpp"
