/*
 * Turns UTF-16 text and command lines into UTF-8 strings. Each argument after the program name
 * goes through the same strict conversion, so an invalid one becomes "" without shifting those
 * behind it.
 */
#include "text.h"

#include <windows.h>

#include <shellapi.h>

namespace bm {

std::string Utf8FromWide(const wchar_t *text)
{
    if (!text)
        return {};
    // The length asked for includes the terminating NUL.
    const int withNul = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                              nullptr, nullptr);
    // A failed conversion returns 0 and gives -1 here, and empty text returns 1 and gives 0; both
    // end as "".
    const int length = withNul - 1;
    if (length <= 0)
        return {};
    std::string result(std::size_t(withNul), '\0');
    const int written = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1,
                                              result.data(), withNul, nullptr, nullptr);
    if (written != withNul)
        return {};
    // Drops the NUL that the second call wrote into the buffer.
    result.resize(std::size_t(length));
    return result;
}

std::vector<std::string> CommandLineArgumentsOf(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **arguments = ::CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(Utf8FromWide(arguments[i]));
    ::LocalFree(arguments);
    return result;
}

std::vector<std::string> CommandLineArguments()
{
    return CommandLineArgumentsOf(::GetCommandLineW());
}

} // namespace bm
