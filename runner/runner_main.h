#pragma once

namespace bm {

// The program's entry point: one instance per user session (a second start
// brings the first one's window to the front and ends with 0; 1 when the
// guard cannot be made), the preference file checked before the app can
// open it, then the app's own entry point with the arguments after the
// program name, and the event loop until the main window closes. Returns
// the exit code: 1 as well when the app's root window cannot be loaded.
int RunnerMain(int argc, char **argv);

} // namespace bm
