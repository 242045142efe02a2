// The console of pellwick, a GUI program that has none of its own: it writes
// into the console it was started from, or into a new one under a debugger.
#pragma once

#include "engine_api.h"

#include <windows.h>

namespace pellwick {

// The Windows calls the console start-up makes; tests replace them, as the
// effects cannot be seen from inside a test.
struct ConsoleFunctions {
    BOOL(WINAPI* attachConsole)(DWORD processId) = ::AttachConsole;
    BOOL(WINAPI* isDebuggerPresent)() = ::IsDebuggerPresent;
    BOOL(WINAPI* allocConsole)() = ::AllocConsole;
    // Points the runtime library's standard output and error at the new console.
    void (*redirectStandardStreams)() = nullptr;
};

// The functions in use; the redirection defaults to RedirectStandardStreams.
ConsoleFunctions& Console();

// Standard output and error reopened on "CONOUT$" (each duplicated from
// standard output when that fails) and the C++ streams synchronised again.
void RedirectStandardStreams();

// A new console for the process with the standard streams on it, and the
// engine's streams synchronised with them; nothing when no console can be made.
void AttachDebugConsole(const TamvoriaEngineApi* engine);

// The parent's console, or a new one when a debugger runs the program.
void AttachStartupConsole(const TamvoriaEngineApi* engine);

} // namespace pellwick
