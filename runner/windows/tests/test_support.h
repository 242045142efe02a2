// What the Windows tests share: a temporary folder inside the wine prefix,
// environment switches for the stand-in engine, message pumping, child
// processes and the stand-in's call log.
#pragma once

#include "engine_api.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace pellwick_test {

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Ends in a backslash.
    const std::wstring& path() const { return path_; }

  private:
    std::wstring path_;
};

// Sets an environment variable (empty value: removes it) and restores it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::wstring name_;
    std::wstring old_;
    bool hadOld_ = false;
};

// Dispatches this thread's messages until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpFor(DWORD milliseconds);

struct ProcessResult {
    bool finished = false;
    DWORD exitCode = 0;
};
// Runs a command line to its end (killed after the time-out).
ProcessResult RunProcess(const std::wstring& commandLine, DWORD timeoutMs = 30000,
                         const std::wstring& workingFolder = {});

// The stand-in engine beside the test program, loaded once.
const TamvoriaEngineApi& StandInEngine();

// The lines of a UTF-8 text file; none when it does not exist.
std::vector<std::string> ReadLines(const std::wstring& path);
// The lines that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

// The folder of the test program, where pellwick.exe and the stand-ins are.
std::wstring BinaryFolder();

std::string Utf8(const std::wstring& text);
// A u8"" literal as the std::string the code under test gives.
inline std::string FromU8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}
std::wstring Wide(const std::string& utf8);

} // namespace pellwick_test
