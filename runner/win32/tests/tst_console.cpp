/*
 * Checks in child processes that AttachDebugConsole opens a writable console and calls its
 * callback when there is none, and does not call it when a console exists.
 */
#include "check.h"
#include "console.h"

using namespace bm;

// Run as children: opening a console redirects the standard streams.
CHILD_PROCESS(without_console)
{
    ::FreeConsole();
    bool resynced = false;
    AttachDebugConsole([&] { resynced = true; });
    const bool console = ::GetConsoleWindow() != nullptr;
    const bool writes = std::fputs("to the new console\n", stdout) >= 0 && std::fflush(stdout) == 0;
    return resynced && console && writes ? 0 : 1;
}

CHILD_PROCESS(with_console)
{
    ::FreeConsole();
    // Exit code 2 keeps a failed setup apart from a wrong result, which is 1.
    if (!::AllocConsole())
        return 2;
    bool resynced = false;
    AttachDebugConsole([&] { resynced = true; });
    return resynced ? 1 : 0;
}

TEST_CASE(opensAConsoleOnlyWhenThereIsNone)
{
    CHECK_EQ(test::WaitForChild(test::StartChild("without_console")), 0);
    CHECK_EQ(test::WaitForChild(test::StartChild("with_console")), 0);
}
