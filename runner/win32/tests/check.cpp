/*
 * A small test harness with its own main. Registration objects fill two tables, one of cases and
 * one of child functions. Without a child request, main runs the cases in order of registration,
 * and a case fails when Fail was called during it. Started with --child and a name, the same
 * program runs just that function and returns its result as the exit code, so a case can test
 * behaviour across processes.
 */
#include "check.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace bm::test {

namespace {
struct Case {
    // Kept as a pointer, so the text must outlive the run, as a string literal does.
    const char *name;
    CaseFunction function;
};

// A function-local static exists as soon as it is first asked for, so registrations in other
// source files can use it during static initialisation, whatever their order.
std::vector<Case> &Cases()
{
    static std::vector<Case> cases;
    return cases;
}

std::map<std::string, ChildFunction> &Children()
{
    static std::map<std::string, ChildFunction> children;
    return children;
}

std::string g_row;
int g_failuresInCase = 0;
std::vector<std::wstring> g_tempFolders;

// Empties the folder depth first, because RemoveDirectoryW removes only empty ones.
void RemoveTree(const std::wstring &folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following these two entries would recurse into the same folder again or climb into
            // its parent.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}
} // namespace

Registration::Registration(const char *name, CaseFunction function)
{
    Cases().push_back({name, function});
}

// The unnamed bool only selects this overload. A repeated name replaces the earlier function.
Registration::Registration(const char *name, ChildFunction function, bool)
{
    Children()[name] = function;
}

// Rows nest: the outer label is saved here and put back by the destructor, so they must end in
// reverse order.
Row::Row(std::string name)
    : previous_(std::move(g_row))
{
    g_row = std::move(name);
}

Row::~Row()
{
    g_row = std::move(previous_);
}

// Only counts and prints; the case goes on and can report further failures.
void Fail(const char *file, int line, const std::string &what)
{
    ++g_failuresInCase;
    const char *base = std::strrchr(file, '/');
    std::printf("    %s:%d: %s%s%s\n", base ? base + 1 : file, line, what.c_str(),
                g_row.empty() ? "" : " [row: ", g_row.empty() ? "" : (g_row + "]").c_str());
    // Flushed so that the line is not lost if the case crashes next.
    std::fflush(stdout);
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. Each wait lasts at most 5 ms, since a condition may change without a message
// arriving.
bool PumpUntil(const std::function<bool()> &done, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() > deadline)
            return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// The caller owns the returned process handle; WaitForChild closes it and also accepts the null
// given on failure.
HANDLE StartChild(const char *name, const std::wstring &arguments)
{
    wchar_t program[MAX_PATH];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" --child ";
    for (const char *c = name; *c; ++c)
        commandLine += wchar_t(*c);
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, so it gets a modifiable buffer.
    if (!::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return nullptr;
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

// Gives -1 for a null handle or a timeout, after which the child is terminated. The handle is
// closed either way and must not be used again.
int WaitForChild(HANDLE process, DWORD timeoutMs)
{
    if (!process)
        return -1;
    // Waiting by pumping keeps this thread's windows responsive to the child.
    const bool ended = PumpUntil(
        [process] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
    DWORD code = DWORD(-1);
    if (ended)
        ::GetExitCodeProcess(process, &code);
    else
        ::TerminateProcess(process, 99);
    ::CloseHandle(process);
    return ended ? int(code) : -1;
}

std::wstring MakeTempFolder()
{
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    // A name already taken moves on to the next number, such as from -1 to -2; another error ends
    // the search with an empty path.
    for (;;) {
        const std::wstring folder = std::wstring(base) + L"bm-test-"
            + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            g_tempFolders.push_back(folder);
            return folder;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
}

bool WriteFileBytes(const std::wstring &path, const std::string &bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty content needs no write, as CREATE_ALWAYS leaves the file empty.
    const bool ok = bytes.empty()
        || (::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr)
            && written == bytes.size());
    ::CloseHandle(file);
    return ok;
}

// A file that cannot be opened and an empty one both give an empty string.
std::string ReadFileBytes(const std::wstring &path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    std::string bytes(std::size_t(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ::ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    // Drops the zero bytes left over when less was read than the size promised.
    bytes.resize(read);
    return bytes;
}

// True for folders as well.
bool FileExists(const std::wstring &path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives bare names without the folder, matching subfolders included.
std::vector<std::wstring> ListFiles(const std::wstring &folder, const std::wstring &pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((folder + L"\\" + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(entry.cFileName);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

} // namespace bm::test

int main(int argc, char **argv)
{
    using namespace bm::test;
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const auto child = Children().find(argv[2]);
        // An unknown child name ends with 100.
        return child == Children().end() ? 100 : child->second();
    }
    int passed = 0;
    int failed = 0;
    for (const Case &c : Cases()) {
        g_failuresInCase = 0;
        c.function();
        if (g_failuresInCase == 0) {
            ++passed;
            std::printf("PASS %s\n", c.name);
        } else {
            ++failed;
            std::printf("FAIL %s\n", c.name);
        }
        std::fflush(stdout);
    }
    for (const std::wstring &folder : g_tempFolders)
        RemoveTree(folder);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
