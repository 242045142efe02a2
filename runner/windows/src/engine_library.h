// The UI engine library, loaded from an absolute path beside the program and
// asked for its table of functions.
#pragma once

#include "engine_api.h"

#include <memory>
#include <string>

namespace pellwick {

class EngineLibrary {
  public:
    // Null when the file cannot be loaded or does not speak this ABI; `error`
    // then says why, in words for the console.
    static std::unique_ptr<EngineLibrary> Load(const std::wstring& path, std::string* error = nullptr);
    ~EngineLibrary();
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    const TamvoriaEngineApi& api() const { return *api_; }

  private:
    EngineLibrary(HMODULE module, const TamvoriaEngineApi* api) : module_(module), api_(api) {}
    HMODULE module_;
    const TamvoriaEngineApi* api_;
};

} // namespace pellwick
