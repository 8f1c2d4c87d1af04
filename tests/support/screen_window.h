#pragma once

// One screen of the app's QML module in a window of its own, for the view
// tests that drive it with the mouse and keys.

#include "support/quick_items.h"

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>

#include <functional>

#include <memory>

namespace bm::test {

class ScreenWindow
{
public:
    // `body`: the root item's children, e.g. "NotificationScreen { anchors.fill: parent }",
    // in a component that imports QtQuick and Brenmoor; the root fills a
    // shown window of `size`.
    ScreenWindow(const QByteArray &body, QSize size);
    ScreenWindow(const ScreenWindow &) = delete;
    ScreenWindow &operator=(const ScreenWindow &) = delete;

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    // Every warning the engine reported.
    QStringList warnings;

    QQuickItem *item(const QString &name, Visibility visibility = Visibility::Any)
    {
        return findItem(window.contentItem(), name, visibility);
    }
    // The first visible item for which `match` holds (a hidden item hides
    // its children), by object name, or by the text it shows.
    QQuickItem *find(const std::function<bool(QQuickItem *)> &match) const;
    QQuickItem *named(const QString &name) const;
    QQuickItem *withText(const QString &text) const;
    // Lets the window lay out and draw one frame.
    void settle() { drawFrame(window); }
    // Clicks `item` at `at` in its own coordinates (its centre by default)
    // once a frame has been drawn; fails the test if it went away meanwhile.
    void clickAt(QQuickItem *item, QPointF at = {-1, -1});
    // Clicks the named item once a drawn frame shows it, within 5 s. A
    // reload replaces delegates, so the item is looked up after each frame.
    bool click(const QString &name);

    // The screen's state object, or null once the screen is gone.
    template<class T>
    T *stateOf() const
    {
        return root ? root->findChild<T *>() : nullptr;
    }
};

} // namespace bm::test
