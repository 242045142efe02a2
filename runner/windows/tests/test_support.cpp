// Helpers of the Windows tests.
#include "test_support.h"

#include "engine_library.h"
#include "engine_project.h"
#include "launch_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace pellwick_test {

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, base);
    static unsigned counter = 0;
    for (;;) {
        // The process id keeps test programs running side by side apart, and the static counter
        // does so for folders of one process. A name already taken makes CreateDirectoryW fail,
        // and the loop tries the next number.
        path_ = std::wstring(base) + L"pellwick-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter) + L"\\";
        if (::CreateDirectoryW(path_.c_str(), nullptr))
            break;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t buffer[4096];
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 4096);
    // The call returns the length without the terminator if the value fits and the needed size if
    // not, so only 1 to 4095 means that the buffer holds the text.
    hadOld_ = length > 0 && length < 4096;
    if (hadOld_)
        old_.assign(buffer, length);
    ::SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    ::SetEnvironmentVariableW(name_.c_str(), hadOld_ ? old_.c_str() : nullptr);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // Checked after the queue is drained but before the clock, so even a time-out of 0
        // dispatches waiting messages and tests the condition once.
        if (done())
            return true;
        if (::GetTickCount64() >= end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

ProcessResult RunProcess(const std::wstring& commandLine, DWORD timeoutMs,
                         const std::wstring& workingFolder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets a copy.
    std::wstring mutableLine = commandLine;
    if (!::CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process)) {
        ADD_FAILURE() << "cannot start " << Utf8(commandLine) << " (error " << ::GetLastError() << ")";
        return {};
    }
    // After a time-out, finished stays false and exitCode stays 0, not the 99 passed to
    // TerminateProcess, so finished must be read first.
    ProcessResult result;
    if (::WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        result.finished = true;
        ::GetExitCodeProcess(process.hProcess, &result.exitCode);
    } else {
        ::TerminateProcess(process.hProcess, 99);
        ::WaitForSingleObject(process.hProcess, 5000);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

const TamvoriaEngineApi& StandInEngine() {
    static std::unique_ptr<pellwick::EngineLibrary> library = [] {
        std::string error;
        auto loaded = pellwick::EngineLibrary::Load(BinaryFolder() + TAMVORIA_ENGINE_LIBRARY_NAME, &error);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return library->api();
}

std::vector<std::string> ReadLines(const std::wstring& path) {
    // Binary mode leaves the carriage return of a CRLF file at the end of each line.
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> matching;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            matching.push_back(line);
    return matching;
}

std::wstring BinaryFolder() {
    return pellwick::ModuleFolder();
}

std::string Utf8(const std::wstring& text) {
    return pellwick::ToUtf8(text.c_str());
}

std::wstring Wide(const std::string& utf8) {
    // MultiByteToWideChar reports a length of 0 as an error.
    if (utf8.empty())
        return {};
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
    return out;
}

} // namespace pellwick_test
