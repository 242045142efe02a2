// The main window of the application: a Win32Window whose whole client area
// is the engine's view, shown only once the engine has drawn its first frame.
#pragma once

#include "engine_api.h"
#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

#include <memory>

namespace pellwick {

class AppWindow : public Win32Window {
  public:
    // `api` may be null when the engine library could not be loaded: opening
    // the window then fails.
    AppWindow(const TamvoriaEngineApi* api, const EngineProject& project);
    ~AppWindow() override;

    // The engine's view controller while the window has one.
    ViewController* controller() const { return controller_.get(); }

  protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;
    UINT MonitorDpi(HMONITOR monitor) override;

  private:
    const TamvoriaEngineApi* api_;
    EngineProject project_;
    std::unique_ptr<ViewController> controller_;
};

} // namespace pellwick
