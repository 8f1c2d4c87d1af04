#pragma once

#include <QMetaObject>
#include <QQuickItem>

namespace bm::test {

// The delegate a ListView holds for its model row `index`, or null when it
// holds none for it. A list that reuses its rows keeps those it no longer
// shows in its pool: such a row stays a visible child of the list, only
// culled, under the name of the entry it showed last, so a lookup by name can
// take it for a shown row; a lookup through the list's own rows cannot.
inline QQuickItem *listRowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    if (!list || !QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index)))
        return nullptr;
    return row;
}

} // namespace bm::test
