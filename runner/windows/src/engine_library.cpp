// Loading the engine: the full path only, and the engine's own dependencies
// looked up in its folder rather than in the working directory.
#include "engine_library.h"

#include "launch_arguments.h"

namespace pellwick {

std::unique_ptr<EngineLibrary> EngineLibrary::Load(const std::wstring& path, std::string* error) {
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        if (error)
            *error =
                "cannot load " + ToUtf8(path.c_str()) + " (error " + std::to_string(::GetLastError()) + ")";
        return nullptr;
    }
    const auto getApi = reinterpret_cast<TamvoriaEngineGetApiFunction>(
        reinterpret_cast<void*>(::GetProcAddress(module, TAMVORIA_ENGINE_GET_API_SYMBOL)));
    const TamvoriaEngineApi* api = getApi ? getApi(TAMVORIA_ENGINE_ABI_VERSION) : nullptr;
    if (!api || api->abi_version != TAMVORIA_ENGINE_ABI_VERSION) {
        if (error)
            *error = ToUtf8(path.c_str()) + " is not an engine of interface version " +
                     std::to_string(TAMVORIA_ENGINE_ABI_VERSION);
        ::FreeLibrary(module);
        return nullptr;
    }
    return std::unique_ptr<EngineLibrary>(new EngineLibrary(module, api));
}

EngineLibrary::~EngineLibrary() {
    ::FreeLibrary(module_);
}

} // namespace pellwick
