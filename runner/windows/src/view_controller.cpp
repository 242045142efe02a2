// Ownership of the engine and its view, and the calls the window makes on them.
#include "view_controller.h"

namespace pellwick {

ViewController::ViewController(const TamvoriaEngineApi& api, int width, int height,
                               const EngineProject& project)
    : api_(api) {
    // A local: the struct and argument array behind get() are gone once this constructor returns.
    const EngineProjectView view(project);
    engine_ = api_.engine_create(view.get());
    if (!engine_)
        return;
    controller_ = api_.controller_create(width, height, engine_);
    // From here at most one of engine_ and controller_ is set. Were both kept, the destructor
    // would release the engine twice; when no controller is made, engine_ stays and is released
    // there.
    if (controller_)
        engine_ = nullptr; // the controller owns it now
}

ViewController::~ViewController() {
    if (controller_)
        api_.controller_destroy(controller_);
    if (engine_)
        api_.engine_destroy(engine_);
}

TamvoriaEngine* ViewController::engine() const {
    return controller_ ? api_.controller_get_engine(controller_) : engine_;
}

TamvoriaView* ViewController::view() const {
    return controller_ ? api_.controller_get_view(controller_) : nullptr;
}

HWND ViewController::viewWindow() const {
    TamvoriaView* v = view();
    return v ? api_.view_get_window(v) : nullptr;
}

std::optional<LRESULT> ViewController::HandleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                             LPARAM lparam) {
    LRESULT result = 0;
    // An answer of 0 still counts as handled, which a bare LRESULT could not tell apart from no
    // answer.
    if (controller_ &&
        api_.controller_handle_top_level_message(controller_, window, message, wparam, lparam, &result))
        return result;
    return std::nullopt;
}

void ViewController::ReloadSystemFonts() {
    if (TamvoriaEngine* e = engine())
        api_.engine_reload_system_fonts(e);
}

void ViewController::SetNextFrameCallback(std::function<void()> callback) {
    TamvoriaEngine* e = engine();
    if (!e)
        return;
    // There is one slot, so setting again before the frame replaces the earlier callback.
    frameCallback_ = std::move(callback);
    // The engine receives a raw pointer to this object, which must still be alive when the frame
    // comes.
    api_.engine_set_next_frame_callback(e, &ViewController::RunFrameCallback, this);
}

void ViewController::ForceRedraw() {
    if (controller_)
        api_.controller_force_redraw(controller_);
}

void ViewController::RunFrameCallback(void* self) {
    auto* controller = static_cast<ViewController*>(self);
    // Taken out first: the callback may set the next one.
    std::function<void()> callback = std::move(controller->frameCallback_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly, and before
    // the call, or a callback set during it would be wiped.
    controller->frameCallback_ = nullptr;
    if (callback)
        callback();
}

} // namespace pellwick
