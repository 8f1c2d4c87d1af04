#include "screens/statistics/statistics_rows.h"

#include "utils/row_sync.h"

namespace bm {

int StatsRankListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatsRankListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != RowRole)
        return {};
    return QVariant::fromValue(m_rows.at(index.row()));
}

QHash<int, QByteArray> StatsRankListModel::roleNames() const
{
    return {{RowRole, "row"}};
}

void StatsRankListModel::setRows(const QList<StatsRankRow> &rows)
{
    const int before = count();
    RowSync::apply(*this, m_rows, rows, [](const StatsRankRow &r) { return r.rank; });
    if (before != count())
        Q_EMIT countChanged();
}

int StatsSliceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatsSliceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != RowRole)
        return {};
    return QVariant::fromValue(m_rows.at(index.row()));
}

QHash<int, QByteArray> StatsSliceListModel::roleNames() const
{
    return {{RowRole, "row"}};
}

void StatsSliceListModel::setRows(const QList<StatsSliceRow> &rows)
{
    const int before = count();
    RowSync::apply(*this, m_rows, rows, [](const StatsSliceRow &r) { return r.startMs; });
    if (before != count())
        Q_EMIT countChanged();
}

} // namespace bm
