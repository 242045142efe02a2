// pellwick: the program the user starts. It reads the launch arguments,
// loads the application library from the folder "data" beside itself, hands
// it the arguments and returns its exit code. Nothing else lives here.
#include "launch_arguments.h"
#include "main/quorvane_main.h"

#include <dlfcn.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    // The codeset of the user's locale tells how the arguments are encoded.
    std::setlocale(LC_CTYPE, "");
    const std::vector<std::string> args = pellwick::launchArguments(argc, argv);
    const std::string library = pellwick::libraryPath(pellwick::programPath(argc > 0 ? argv[0] : nullptr));

    // Kept loaded until the process ends: the library's own exit handlers run then.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "pellwick: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<QuorvaneMainFunction>(dlsym(handle, quorvaneMainSymbol));
    if (!entry) {
        std::fprintf(stderr, "pellwick: %s has no entry function %s\n", library.c_str(), quorvaneMainSymbol);
        return 1;
    }
    std::vector<const char*> pointers;
    for (const std::string& a : args)
        pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    return entry(int(args.size()), pointers.data());
}
