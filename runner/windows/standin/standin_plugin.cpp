// A stand-in plug-in library: its registration only logs that it ran and with
// which registrar. Built once per plug-in name (STANDIN_PLUGIN_NAME).
#include "engine_api.h"
#include "standin_log.h"

extern "C" __declspec(dllexport) void TamvoriaPluginRegister(TamvoriaPluginRegistrar* registrar) {
    const auto* named = reinterpret_cast<const standin::Registrar*>(registrar);
    standin::Log(std::string("plugin ") + STANDIN_PLUGIN_NAME + " registered with " +
                 (named ? named->pluginName : "(none)"));
}
