#pragma once

#include <windows.h>

#include <string>

namespace bm {

// A plain top-level window: registers its window class on first use,
// creates the window hidden and scaled to the monitor's DPI, keeps the
// title bar in step with the user's light or dark app theme, keeps one child
// window over the whole client area with the keyboard focus, and can end
// the message loop when it is destroyed.
class Win32Window
{
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window without showing it; `origin` and `size` are
    // logical pixels, scaled to the DPI of the monitor at `origin`. A window
    // this object had before is destroyed first. False when the window
    // cannot be made or OnCreate refuses.
    bool CreateHidden(const std::wstring &title, const Point &origin, const Size &size);
    bool ShowNormal();
    void Destroy();
    // Makes `content` a child covering the client area, with the focus.
    void AttachChildView(HWND content);
    RECT ClientRect() const;
    HWND GetHandle() const { return window_handle_; }
    // When set, destroying the window posts the quit message (code 0).
    void SetQuitWhenClosed(bool quitWhenClosed) { quit_when_closed_ = quitWhenClosed; }

    static void UpdateTitleBarTheme(HWND window);
    static const wchar_t *ClassName();
    // Number of live window objects.
    static int ActiveWindowCount();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // At the end of a successful creation; false makes CreateHidden fail.
    virtual bool OnCreate();
    // When the window is being destroyed.
    virtual void OnDestroy();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                       LPARAM lparam) noexcept;

    bool quit_when_closed_ = false;
    HWND window_handle_ = nullptr;
    HWND child_content_ = nullptr;
};

} // namespace bm
