/*
 * Drives real native windows through Win32Window and checks placement, the child view, DPI
 * changes, closing and the life of the window class. Messages are mostly sent straight to the
 * window, so their effects can be checked without running a message loop. The window class and the
 * count of window objects are shared by the whole process, so the class test needs the earlier
 * tests to have destroyed their objects.
 */
#include "check.h"
#include "dpi.h"
#include "resources/resource.h"
#include "win32_window.h"

#include <memory>

using namespace bm;

namespace {
RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool QuitPosted()
{
    MSG message;
    // PM_REMOVE takes the quit message off the queue, so a second call reports false until another
    // is posted. Only exit code 0 counts.
    return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && message.wParam == 0;
}

bool ClassRegistered()
{
    WNDCLASSW info;
    return ::GetClassInfoW(::GetModuleHandleW(nullptr), Win32Window::ClassName(), &info) != FALSE;
}

// Lets the native window come into being and then turns it down, to reach the failure path after
// CreateWindowExW.
class RefusingWindow : public Win32Window
{
protected:
    bool OnCreate() override { return false; }
};
} // namespace

// Logical pixels at a DPI: fractions are cut off, not rounded.
TEST_CASE(scalesToTheMonitorDpi)
{
    struct Case {
        UINT dpi;
        int value;
        int scaled;
    };
    // The value times the DPI over 96, cut toward zero: 1280 at 100 is 1333.3 and gives 1333,
    // while 10 at 168 is 17.5 and gives 17.
    const Case cases[] = {
        {96, 10, 10},  {96, 1280, 1280},  {120, 10, 12},    {120, 1280, 1600}, {120, 720, 900},
        {144, 10, 15}, {144, 1280, 1920}, {144, 720, 1080}, {100, 1280, 1333}, {100, 10, 10},
        {168, 10, 17}, {72, 10, 7},       {192, -5, -10},
    };
    for (const Case &c : cases) {
        test::Row row("dpi " + std::to_string(c.dpi) + ", " + std::to_string(c.value));
        CHECK_EQ(ScaleToDpi(c.value, c.dpi), c.scaled);
    }
}

TEST_CASE(createdHiddenAtTheScaledPlace)
{
    Win32Window window;
    CHECK(window.CreateHidden(L"Brenmoor test window", {10, 10}, {1280, 720}));
    HWND handle = window.GetHandle();
    CHECK(handle != nullptr);
    CHECK(!::IsWindowVisible(handle));
    // The DPI depends on the machine running the test, so the expected rectangle is computed.
    // Origin and size are scaled separately and then added, as CreateHidden does, because cutting
    // fractions off a sum could differ by one pixel.
    const UINT dpi = MonitorDpi(::MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST));
    const RECT expected = {ScaleToDpi(10, dpi), ScaleToDpi(10, dpi),
                           ScaleToDpi(10, dpi) + ScaleToDpi(1280, dpi),
                           ScaleToDpi(10, dpi) + ScaleToDpi(720, dpi)};
    CHECK(SameRect(WindowRect(handle), expected));
    wchar_t title[64] = {};
    ::GetWindowTextW(handle, title, 64);
    CHECK(std::wstring(title) == L"Brenmoor test window");
    CHECK(::GetWindowLongW(handle, GWL_STYLE) & WS_OVERLAPPEDWINDOW);
    // The class carries the program's icon.
    CHECK(::GetClassLongPtrW(handle, GCLP_HICON) != 0);

    CHECK(window.ShowNormal() == false); // it was hidden before
    CHECK(::IsWindowVisible(handle));
}

TEST_CASE(childViewCoversTheClientAreaAndHasTheFocus)
{
    Win32Window window;
    CHECK(window.CreateHidden(L"child view", {10, 10}, {400, 300}));
    window.ShowNormal();
    // A WS_CHILD window cannot be created without a parent, so the view starts as a popup and gets
    // the child style before it is attached.
    HWND child = ::CreateWindowExW(0, L"STATIC", L"view", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(child, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    window.AttachChildView(child);
    CHECK(::GetParent(child) == window.GetHandle());
    CHECK(::GetFocus() == child);

    // The child's rectangle is in screen coordinates; mapping its two corners into the parent
    // makes it comparable with ClientRect, which starts at 0, 0.
    auto childCoversClient = [&] {
        RECT child_rect{};
        ::GetWindowRect(child, &child_rect);
        ::MapWindowPoints(HWND_DESKTOP, window.GetHandle(), reinterpret_cast<POINT *>(&child_rect),
                          2);
        return SameRect(child_rect, window.ClientRect());
    };
    CHECK(childCoversClient());
    ::SetWindowPos(window.GetHandle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    // SetWindowPos delivers WM_SIZE before it returns, so no pumping is needed.
    CHECK(childCoversClient());

    ::SetFocus(window.GetHandle());
    ::SendMessageW(window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    // The focus was moved to the parent first, so only the WM_ACTIVATE handler can have brought it
    // back.
    CHECK(::GetFocus() == child);
}

TEST_CASE(takesTheRectangleSuggestedForANewDpi)
{
    Win32Window window;
    CHECK(window.CreateHidden(L"dpi change", {10, 10}, {400, 300}));
    // 800 by 600, unlike the size at creation, so both the move and the resize show.
    RECT suggested = {100, 120, 900, 720};
    CHECK_EQ(::SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                            reinterpret_cast<LPARAM>(&suggested)),
             LRESULT(0));
    CHECK(SameRect(WindowRect(window.GetHandle()), suggested));
}

TEST_CASE(destroyingEndsTheLoopOnlyWhenAsked)
{
    for (const bool quit : {true, false}) {
        test::Row row(quit ? "quit when closed" : "keep running");
        // A quit message left in the queue would make the "keep running" row fail.
        QuitPosted(); // nothing left over
        Win32Window window;
        CHECK(window.CreateHidden(L"closing", {10, 10}, {300, 200}));
        window.SetQuitWhenClosed(quit);
        ::DestroyWindow(window.GetHandle());
        // The native window was destroyed from outside the object, which must still forget its
        // handle.
        CHECK(window.GetHandle() == nullptr);
        CHECK_EQ(QuitPosted(), quit);
    }
}

TEST_CASE(refusedCreationFails)
{
    RefusingWindow window;
    CHECK(!window.CreateHidden(L"refused", {10, 10}, {300, 200}));
}

// The class is registered while window objects live and unregistered with
// the last one; creating again replaces the object's earlier window.
TEST_CASE(windowClassLivesWithTheWindowObjects)
{
    CHECK_EQ(Win32Window::ActiveWindowCount(), 0);
    {
        auto first = std::make_unique<Win32Window>();
        Win32Window second;
        CHECK_EQ(Win32Window::ActiveWindowCount(), 2);
        CHECK(first->CreateHidden(L"first", {10, 10}, {300, 200}));
        HWND earlier = first->GetHandle();
        CHECK(first->CreateHidden(L"first again", {10, 10}, {300, 200}));
        CHECK(!::IsWindow(earlier));
        CHECK(second.CreateHidden(L"second", {10, 10}, {300, 200}));
        first.reset();
        // One object is left, so the count went from 2 to 1 and the class has to stay for the
        // second window.
        CHECK(ClassRegistered());
        CHECK(::IsWindow(second.GetHandle()));
    }
    CHECK_EQ(Win32Window::ActiveWindowCount(), 0);
    CHECK(!ClassRegistered());
    // And registered again on the next use.
    Win32Window later;
    CHECK(later.CreateHidden(L"later", {10, 10}, {300, 200}));
    CHECK(ClassRegistered());
}
