/*
 * Wraps one native window in an object and routes its messages to that object. Creation passes the
 * object's pointer through CreateWindowExW; WM_NCCREATE stores it in the window's user data, and
 * later messages find HandleMessage through it. Destruction can start from the object or from
 * Windows, and both ways meet in Destroy. A count of live objects, shared by all of them, decides
 * when the window class is unregistered.
 */
#include "win32_window.h"

#include "dpi.h"
#include "resources/resource.h"
#include "title_bar_theme.h"

namespace bm {

namespace {
constexpr wchar_t kWindowClassName[] = L"ENGINE_RUNNER_WIN32_WINDOW";

// Only used from the thread that runs the windows.
int g_activeWindowCount = 0;

// Registers the window class on first use; unregistered when the last
// window object goes.
class WindowClassRegistry
{
public:
    static WindowClassRegistry &Instance()
    {
        // Never freed: windows may be destroyed during static destruction.
        static WindowClassRegistry *registry = new WindowClassRegistry;
        return *registry;
    }

    void Register(WNDPROC procedure)
    {
        // The class outlives single windows, so later creations find it in place and skip the
        // registration.
        if (registered_)
            return;
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        // A failure shows up as a failed window creation.
        ::RegisterClassW(&windowClass);
        registered_ = true;
    }

    void Unregister()
    {
        ::UnregisterClassW(kWindowClassName, ::GetModuleHandleW(nullptr));
        registered_ = false;
    }

private:
    bool registered_ = false;
};

// Lets the title bar and borders scale with the DPI where Windows offers it.
void ScaleNonClientAreaWithDpi(HWND window)
{
    // The function is looked up at run time, so the program still starts on a Windows version
    // whose user32 does not export it.
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI *)(HWND);
    auto enable = reinterpret_cast<EnableFunction>(
        reinterpret_cast<void *>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    ::FreeLibrary(user32);
}
} // namespace

Win32Window::Win32Window()
{
    ++g_activeWindowCount;
}

Win32Window::~Win32Window()
{
    // Counted down before Destroy, which unregisters the class only at zero. In the other order
    // the last object would leave the class registered.
    --g_activeWindowCount;
    Destroy();
}

const wchar_t *Win32Window::ClassName()
{
    return kWindowClassName;
}

int Win32Window::ActiveWindowCount()
{
    return g_activeWindowCount;
}

bool Win32Window::CreateHidden(const std::wstring &title, const Point &origin, const Size &size)
{
    // This object is still counted, so the class stays registered while its earlier window goes.
    Destroy();
    WindowClassRegistry::Instance().Register(&Win32Window::WindowProc);

    const HMONITOR monitor =
        ::MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = MonitorDpi(monitor);
    HWND window = ::CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                    ScaleToDpi(origin.x, dpi), ScaleToDpi(origin.y, dpi),
                                    ScaleToDpi(size.width, dpi), ScaleToDpi(size.height, dpi),
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    // WM_NCCREATE has already set window_handle_ by now, so an OnCreate override can use
    // GetHandle.
    UpdateTitleBarTheme(window);
    return OnCreate();
}

bool Win32Window::ShowNormal()
{
    return ::ShowWindow(window_handle_, SW_SHOWNORMAL) != 0;
}

void Win32Window::Destroy()
{
    // Can run more than once for one window: DestroyWindow sends WM_DESTROY, whose handler calls
    // Destroy again. It also runs when there is no window, as before a first creation. Overrides
    // have to allow for both.
    OnDestroy();
    if (window_handle_) {
        ::DestroyWindow(window_handle_);
        window_handle_ = nullptr;
    }
    if (g_activeWindowCount == 0)
        WindowClassRegistry::Instance().Unregister();
}

void Win32Window::AttachChildView(HWND content)
{
    // Remembered so that WM_SIZE and WM_ACTIVATE can go on resizing and focusing it.
    child_content_ = content;
    ::SetParent(content, window_handle_);
    const RECT frame = ClientRect();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 TRUE);
    ::SetFocus(child_content_);
}

RECT Win32Window::ClientRect() const
{
    RECT frame{};
    ::GetClientRect(window_handle_, &frame);
    return frame;
}

void Win32Window::UpdateTitleBarTheme(HWND window)
{
    ApplyTitleBarTheme(window);
}

bool Win32Window::OnCreate()
{
    return true;
}

void Win32Window::OnDestroy() { }

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        ScaleNonClientAreaWithDpi(window);
        // Set here because further messages arrive before CreateWindowExW returns, and their
        // handlers may need the handle.
        self->window_handle_ = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages sent ahead of WM_NCCREATE find no pointer yet and get the default handling.
    if (auto *self = reinterpret_cast<Win32Window *>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // The native window is already going, and its child with it.
        window_handle_ = nullptr;
        child_content_ = nullptr;
        // With the handle already cleared, this call runs OnDestroy and the class check but does
        // not destroy the window a second time.
        Destroy();
        if (quit_when_closed_)
            ::PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests an outer rectangle in screen coordinates. Applying it changes the size,
        // and the WM_SIZE that follows refits the child.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // WM_SIZE also arrives while the window is being created, before a child is attached.
        if (child_content_) {
            const RECT frame = ClientRect();
            ::MoveWindow(child_content_, frame.left, frame.top, frame.right - frame.left,
                         frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (child_content_)
            ::SetFocus(child_content_);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        UpdateTitleBarTheme(window);
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace bm
