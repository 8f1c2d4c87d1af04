#include "single_instance.h"

namespace bm {

bool ActivateWindowTitled(const wchar_t *title)
{
    HWND window = ::FindWindowW(nullptr, title);
    if (!window)
        return false;
    ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(window);
    return true;
}

InstanceCheck AcquireSingleInstance(const wchar_t *mutexName, const wchar_t *windowTitle,
                                    HANDLE *mutex)
{
    *mutex = nullptr;
    HANDLE handle = ::CreateMutexW(nullptr, TRUE, mutexName);
    if (!handle)
        return InstanceCheck::Failed;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        // The first instance may not have created its window yet; then
        // there is nothing to show.
        ActivateWindowTitled(windowTitle);
        ::CloseHandle(handle);
        return InstanceCheck::AlreadyRunning;
    }
    *mutex = handle;
    return InstanceCheck::First;
}

} // namespace bm
