#include "runner_main.h"

#include "console.h"
#include "engine_window.h"
#include "preference_repair.h"
#include "runner_names.h"
#include "single_instance.h"
#include "text.h"

#include <objbase.h>

namespace bm {

int RunnerMain(EmbeddingLibrary &embedding)
{
    // Output goes to the console the program was started from; a program
    // started under a debugger without one gets its own.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        AttachDebugConsole([&embedding] { embedding.ResyncOutputStreams(); });

    HANDLE mutex = nullptr;
    switch (AcquireSingleInstance(kSingleInstanceMutexName, kMainWindowTitle, &mutex)) {
    case InstanceCheck::Failed:
        return 1;
    case InstanceCheck::AlreadyRunning:
        return 0;
    case InstanceCheck::First:
        break;
    }

    RepairPreferencesFile();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = MakeEngineProject(kEngineDataFolder);
    project.entrypointArguments = CommandLineArguments();

    auto window = std::make_unique<EngineWindow>(embedding, project);
    if (!window->CreateHidden(kMainWindowTitle, {kMainWindowX, kMainWindowY},
                              {kMainWindowWidth, kMainWindowHeight})) {
        ::CloseHandle(mutex);
        window.reset();
        return 1;
    }
    window->SetQuitWhenClosed(true);

    // GetMessageW gives -1 on an error: that ends the loop as well.
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    // A new start can become the first instance from here on.
    ::CloseHandle(mutex);
    window.reset();
    return 0;
}

} // namespace bm
