// Reading the app theme from the registry and setting the title bar's mode.
#include "system_theme.h"

#include <dwmapi.h>

#include <cwchar>

namespace pellwick {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

} // namespace

// Returns a reference to one static pointer, so assigning to the result redirects every later
// ApplySystemTheme call.
SetWindowAttributeFunction& WindowAttributeSetter() {
    static SetWindowAttributeFunction setter = ::DwmSetWindowAttribute;
    return setter;
}

std::optional<DWORD> ReadAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme,
                                          RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void ApplySystemTheme(HWND window) {
    const std::optional<DWORD> light = ReadAppsUseLightTheme();
    if (!light)
        return;
    // The registry value says light and the attribute says dark, so the sense is inverted: 0 gives
    // TRUE, 1 or any other number gives FALSE.
    const BOOL dark = *light == 0 ? TRUE : FALSE;
    WindowAttributeSetter()(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

bool IsThemeChangeMessage(UINT message, LPARAM lparam) {
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    const auto* area = reinterpret_cast<const wchar_t*>(lparam);
    // The order of the tests matters: lparam is read as a string only once the message is known to
    // be WM_SETTINGCHANGE and the pointer is not null.
    return message == WM_SETTINGCHANGE && area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

} // namespace pellwick
