// The platform plug-ins registered with the engine, always in the same order.
#pragma once

#include "engine_api.h"

#include <string>
#include <vector>

namespace pellwick {

struct PluginEntry {
    // The name the engine gives the plug-in's registrar under.
    const char* registrarName;
    // The plug-in's library beside the program; null for one linked in.
    const wchar_t* library;
    // The registration of a linked-in plug-in.
    TamvoriaPluginRegisterFunction linkedRegistration;
};

// The plug-ins in registration order.
const std::vector<PluginEntry>& Plugins();

// Asks the engine for each plug-in's registrar and hands it to the plug-in's
// registration function, in order. Libraries are loaded by absolute path from
// `programFolder` and stay loaded; a missing one is reported on standard error
// and the others still register.
void RegisterPlugins(const TamvoriaEngineApi& api, TamvoriaEngine* engine, const std::wstring& programFolder);

} // namespace pellwick
