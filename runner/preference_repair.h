#pragma once

#include <QString>

#include <cstdint>

namespace bm {

// Checks the preference file at `path` before the app opens it and moves a
// damaged one aside to `path` + ".corrupt-" + `ticks` (in decimal),
// replacing any file of that name. A file that is missing, cannot be
// opened, is not a regular file, is larger than 16 MiB or cannot be read in
// full is left as it is; so is a failed move. Nothing is reported.
void RepairPreferencesFile(const QString &path, std::uint64_t ticks);

// The same for the app's own preference file
// (<AppDataLocation>/shared_preferences.json), named with SystemTickCount().
// Needs the application's identity, not the application object.
void RepairPreferencesFile();

// Milliseconds since the system started, time asleep included.
std::uint64_t SystemTickCount();

} // namespace bm
