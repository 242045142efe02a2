// The call log the stand-in engine and plug-ins keep for the tests: one UTF-8
// line per call, appended to the file named by TAMVORIA_STANDIN_LOG (nothing
// is written without it). Each line is written and closed at once, so the log
// is complete even when the process is killed.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

inline std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

inline std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                             0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr,
                          nullptr);
    return out;
}

inline void Log(const std::string& line) {
    const std::wstring path = Environment(L"TAMVORIA_STANDIN_LOG");
    if (path.empty())
        return;
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The registrar as the stand-in engine hands it out; the stand-in plug-ins read
// its name to log which registrar they were given.
struct Registrar {
    char pluginName[64];
};

} // namespace standin
