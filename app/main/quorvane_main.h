// The entry function of the application library, as the launcher finds it:
// quorvaneMain(argc, argv) with the launch arguments in UTF-8, the program
// path not among them; it returns the process exit code once the window has
// closed (0), or 1 when no window could be opened or start-up failed.
#pragma once

extern "C" {
using QuorvaneMainFunction = int (*)(int argc, const char* const* argv);
}

inline constexpr char quorvaneMainSymbol[] = "quorvaneMain";
