// What the engine runs: its assets, the ICU data and the application library
// from the folder "data" beside the program, and the launch arguments.
#pragma once

#include "engine_api.h"

#include <string>
#include <vector>

namespace pellwick {

struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appLibraryPath;
    // Empty: the application's default entry point.
    std::string entrypoint;
    std::vector<std::string> entrypointArguments;
    int32_t rendererOption = 0;
    int32_t threadOption = 0;
};

// The folder of a loaded module (the program itself by default), ending in a
// backslash; empty when Windows cannot tell.
std::wstring ModuleFolder(HMODULE module = nullptr);

// The project with absolute paths under `programFolder` + "data\": a file of
// the same name in the working directory is never the one loaded.
EngineProject MakeEngineProject(const std::wstring& programFolder);

// A view of the project in the engine's terms, valid while both live.
class EngineProjectView {
  public:
    explicit EngineProjectView(const EngineProject& project);
    const TamvoriaEngineProject* get() const { return &project_; }

  private:
    std::vector<const char*> arguments_;
    TamvoriaEngineProject project_{};
};

} // namespace pellwick
