// The launch arguments the application receives: the process command line
// split the Windows way and each argument turned into UTF-8.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

namespace pellwick {

// UTF-8 of a zero-terminated UTF-16 string; empty for null, for an empty input
// and for input that is not valid UTF-16 (an unpaired surrogate).
std::string ToUtf8(const wchar_t* utf16);

// How a command line is split; CommandLineToArgvW unless a test says otherwise.
using SplitCommandLineFunction = LPWSTR*(WINAPI*)(LPCWSTR commandLine, int* count);

// The arguments after the program path, in order, an empty one kept in its
// place. A command line that cannot be split gives no arguments.
std::vector<std::string> SplitLaunchArguments(const wchar_t* commandLine,
                                              SplitCommandLineFunction split = ::CommandLineToArgvW);

// The launch arguments of this process.
std::vector<std::string> GetLaunchArguments();

} // namespace pellwick
