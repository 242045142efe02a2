// The engine's view controller as the main window uses it: created with its
// engine from the project, either of which may be missing when the engine
// cannot start, and released with both.
#pragma once

#include "engine_api.h"
#include "engine_project.h"

#include <functional>
#include <optional>

namespace pellwick {

class ViewController {
  public:
    ViewController(const TamvoriaEngineApi& api, int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Null when the engine could not be created.
    TamvoriaEngine* engine() const;
    // Null when the view could not be created.
    TamvoriaView* view() const;
    HWND viewWindow() const;

    // The engine's answer to a top-level window message, or none.
    std::optional<LRESULT> HandleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void ReloadSystemFonts();
    // Runs once after the engine's next frame, on the window's thread.
    void SetNextFrameCallback(std::function<void()> callback);
    void ForceRedraw();

  private:
    static void RunFrameCallback(void* self);

    const TamvoriaEngineApi& api_;
    // Owned here only while no controller has taken it over.
    TamvoriaEngine* engine_ = nullptr;
    TamvoriaViewController* controller_ = nullptr;
    std::function<void()> frameCallback_;
};

} // namespace pellwick
