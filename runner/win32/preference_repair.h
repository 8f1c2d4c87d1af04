#pragma once

#include <cstdint>
#include <string>

namespace bm {

// Checks the preference file (shared_preferences.json in the folder
// Brenmoor\Brenmoor under %APPDATA%) before the app can open it and moves
// a damaged one aside, named with GetTickCount64. Nothing is reported;
// every failure leaves the file as it is.
void RepairPreferencesFile();

// The preference file's path; empty when APPDATA is missing, empty or 260
// characters or longer (then nothing is checked).
std::wstring PreferencesFilePath();

// The check itself: a file that can be opened, is at most 16 MiB and reads
// in full is judged by its bytes; a damaged one is renamed to `path` +
// ".corrupt-" + `ticks`, replacing a file of that name. The result of the
// move is ignored.
void RepairPreferencesFileAt(const std::wstring &path, std::uint64_t ticks);

} // namespace bm
