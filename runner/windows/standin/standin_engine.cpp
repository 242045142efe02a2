// A stand-in for the UI engine, for the tests and for trying the program on a
// machine without the real engine. Its view is a plain child window that
// paints the launch arguments it received; every call is logged (standin_log.h).
// Switches, read from the environment at each call:
//   TAMVORIA_STANDIN_FAIL=engine|view   the engine or the view cannot be made;
//   TAMVORIA_STANDIN_DPI=<n>            the DPI every monitor reports;
//   TAMVORIA_STANDIN_ANSWER=<msg>:<res> top-level message <msg> is handled with result <res>;
//   TAMVORIA_STANDIN_CLOSE_AFTER_MS=<n> the window is closed <n> ms after the first frame.
#include "engine_api.h"
#include "standin_log.h"

#include <shellscalingapi.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

// Supplied by the linker at the start of this module's image; its address serves as the module's
// instance handle, without a DllMain to record one.
extern "C" IMAGE_DOS_HEADER __ImageBase;

struct TamvoriaEngine {
    std::vector<std::wstring> arguments;
    // Held by pointer and kept until the engine goes, so the address given out for a name stays
    // valid and a repeated request gets the same registrar.
    std::map<std::string, std::unique_ptr<standin::Registrar>> registrars;
    std::vector<std::pair<TamvoriaFrameCallback, void*>> frameCallbacks;
};

struct TamvoriaView {
    HWND window = nullptr;
};

// Owns the engine once creation has succeeded. The view is a member, so a TamvoriaView pointer is
// good only as long as its controller.
struct TamvoriaViewController {
    std::unique_ptr<TamvoriaEngine> engine;
    TamvoriaView view;
    HWND holder = nullptr;
    bool firstFrameDrawn = false;
};

namespace {

// Posted to the view, so a frame is drawn from the message loop and not inside the call that asked
// for it.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT_PTR kCloseTimer = 1;
constexpr wchar_t kViewClass[] = L"TamvoriaStandInView";

HINSTANCE DllInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

bool Switch(const wchar_t* name, const wchar_t* value) {
    return standin::Environment(name) == value;
}

std::wstring Wide(const char* utf8) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    // The count includes the terminator: "ab" gives 3 and a string of 2, while 1 is an empty input
    // and 0 a failed conversion.
    if (length <= 1)
        return {};
    std::wstring out(static_cast<size_t>(length - 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), length);
    return out;
}

// The first character in one of these ranges decides, and others such as spaces and brackets are
// skipped. "12" followed by Arabic letters therefore gives false, because the digit comes first.
bool StartsRightToLeft(const std::wstring& text) {
    for (wchar_t c : text) {
        if ((c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))
            return false;
    }
    return false;
}

std::string RootVisible(HWND view) {
    // While the view still sits under the hidden holder, the holder is its root and the answer is
    // 0; once the view is reparented, the program's top-level window is asked.
    return ::IsWindowVisible(::GetAncestor(view, GA_ROOT)) ? "1" : "0";
}

void Paint(HWND window, const TamvoriaViewController& controller) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    RECT area;
    ::GetClientRect(window, &area);
    HBRUSH background = ::CreateSolidBrush(RGB(0xF4, 0xF6, 0xFB));
    ::FillRect(dc, &area, background);
    ::DeleteObject(background);

    std::wstring face = standin::Environment(L"TAMVORIA_STANDIN_FONT");
    if (face.empty())
        face = L"DejaVu Sans";
    // A negative height asks for a character height of 30 units, without the internal leading that
    // a positive cell height includes.
    HFONT font =
        ::CreateFontW(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face.c_str());
    // The previous font is remembered so it can be selected back before the new one is deleted; a
    // font must not be deleted while a device context holds it.
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);

    const std::vector<std::wstring>& arguments = controller.engine->arguments;
    // A row 44 high that moves down 52 for each argument: the heading spans 28 to 72, the first
    // argument 80 to 124, the second 132 to 176.
    RECT line{area.left + 32, area.top + 28, area.right - 32, area.top + 72};
    ::SetTextColor(dc, RGB(0x1D, 0x4E, 0xD8));
    const std::wstring heading =
        L"Stand-in engine: " + std::to_wstring(arguments.size()) + L" launch argument(s)";
    ::DrawTextW(dc, heading.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    ::SetTextColor(dc, RGB(0x11, 0x18, 0x27));
    for (size_t i = 0; i < arguments.size(); ++i) {
        ::OffsetRect(&line, 0, 52);
        // Brackets show where an argument begins and ends, also an empty one.
        const std::wstring text = L"[" + arguments[i] + L"]";
        const UINT align = StartsRightToLeft(arguments[i]) ? DT_RIGHT | DT_RTLREADING : DT_LEFT;
        ::DrawTextW(dc, text.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX | align);
    }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::EndPaint(window, &paint);
}

void DrawFrame(HWND window, TamvoriaViewController& controller) {
    // Logged again after the callbacks, so a callback that shows the window appears in the log as
    // 0 followed by 1.
    standin::Log("frame root_visible=" + RootVisible(window));
    std::vector<std::pair<TamvoriaFrameCallback, void*>> callbacks;
    // The list is emptied before the calls, so a callback that registers another one adds it for
    // the next frame and does not change the vector being walked.
    callbacks.swap(controller.engine->frameCallbacks);
    for (const auto& [callback, userData] : callbacks)
        callback(userData);
    standin::Log("frame_callbacks_done root_visible=" + RootVisible(window));
    // Callbacks run on any frame, but the close timer below is armed on the first one alone; later
    // frames would otherwise restart its delay.
    if (controller.firstFrameDrawn)
        return;
    controller.firstFrameDrawn = true;
    const std::wstring closeAfter = standin::Environment(L"TAMVORIA_STANDIN_CLOSE_AFTER_MS");
    if (!closeAfter.empty())
        ::SetTimer(window, kCloseTimer, static_cast<UINT>(_wtoi(closeAfter.c_str())), nullptr);
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_NCCREATE has stored the pointer. The window does not own the controller, so it
    // must be destroyed before the controller is deleted.
    auto* controller = reinterpret_cast<TamvoriaViewController*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        // Falls through to DefWindowProcW, whose TRUE lets the creation go on; returning 0 here
        // would cancel it.
        break;
    }
    case WM_PAINT:
        if (controller) {
            Paint(window, *controller);
            return 0;
        }
        // Without a controller the default procedure validates the area; otherwise WM_PAINT would
        // keep coming back.
        break;
    case kFrameMessage:
        if (controller)
            DrawFrame(window, *controller);
        return 0;
    case WM_TIMER:
        // A window timer repeats, so it is killed on its first tick. WM_CLOSE is then posted to
        // the root window, which lets the program go through its ordinary closing path.
        if (wparam == kCloseTimer) {
            ::KillTimer(window, kCloseTimer);
            standin::Log("close_requested");
            ::PostMessageW(::GetAncestor(window, GA_ROOT), WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

void RegisterViewClass() {
    WNDCLASSW existing;
    // Runs for each new controller, but a class name can be registered once per module, so a class
    // that exists is left alone.
    if (::GetClassInfoW(DllInstance(), kViewClass, &existing))
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ViewProcedure;
    windowClass.hInstance = DllInstance();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kViewClass;
    ::RegisterClassW(&windowClass);
}

// Logs and converts what it needs from the project during the call and keeps no pointer into it,
// so the caller's view of the project may go afterwards. The caller owns the result.
TamvoriaEngine* EngineCreate(const TamvoriaEngineProject* project) {
    if (Switch(L"TAMVORIA_STANDIN_FAIL", L"engine")) {
        standin::Log("engine_create failed");
        return nullptr;
    }
    auto engine = std::make_unique<TamvoriaEngine>();
    standin::Log("engine_create assets=" + standin::Utf8(project->assets_path) + " icu=" +
                 standin::Utf8(project->icu_data_path) + " app=" + standin::Utf8(project->app_library_path) +
                 " entrypoint=" + (project->entrypoint ? project->entrypoint : "") + " options=" +
                 std::to_string(project->renderer_option) + "," + std::to_string(project->thread_option));
    for (int i = 0; i < project->entrypoint_argc; ++i) {
        standin::Log("argument[" + std::to_string(i) + "]=" + project->entrypoint_argv[i]);
        engine->arguments.push_back(Wide(project->entrypoint_argv[i]));
    }
    return engine.release();
}

void EngineDestroy(TamvoriaEngine* engine) {
    standin::Log("engine_destroy");
    delete engine;
}

TamvoriaViewController* ControllerCreate(int width, int height, TamvoriaEngine* engine) {
    if (Switch(L"TAMVORIA_STANDIN_FAIL", L"view")) {
        standin::Log("controller_create failed");
        return nullptr;
    }
    RegisterViewClass();
    auto controller = std::make_unique<TamvoriaViewController>();
    // The view lives under a hidden holder until the program makes it its own child.
    controller->holder =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, DllInstance(), nullptr);
    // WS_VISIBLE takes effect only once the view has a visible parent. The controller's address
    // travels as the creation parameter that WM_NCCREATE stores, and it stays the same through
    // release().
    controller->view.window =
        ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height,
                          controller->holder, nullptr, DllInstance(), controller.get());
    if (!controller->view.window) {
        ::DestroyWindow(controller->holder);
        standin::Log("controller_create failed");
        return nullptr;
    }
    // Ownership moves after the last step that can fail, so a null return leaves the engine with
    // the caller. ViewController relies on this when it keeps engine_ for its own destructor.
    controller->engine.reset(engine);
    standin::Log("controller_create " + std::to_string(width) + "x" + std::to_string(height));
    return controller.release();
}

void ControllerDestroy(TamvoriaViewController* controller) {
    standin::Log("controller_destroy");
    // Once the view has become a child of the program's window, it is destroyed along with that
    // window, so it may be gone already. The holder is a separate window and is still destroyed
    // here.
    if (::IsWindow(controller->view.window))
        ::DestroyWindow(controller->view.window);
    ::DestroyWindow(controller->holder);
    // Deletes the engine too, through its unique_ptr and not EngineDestroy, so no "engine_destroy"
    // line is logged on this path.
    delete controller;
}

TamvoriaEngine* ControllerGetEngine(TamvoriaViewController* controller) {
    return controller->engine.get();
}

TamvoriaView* ControllerGetView(TamvoriaViewController* controller) {
    return &controller->view;
}

HWND ViewGetWindow(TamvoriaView* view) {
    return view->window;
}

bool ControllerHandleTopLevelMessage(TamvoriaViewController*, HWND, UINT message, WPARAM, LPARAM,
                                     LRESULT* result) {
    const std::wstring answer = standin::Environment(L"TAMVORIA_STANDIN_ANSWER");
    const size_t colon = answer.find(L':');
    // _wtoi stops at the colon: "26:7" answers message 26 with result 7. On false the result is
    // left untouched and ViewController reports no answer.
    if (colon == std::wstring::npos || static_cast<UINT>(_wtoi(answer.c_str())) != message)
        return false;
    *result = _wtoi(answer.c_str() + colon + 1);
    standin::Log("message " + std::to_string(message) + " answered");
    return true;
}

// Asks for both a repaint and a frame. The frame message is posted, so the frame callbacks run
// after this call has returned.
void ControllerForceRedraw(TamvoriaViewController* controller) {
    standin::Log("force_redraw");
    ::InvalidateRect(controller->view.window, nullptr, TRUE);
    ::PostMessageW(controller->view.window, kFrameMessage, 0, 0);
}

void EngineReloadSystemFonts(TamvoriaEngine*) {
    standin::Log("reload_system_fonts");
}

void EngineSetNextFrameCallback(TamvoriaEngine* engine, TamvoriaFrameCallback callback, void* userData) {
    standin::Log("next_frame_callback");
    // Only queued: registering a callback draws nothing, and it waits until ControllerForceRedraw
    // posts a frame.
    engine->frameCallbacks.emplace_back(callback, userData);
}

TamvoriaPluginRegistrar* EngineGetPluginRegistrar(TamvoriaEngine* engine, const char* name) {
    standin::Log(std::string("registrar ") + name);
    // Indexing adds an empty slot for a new name, which the test below then fills.
    std::unique_ptr<standin::Registrar>& registrar = engine->registrars[name];
    if (!registrar) {
        registrar = std::make_unique<standin::Registrar>();
        std::strncpy(registrar->pluginName, name, sizeof(registrar->pluginName) - 1);
    }
    return reinterpret_cast<TamvoriaPluginRegistrar*>(registrar.get());
}

UINT GetDpiForMonitorOf(HMONITOR monitor) {
    const std::wstring forced = standin::Environment(L"TAMVORIA_STANDIN_DPI");
    UINT dpi = 96;
    if (!forced.empty()) {
        dpi = static_cast<UINT>(_wtoi(forced.c_str()));
    } else {
        UINT dpiY = 96;
        // The call may fail after touching its outputs, so 96, the DPI of unscaled display, is set
        // again.
        if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi, &dpiY)))
            dpi = 96;
    }
    standin::Log("dpi_for_monitor " + std::to_string(dpi));
    return dpi;
}

void ResyncOutputStreams() {
    standin::Log("resync_output_streams");
}

// Filled by position, so the order must match the fields of TamvoriaEngineApi. Some neighbours in
// kind, such as EngineDestroy and EngineReloadSystemFonts, share a signature, and the compiler
// would accept them swapped.
const TamvoriaEngineApi kApi = {
    TAMVORIA_ENGINE_ABI_VERSION,
    EngineCreate,
    EngineDestroy,
    ControllerCreate,
    ControllerDestroy,
    ControllerGetEngine,
    ControllerGetView,
    ViewGetWindow,
    ControllerHandleTopLevelMessage,
    ControllerForceRedraw,
    EngineReloadSystemFonts,
    EngineSetNextFrameCallback,
    EngineGetPluginRegistrar,
    GetDpiForMonitorOf,
    ResyncOutputStreams,
};

} // namespace

// The version must match exactly, as a table of another layout would send calls to the wrong
// functions. The table is static and lasts as long as the library stays loaded.
extern "C" __declspec(dllexport) const TamvoriaEngineApi* TamvoriaEngineGetApi(uint32_t abiVersion) {
    return abiVersion == TAMVORIA_ENGINE_ABI_VERSION ? &kApi : nullptr;
}
