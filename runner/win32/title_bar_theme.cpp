#include "title_bar_theme.h"

#include <dwmapi.h>

namespace bm {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, newer than some SDK headers.
constexpr DWORD kUseImmersiveDarkMode = 20;
} // namespace

std::optional<DWORD> ReadAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG status = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<BOOL> ApplyTitleBarTheme(HWND window)
{
    const std::optional<DWORD> light = ReadAppsUseLightTheme();
    if (!light)
        return std::nullopt;
    const BOOL dark = *light == 0 ? TRUE : FALSE;
    // Systems without the attribute refuse it; the title bar stays as it is.
    ::DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
    return dark;
}

} // namespace bm
