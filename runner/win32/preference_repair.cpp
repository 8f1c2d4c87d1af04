#include "preference_repair.h"

#include "../preference_judge.h"
#include "runner_names.h"

#include <windows.h>

namespace bm {

namespace {
constexpr DWORD kEnvironmentBufferLength = 260;

// The whole file in `bytes`; false when it cannot be opened, is over the
// limit or the read fails or comes up short.
bool ReadWholeFile(const std::wstring &path, std::string &bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool complete = ::GetFileSizeEx(file, &size) && size.QuadPart >= 0
        && std::uint64_t(size.QuadPart) <= kPreferenceCheckLimit;
    if (complete && size.QuadPart > 0) {
        bytes.resize(std::size_t(size.QuadPart));
        DWORD read = 0;
        complete = ::ReadFile(file, bytes.data(), DWORD(size.QuadPart), &read, nullptr)
            && read == DWORD(size.QuadPart);
    }
    // Judged with no handle of ours open on it, so it can be renamed.
    ::CloseHandle(file);
    return complete;
}
} // namespace

std::wstring PreferencesFilePath()
{
    wchar_t buffer[kEnvironmentBufferLength];
    const DWORD length = ::GetEnvironmentVariableW(L"APPDATA", buffer, kEnvironmentBufferLength);
    // 0: missing or empty; 260 or more: too long for the buffer.
    if (length == 0 || length >= kEnvironmentBufferLength)
        return {};
    return std::wstring(buffer, length) + kPreferenceFileSuffix;
}

void RepairPreferencesFileAt(const std::wstring &path, std::uint64_t ticks)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || PreferenceBytesSound(bytes))
        return;
    std::wstring target = path;
    for (const char c : std::string_view(kCorruptMarker))
        target += wchar_t(c);
    target += std::to_wstring(ticks);
    ::MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void RepairPreferencesFile()
{
    const std::wstring path = PreferencesFilePath();
    if (!path.empty())
        RepairPreferencesFileAt(path, ::GetTickCount64());
}

} // namespace bm
