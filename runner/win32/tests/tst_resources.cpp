/*
 * Reads the version block, icon group and manifest out of the running test executable and compares
 * them with fixed expectations. The version data is fetched by file path into a buffer, while the
 * other two are found in the loaded module, where a null module handle means the executable
 * itself. Binary data is read through pointers into those blocks, so the struct layouts and length
 * checks matter. A change to the resource script's version, icon sizes or manifest needs a
 * matching change here.
 */
#include "check.h"
#include "resources/resource.h"

#include <cstring>

using namespace bm;

// The program's resources, read back from this executable, which links the
// same resource script.

namespace {
std::wstring OwnPath()
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

#pragma pack(push, 2)
// Two-byte packing makes an entry 14 bytes, as stored in the resource. Default alignment would pad
// it to 16 and misplace every entry after the first.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
// Three WORDs, 6 bytes in all; the entries follow directly.
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)
} // namespace

TEST_CASE(versionBlock)
{
    const std::wstring path = OwnPath();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    CHECK(size > 0);
    std::vector<BYTE> block(size);
    CHECK(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    // VerQueryValueW returns pointers into the block rather than copies, so the block must stay
    // alive and unresized while they are used.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    CHECK(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    if (fixed) {
        // Each DWORD packs two 16-bit parts, the higher one first: 2 and 2 here, 4 and 7008 below,
        // together 2.2.4.7008.
        CHECK_EQ(fixed->dwFileVersionMS, DWORD((2 << 16) | 2));
        CHECK_EQ(fixed->dwFileVersionLS, DWORD((4 << 16) | 7008));
        CHECK_EQ(fixed->dwProductVersionMS, DWORD((2 << 16) | 2));
        CHECK_EQ(fixed->dwProductVersionLS, DWORD((4 << 16) | 7008));
    }

    WORD *translation = nullptr;
    CHECK(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void **>(&translation), &length));
    // Four bytes are exactly one pair of language and code page.
    CHECK(translation && length == 4 && translation[0] == 0x409 && translation[1] == 1252);

    const std::pair<const wchar_t *, std::wstring> strings[] = {
        {L"CompanyName", L"Brenmoor"},
        {L"ProductName", L"Brenmoor"},
        {L"FileDescription", L"Brenmoor - AI-Powered Personal Learning Operating System"},
        {L"InternalName", L"Brenmoor"},
        {L"FileVersion", L"2.2.4"},
        {L"ProductVersion", L"2.2.4"},
    };
    for (const auto &[name, expected] : strings) {
        test::Row row(test::Describe(std::wstring(name)));
        wchar_t *value = nullptr;
        // The table name is that same pair in hexadecimal: 0409 is the language and 04e4 is 1252.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        CHECK(::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void **>(&value),
                               &length));
        CHECK(value && std::wstring(value) == expected);
    }
}

TEST_CASE(iconGroupOfSevenSizes)
{
    // Type 14 is RT_GROUP_ICON, the directory of sizes rather than the images themselves.
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_APP_ICON), MAKEINTRESOURCEW(14));
    CHECK(found != nullptr);
    if (!found)
        return;
    const auto *header =
        static_cast<const GroupIconHeader *>(::LockResource(::LoadResource(nullptr, found)));
    CHECK_EQ(header->count, WORD(7));
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(header + 1);
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    // The second bound keeps the loop inside the resource if the group holds fewer than seven
    // entries.
    for (int i = 0; i < 7 && i < header->count; ++i) {
        test::Row row("size " + std::to_string(sizes[i]));
        // 256 is written as 0.
        CHECK_EQ(int(entries[i].width == 0 ? 256 : entries[i].width), sizes[i]);
        CHECK_EQ(int(entries[i].height == 0 ? 256 : entries[i].height), sizes[i]);
        CHECK_EQ(entries[i].bitCount, WORD(32));
    }
    // The entries only describe the images; this makes Windows load one by its id.
    CHECK(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON)) != nullptr);
}

TEST_CASE(manifestRunsAsInvokerPerMonitorV2OnWindows10)
{
    // Type 24 is RT_MANIFEST, and id 1 is the one Windows uses when it starts a program.
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    CHECK(found != nullptr);
    if (!found)
        return;
    const auto *data = static_cast<const char *>(::LockResource(::LoadResource(nullptr, found)));
    // Resource data need not end in a null, so the length is passed explicitly.
    const std::string manifest(data, ::SizeofResource(nullptr, found));
    const char *required[] = {
        "level=\"asInvoker\"",
        "uiAccess=\"false\"",
        ">PerMonitorV2<",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
    };
    for (const char *text : required) {
        test::Row row(text);
        // A plain text search: a change of quotes or spacing in the manifest fails it too.
        CHECK(manifest.find(text) != std::string::npos);
    }
}
