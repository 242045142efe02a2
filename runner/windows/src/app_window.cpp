// Creating the engine's view inside the window and passing messages to it.
#include "app_window.h"

#include "plugin_registrant.h"

namespace pellwick {

// Creates the engine's view once the base window exists, makes it the window's content and offers
// messages to the engine before the base class. All of this hangs on controller_: while it is
// empty, messages go straight to Win32Window.
AppWindow::AppWindow(const TamvoriaEngineApi* api, const EngineProject& project)
    : api_(api), project_(project) {}

AppWindow::~AppWindow() {
    controller_.reset();
}

bool AppWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated())
        return false;
    if (!api_)
        return false;
    const RECT frame = GetContentArea();
    // Destroys any earlier controller first; the assignment alone would build the new one while
    // the old one still lived.
    controller_.reset();
    controller_ =
        std::make_unique<ViewController>(*api_, frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!controller_->engine() || !controller_->view())
        return false;
    RegisterPlugins(*api_, controller_->engine(), ModuleFolder());
    SetContentWindow(controller_->viewWindow());
    // Shown only once the engine has drawn, so the user never sees an empty frame.
    controller_->SetNextFrameCallback([this] { ShowNormal(); });
    controller_->ForceRedraw();
    return true;
}

void AppWindow::OnWindowDestroyed() {
    controller_.reset();
    Win32Window::OnWindowDestroyed();
}

UINT AppWindow::MonitorDpi(HMONITOR monitor) {
    if (api_ && api_->get_dpi_for_monitor)
        return api_->get_dpi_for_monitor(monitor);
    return Win32Window::MonitorDpi(monitor);
}

LRESULT AppWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (controller_) {
        if (const std::optional<LRESULT> result =
                controller_->HandleTopLevelMessage(window, message, wparam, lparam))
            return *result;
        // Reached only when the engine left the message unhandled; the base class still receives
        // it afterwards.
        if (message == WM_FONTCHANGE)
            controller_->ReloadSystemFonts();
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

} // namespace pellwick
