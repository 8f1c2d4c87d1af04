/*
 * Tests the repair in layers: RepairPreferencesFileAt with a given path and tick value, then the
 * path built from APPDATA, then RepairPreferencesFile, which joins the two. Files are written to
 * fresh temporary folders, and the outcome is read from which names exist and what bytes they
 * hold. The tests that set APPDATA change it for the whole process and do not restore it, so a
 * test that depends on it must set its own value.
 */
#include "check.h"
#include "preference_repair.h"

using namespace bm;

namespace {
const std::wstring kFileName = L"shared_preferences.json";

// NUL bytes are damage at any size, so the two large rows differ only in length: 16,777,216 bytes
// are still judged, one more is not.
std::string Junk(std::size_t size)
{
    return std::string(size, '\0');
}
} // namespace

// A damaged file is renamed to "<name>.corrupt-<ticks>"; a sound one, and
// one over 16 MiB, stay as they are.
TEST_CASE(judgesAndMovesAside)
{
    struct Case {
        const char *name;
        std::string content;
        bool moved;
    };
    // The NUL row passes its length of 3, because a string built from the bare literal would end
    // at the first NUL.
    const Case cases[] = {
        {"0 bytes", "", true},
        {"blanks only", " \r\n\t\n", true},
        {"byte-order mark", "\xEF\xBB\xBF{}", true},
        {"NUL", std::string("{\0}", 3), true},
        {"form feed", "{\f}", true},
        {"ends with },", "{\"user_id\":7},", true},
        {"{ alone", "{", true},
        {"{} between blank lines", "\r\n\r\n{}\r\n\r\n", false},
        {"0x7F and UTF-8", "{\"a\":\"\x7f\xE6\xBE\x84\"}", false},
        {"exactly 16 MiB of junk", Junk(16 * 1024 * 1024), true},
        {"16 MiB + 1 of junk", Junk(16 * 1024 * 1024 + 1), false},
    };
    for (const Case &c : cases) {
        test::Row row(c.name);
        const std::wstring folder = test::MakeTempFolder();
        const std::wstring path = folder + L"\\" + kFileName;
        CHECK(test::WriteFileBytes(path, c.content));
        // The tick value is passed in, so the new name is known beforehand.
        RepairPreferencesFileAt(path, 4711);
        const std::wstring target = path + L".corrupt-4711";
        CHECK_EQ(test::FileExists(path), !c.moved);
        CHECK_EQ(test::FileExists(target), c.moved);
        // CHECK reports only the expression; CHECK_EQ would print up to 16 MiB of content on
        // failure.
        CHECK(test::ReadFileBytes(c.moved ? target : path) == c.content);
        // Also rules out a copy left beside the original.
        CHECK_EQ(test::ListFiles(folder, L"*").size(), std::size_t(3)); // ".", ".." and one
    }
}

TEST_CASE(replacesAnEarlierCopyOfTheSameName)
{
    const std::wstring folder = test::MakeTempFolder();
    const std::wstring path = folder + L"\\" + kFileName;
    // The trailing comma is what makes this file damaged.
    CHECK(test::WriteFileBytes(path, "{},"));
    CHECK(test::WriteFileBytes(path + L".corrupt-90", "older copy"));
    RepairPreferencesFileAt(path, 90);
    CHECK(!test::FileExists(path));
    CHECK_EQ(test::ReadFileBytes(path + L".corrupt-90"), std::string("{},"));
}

TEST_CASE(leavesAFileItCannotOpen)
{
    const std::wstring folder = test::MakeTempFolder();
    const std::wstring path = folder + L"\\" + kFileName;
    // A lone "{" counts as damaged, so only the failed open can explain why the file stays.
    CHECK(test::WriteFileBytes(path, "{"));
    // Someone holds it without sharing.
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(held != INVALID_HANDLE_VALUE);
    RepairPreferencesFileAt(path, 5);
    ::CloseHandle(held);
    CHECK(test::FileExists(path));
    CHECK(!test::FileExists(path + L".corrupt-5"));
    // A missing file is nothing to do.
    RepairPreferencesFileAt(folder + L"\\missing.json", 5);
    CHECK(test::ListFiles(folder, L"*.corrupt-*").empty());
}

// The path comes from APPDATA read into a buffer of 260 characters; a value
// that is missing, empty or does not fit skips the check.
TEST_CASE(pathFromAppData)
{
    const std::wstring folder = test::MakeTempFolder();
    // "\." segments keep the folder the same while making the value longer.
    auto padded = [&](std::size_t length) {
        // Reaches the exact length if the folder is not already longer. From 50 characters to 259,
        // 104 segments give 258 and a single backslash adds the last one.
        std::wstring value = folder;
        while (value.size() + 2 <= length)
            value += L"\\.";
        if (value.size() < length)
            value += L"\\";
        return value;
    };
    struct Case {
        const char *name;
        bool set;
        std::wstring value;
        bool checked;
    };
    // 259 characters and the terminating null just fill the buffer; 260 leave no room for the
    // null.
    const Case cases[] = {
        {"missing", false, L"", false},
        {"empty", true, L"", false},
        {"plain folder", true, folder, true},
        {"259 characters", true, padded(259), true},
        {"260 characters", true, padded(260), false},
        {"300 characters", true, padded(300), false},
    };
    // A null value deletes the variable, which keeps the "missing" row distinct from the "empty"
    // one.
    for (const Case &c : cases) {
        test::Row row(c.name);
        ::SetEnvironmentVariableW(L"APPDATA", c.set ? c.value.c_str() : nullptr);
        const std::wstring path = PreferencesFilePath();
        CHECK_EQ(path.empty(), !c.checked);
        // The value must appear unchanged in the path, including its padding.
        if (c.checked)
            CHECK(path == c.value + L"\\Brenmoor\\Brenmoor\\shared_preferences.json");
    }
}

TEST_CASE(repairsTheFileUnderAppData)
{
    const std::wstring folder = test::MakeTempFolder();
    const std::wstring prefs = folder + L"\\Brenmoor\\Brenmoor";
    // CreateDirectoryW makes one level at a time, so the parent comes first.
    CHECK(::CreateDirectoryW((folder + L"\\Brenmoor").c_str(), nullptr));
    CHECK(::CreateDirectoryW(prefs.c_str(), nullptr));
    CHECK(test::WriteFileBytes(prefs + L"\\" + kFileName, "{\"is_logged_in\":true},"));
    ::SetEnvironmentVariableW(L"APPDATA", folder.c_str());

    // The two readings bracket the call, so the tick count in the file name must lie between them.
    const ULONGLONG before = ::GetTickCount64();
    RepairPreferencesFile();
    const ULONGLONG after = ::GetTickCount64();

    CHECK(!test::FileExists(prefs + L"\\" + kFileName));
    const auto moved = test::ListFiles(prefs, kFileName + L".corrupt-*");
    CHECK_EQ(moved.size(), std::size_t(1));
    if (moved.size() == 1) {
        // ".corrupt-" has 9 characters; what follows it in the name is the tick count.
        const std::wstring ticks = moved[0].substr(kFileName.size() + 9);
        // A leading zero would mean a padded number.
        CHECK(!ticks.empty() && ticks[0] != L'0');
        CHECK(ticks.find_first_not_of(L"0123456789") == std::wstring::npos);
        const ULONGLONG value = std::stoull(ticks);
        CHECK(value >= before && value <= after);
    }

    // Under a value that is too long, even a damaged file stays.
    CHECK(test::WriteFileBytes(prefs + L"\\" + kFileName, ""));
    std::wstring tooLong = folder;
    // Steps of two end at 260 or 261 characters, and both are too long.
    while (tooLong.size() < 260)
        tooLong += L"\\.";
    ::SetEnvironmentVariableW(L"APPDATA", tooLong.c_str());
    RepairPreferencesFile();
    CHECK(test::FileExists(prefs + L"\\" + kFileName));
}
