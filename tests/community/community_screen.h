#pragma once

// One world for the community screen tests: a signed-in student on a fake
// API host, the router, recorded haptics, and a window that shows a page
// made from QML text, with the toast layer over it.

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/screen_window.h"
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

class CommunityWindow : public ScreenWindow
{
public:
    // `body` is the QML of the page inside `Item { … SheetLayer {} DialogLayer {} ToastLayer {} }`.
    explicit CommunityWindow(const QString &body);
    ~CommunityWindow();

    template<class T>
    T *state() const
    {
        return stateOf<T>();
    }
    // Clicks `item` once a frame has been drawn, unless it went away.
    void clickItem(QQuickItem *item);
    // True once no picture in the window is still loading (within 5 s), so
    // that nothing is fetched or decoded when the test ends.
    bool picturesSettled();
};

} // namespace bm::test
