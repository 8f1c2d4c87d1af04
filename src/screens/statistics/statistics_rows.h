#pragma once

// The row lists of the statistics page as list models. The page rebuilds its
// figures every second; these models take each new list row by row, so a
// view keeps its delegates and only the rows whose texts moved are told.

#include "screens/statistics/statistics_views.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// Ranked rows (today's modules, the courses of 7 days), keyed by rank: a
// row stays in its place and takes the new name, time and share.
class StatsRankListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the statistics page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<StatsRankRow> &rows() const { return m_rows; }
    void setRows(const QList<StatsRankRow> &rows);

Q_SIGNALS:
    void countChanged();

private:
    friend class RowSync;
    QList<StatsRankRow> m_rows;
};

// The detail list of the timeline, keyed by each slice's start: the newest
// slice that grows each second is one changed row; a new slice comes in at
// the top.
class StatsSliceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the statistics page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<StatsSliceRow> &rows() const { return m_rows; }
    void setRows(const QList<StatsSliceRow> &rows);

Q_SIGNALS:
    void countChanged();

private:
    friend class RowSync;
    QList<StatsSliceRow> m_rows;
};

} // namespace bm
