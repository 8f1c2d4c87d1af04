#pragma once

// Fixed names and values of the Windows runner.

namespace bm {

// Session-local, created owned by the first instance.
inline constexpr wchar_t kSingleInstanceMutexName[] = L"Local\\Brenmoor.SingleInstance";
// The main window's title, also how a second instance finds it.
inline constexpr wchar_t kMainWindowTitle[] = L"Brenmoor";
// Appended to %APPDATA% to name the preference file.
inline constexpr wchar_t kPreferenceFileSuffix[] = L"\\Brenmoor\\Brenmoor\\shared_preferences.json";
// Origin and size of the main window, in logical pixels.
inline constexpr int kMainWindowX = 10;
inline constexpr int kMainWindowY = 10;
inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 720;
// The engine's files, relative to the program's folder.
inline constexpr wchar_t kEngineDataFolder[] = L"data";

} // namespace bm
