// Window class registration, creation and the messages the frame itself handles.
#include "win32_window.h"

#include "dpi_scale.h"
#include "resource.h"
#include "system_theme.h"

#include <shellscalingapi.h>

namespace pellwick {

namespace {

// Touched only from the thread that runs the message loop.
int gLiveWindows = 0;
bool gClassRegistered = false;

// Scales the non-client area with the DPI on Windows 10 before 1703, where
// PerMonitorV2 does not yet do it. user32 is loaded in every GUI process, so
// it is looked up, never loaded by name.
void EnableNonClientScaling(HWND window) {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI*)(HWND);
    const auto enable = reinterpret_cast<EnableFunction>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
}

} // namespace

Win32Window::Win32Window() {
    ++gLiveWindows;
}

Win32Window::~Win32Window() {
    --gLiveWindows;
    Teardown();
}

bool Win32Window::WindowClassRegistered() {
    return gClassRegistered;
}

int Win32Window::LiveWindowCount() {
    return gLiveWindows;
}

bool Win32Window::OpenWindow(const std::wstring& title, const Point& origin, const Size& size) {
    Teardown();
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!gClassRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        ::RegisterClassW(&windowClass);
        gClassRegistered = true;
    }

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    const double scale = DpiScaleFactor(MonitorDpi(::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST)));
    HWND window = ::CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                    ScaleForDpi(origin.x, scale), ScaleForDpi(origin.y, scale),
                                    ScaleForDpi(size.width, scale), ScaleForDpi(size.height, scale), nullptr,
                                    nullptr, instance, this);
    if (!window)
        return false;
    ApplySystemTheme(window);
    return OnWindowCreated();
}

void Win32Window::Teardown() {
    OnWindowDestroyed();
    // The child goes with the window; a stale handle could name another one later.
    content_ = nullptr;
    if (window_) {
        HWND window = window_;
        window_ = nullptr;
        ::DestroyWindow(window);
    }
    if (gLiveWindows == 0) {
        // Tried on every teardown, whatever the flag says: inside WM_DESTROY the
        // window still exists and the class cannot go yet, so the teardown that
        // destroyed the window must try again once it is gone.
        ::UnregisterClassW(kWindowClassName, nullptr);
        gClassRegistered = false;
    }
}

bool Win32Window::ShowNormal() {
    return ::ShowWindow(window_, SW_SHOWNORMAL);
}

RECT Win32Window::GetContentArea() const {
    RECT frame{};
    ::GetClientRect(window_, &frame);
    return frame;
}

void Win32Window::SetContentWindow(HWND content) {
    content_ = content;
    ::SetParent(content, window_);
    const RECT frame = GetContentArea();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(content);
}

bool Win32Window::OnWindowCreated() {
    return true;
}

void Win32Window::OnWindowDestroyed() {}

UINT Win32Window::MonitorDpi(HMONITOR monitor) {
    UINT dpiX = 96, dpiY = 96;
    if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return 96;
    return dpiX;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        self->window_ = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY)
        // The last message: the object may be gone soon after, so nothing points at it.
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self)
        return self->HandleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        window_ = nullptr;
        Teardown();
        if (quitOnClose_)
            ::PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (content_) {
            const RECT frame = GetContentArea();
            ::MoveWindow(content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                         TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (content_)
            ::SetFocus(content_);
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplySystemTheme(window);
        return 0;
    case WM_SETTINGCHANGE:
        // Windows announces a switch of the app theme this way; the message
        // still gets its default handling.
        if (IsThemeChangeMessage(message, lparam))
            ApplySystemTheme(window);
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace pellwick
