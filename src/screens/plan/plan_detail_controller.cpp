/*
 * Fetches one stored plan and exposes it to the detail dialog as display strings, AI content and
 * day groups. start() lets the first call through to load(), which awaits the server, sorts the
 * outcome into either a plan or a failure text, fills the members and then emits a single change
 * signal. The getters derive their text from the stored plan on each read and give empty values
 * until it has arrived.
 */
#include "screens/plan/plan_detail_controller.h"

#include "api/plan_api.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "utils/value_watch.h"

#include <QMap>

#include <algorithm>

namespace bm {

PlanDetailController::PlanDetailController(PlanApi *api, qint64 planId, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_planId(planId)
{
    // The two lists have notify signals of their own. load() emits only changed(), so the QML
    // bindings on these lists depend on this wiring.
    announceChanges(this, &PlanDetailController::changed, &PlanDetailController::aiRawPieces,
                    &PlanDetailController::aiRawPiecesChanged);
    announceChanges(this, &PlanDetailController::changed, &PlanDetailController::taskGroupsValue,
                    &PlanDetailController::taskGroupsChanged);
}

QString PlanDetailController::statusLabelOf(const std::optional<QString> &status)
{
    if (status == QStringLiteral("COMPLETED"))
        return QStringLiteral("已完成");
    if (status == QStringLiteral("PAUSED"))
        return QStringLiteral("已暂停");
    if (status == QStringLiteral("ARCHIVED"))
        return QStringLiteral("已归档");
    // Also the label for an absent status or any text not listed above.
    return QStringLiteral("进行中");
}

QList<PlanTaskGroup> PlanDetailController::groupTasks(const QList<PlanDetailTask> &tasks)
{
    // Tasks dated 2024-05-02, undated, 2024-05-01 first form three groups in that order, then sort
    // to 2024-05-01, 2024-05-02, 未安排. Digits have lower code units than 未, which puts the undated
    // group last.
    QList<PlanTaskGroup> groups;
    for (const PlanDetailTask &task : tasks) {
        const QString label = task.scheduledDate.value_or(QStringLiteral("未安排"));
        auto group =
            std::find_if(groups.begin(), groups.end(), [&label](const PlanTaskGroup &g) { return g.label == label; });
        if (group == groups.end()) {
            groups.append(PlanTaskGroup{label, {}});
            // append() may move the list's storage and invalidate iterators, so the iterator is
            // taken again here.
            group = groups.end() - 1;
        }
        group->tasks.append(PlanDetailTaskRow{task.taskTitle, task.done});
    }
    // QString's operator< compares UTF-16 code units.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PlanTaskGroup &a, const PlanTaskGroup &b) { return a.label < b.label; });
    return groups;
}

QString PlanDetailController::title() const
{
    if (!m_plan)
        return {};
    // value_or() replaces only an absent value: a goal that is present but empty is shown as empty
    // and does not fall back to the title.
    return m_plan->goal.value_or(m_plan->title.value_or(QStringLiteral("学习计划")));
}

QString PlanDetailController::startText() const
{
    return m_plan ? m_plan->startDate.value_or(QStringLiteral("-")) : QString();
}

QString PlanDetailController::endText() const
{
    return m_plan ? m_plan->endDate.value_or(QStringLiteral("-")) : QString();
}

QString PlanDetailController::minutesText() const
{
    if (!m_plan || !m_plan->dailyAvailableMinutes)
        return {};
    return *m_plan->dailyAvailableMinutes + QStringLiteral("分钟");
}

QString PlanDetailController::statusLabel() const
{
    return m_plan ? statusLabelOf(m_plan->status) : QString();
}

bool PlanDetailController::hasAiContent() const
{
    return m_plan && m_plan->aiGeneratedContent && !m_plan->aiGeneratedContent->isEmpty();
}

QString PlanDetailController::aiRawText() const
{
    return m_plan ? m_plan->aiGeneratedContent.value_or(QString()) : QString();
}

bool PlanDetailController::showEmptyNote() const
{
    // Requires a plan, so the note stays hidden while loading and after a failure.
    return m_plan && m_groups.isEmpty() && !hasAiContent();
}

void PlanDetailController::start()
{
    // The flag is never cleared, so a later start() does nothing even if the first load failed.
    // load() itself has no such check.
    if (m_started)
        return;
    m_started = true;
    load();
}

QCoro::Task<void> PlanDetailController::load()
{
    // The dialog can be destroyed while the request is pending. Each path that resumes after the
    // await, the catch blocks included, tests this before touching a member.
    auto alive = guard(this);
    QString failure;
    std::optional<PlanDetailRecord> plan;
    try {
        auto answer = co_await m_api->getPlan(m_planId);
        if (!alive)
            co_return;
        plan = std::move(answer.data);
        // An answer that arrives without data counts as a failure too, since there is nothing to
        // draw.
        if (!plan)
            failure = QStringLiteral("加载失败: 未知错误");
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // A refusal carries the server's message; no answer at all is an
        // unknown error.
        failure = QStringLiteral("加载失败: ") + (e.isRefused() ? e.serverMessage() : QStringLiteral("未知错误"));
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        failure = QStringLiteral("加载失败: 未知错误");
    }
    m_loading = false;
    m_failureText = failure;
    if (plan) {
        m_plan = std::move(plan);
        // hasAiContent() reads m_plan, so this must follow the move above. Raw pieces are made
        // only when parsing gives nothing, so the dialog has either structured content or pieces.
        if (hasAiContent()) {
            m_ai = PlanContentParser::parse(*m_plan->aiGeneratedContent);
            if (!m_ai)
                m_aiRawPieces = PlanContentParser::rawPieces(*m_plan->aiGeneratedContent);
        }
        m_groups = groupTasks(m_plan->tasks);
    }
    // Emitted once, after all members are set, so no binding sees a half-filled state.
    Q_EMIT changed();
}

} // namespace bm

#include "moc_plan_detail_controller.cpp"
