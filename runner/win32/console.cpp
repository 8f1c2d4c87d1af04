/*
 * Gives the process a console of its own and redirects both standard output streams to it.
 */
#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace bm {

void AttachDebugConsole(const std::function<void()> &resyncEngineOutput)
{
    if (!::AllocConsole())
        return;
    FILE *reopened = nullptr;
    if (::freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        ::_dup2(::_fileno(stdout), 1);
    if (::freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        ::_dup2(::_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    // An empty function is allowed; calling one would throw.
    if (resyncEngineOutput)
        resyncEngineOutput();
}

} // namespace bm
