#pragma once

#include <QString>

namespace bm {

// What the process does for the web engine (QtWebEngine) before the
// application object exists. Nothing of the app links the engine: its
// libraries are loaded with its QML module, which only the web view backend
// imports, when a page first shows a web view. But the engine draws through
// an OpenGL context shared with Qt Quick, and Qt creates that shared context
// only when it is asked for before the application object.
// prepareBeforeApplication() asks for it without loading any part of the
// engine; web views made later check here whether that happened.
class WebEngineRuntime
{
public:
    // Asks Qt for shared OpenGL contexts and Qt Quick on OpenGL, unless the
    // engine could not run in this process (see startBlocker()); never
    // throws. Call before the application object.
    static bool prepareBeforeApplication();
    // Whether prepareBeforeApplication() prepared the process.
    static bool isPrepared();

    // Why the engine cannot start in this process, or empty. Chromium ends
    // the whole program when it runs as root with its sandbox on, so that
    // case is refused here instead.
    static QString startBlocker();
    // The engine's helper program, or empty when it cannot be found (the
    // engine would end the program when it starts a page). Needs the
    // application object.
    static QString helperProcessPath();
};

} // namespace bm
