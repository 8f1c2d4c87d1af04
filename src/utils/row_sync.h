#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtGlobal>

#include <type_traits>

namespace bm {

// Brings the rows of a flat list model from what it shows to a new list
// step by step, keyed by each row's id: rows that go are removed, rows that
// come are inserted, rows that stay keep their place in the model (moved
// when the order changed) and report dataChanged only when their content
// differs. A view therefore keeps the delegates of the rows that stay, and
// persistent indexes (a view's current item) follow them.
//
// A model opens its row signals to the helper with `friend class RowSync;`.
// Ids must be unique in both lists; when they are not, the model is reset
// (the rows are right either way).
class RowSync
{
public:
    template<class Model, class Row, class IdOf>
    static void apply(Model &model, QList<Row> &rows, const QList<Row> &next, IdOf idOf)
    {
        using Id = std::decay_t<decltype(idOf(next.front()))>;
        QSet<Id> wanted;
        wanted.reserve(next.size());
        for (const Row &row : next)
            wanted.insert(idOf(row));
        QSet<Id> shown;
        shown.reserve(rows.size());
        for (const Row &row : rows)
            shown.insert(idOf(row));
        if (wanted.size() != next.size() || shown.size() != rows.size()) {
            model.beginResetModel();
            rows = next;
            model.endResetModel();
            return;
        }

        // The rows that go, in runs from the bottom up.
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (wanted.contains(idOf(rows.at(i))))
                continue;
            qsizetype first = i;
            while (first > 0 && !wanted.contains(idOf(rows.at(first - 1))))
                --first;
            model.beginRemoveRows({}, int(first), int(i));
            rows.remove(first, i - first + 1);
            model.endRemoveRows();
            i = first;
        }

        // Every row left is wanted; walk the new list placing each one.
        QSet<Id> staying;
        staying.reserve(rows.size());
        for (const Row &row : rows)
            staying.insert(idOf(row));
        for (qsizetype i = 0; i < next.size();) {
            const Id id = idOf(next.at(i));
            if (i < rows.size() && idOf(rows.at(i)) == id) {
                if (!(rows.at(i) == next.at(i))) {
                    rows[i] = next.at(i);
                    const QModelIndex at = model.index(int(i), 0);
                    Q_EMIT model.dataChanged(at, at);
                }
                ++i;
                continue;
            }
            if (staying.contains(id)) {
                // Further down: brought up to here, then compared above.
                qsizetype from = i + 1;
                while (idOf(rows.at(from)) != id)
                    ++from;
                model.beginMoveRows({}, int(from), int(from), {}, int(i));
                rows.move(from, i);
                model.endMoveRows();
                continue;
            }
            qsizetype end = i + 1;
            while (end < next.size() && !staying.contains(idOf(next.at(end))))
                ++end;
            model.beginInsertRows({}, int(i), int(end - 1));
            rows.insert(i, end - i, Row());
            for (qsizetype k = i; k < end; ++k)
                rows[k] = next.at(k);
            model.endInsertRows();
            i = end;
        }
    }
};

} // namespace bm
