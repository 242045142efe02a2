// The launcher: argument conversion, where it looks for the library, and the
// whole program run against a stand-in library that reports what it received.
#include "launch_arguments.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(LaunchArguments, ConvertEachArgumentAfterTheProgramPathAndKeepEmptyOnes) {
    const char* argv[] = {"/opt/tamvoria/pellwick", "a", "b c", "", "صيدلية", nullptr};
    // The count of 5 leaves out the closing null pointer.
    const auto args = pellwick::launchArguments(5, argv);
    EXPECT_EQ(args, (std::vector<std::string>{"a", "b c", "", "صيدلية"}));
    const char* alone[] = {"pellwick", nullptr};
    EXPECT_TRUE(pellwick::launchArguments(1, alone).empty());
}

TEST(LaunchArguments, InvalidTextBecomesEmptyInItsPlace) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"\xD8\xB5\xD9\x8A", true},  // Arabic letters
        {"\xF0\x9F\x98\x80", true},  // outside the basic plane
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // a lone surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pellwick::isUtf8(c.bytes), c.valid) << c.bytes;
        // A refused argument must come back as an empty string, not as a shortened or repaired
        // one.
        EXPECT_EQ(pellwick::toUtf8(c.bytes, "UTF-8"), c.valid ? c.bytes : std::string()) << c.bytes;
    }
}

TEST(LaunchArguments, OtherCodesetsAreConvertedToUtf8) {
    // 0xE9 is U+00E9, which takes the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(pellwick::toUtf8("caf\xE9", "ISO-8859-1"), "caf\xC3\xA9");
    EXPECT_EQ(pellwick::toUtf8("\xC7", "ISO-8859-6"), "\xD8\xA7"); // alef
    EXPECT_EQ(pellwick::toUtf8("x", "NO-SUCH-CODESET"), "");
}

TEST(LaunchArguments, TheLibraryLiesInDataBesideTheProgram) {
    EXPECT_EQ(pellwick::libraryPath("/opt/tamvoria/pellwick"), "/opt/tamvoria/data/app.so");
}

class LauncherRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("pellwick-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // The launcher looks for "data" beside its own executable, so it has to be copied here to
        // find this folder's library.
        fs::copy_file(PELLWICK_PROGRAM, dir / "pellwick");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the child's exit code, or -1 when it could not be started or did not exit normally.
    int run(std::vector<std::string> args) {
        const std::string program = (dir / "pellwick").string();
        const std::string outVar = "PELLWICK_TEST_OUT=" + (dir / "out.txt").string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // This is the child's whole environment, so the locale of the test run cannot change how
        // the arguments are decoded.
        std::vector<char*> env{const_cast<char*>(outVar.c_str()), const_cast<char*>("LC_ALL=C.UTF-8"),
                               nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0)
            return -1;
        int status = 0;
        // Waiting for the end also ensures that out.txt is complete before received() reads it.
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string received() const {
        std::ifstream in(dir / "out.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(LauncherRun, HandsTheArgumentsToTheLibraryAndReturnsItsExitCode) {
    fs::copy_file(PELLWICK_FAKE_APP, dir / "data" / "app.so");
    EXPECT_EQ(run({"a", "b c", "صيدلية"}), 43);
    EXPECT_EQ(received(), "a\nb c\nصيدلية\n");
    EXPECT_EQ(run({}), 40);
    EXPECT_EQ(received(), "");
}

TEST_F(LauncherRun, WithoutTheLibraryItEndsWithExitCodeOne) {
    EXPECT_EQ(run({"a"}), 1);
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

} // namespace
