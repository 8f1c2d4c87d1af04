#include "check.h"
#include "fake_embedding.h"
#include "runner_main.h"
#include "runner_names.h"
#include "text.h"
#include "win32_window.h"

#include <objbase.h>

using namespace bm;
using test::FakeEmbedding;

namespace {
const std::string kDamaged = "{\"is_logged_in\":true},";

// A fresh APPDATA with a preference file holding `content`; returns the
// file's path.
std::wstring PrepareAppData(const std::string &content)
{
    const std::wstring folder = test::MakeTempFolder();
    ::CreateDirectoryW((folder + L"\\Brenmoor").c_str(), nullptr);
    ::CreateDirectoryW((folder + L"\\Brenmoor\\Brenmoor").c_str(), nullptr);
    const std::wstring path = folder + L"\\Brenmoor\\Brenmoor\\shared_preferences.json";
    test::WriteFileBytes(path, content);
    ::SetEnvironmentVariableW(L"APPDATA", folder.c_str());
    return path;
}

bool MutexFree()
{
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName);
    const bool free = mutex && ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (mutex)
        ::CloseHandle(mutex);
    return free;
}

bool ComUninitialised()
{
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(result))
        ::CoUninitialize();
    return result == S_OK;
}
} // namespace

TEST_CASE(firstInstanceRunsUntilItsWindowCloses)
{
    const std::wstring prefs = PrepareAppData(kDamaged);
    FakeEmbedding engine;
    RECT frame{};
    std::wstring title;
    engine.afterFirstFrame = [&](HWND window) {
        ::GetWindowRect(window, &frame);
        wchar_t text[64] = {};
        ::GetWindowTextW(window, text, 64);
        title = text;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    };

    CHECK_EQ(RunnerMain(engine), 0);

    // The damaged file was moved aside before the engine started.
    CHECK(!test::FileExists(prefs));
    CHECK_EQ(test::ListFiles(prefs.substr(0, prefs.rfind(L'\\')), L"*.corrupt-*").size(),
             std::size_t(1));
    // The engine's project: files in "data", the process's arguments.
    CHECK(engine.project.assetsPath == L"data\\assets");
    CHECK(engine.project.icuDataPath == L"data\\icudtl.dat");
    CHECK(engine.project.aotLibraryPath == L"data\\app.so");
    CHECK(engine.project.entrypoint.empty());
    CHECK_EQ(engine.project.entrypointArguments, CommandLineArguments());
    // The window: titled, at (10, 10) with 1280 x 720 (96 DPI under test),
    // hidden until the first frame.
    CHECK(title == L"Brenmoor");
    CHECK(frame.left == 10 && frame.top == 10 && frame.right == 1290 && frame.bottom == 730);
    CHECK(!engine.visibleBeforeFirstFrame);
    CHECK(engine.visibleAfterFirstFrame);
    // Shut down in order: engine released, COM and the mutex given back, the
    // window class gone.
    CHECK_EQ(engine.Count("release"), 1);
    CHECK(ComUninitialised());
    CHECK(MutexFree());
    CHECK_EQ(Win32Window::ActiveWindowCount(), 0);
}

// The second start of the program, in a process of its own.
CHILD_PROCESS(second_start)
{
    FakeEmbedding engine;
    const int code = RunnerMain(engine);
    // It must not have started an engine.
    return engine.events.empty() ? code : 50;
}

TEST_CASE(secondStartBringsTheFirstForwardAndEnds)
{
    PrepareAppData("{}");
    FakeEmbedding engine;
    int childCode = -2;
    ULONGLONG childTook = 0;
    bool restored = false;
    bool foreground = false;
    std::wstring prefs;
    engine.afterFirstFrame = [&](HWND window) {
        ::ShowWindow(window, SW_MINIMIZE);
        // Damaged now, so any check by the second start would move it.
        prefs = PrepareAppData(kDamaged);
        const ULONGLONG started = ::GetTickCount64();
        childCode = test::WaitForChild(test::StartChild("second_start"));
        childTook = ::GetTickCount64() - started;
        test::PumpUntil([&] { return !::IsIconic(window); }, 2000);
        restored = !::IsIconic(window) && ::IsWindowVisible(window);
        foreground = ::GetForegroundWindow() == window;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    };

    CHECK_EQ(RunnerMain(engine), 0);
    CHECK_EQ(childCode, 0);
    CHECK(childTook < 10000);
    CHECK(restored);
    CHECK(foreground);
    CHECK_EQ(test::ReadFileBytes(prefs), kDamaged);
}

TEST_CASE(mutexThatCannotBeCreatedEndsWith1)
{
    const std::wstring prefs = PrepareAppData(kDamaged);
    HANDLE squatter = ::CreateEventW(nullptr, FALSE, FALSE, kSingleInstanceMutexName);
    FakeEmbedding engine;
    CHECK_EQ(RunnerMain(engine), 1);
    ::CloseHandle(squatter);
    CHECK(engine.events.empty());
    CHECK_EQ(test::ReadFileBytes(prefs), kDamaged);
}

TEST_CASE(engineThatDoesNotStartEndsWith1)
{
    PrepareAppData("{}");
    FakeEmbedding engine;
    engine.startEngine = false;
    CHECK_EQ(RunnerMain(engine), 1);
    CHECK_EQ(engine.Count("release"), 1);
    CHECK(MutexFree());
    CHECK_EQ(Win32Window::ActiveWindowCount(), 0);
    // COM stays initialised on this path.
    CHECK(!ComUninitialised());
    ::CoUninitialize();
}
