#pragma once

#include <windows.h>

#include <optional>

namespace bm {

// The user's "AppsUseLightTheme" setting (a value of the current user's
// key Software\Microsoft\Windows\CurrentVersion\Themes\Personalize);
// nothing when the value is missing or not a 32-bit number.
std::optional<DWORD> ReadAppsUseLightTheme();

// Gives `window` a dark title bar when the user's apps use the dark theme
// and a light one otherwise. When the setting cannot be read nothing is set
// and the title bar keeps its look. Returns the dark flag that was applied.
std::optional<BOOL> ApplyTitleBarTheme(HWND window);

} // namespace bm
