/*
 * Writes the light or dark app setting into the current user's registry and checks both the value
 * read back and the dark flag reported for a window. Each row sets its own registry state first,
 * so no row depends on the one before.
 */
#include "check.h"
#include "title_bar_theme.h"

using namespace bm;

namespace {
constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kValue[] = L"AppsUseLightTheme";

void SetSetting(DWORD type, const void *data, DWORD size)
{
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr);
    // REG_NONE stands for an absent value here: nothing is written and an existing value is
    // deleted.
    if (type == REG_NONE)
        ::RegDeleteValueW(key, kValue);
    else
        ::RegSetValueExW(key, kValue, 0, type, static_cast<const BYTE *>(data), size);
    ::RegCloseKey(key);
}
} // namespace

// The registry value -> what is read, and the dark flag put on the title bar.
TEST_CASE(titleBarFollowsAppsUseLightTheme)
{
    const DWORD zero = 0;
    const DWORD one = 1;
    const DWORD two = 2;
    // Zero on purpose: if only its low 32 bits were read, it would pass for the dark setting.
    const ULONGLONG wide = 0;
    // With its NUL this takes 4 bytes, the size of a DWORD, so only the registry type tells the
    // two apart.
    const wchar_t text[] = L"0";
    struct Case {
        const char *name;
        DWORD type;
        const void *data;
        DWORD size;
        std::optional<DWORD> read;
        std::optional<BOOL> dark;
    };
    const Case cases[] = {
        {"dark apps", REG_DWORD, &zero, sizeof zero, 0u, TRUE},
        {"light apps", REG_DWORD, &one, sizeof one, 1u, FALSE},
        {"any other number is light", REG_DWORD, &two, sizeof two, 2u, FALSE},
        {"value absent", REG_NONE, nullptr, 0, std::nullopt, std::nullopt},
        {"text value", REG_SZ, text, sizeof text, std::nullopt, std::nullopt},
        {"64-bit value", REG_QWORD, &wide, sizeof wide, std::nullopt, std::nullopt},
    };
    HWND window = ::CreateWindowExW(0, L"STATIC", L"theme", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    for (const Case &c : cases) {
        test::Row row(c.name);
        SetSetting(c.type, c.data, c.size);
        CHECK(ReadAppsUseLightTheme() == c.read);
        CHECK(ApplyTitleBarTheme(window) == c.dark);
    }
    SetSetting(REG_NONE, nullptr, 0);
    ::DestroyWindow(window);
}
