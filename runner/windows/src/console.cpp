// Console attachment at start-up and the debug console.
#include "console.h"

#include <io.h>

#include <cstdio>
#include <iostream>

namespace pellwick {

// Chooses a console at start-up and moves the standard streams onto a new one. The system calls go
// through the single table returned by Console(), so a replacement made there affects both attach
// functions.
ConsoleFunctions& Console() {
    static ConsoleFunctions functions{.redirectStandardStreams = RedirectStandardStreams};
    return functions;
}

void RedirectStandardStreams() {
    FILE* unused = nullptr;
    if (::freopen_s(&unused, "CONOUT$", "w", stdout))
        ::_dup2(::_fileno(stdout), 1);
    if (::freopen_s(&unused, "CONOUT$", "w", stderr))
        ::_dup2(::_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

void AttachDebugConsole(const TamvoriaEngineApi* engine) {
    ConsoleFunctions& console = Console();
    if (!console.allocConsole())
        return;
    // The process's streams must be on the new console before the engine is told to follow them.
    if (console.redirectStandardStreams)
        console.redirectStandardStreams();
    if (engine && engine->resync_output_streams)
        engine->resync_output_streams();
}

void AttachStartupConsole(const TamvoriaEngineApi* engine) {
    ConsoleFunctions& console = Console();
    // The debugger is asked about only after attaching to the parent's console has failed.
    if (!console.attachConsole(ATTACH_PARENT_PROCESS) && console.isDebuggerPresent())
        AttachDebugConsole(engine);
}

} // namespace pellwick
