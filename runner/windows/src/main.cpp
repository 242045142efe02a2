// pellwick for Windows: the entry function. It loads the UI engine from beside
// the program, opens the main window with the application in it, runs the
// message loop and gives the exit code: 0 after the window closed, 1 when the
// window or the engine's view cannot be made.
#include "app_window.h"
#include "console.h"
#include "engine_library.h"
#include "engine_project.h"
#include "launch_arguments.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    const std::wstring folder = pellwick::ModuleFolder();
    std::string loadError;
    // Declared first so it is unloaded last, after the window has released the engine.
    const std::unique_ptr<pellwick::EngineLibrary> engine =
        pellwick::EngineLibrary::Load(folder + TAMVORIA_ENGINE_LIBRARY_NAME, &loadError);
    const TamvoriaEngineApi* api = engine ? &engine->api() : nullptr;

    pellwick::AttachStartupConsole(api);
    if (!engine)
        std::fprintf(stderr, "pellwick: %s\n", loadError.c_str());

    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    pellwick::EngineProject project = pellwick::MakeEngineProject(folder);
    project.entrypointArguments = pellwick::GetLaunchArguments();

    pellwick::AppWindow window(api, project);
    if (!window.OpenWindow(L"Tamvoria", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window.SetQuitOnWindowClose(true);

    // GetMessageW gives -1 on an error; only a positive result is a message.
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    return EXIT_SUCCESS;
}
