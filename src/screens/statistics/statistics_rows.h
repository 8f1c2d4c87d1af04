#pragma once

// The row lists of the statistics page as list models. The page rebuilds its
// figures every second; these models take each new list row by row, so a
// view keeps its delegates and only the rows whose texts moved are told.

#include "screens/statistics/statistics_views.h"
#include "utils/row_sync.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// What the row lists share: one typed row per entry under the role "row",
// the count, and the row-by-row update. A list gives its rows through
// rowsShown() and rowAt() and takes a new list with syncRows().
class StatsRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit StatsRowListModel(QObject *parent = nullptr)
        : QAbstractListModel(parent)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return rowsShown(); }

Q_SIGNALS:
    void countChanged();

protected:
    virtual int rowsShown() const = 0;
    // The row at `row` (within rowsShown()) as a QML value.
    virtual QVariant rowAt(int row) const = 0;

    // Brings `rows` to `next`, keyed by `idOf`, and tells a count that moved.
    template<class Row, class IdOf>
    void syncRows(QList<Row> &rows, const QList<Row> &next, IdOf idOf)
    {
        const int before = count();
        RowSync::apply(*this, rows, next, idOf);
        if (before != count())
            Q_EMIT countChanged();
    }

private:
    friend class RowSync;
};

// Ranked rows (today's modules, the courses of 7 days), keyed by rank: a
// row stays in its place and takes the new name, time and share.
class StatsRankListModel : public bm::StatsRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the statistics page")

public:
    using StatsRowListModel::StatsRowListModel;

    const QList<StatsRankRow> &rows() const { return m_rows; }
    void setRows(const QList<StatsRankRow> &rows);

protected:
    int rowsShown() const override { return int(m_rows.size()); }
    QVariant rowAt(int row) const override { return QVariant::fromValue(m_rows.at(row)); }

private:
    QList<StatsRankRow> m_rows;
};

// The detail list of the timeline, keyed by each slice's start: the newest
// slice that grows each second is one changed row; a new slice comes in at
// the top.
class StatsSliceListModel : public bm::StatsRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the statistics page")

public:
    using StatsRowListModel::StatsRowListModel;

    const QList<StatsSliceRow> &rows() const { return m_rows; }
    void setRows(const QList<StatsSliceRow> &rows);

protected:
    int rowsShown() const override { return int(m_rows.size()); }
    QVariant rowAt(int row) const override { return QVariant::fromValue(m_rows.at(row)); }

private:
    QList<StatsSliceRow> m_rows;
};

} // namespace bm
