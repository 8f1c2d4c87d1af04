#pragma once

// One screen of the app's QML module in a window of its own, for the view
// tests that drive it with the mouse and keys.

#include "support/quick_items.h"

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>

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
    // The screen's state object, or null once the screen is gone.
    template<class T>
    T *stateOf() const
    {
        return root ? root->findChild<T *>() : nullptr;
    }
};

} // namespace bm::test
