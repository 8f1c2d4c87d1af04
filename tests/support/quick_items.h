#pragma once

#include <QPointF>
#include <QString>

#include <QQuickItem>

#include <functional>

class QQuickWindow;

namespace bm::test {

enum class Visibility { Any, VisibleOnly };

// The first item named `name` at or under `root`, depth first, or null.
// With VisibleOnly a hidden item does not match (its children still may).
QQuickItem *findItem(QQuickItem *root, const QString &name, Visibility visibility = Visibility::Any);

// The first visible item at or under `root`, depth first, for which `match`
// holds, or null. A hidden item hides its children too.
QQuickItem *findVisible(QQuickItem *root, const std::function<bool(QQuickItem *)> &match);

// The first object of type T (and name `name`, when given) owned by an item
// at or under `root`, depth first, or null. Items that a Repeater makes have
// no QObject parent, so QObject::findChild from the page misses what they
// own; this walks the item tree instead.
template<class T>
T *findInItems(QQuickItem *root, const QString &name = QString())
{
    if (!root)
        return nullptr;
    T *found = root->findChild<T *>(name, Qt::FindDirectChildrenOnly);
    const QList<QQuickItem *> children = root->childItems();
    for (qsizetype i = 0; !found && i < children.size(); ++i)
        found = findInItems<T>(children.at(i), name);
    return found;
}

// The item's centre in window coordinates.
QPointF centreOf(QQuickItem *item);

// Lets the window lay out and draw one frame.
void drawFrame(QQuickWindow &window);

// Clicks the item's centre where a drawn frame shows it: the point is taken
// once it has stopped moving for a few frames, as an item that has just appeared
// (a sheet growing to its content, a list laying out) may still be moving.
// False, and no click, when `item` is null or its centre lies outside the
// window.
[[nodiscard]] bool clickItem(QQuickWindow &window, QQuickItem *item);

// Moves the pointer onto the item's centre (taken at rest, as clickItem
// takes it) from a little beside it, as a hand does, and waits for the app's
// tooltip over the item to show: its text, or "" when none showed within the
// wait or the item is not at rest inside the window.
QString hoverTip(QQuickWindow &window, QQuickItem *item);

} // namespace bm::test
