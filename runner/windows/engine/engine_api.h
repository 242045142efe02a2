/* The interface between pellwick and the UI engine that draws the application.
 * The engine is a library beside the program; it hands out one table of
 * functions, so the program binds to it at run time by an absolute path and the
 * tests put a stand-in library in its place. Plain C: the engine may be built
 * with another compiler. */
#ifndef TAMVORIA_ENGINE_API_H
#define TAMVORIA_ENGINE_API_H

#include <stdbool.h>
#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever the table below changes shape. */
#define TAMVORIA_ENGINE_ABI_VERSION 1u

/* The engine library's file name, beside the program. */
#define TAMVORIA_ENGINE_LIBRARY_NAME L"tamvoria_engine.dll"
/* The one exported function, of type TamvoriaEngineGetApiFunction. */
#define TAMVORIA_ENGINE_GET_API_SYMBOL "TamvoriaEngineGetApi"
/* The engine's assets folder inside the program's "data" folder. */
#define TAMVORIA_ENGINE_ASSETS_FOLDER_NAME L"engine_assets"

/* The exported function of every plug-in library, of type
 * TamvoriaPluginRegisterFunction. */
#define TAMVORIA_PLUGIN_REGISTER_SYMBOL "TamvoriaPluginRegister"

typedef struct TamvoriaEngine TamvoriaEngine;
typedef struct TamvoriaViewController TamvoriaViewController;
typedef struct TamvoriaView TamvoriaView;
typedef struct TamvoriaPluginRegistrar TamvoriaPluginRegistrar;

/* What the engine runs. The paths are absolute; the strings stay owned by the
 * caller and need to live only for the call that receives the project. */
typedef struct {
    const wchar_t* assets_path;
    const wchar_t* icu_data_path;
    const wchar_t* app_library_path;
    /* The application's entry point; null or empty for the default one. */
    const char* entrypoint;
    /* The application's launch arguments, UTF-8. */
    int entrypoint_argc;
    const char* const* entrypoint_argv;
    int32_t renderer_option;
    int32_t thread_option;
} TamvoriaEngineProject;

typedef void (*TamvoriaFrameCallback)(void* user_data);
typedef void (*TamvoriaPluginRegisterFunction)(TamvoriaPluginRegistrar* registrar);

typedef struct {
    uint32_t abi_version;

    /* An engine for the project, or null when it cannot start. */
    TamvoriaEngine* (*engine_create)(const TamvoriaEngineProject* project);
    /* Destroys an engine that no view controller has taken over. */
    void (*engine_destroy)(TamvoriaEngine* engine);
    /* A view of the size in physical pixels, running the engine, or null. On
     * success the controller owns the engine; on failure the caller still does. */
    TamvoriaViewController* (*controller_create)(int width, int height, TamvoriaEngine* engine);
    /* Destroys the view and the engine it owns. */
    void (*controller_destroy)(TamvoriaViewController* controller);
    TamvoriaEngine* (*controller_get_engine)(TamvoriaViewController* controller);
    TamvoriaView* (*controller_get_view)(TamvoriaViewController* controller);
    HWND (*view_get_window)(TamvoriaView* view);
    /* Offers a top-level window's message to the engine; true when the engine
     * handled it, with the message's result in *result. */
    bool (*controller_handle_top_level_message)(TamvoriaViewController* controller, HWND window, UINT message,
                                                WPARAM wparam, LPARAM lparam, LRESULT* result);
    void (*controller_force_redraw)(TamvoriaViewController* controller);
    void (*engine_reload_system_fonts)(TamvoriaEngine* engine);
    /* Runs the callback once, on the window's thread, after the next frame. */
    void (*engine_set_next_frame_callback)(TamvoriaEngine* engine, TamvoriaFrameCallback callback,
                                           void* user_data);
    TamvoriaPluginRegistrar* (*engine_get_plugin_registrar)(TamvoriaEngine* engine, const char* plugin_name);
    UINT (*get_dpi_for_monitor)(HMONITOR monitor);
    /* Points the engine's own output streams at the process's standard ones
     * again, after they were reopened on a new console. */
    void (*resync_output_streams)(void);
} TamvoriaEngineApi;

/* Null when the library does not speak this ABI version. */
typedef const TamvoriaEngineApi* (*TamvoriaEngineGetApiFunction)(uint32_t abi_version);

#ifdef __cplusplus
}
#endif

#endif
