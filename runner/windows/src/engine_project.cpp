// The engine project's paths, made from the program's own folder.
#include "engine_project.h"

namespace pellwick {

std::wstring ModuleFolder(HMODULE module) {
    // Paths can pass MAX_PATH; grow until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A name that does not fit is cut and the call returns the full buffer size, so only a
        // length below that size proves the whole path arrived.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Doubling from 260 runs 520, 1040 and so on up to 33280, the last size tried before an
        // empty result.
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

EngineProject MakeEngineProject(const std::wstring& programFolder) {
    const std::wstring data = programFolder + L"data\\";
    EngineProject project;
    project.assetsPath = data + TAMVORIA_ENGINE_ASSETS_FOLDER_NAME;
    project.icuDataPath = data + L"icudtl.dat";
    project.appLibraryPath = data + L"app.so";
    return project;
}

EngineProjectView::EngineProjectView(const EngineProject& project) {
    for (const std::string& argument : project.entrypointArguments)
        arguments_.push_back(argument.c_str());
    project_.assets_path = project.assetsPath.c_str();
    project_.icu_data_path = project.icuDataPath.c_str();
    project_.app_library_path = project.appLibraryPath.c_str();
    project_.entrypoint = project.entrypoint.empty() ? nullptr : project.entrypoint.c_str();
    project_.entrypoint_argc = static_cast<int>(arguments_.size());
    // Taken after the last push_back, since growth of the vector would move the array and leave
    // this pointer dangling.
    project_.entrypoint_argv = arguments_.empty() ? nullptr : arguments_.data();
    project_.renderer_option = project.rendererOption;
    project_.thread_option = project.threadOption;
}

} // namespace pellwick
