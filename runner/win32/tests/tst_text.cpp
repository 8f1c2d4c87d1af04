/*
 * Checks the conversion from UTF-16 to UTF-8 and the splitting of a command line, first on given
 * strings and then on the command line of a real child process. Text that is not valid UTF-16 has
 * to come out as an empty string, and as an argument it must still keep its place in the list.
 */
#include "check.h"
#include "text.h"

using namespace bm;
using Strings = std::vector<std::string>;

TEST_CASE(utf8FromWide)
{
    struct Case {
        const char *name;
        std::wstring text;
        std::string utf8;
    };
    // Built from numbers because a string literal cannot name a lone surrogate with a universal
    // character name. The closing 0 ends each string.
    const wchar_t loneHigh[] = {0xD800, L'a', 0};
    const wchar_t loneLow[] = {L'a', 0xDC00, 0};
    const wchar_t reversedPair[] = {0xDE00, 0xD83D, 0};
    const Case cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"brenmoor --open", "brenmoor --open"},
        {"Chinese", L"澄屿", "\xE6\xBE\x84\xE5\xB1\xBF"},
        {"surrogate pair", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", loneHigh, ""},
        {"unpaired low surrogate", loneLow, ""},
        {"pair in the wrong order", reversedPair, ""},
    };
    for (const Case &c : cases) {
        test::Row row(c.name);
        CHECK_EQ(Utf8FromWide(c.text.c_str()), c.utf8);
    }
    CHECK_EQ(Utf8FromWide(nullptr), std::string());
}

TEST_CASE(argumentsAfterTheProgramName)
{
    struct Case {
        const char *name;
        std::wstring commandLine;
        Strings expected;
    };
    // The valid x is lost with the surrogate: the argument as a whole becomes "", and ok stays
    // second.
    const std::wstring lone = {L'x', wchar_t(0xD800)};
    const Case cases[] = {
        {"program only", L"brenmoor.exe", {}},
        {"quoted program path", L"\"C:\\Program Files\\Brenmoor\\brenmoor.exe\" a", {"a"}},
        {"blank kept inside quotes",
         L"brenmoor.exe --open \"my notes.md\"",
         {"--open", "my notes.md"}},
        {"Chinese", L"brenmoor.exe 澄屿", {"\xE6\xBE\x84\xE5\xB1\xBF"}},
        {"unpaired surrogate becomes empty", L"brenmoor.exe " + lone + L" ok", {"", "ok"}},
        {"empty quoted argument", L"brenmoor.exe \"\" b", {"", "b"}},
    };
    for (const Case &c : cases) {
        test::Row row(c.name);
        CHECK_EQ(CommandLineArgumentsOf(c.commandLine.c_str()), c.expected);
    }
}

// The arguments of a real process, as its command line arrives.
CHILD_PROCESS(arguments)
{
    // The last, empty entry is the lone 0xDC00 that the parent test puts at the end of the command
    // line.
    const Strings expected = {"--child", "arguments", "one", "two words", ""};
    return CommandLineArguments() == expected ? 0 : 1;
}

TEST_CASE(argumentsOfARealProcess)
{
    const std::wstring arguments = std::wstring(L"one \"two words\" ") + wchar_t(0xDC00);
    CHECK_EQ(test::WaitForChild(test::StartChild("arguments", arguments)), 0);
}
