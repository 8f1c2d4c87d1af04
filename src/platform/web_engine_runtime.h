#pragma once

#include <QString>

namespace bm {

// The process's web engine (QtWebEngine). Qt requires it to be initialised
// before the application object exists, so the program's entry point calls
// initializeBeforeApplication() first; web views made later check here
// whether that happened.
class WebEngineRuntime
{
public:
    // Initialises the engine unless it could not run in this process (see
    // startBlocker()); never throws. Call before the application object.
    static bool initializeBeforeApplication();
    // Whether initializeBeforeApplication() initialised the engine.
    static bool isInitialized();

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
