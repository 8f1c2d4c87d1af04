#pragma once

// The byte check of the preference file, shared by the Windows and the Linux
// runner. Plain C++ so that the Windows build needs nothing else.

#include <cstdint>
#include <string_view>

namespace bm {

// Files larger than this (16 MiB) are never judged and always left alone.
inline constexpr std::uint64_t kPreferenceCheckLimit = 16777216;

// Appended, followed by the tick count in decimal, to a damaged file's name.
inline constexpr char kCorruptMarker[] = ".corrupt-";

// Whether the bytes of a preference file look like a JSON object: after
// spaces, tabs, CRs and LFs are trimmed from both ends something remains, it
// begins with '{' and ends with '}', and no byte below 0x20 other than tab,
// LF and CR occurs anywhere. Nothing is parsed, so any other byte (0x7F,
// UTF-8 sequences) is accepted. An empty file is not sound.
bool PreferenceBytesSound(std::string_view bytes);

} // namespace bm
