#pragma once

// One world for the community screen tests: a signed-in student on a fake
// API host, the router, recorded haptics, and a window that shows a page
// made from QML text, with the toast layer over it.

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>
#include <memory>

namespace bm::test {

class CommunityWorld
{
public:
    explicit CommunityWorld(const QString &start = QStringLiteral("/community"));
    ~CommunityWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    AppRouter router{[] { return true; }};

    FakeServer &api() { return env.api; }
    static void settle();
};

class CommunityWindow
{
public:
    // `body` is the QML of the page inside `Item { … SheetLayer {} ToastLayer {} }`.
    explicit CommunityWindow(const QString &body);
    ~CommunityWindow();

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QStringList warnings;

    template<class T>
    T *state() const
    {
        return root->findChild<T *>();
    }
    QQuickItem *find(const std::function<bool(QQuickItem *)> &match) const;
    QQuickItem *named(const QString &name) const;
    QQuickItem *withText(const QString &text) const;
    // Clicks the named item once a drawn frame shows it.
    bool click(const QString &name);
    void clickItem(QQuickItem *item);
    void settle();
};

} // namespace bm::test
