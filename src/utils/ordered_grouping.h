#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace bm {

// One group of OrderedGrouping: its key and its items in list order.
template<class T>
struct OrderedGroup {
    QString key;
    QList<T> items;
};

// Groups `items` by the text `keyOf(item)` gives. Groups come in the order
// in which their first item stands in the list; inside a group the items
// keep the list's order. Used for points by course, atoms by chapter.
template<class T, class KeyOf>
QList<OrderedGroup<T>> orderedGrouping(const QList<T> &items, KeyOf keyOf)
{
    QList<OrderedGroup<T>> groups;
    for (const T &item : items) {
        const QString key = keyOf(item);
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const OrderedGroup<T> &group) { return group.key == key; });
        if (it == groups.end())
            groups.append(OrderedGroup<T>{key, {item}});
        else
            it->items.append(item);
    }
    return groups;
}

} // namespace bm
