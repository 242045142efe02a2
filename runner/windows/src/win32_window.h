// The program's top-level window: one window class for all window objects,
// created hidden at the monitor's DPI, a child that fills the client area, and
// a title bar that follows the app theme.
#pragma once

#include <windows.h>

#include <string>

namespace pellwick {

inline constexpr wchar_t kWindowClassName[] = L"DESKTOP_RUNNER_WIN32_WINDOW";

class Win32Window {
  public:
    // Logical pixels; scaled by the monitor's DPI when the window is created.
    struct Point {
        unsigned x = 0;
        unsigned y = 0;
    };
    struct Size {
        unsigned width = 0;
        unsigned height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden; an earlier one is torn down first.
    // False when the window or what OnWindowCreated adds cannot be made.
    bool OpenWindow(const std::wstring& title, const Point& origin, const Size& size);
    // Destroys the native window and, when no window object is left,
    // unregisters the window class.
    void Teardown();

    HWND GetHandle() const { return window_; }
    void SetQuitOnWindowClose(bool quitOnClose) { quitOnClose_ = quitOnClose; }
    bool ShowNormal();
    RECT GetContentArea() const;
    // Makes `content` the child that fills the client area and has the focus.
    void SetContentWindow(HWND content);

    // The process-wide registration state, for checks.
    static bool WindowClassRegistered();
    static int LiveWindowCount();

  protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();
    // The DPI of a monitor; the system's answer unless a subclass knows better.
    virtual UINT MonitorDpi(HMONITOR monitor);

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    bool quitOnClose_ = false;
    HWND window_ = nullptr;
    HWND content_ = nullptr;
};

} // namespace pellwick
