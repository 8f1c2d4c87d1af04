#pragma once

#include "embedding.h"

namespace bm {

// The program's start: console, single instance, preference-file check,
// COM, then the main window with the engine (files in "data" beside the
// program, the command-line arguments for the app) and the message loop
// until that window is closed. Returns the process exit code: 0 at a normal
// end or when another instance was running, 1 when the mutex or the main
// window cannot be created.
int RunnerMain(EmbeddingLibrary &embedding);

} // namespace bm
