// A stand-in for app.so in the launcher's tests: it writes the arguments it
// was given to the file named by PELLWICK_TEST_OUT, one per line, and returns
// 40 plus their count, so a test sees both what arrived and the exit code.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int quorvaneMain(int argc, const char* const* argv) {
    const char* out = std::getenv("PELLWICK_TEST_OUT");
    if (!out)
        return 99;
    std::FILE* f = std::fopen(out, "wb");
    if (!f)
        return 98;
    for (int i = 0; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 40 + argc;
}
