#pragma once

// One screen of the app's QML module in a window of its own, for the view
// tests that drive it with the mouse and keys.

#include "support/quick_items.h"

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlComponent;

namespace bm::test {

class ScreenWindow
{
public:
    // `body`: the root item's children, e.g. "NotificationScreen { anchors.fill: parent }",
    // in a component that imports QtQuick and Brenmoor; the root fills a
    // shown window of `size`.
    ScreenWindow(const QByteArray &body, QSize size);
    // `file`: a screen of the module (e.g. "CetSpeakingScreen.qml") made
    // with `properties`; the screen itself is the root and fills a shown
    // window of `size`.
    ScreenWindow(const QString &file, const QVariantMap &properties, QSize size);
    ScreenWindow(const ScreenWindow &) = delete;
    ScreenWindow &operator=(const ScreenWindow &) = delete;

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    // Every warning the engine reported.
    QStringList warnings;

    // The root as an item, or null.
    QQuickItem *rootItem() const;
    QQuickItem *item(const QString &name, Visibility visibility = Visibility::Any)
    {
        return findItem(window.contentItem(), name, visibility);
    }
    // The first visible item for which `match` holds (a hidden item hides
    // its children), by object name, or by the text it shows.
    QQuickItem *find(const std::function<bool(QQuickItem *)> &match) const;
    QQuickItem *named(const QString &name) const;
    QQuickItem *withText(const QString &text) const;
    // Stops the test program when the screen did not load (with the
    // engine's errors); otherwise waits until the window is exposed.
    void mustLoad();
    // Destroys the screen, runs `settle` (the world's, to let what the
    // screen left behind finish), then fails the test when the engine
    // reported any warning.
    void closeChecked(const std::function<void()> &settle = {});
    // Lets the window lay out and draw one frame.
    void settle() { drawFrame(window); }
    // Clicks `item` at `at` in its own coordinates (its centre by default)
    // once a frame has been drawn; fails the test if it went away meanwhile.
    void clickAt(QQuickItem *item, QPointF at = {-1, -1});
    // Clicks the named item once a drawn frame shows it, within 5 s. A
    // reload replaces delegates, so the item is looked up after each frame.
    bool click(const QString &name);
    // With BM_SCREENSHOT_DIR set (and a real display), saves the window as
    // `<name>.png` there, half a second later so that motion has settled.
    void shot(const QString &name);

    // The screen's state object, or null once the screen is gone. A part
    // made by a Repeater belongs to the repeater's model, not to the page,
    // so the item tree is searched too.
    template<class T>
    T *stateOf() const
    {
        if (!root)
            return nullptr;
        if (T *found = root->findChild<T *>())
            return found;
        return findInItems<T>(window.contentItem());
    }

private:
    explicit ScreenWindow(QSize size);
    void create(QQmlComponent &component, const QVariantMap &properties, QSize size);
};

} // namespace bm::test
