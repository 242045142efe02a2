// What the launcher reads before it loads the application: the launch
// arguments in UTF-8 and where the application library lies beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isUtf8(std::string_view bytes);

// One argument in `codeset` (as nl_langinfo names it) converted to UTF-8. An
// argument that is not valid in its codeset becomes an empty string. UTF-8 and
// plain ASCII locales pass UTF-8 through, as terminals and desktops send it.
std::string toUtf8(std::string_view argument, const char* codeset);

// The arguments after the program path, each converted from the locale's codeset.
std::vector<std::string> launchArguments(int argc, const char* const* argv);

// This program's own file; argv0 serves only when the system cannot tell.
std::string programPath(const char* argv0);
// "data/app.so" in the folder of the program.
std::string libraryPath(const std::string& program);

} // namespace pellwick
