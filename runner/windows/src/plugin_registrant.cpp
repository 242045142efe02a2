// The plug-in table and their registration.
#include "plugin_registrant.h"

#include "launch_arguments.h"

#include <cstdio>

namespace pellwick {

namespace {

// The Firebase app core keeps its place among the plug-ins. No Firebase SDK is
// built into this program and the application calls none, so it registers nothing.
void RegisterFirebaseCore(TamvoriaPluginRegistrar*) {}

TamvoriaPluginRegisterFunction LoadRegistration(const std::wstring& path) {
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        std::fprintf(stderr, "pellwick: cannot load the plug-in %s (error %lu)\n",
                     ToUtf8(path.c_str()).c_str(), ::GetLastError());
        return nullptr;
    }
    const auto registration = reinterpret_cast<TamvoriaPluginRegisterFunction>(
        reinterpret_cast<void*>(::GetProcAddress(module, TAMVORIA_PLUGIN_REGISTER_SYMBOL)));
    if (!registration)
        std::fprintf(stderr, "pellwick: the plug-in %s has no %s\n", ToUtf8(path.c_str()).c_str(),
                     TAMVORIA_PLUGIN_REGISTER_SYMBOL);
    // Kept loaded: the engine calls into the plug-in until the process ends.
    return registration;
}

} // namespace

const std::vector<PluginEntry>& Plugins() {
    static const std::vector<PluginEntry> plugins = {
        {"file_dialogs", L"file_dialogs_plugin.dll", nullptr},
        {"firebase_core", nullptr, RegisterFirebaseCore},
        {"secure_store", L"secure_store_plugin.dll", nullptr},
        {"printing", L"printing_plugin.dll", nullptr},
        {"share", L"share_plugin.dll", nullptr},
        {"sqlite_loader", L"sqlite_loader_plugin.dll", nullptr},
        {"url_launcher", L"url_launcher_plugin.dll", nullptr},
    };
    return plugins;
}

void RegisterPlugins(const TamvoriaEngineApi& api, TamvoriaEngine* engine,
                     const std::wstring& programFolder) {
    for (const PluginEntry& plugin : Plugins()) {
        TamvoriaPluginRegistrar* registrar = api.engine_get_plugin_registrar(engine, plugin.registrarName);
        const TamvoriaPluginRegisterFunction registration =
            plugin.library ? LoadRegistration(programFolder + plugin.library) : plugin.linkedRegistration;
        if (registration)
            registration(registrar);
    }
}

} // namespace pellwick
