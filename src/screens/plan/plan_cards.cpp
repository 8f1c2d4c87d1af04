/*
 * Turns loaded study plans into ready-to-draw cards and serves them to QML as a list model.
 * setPlans() builds a card for each plan, keeps the full set and copies the ones that pass the tab
 * filter into the shown list, which rows, count and roles are read from. The selection is held
 * apart from the cards as a set of ids and is joined in when a row is read. A new selection
 * therefore repaints rows without a model reset.
 */
#include "screens/plan/plan_cards.h"

namespace bm {

QString PlanCard::statusLabelOf(const std::optional<QString> &status)
{
    // An empty optional equals no string, so a missing status needs no test of its own and drops
    // to the default at the end.
    if (status == QStringLiteral("COMPLETED"))
        return QStringLiteral("已完成");
    if (status == QStringLiteral("PAUSED"))
        return QStringLiteral("已暂停");
    return QStringLiteral("进行中");
}

QColor PlanCard::statusColorOf(const std::optional<QString> &status)
{
    if (status == QStringLiteral("COMPLETED"))
        return QColor::fromRgba(PlanColors::completed);
    if (status == QStringLiteral("PAUSED"))
        return QColor::fromRgba(PlanColors::paused);
    return QColor::fromRgba(PlanColors::accent);
}

PlanCard PlanCard::from(const StudyPlanSummary &plan)
{
    PlanCard card;
    card.planId = plan.id;
    card.title = plan.goal.value_or(QStringLiteral("学习计划"));
    card.status = plan.status;
    card.statusLabel = statusLabelOf(plan.status);
    card.statusColor = statusColorOf(plan.status);
    card.startDate = plan.startDate.value_or(QString());
    card.endDate = plan.endDate.value_or(QString());
    if (plan.dailyAvailableMinutes)
        card.minutesText = QStringLiteral("每日") + *plan.dailyAvailableMinutes + QStringLiteral("分钟");
    return card;
}

bool planInTab(PlanTab tab, const std::optional<QString> &status)
{
    switch (tab) {
    case PlanTab::All:
        return true;
    case PlanTab::Active:
        return status == QStringLiteral("ACTIVE");
    case PlanTab::Completed:
        return status == QStringLiteral("COMPLETED");
    }
    // Reached only by a value outside the three enumerators, for instance one cast from an
    // integer; such a tab lists nothing.
    return false;
}

int PlanCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QHash<int, QByteArray> PlanCardListModel::roleNames() const
{
    return {
        {PlanIdRole, "planId"},           {TitleRole, "title"},         {StatusLabelRole, "statusLabel"},
        {StatusColorRole, "statusColor"}, {StartDateRole, "startDate"}, {EndDateRole, "endDate"},
        {MinutesTextRole, "minutesText"}, {SelectedRole, "selected"},
    };
}

QVariant PlanCardListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid, foreign or out-of-range index before at() is called, which requires a
    // row inside the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlanCard &card = m_shown.at(index.row());
    switch (role) {
    case PlanIdRole:
        return card.planId;
    case TitleRole:
        return card.title;
    case StatusLabelRole:
        return card.statusLabel;
    case StatusColorRole:
        return card.statusColor;
    case StartDateRole:
        return card.startDate;
    case EndDateRole:
        return card.endDate;
    case MinutesTextRole:
        return card.minutesText;
    case SelectedRole:
        // Looked up at read time, so the cards never hold a selection state that could go stale.
        return m_selection.contains(card.planId);
    default:
        return {};
    }
}

QList<qint64> PlanCardListModel::shownIds() const
{
    QList<qint64> out;
    out.reserve(m_shown.size());
    for (const PlanCard &card : m_shown)
        out.append(card.planId);
    return out;
}

PlanCard PlanCardListModel::card(qint64 planId) const
{
    // Searches the full set, so a plan hidden by the open tab is still found. The empty card
    // returned on a miss has planId 0.
    for (const PlanCard &card : m_all) {
        if (card.planId == planId)
            return card;
    }
    return {};
}

void PlanCardListModel::setPlans(const QList<StudyPlanSummary> &plans, PlanTab tab, bool all)
{
    // Taken before the lists are cleared, to tell afterwards whether the count moved. Going from 3
    // shown plans to 3 others resets the model but emits no countChanged. m_selection is left
    // alone, so selected ids keep their mark across a tab change.
    const int before = count();
    beginResetModel();
    m_all.clear();
    m_shown.clear();
    for (const StudyPlanSummary &plan : plans) {
        m_all.append(PlanCard::from(plan));
        if (all || planInTab(tab, plan.status))
            m_shown.append(m_all.last());
    }
    endResetModel();
    // Emitted after the reset has ended, so a listener that reads the model back sees the new
    // rows.
    if (before != count())
        Q_EMIT countChanged();
}

void PlanCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    // With no rows the last index would be -1, which is no valid range, so the set is stored
    // silently. With 8 rows the signal spans rows 0 to 7 and names only the selected role, leaving
    // the other roles untouched.
    if (!m_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1), {SelectedRole});
}

} // namespace bm

#include "utils/error_messages.h"

namespace bm {
QString planErrorText(const std::exception &error)
{
    return friendlyErrorMessage(error, QString::fromUtf8(error.what()));
}
} // namespace bm

#include "moc_plan_cards.cpp"
