#pragma once

#include <string>
#include <vector>

namespace bm {

// Converts one NUL-terminated UTF-16 string to UTF-8. A null input, and
// text that is not valid UTF-16 (an unpaired surrogate), give "": never a
// string with replacement characters.
std::string Utf8FromWide(const wchar_t *text);

// The process's arguments without the program name, each through
// Utf8FromWide; empty when the command line cannot be split.
std::vector<std::string> CommandLineArguments();

// The same for a given command line, split by the system's rules.
std::vector<std::string> CommandLineArgumentsOf(const wchar_t *commandLine);

} // namespace bm
