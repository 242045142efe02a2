// Command-line splitting and the UTF-16 to UTF-8 conversion of each argument.
#include "launch_arguments.h"

#include <cwchar>

namespace pellwick {

std::string ToUtf8(const wchar_t* utf16) {
    if (!utf16)
        return {};
    // The length query covers the terminator; an invalid sequence fails it, so
    // a bad argument becomes "" rather than carrying replacement characters.
    const int withTerminator =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr);
    const int length = withTerminator - 1;
    if (length <= 0)
        return {};
    const size_t inputLength = std::wcslen(utf16);
    std::string utf8(static_cast<size_t>(length), '\0');
    const int converted =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, static_cast<int>(inputLength),
                              utf8.data(), length, nullptr, nullptr);
    if (converted == 0)
        return {};
    utf8.resize(static_cast<size_t>(converted));
    return utf8;
}

std::vector<std::string> SplitLaunchArguments(const wchar_t* commandLine, SplitCommandLineFunction split) {
    int count = 0;
    wchar_t** argv = split(commandLine, &count);
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(ToUtf8(argv[i]));
    ::LocalFree(argv);
    return arguments;
}

std::vector<std::string> GetLaunchArguments() {
    return SplitLaunchArguments(::GetCommandLineW());
}

} // namespace pellwick
