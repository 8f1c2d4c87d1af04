#pragma once

#include <functional>

namespace bm {

// Opens a console for a program that has none (started under a debugger)
// and points the C runtime's and the C++ standard streams at it; then
// `resyncEngineOutput` lets the UI engine follow. Does nothing when no
// console can be opened (one exists already, for one).
void AttachDebugConsole(const std::function<void()> &resyncEngineOutput = {});

} // namespace bm
