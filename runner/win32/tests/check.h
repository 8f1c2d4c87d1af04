#pragma once

// A small test harness for the Windows programs (no Qt there): named cases,
// checks that report file, line and the current table row, child processes
// of the test program itself, and a message pump with a deadline.

#include <windows.h>

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace bm::test {

using CaseFunction = void (*)();
using ChildFunction = int (*)();

struct Registration {
    Registration(const char *name, CaseFunction function);
    Registration(const char *name, ChildFunction function, bool child);
};

void Fail(const char *file, int line, const std::string &what);

// Names the table row that the following checks belong to.
class Row
{
public:
    explicit Row(std::string name);
    ~Row();

private:
    std::string previous_;
};

template<typename T>
std::string Describe(const T &value)
{
    std::ostringstream out;
    if constexpr (std::is_same_v<T, std::wstring>) {
        for (wchar_t c : value)
            out << (c < 0x80 ? char(c) : '?');
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        out << '{';
        for (const std::string &item : value)
            out << '"' << item << "\" ";
        out << '}';
    } else {
        out << value;
    }
    return out.str();
}

// Dispatches messages until `done` is true or `timeoutMs` has passed;
// returns `done()`.
bool PumpUntil(const std::function<bool()> &done, DWORD timeoutMs = 10000);

// Starts this test program again as `--child <name>` followed by
// `arguments`; returns the process handle (null on failure).
HANDLE StartChild(const char *name, const std::wstring &arguments = {});
// Waits for a child while pumping messages; its exit code, or -1 on time-out.
int WaitForChild(HANDLE process, DWORD timeoutMs = 20000);

// A fresh empty folder under the temporary folder; removed at exit.
std::wstring MakeTempFolder();

// Whole-file helpers.
bool WriteFileBytes(const std::wstring &path, const std::string &bytes);
std::string ReadFileBytes(const std::wstring &path);
bool FileExists(const std::wstring &path);
// Names in `folder` that match `pattern` (e.g. L"*.corrupt-*").
std::vector<std::wstring> ListFiles(const std::wstring &folder, const std::wstring &pattern);

} // namespace bm::test

#define BM_CONCAT_(a, b) a##b
#define BM_CONCAT(a, b) BM_CONCAT_(a, b)

#define TEST_CASE(name)                                                                            \
    static void name();                                                                            \
    static ::bm::test::Registration BM_CONCAT(registration_, name)(#name, &name);                  \
    static void name()

// A function run when the test program is started as `--child <name>`;
// its result is the child's exit code.
#define CHILD_PROCESS(name)                                                                        \
    static int name();                                                                             \
    static ::bm::test::Registration BM_CONCAT(child_, name)(#name, &name, true);                   \
    static int name()

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::bm::test::Fail(__FILE__, __LINE__, #condition);                                      \
    } while (false)

#define CHECK_EQ(actual, expected)                                                                 \
    do {                                                                                           \
        const auto &bm_actual = (actual);                                                          \
        const auto &bm_expected = (expected);                                                      \
        if (!(bm_actual == bm_expected))                                                           \
            ::bm::test::Fail(__FILE__, __LINE__,                                                   \
                             std::string(#actual " == " #expected ": got ")                        \
                                 + ::bm::test::Describe(bm_actual) + ", expected "                 \
                                 + ::bm::test::Describe(bm_expected));                             \
    } while (false)
