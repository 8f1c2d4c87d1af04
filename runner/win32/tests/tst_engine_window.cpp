/*
 * Drives EngineWindow against FakeEmbedding and judges it by the recorded events and the real
 * state of its windows. Each test declares the fake before the window, so the window is destroyed
 * first and its controller can still record "release". Creation, sent messages and closing are
 * checked directly after the call, while the first frame has to be pumped for.
 */
#include "check.h"
#include "engine_window.h"
#include "fake_embedding.h"

#include <algorithm>

using namespace bm;
using test::FakeEmbedding;

namespace {
// The plugin entry points are plain functions without captures, so they report through this
// global. A test clears it before use.
std::vector<std::string> g_registered;

void RegisterDialogs(PluginRegistrar *registrar)
{
    g_registered.push_back(registrar ? "dialogs" : "dialogs without registrar");
}

void RegisterWindowManager(PluginRegistrar *registrar)
{
    g_registered.push_back(registrar ? "window manager" : "window manager without registrar");
}

bool FrameDrawn(const FakeEmbedding &engine)
{
    return engine.Count("frame") > 0;
}
} // namespace

TEST_CASE(shownOnlyAfterTheFirstFrame)
{
    FakeEmbedding engine;
    EngineWindow window(engine, MakeEngineProject(L"data"));
    CHECK(window.CreateHidden(L"Brenmoor engine test", {10, 10}, {640, 400}));
    HWND handle = window.GetHandle();
    CHECK(!::IsWindowVisible(handle));

    // The engine got the client size and the project; its view is inside.
    const RECT client = window.ClientRect();
    // Creation must be the very first event. The expected size is the client area, not the 640 by
    // 400 passed to CreateHidden.
    CHECK_EQ(engine.events.front(),
             "create " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    CHECK(engine.project.icuDataPath == L"data\\icudtl.dat");
    HWND view = window.Controller()->ViewWindow();
    CHECK(::GetParent(view) == handle);
    // With "redraw" as the last event, the frame has been requested but not yet drawn, so the
    // window is still rightly hidden.
    CHECK_EQ(engine.events.back(), std::string("redraw"));

    CHECK(test::PumpUntil([&] { return FrameDrawn(engine); }));
    CHECK(!engine.visibleBeforeFirstFrame);
    CHECK(engine.visibleAfterFirstFrame);
    CHECK(::IsWindowVisible(handle));
}

TEST_CASE(engineThatDoesNotStartFailsCreation)
{
    // createView is false in both rows; the flag decides whether HasEngine reports false as well,
    // or only the view is missing.
    for (const bool engineStarts : {false, true}) {
        test::Row row(engineStarts ? "no view" : "no engine");
        FakeEmbedding engine;
        engine.startEngine = engineStarts;
        engine.createView = false;
        {
            // The inner scope destroys the window before the final count, while the fake is still
            // there to be read.
            EngineWindow window(engine, MakeEngineProject(L"data"));
            CHECK(!window.CreateHidden(L"failing", {10, 10}, {300, 200}));
            CHECK(!::IsWindowVisible(window.GetHandle()));
            // The failed engine stays held until the window object goes.
            CHECK_EQ(engine.Count("release"), 0);
            CHECK_EQ(engine.Count("redraw"), 0);
        }
        CHECK_EQ(engine.Count("release"), 1);
    }
}

// Every plugin's registrar is fetched in order; one without an entry point
// gets nothing more.
TEST_CASE(registersNativePluginsInOrder)
{
    g_registered.clear();
    FakeEmbedding engine;
    engine.plugins = {{"DialogsPlugin", &RegisterDialogs},
                      {"CrashReportingPlugin", nullptr},
                      {"WindowManagerPlugin", &RegisterWindowManager}};
    EngineWindow window(engine, MakeEngineProject(L"data"));
    CHECK(window.CreateHidden(L"plugins", {10, 10}, {300, 200}));
    const std::vector<std::string> expected = {"registrar DialogsPlugin",
                                               "registrar CrashReportingPlugin",
                                               "registrar WindowManagerPlugin"};
    // Event 0 is "create", so the three registrar entries sit at 1 to 3; the end position 4 is
    // exclusive.
    CHECK_EQ(std::vector<std::string>(engine.events.begin() + 1, engine.events.begin() + 4),
             expected);
    CHECK_EQ(g_registered, (std::vector<std::string>{"dialogs", "window manager"}));
}

TEST_CASE(engineSeesMessagesFirst)
{
    FakeEmbedding engine;
    EngineWindow window(engine, MakeEngineProject(L"data"));
    CHECK(window.CreateHidden(L"messages", {10, 10}, {300, 200}));
    HWND view = window.Controller()->ViewWindow();

    // Taken over: the result is the engine's and the window does nothing.
    engine.takeOverMessage = WM_SIZE;
    // A window procedure normally answers WM_SIZE with 0, so 42 shows that the fake's result was
    // passed through.
    engine.takeOverResult = 42;
    RECT before{};
    ::GetWindowRect(view, &before);
    // This message only claims a new size of 50 by 50, while the SetWindowPos below really resizes
    // the window. The view must keep its width after both.
    CHECK_EQ(::SendMessageW(window.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 50)),
             LRESULT(42));
    ::SetWindowPos(window.GetHandle(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    RECT after{};
    ::GetWindowRect(view, &after);
    CHECK(after.right - after.left == before.right - before.left);
    // One comes from the direct send and one from SetWindowPos. The count is a lower bound because
    // creation may add its own.
    CHECK(std::count(engine.messagesSeen.begin(), engine.messagesSeen.end(), UINT(WM_SIZE)) >= 2);

    // Installed fonts: the engine reloads them.
    engine.takeOverMessage = 0;
    ::SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    // With takeOverMessage at 0 the fake returns no result, so the message goes on to the window's
    // own handling.
    CHECK_EQ(engine.Count("fonts"), 1);
}

// Closing the window shuts the engine down before the loop is asked to end.
TEST_CASE(closingReleasesTheEngineFirst)
{
    FakeEmbedding engine;
    EngineWindow window(engine, MakeEngineProject(L"data"));
    CHECK(window.CreateHidden(L"closing", {10, 10}, {300, 200}));
    window.SetQuitWhenClosed(true);
    ::SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    // A message sent to a window of the same thread is handled before SendMessageW returns, so
    // nothing needs pumping here.
    CHECK(window.GetHandle() == nullptr);
    CHECK(window.Controller() == nullptr);
    CHECK_EQ(engine.Count("release"), 1);
    // The fake looks for WM_QUIT while its controller is destroyed; finding none proves that the
    // release came before the request to quit.
    CHECK(!engine.quitPendingAtRelease);
    MSG message;
    // PM_REMOVE also takes the WM_QUIT away, so it cannot end a message loop in a later test.
    CHECK(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
