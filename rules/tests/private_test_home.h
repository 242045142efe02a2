// A home folder of the test program's own: HOME, the XDG folders (and with
// them the documents folder, which Qt's test mode does not move) and TMPDIR
// point inside one temporary folder, removed when the program ends. Made at
// the very start of main, before anything asks Qt or the system for a folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace tamvoria::testing {

class PrivateTestHome {
  public:
    explicit PrivateTestHome(const char* programName) {
        std::string pattern = "/tmp/" + std::string(programName) + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort(); // never fall back to the real home folder
        _path = pattern;
        setenv("HOME", _path.c_str(), 1);
        const char* const subfolders[][2] = {{"XDG_CONFIG_HOME", "/.config"},
                                             {"XDG_DATA_HOME", "/.local/share"},
                                             {"XDG_CACHE_HOME", "/.cache"},
                                             {"XDG_STATE_HOME", "/.local/state"},
                                             {"TMPDIR", "/tmp"}};
        for (const auto& [variable, subfolder] : subfolders) {
            const std::string folder = _path + subfolder;
            std::filesystem::create_directories(folder);
            setenv(variable, folder.c_str(), 1);
        }
        // Qt wants a runtime folder only its user can enter; mkdtemp made this one so.
        setenv("XDG_RUNTIME_DIR", _path.c_str(), 1);
    }
    ~PrivateTestHome() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    PrivateTestHome(const PrivateTestHome&) = delete;
    PrivateTestHome& operator=(const PrivateTestHome&) = delete;

    const std::string& path() const { return _path; }

  private:
    std::string _path;
};

} // namespace tamvoria::testing
