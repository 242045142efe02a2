// pellwick.exe itself, started as a shop's shortcut would start it, with the
// stand-in engine beside it: arguments, the start-up order, exit codes, and
// no library taken from the working directory.
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using pellwick_test::LinesStartingWith;
using pellwick_test::ScopedEnvironment;

struct ProgramRun {
    pellwick_test::ProcessResult process;
    std::vector<std::string> log;
};

class ProgramTest : public ::testing::Test {
  protected:
    std::wstring LogPath() const { return folder_.path() + L"log.txt"; }

    // pellwick.exe from `program` (the build's own by default) with the
    // arguments as written on a command line; closed once it has drawn.
    ProgramRun Start(const std::wstring& arguments, const std::wstring& program = {},
                     const std::wstring& workingFolder = {}) {
        ::DeleteFileW(LogPath().c_str());
        ScopedEnvironment log(L"TAMVORIA_STANDIN_LOG", LogPath());
        // Has the engine ask for closing by itself with no delay; otherwise the program would stay
        // open until the time limit.
        ScopedEnvironment close(L"TAMVORIA_STANDIN_CLOSE_AFTER_MS", L"0");
        const std::wstring exe = program.empty() ? pellwick_test::BinaryFolder() + L"pellwick.exe" : program;
        ProgramRun run;
        // The program path is quoted here because it may contain spaces, but the arguments are
        // passed on as written, so a test supplies its own quotes: a "b c" arrives as two
        // arguments. The wait is limited to 30000 ms, and callers check finished before anything
        // else.
        run.process = pellwick_test::RunProcess(
            L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments), 30000, workingFolder);
        run.log = pellwick_test::ReadLines(LogPath());
        return run;
    }

    pellwick_test::TempFolder folder_;
};

TEST_F(ProgramTest, TheEngineReceivesTheCommandLineAsUtf8Arguments) {
    struct Case {
        const char* name;
        std::wstring arguments;
        std::vector<std::string> expected;
    };
    // The same kinds of input as in the splitting test, but followed all the way into the engine.
    // An argument that cannot be converted still takes its number, so b stays argument[2].
    const Case cases[] = {
        {"a word and a quoted pair", L"a \"b c\"", {"argument[0]=a", "argument[1]=b c"}},
        {"none", L"", {}},
        {"Arabic",
         L"\x0645\x062E\x0632\x0646 --x",
         {pellwick_test::FromU8(u8"argument[0]=مخزن"), "argument[1]=--x"}},
        {"empty kept", L"a \"\" b", {"argument[0]=a", "argument[1]=", "argument[2]=b"}},
        {"unpaired surrogate", L"a x\xD800y b", {"argument[0]=a", "argument[1]=", "argument[2]=b"}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Start(c.arguments);
        ASSERT_TRUE(run.process.finished) << c.name;
        EXPECT_EQ(run.process.exitCode, 0u) << c.name;
        EXPECT_EQ(LinesStartingWith(run.log, "argument["), c.expected) << c.name;
    }
}

TEST_F(ProgramTest, OpensHiddenShowsAfterTheFirstFrameAndEndsWithZeroWhenClosed) {
    const ProgramRun run = Start(L"a");
    ASSERT_TRUE(run.process.finished);
    EXPECT_EQ(run.process.exitCode, 0u);

    // The engine's files are named by absolute paths beside the program.
    const std::vector<std::string> created = LinesStartingWith(run.log, "engine_create ");
    ASSERT_EQ(created.size(), 1u);
    const std::string data = pellwick_test::Utf8(pellwick_test::BinaryFolder()) + "data\\";
    EXPECT_EQ(created[0], "engine_create assets=" + data + "engine_assets icu=" + data +
                              "icudtl.dat app=" + data + "app.so entrypoint= options=0,0");

    std::vector<std::string> order;
    // Leaves out arguments, plug-ins and registrars, which are checked separately, and cuts the
    // other lines at the first space: "frame root_visible=0" becomes "frame". A line without a
    // space is kept whole.
    for (const std::string& line : run.log)
        if (line.rfind("argument", 0) != 0 && line.rfind("plugin ", 0) != 0 &&
            line.rfind("registrar ", 0) != 0)
            order.push_back(line.substr(0, line.find(' ')));
    // The order matters: the callback is requested before the redraw that leads to the frame, and
    // the controller goes only after closing was requested.
    const std::vector<std::string> expected = {
        "dpi_for_monitor", "engine_create",        "controller_create", "next_frame_callback", "force_redraw",
        "frame",           "frame_callbacks_done", "close_requested",   "controller_destroy",
    };
    EXPECT_EQ(order, expected);
    // The window is still hidden while the frame is drawn and visible once the frame callbacks
    // have run.
    EXPECT_EQ(LinesStartingWith(run.log, "frame"),
              (std::vector<std::string>{"frame root_visible=0", "frame_callbacks_done root_visible=1"}));
    // Seven registrars but six plug-in lines, since firebase_core is given a registrar and
    // registers nothing.
    EXPECT_EQ(LinesStartingWith(run.log, "registrar ").size(), 7u);
    EXPECT_EQ(LinesStartingWith(run.log, "plugin ").size(), 6u);
}

TEST_F(ProgramTest, AnEngineOrViewThatCannotBeMadeEndsWithOneAndShowsNothing) {
    for (const wchar_t* failing : {L"engine", L"view"}) {
        // Set in the test process and inherited by the program that Start launches.
        ScopedEnvironment fail(L"TAMVORIA_STANDIN_FAIL", failing);
        const ProgramRun run = Start(L"a");
        ASSERT_TRUE(run.process.finished) << pellwick_test::Utf8(failing);
        EXPECT_EQ(run.process.exitCode, 1u) << pellwick_test::Utf8(failing);
        // The prefix also matches frame_callbacks_done, so neither a frame nor its callbacks may
        // have happened.
        EXPECT_TRUE(LinesStartingWith(run.log, "frame").empty());
        EXPECT_TRUE(LinesStartingWith(run.log, "registrar").empty());
        EXPECT_TRUE(LinesStartingWith(run.log, "next_frame_callback").empty());
    }
}

TEST_F(ProgramTest, AnEngineInTheWorkingDirectoryIsNeverLoaded) {
    // A copy of the program alone in a folder, started from the folder that
    // holds an engine: it must not start that engine.
    pellwick_test::TempFolder lonely;
    const std::wstring copy = lonely.path() + L"pellwick.exe";
    ASSERT_TRUE(::CopyFileW((pellwick_test::BinaryFolder() + L"pellwick.exe").c_str(), copy.c_str(), FALSE));
    // The third argument makes the folder with the engine the working directory, while the program
    // itself lies in the other folder.
    const ProgramRun run = Start(L"a", copy, pellwick_test::BinaryFolder());
    ASSERT_TRUE(run.process.finished);
    EXPECT_EQ(run.process.exitCode, 1u);
    // Start still names a log file, so an engine that had been loaded and called would have left
    // lines in it. The empty log and the exit code 1 together show that the program stopped
    // without one.
    EXPECT_TRUE(run.log.empty());
}

} // namespace
