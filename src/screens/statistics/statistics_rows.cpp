/*
 * Answers a view's queries through the rowsShown() and rowAt() of the concrete list, and hands
 * each new list to syncRows() with the key that identifies a row.
 */
#include "screens/statistics/statistics_rows.h"

namespace bm {

int StatsRowListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : rowsShown();
}

QVariant StatsRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != RowRole)
        return {};
    return rowAt(index.row());
}

QHash<int, QByteArray> StatsRowListModel::roleNames() const
{
    return {{RowRole, "row"}};
}

void StatsRankListModel::setRows(const QList<StatsRankRow> &rows)
{
    syncRows(m_rows, rows, [](const StatsRankRow &r) { return r.rank; });
}

void StatsSliceListModel::setRows(const QList<StatsSliceRow> &rows)
{
    syncRows(m_rows, rows, [](const StatsSliceRow &r) { return r.startMs; });
}

} // namespace bm

#include "moc_statistics_rows.cpp"
