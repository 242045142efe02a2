// The pure parts of start-up: argument conversion, the console decision, the
// engine project's paths and the DPI arithmetic.
#include "console.h"
#include "dpi_scale.h"
#include "engine_project.h"
#include "launch_arguments.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the start-up helpers without opening a window: splitting and converting the command line,
// choosing a console, building the engine's paths and scaling for DPI. Most tests run a table of
// cases through one function and print the case's name or DPI on failure. The console test
// replaces the shared table of system calls with fakes that write to a global record, and puts the
// table back at the end. The splitting test also takes a fake, passed in as an argument.
TEST(LaunchArguments, ConvertsEachArgumentInItsPlace) {
    const std::string arabic = pellwick_test::FromU8(u8"فاتورة");
    struct Case {
        const char* name;
        std::wstring commandLine;
        std::vector<std::string> expected;
    };
    // The program path is dropped and the rest keep their positions. An argument that is not valid
    // UTF-16 becomes an empty string instead of vanishing: a, x\xD800y, b gives "a", "", "b", so b
    // is still at index 2. A proper pair does convert: D83D DE00 is U+1F600, four bytes in UTF-8.
    const Case cases[] = {
        {"a word and a quoted pair", L"pellwick.exe a \"b c\"", {"a", "b c"}},
        {"no arguments", L"pellwick.exe", {}},
        {"quoted program path", L"\"C:\\Program Files\\Tamvoria\\pellwick.exe\" --x", {"--x"}},
        {"Arabic", L"pellwick.exe \x0641\x0627\x062A\x0648\x0631\x0629", {arabic}},
        {"an empty argument is kept", L"pellwick.exe a \"\" b", {"a", "", "b"}},
        {"an unpaired surrogate between good ones", L"pellwick.exe a x\xD800y b", {"a", "", "b"}},
        {"a lone low surrogate", L"pellwick.exe \xDC00 ok", {"", "ok"}},
        {"a surrogate pair", L"pellwick.exe \xD83D\xDE00", {"\xF0\x9F\x98\x80"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pellwick::SplitLaunchArguments(c.commandLine.c_str()), c.expected) << c.name;
}

TEST(LaunchArguments, ToUtf8OfNothingIsEmpty) {
    EXPECT_EQ(pellwick::ToUtf8(nullptr), "");
    EXPECT_EQ(pellwick::ToUtf8(L""), "");
    // One bad unit empties the whole result; the good "a" before it is not kept.
    EXPECT_EQ(pellwick::ToUtf8(L"a\xD800"), "");
    EXPECT_EQ(pellwick::ToUtf8(L"\x0639\x0645\x064A\x0644 1"), pellwick_test::FromU8(u8"عميل 1"));
}

TEST(LaunchArguments, ACommandLineThatCannotBeSplitGivesNoArguments) {
    // Reports 3 arguments but returns no array, so code that trusted the count without testing the
    // pointer would read through null.
    const auto failingSplit = [](LPCWSTR, int* count) -> LPWSTR* {
        *count = 3;
        return nullptr;
    };
    EXPECT_TRUE(pellwick::SplitLaunchArguments(L"pellwick.exe a b", failingSplit).empty());
}

// Records the console calls; each answer is set per case.
struct ConsoleRecord {
    // The three answers come first and in this order because the test fills the record by
    // position: attach, debugger, alloc, then an empty call list.
    BOOL attachResult = FALSE;
    BOOL debuggerPresent = FALSE;
    BOOL allocResult = FALSE;
    std::vector<std::string> calls;
} gConsole;

TEST(Console, AttachesToTheParentOrMakesOneOnlyUnderADebugger) {
    struct Case {
        const char* name;
        BOOL attach, debugger, alloc;
        std::vector<std::string> expected;
    };
    // Each step is reached only if the one before calls for it. In the first case attaching
    // succeeds, so the debugger is not even asked about, although its answer would be TRUE. In the
    // last no console can be made, so nothing is redirected.
    const Case cases[] = {
        {"started from a console", TRUE, TRUE, TRUE, {"attach"}},
        {"no console, no debugger", FALSE, FALSE, TRUE, {"attach", "debugger"}},
        {"under a debugger", FALSE, TRUE, TRUE, {"attach", "debugger", "alloc", "redirect"}},
        {"under a debugger, no console possible", FALSE, TRUE, FALSE, {"attach", "debugger", "alloc"}},
    };
    pellwick::ConsoleFunctions& functions = pellwick::Console();
    // Console() hands out a reference to shared state, so the original functions are copied before
    // the fakes go in.
    const pellwick::ConsoleFunctions saved = functions;
    functions.attachConsole = [](DWORD process) -> BOOL {
        // The process id is recorded too, so attaching to anything but the parent fails the
        // comparison.
        gConsole.calls.push_back(process == ATTACH_PARENT_PROCESS ? "attach" : "attach to another");
        return gConsole.attachResult;
    };
    functions.isDebuggerPresent = []() -> BOOL {
        gConsole.calls.push_back("debugger");
        return gConsole.debuggerPresent;
    };
    functions.allocConsole = []() -> BOOL {
        gConsole.calls.push_back("alloc");
        return gConsole.allocResult;
    };
    functions.redirectStandardStreams = [] { gConsole.calls.push_back("redirect"); };

    pellwick_test::TempFolder folder;
    pellwick_test::ScopedEnvironment log(L"TAMVORIA_STANDIN_LOG", folder.path() + L"log.txt");
    for (const Case& c : cases) {
        // Starts each case with fresh answers and no calls left from the one before; the log file
        // is deleted for the same reason.
        gConsole = {c.attach, c.debugger, c.alloc, {}};
        ::DeleteFileW((folder.path() + L"log.txt").c_str());
        pellwick::AttachStartupConsole(&pellwick_test::StandInEngine());
        EXPECT_EQ(gConsole.calls, c.expected) << c.name;
        // The engine's streams follow only a console that was made.
        const bool redirected = c.expected.back() == "redirect";
        // The engine logs one line when its streams are redirected, so the number of lines tells
        // whether it was asked to.
        EXPECT_EQ(pellwick_test::ReadLines(folder.path() + L"log.txt").size(), redirected ? 1u : 0u)
            << c.name;
    }
    // Without this, later tests in the same process would go on calling the fakes.
    functions = saved;
}

TEST(EngineProject, PathsAreAbsoluteUnderTheProgramsDataFolder) {
    const pellwick::EngineProject project = pellwick::MakeEngineProject(L"C:\\Shop App\\");
    EXPECT_EQ(project.assetsPath, std::wstring(L"C:\\Shop App\\data\\") + TAMVORIA_ENGINE_ASSETS_FOLDER_NAME);
    EXPECT_EQ(project.icuDataPath, L"C:\\Shop App\\data\\icudtl.dat");
    EXPECT_EQ(project.appLibraryPath, L"C:\\Shop App\\data\\app.so");
    EXPECT_TRUE(project.entrypoint.empty());
    EXPECT_EQ(project.rendererOption, 0);
    EXPECT_EQ(project.threadOption, 0);

    const std::wstring folder = pellwick::ModuleFolder();
    // The shortest possible result is a drive root such as C:\, three characters. The check also
    // guards substr and back below.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.substr(1, 2), L":\\");
    EXPECT_EQ(folder.back(), L'\\');
}

TEST(EngineProject, TheEnginesViewCarriesTheArgumentsInOrder) {
    pellwick::EngineProject project = pellwick::MakeEngineProject(L"C:\\P\\");
    project.entrypointArguments = {"a", "", "b c"};
    const pellwick::EngineProjectView view(project);
    const TamvoriaEngineProject* raw = view.get();
    // An entrypoint left empty in the project reaches the engine as a null pointer, not as an
    // empty string.
    EXPECT_EQ(raw->entrypoint, nullptr);
    // An assertion rather than an expectation, because the next lines index the array. The empty
    // argument in the middle counts as one of the three.
    ASSERT_EQ(raw->entrypoint_argc, 3);
    EXPECT_STREQ(raw->entrypoint_argv[0], "a");
    EXPECT_STREQ(raw->entrypoint_argv[1], "");
    EXPECT_STREQ(raw->entrypoint_argv[2], "b c");
    EXPECT_STREQ(raw->app_library_path, L"C:\\P\\data\\app.so");
}

TEST(DpiScale, ScalesOriginAndSizeTruncatingTowardZero) {
    struct Case {
        UINT dpi;
        int x, y, width, height;
    };
    // The factor is the DPI divided by 96. At 168 it is 1.75, so 10 gives 17.5 and is cut to 17,
    // while 1280 gives exactly 2240.
    const Case cases[] = {
        {96, 10, 10, 1280, 720},
        {144, 15, 15, 1920, 1080},
        {120, 12, 12, 1600, 900},  // 12.5 truncated
        {168, 17, 17, 2240, 1260}, // 17.5 truncated
    };
    for (const Case& c : cases) {
        const double factor = pellwick::DpiScaleFactor(c.dpi);
        EXPECT_EQ(pellwick::ScaleForDpi(10, factor), c.x) << c.dpi;
        EXPECT_EQ(pellwick::ScaleForDpi(10, factor), c.y) << c.dpi;
        EXPECT_EQ(pellwick::ScaleForDpi(1280, factor), c.width) << c.dpi;
        EXPECT_EQ(pellwick::ScaleForDpi(720, factor), c.height) << c.dpi;
    }
}

} // namespace
