// The title bar follows the Windows app theme: dark while apps use the dark
// theme, and again whenever the theme changes.
#pragma once

#include <windows.h>

#include <optional>

namespace pellwick {

// Immersive dark mode of the title bar (Windows 10 20H1 and later).
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

using SetWindowAttributeFunction = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);

// The window-manager call the theme goes through; tests record it, since the
// title bar's colour cannot be read back.
SetWindowAttributeFunction& WindowAttributeSetter();

// "AppsUseLightTheme" of the current user as a 4-byte DWORD; none when the value
// is missing or of another type.
std::optional<DWORD> ReadAppsUseLightTheme();

// Dark title bar exactly when the value is 0; nothing changed when it is missing.
void ApplySystemTheme(HWND window);

// Whether a message tells that the app theme may have changed: the colourisation
// change, or a setting change about "ImmersiveColorSet".
bool IsThemeChangeMessage(UINT message, LPARAM lparam);

} // namespace pellwick
