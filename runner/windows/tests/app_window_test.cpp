// The main window with the stand-in engine in the test process: plug-ins,
// the first frame, DPI, resizing, messages, failures and the window class.
#include "app_window.h"
#include "plugin_registrant.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pellwick_test::LinesStartingWith;
using pellwick_test::PumpUntil;
using pellwick_test::ScopedEnvironment;

class AppWindowTest : public ::testing::Test {
  protected:
    AppWindowTest() : log_(L"TAMVORIA_STANDIN_LOG", folder_.path() + L"log.txt") {}

    // The window is returned even when opening failed, since the failure test needs the object.
    // The outcome goes to opened_, which each call overwrites, so check it before the next Open.
    std::unique_ptr<pellwick::AppWindow> Open(const std::vector<std::string>& arguments = {"a"}) {
        pellwick::EngineProject project = pellwick::MakeEngineProject(pellwick_test::BinaryFolder());
        project.entrypointArguments = arguments;
        auto window = std::make_unique<pellwick::AppWindow>(&pellwick_test::StandInEngine(), project);
        opened_ = window->OpenWindow(L"Tamvoria", {10, 10}, {1280, 720});
        return window;
    }

    // Reads the file afresh on each call. A vector taken earlier does not grow, so tests read
    // again after pumping or sending messages.
    std::vector<std::string> Log() const { return pellwick_test::ReadLines(folder_.path() + L"log.txt"); }

    static HWND Content(const pellwick::AppWindow& window) {
        return ::GetWindow(window.GetHandle(), GW_CHILD);
    }

    // The child's rectangle comes in screen coordinates and the client rectangle starts at 0,0, so
    // the child is mapped into the parent's client area first. Passing 2 points converts both
    // corners of the RECT in one call.
    static bool ShowsItsWholeClientArea(const pellwick::AppWindow& window) {
        RECT client, child;
        ::GetClientRect(window.GetHandle(), &client);
        HWND content = Content(window);
        ::GetWindowRect(content, &child);
        ::MapWindowPoints(HWND_DESKTOP, window.GetHandle(), reinterpret_cast<POINT*>(&child), 2);
        return ::EqualRect(&client, &child);
    }

    // Has to stay above log_: members are built in declaration order, and log_ takes its path from
    // this folder.
    pellwick_test::TempFolder folder_;
    ScopedEnvironment log_;
    bool opened_ = false;
};

TEST_F(AppWindowTest, RegistersThePluginsInOrderAndShowsOnlyAfterTheFirstFrame) {
    auto window = Open();
    ASSERT_TRUE(opened_);
    wchar_t className[64];
    ::GetClassNameW(window->GetHandle(), className, 64);
    EXPECT_STREQ(className, pellwick::kWindowClassName);
    // No message has been pumped yet, so the window must still be hidden although OpenWindow has
    // succeeded.
    EXPECT_FALSE(::IsWindowVisible(window->GetHandle()));

    const std::vector<std::string> expected = {
        "registrar file_dialogs",  "plugin file_dialogs registered with file_dialogs",
        "registrar firebase_core", // linked in, registers nothing
        "registrar secure_store",  "plugin secure_store registered with secure_store",
        "registrar printing",      "plugin printing registered with printing",
        "registrar share",         "plugin share registered with share",
        "registrar sqlite_loader", "plugin sqlite_loader registered with sqlite_loader",
        "registrar url_launcher",  "plugin url_launcher registered with url_launcher",
        "next_frame_callback",     "force_redraw",
    };
    std::vector<std::string> log = Log();
    // Room for the DPI line and the engine_create line ahead of the 15 expected ones. It also
    // keeps the subtraction from log.end() below within the vector.
    ASSERT_GE(log.size(), 2 + expected.size());
    EXPECT_EQ(log[0], "dpi_for_monitor 96");
    EXPECT_EQ(LinesStartingWith(log, "engine_create ").size(), 1u);
    // Only the tail is compared, so the lines between engine creation and the first registrar need
    // not be listed here.
    EXPECT_EQ(std::vector<std::string>(log.end() - expected.size(), log.end()), expected);
    EXPECT_EQ(::GetParent(Content(*window)), window->GetHandle());
    EXPECT_TRUE(ShowsItsWholeClientArea(*window));

    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(window->GetHandle()) != FALSE; }));
    log = Log();
    EXPECT_EQ(LinesStartingWith(log, "frame"),
              (std::vector<std::string>{"frame root_visible=0", "frame_callbacks_done root_visible=1"}));
}

TEST_F(AppWindowTest, OpensAtTheMonitorsDpi) {
    struct Case {
        const wchar_t* dpi;
        RECT expected;
    };
    // Origin and size are scaled separately, then added. At 120 DPI the factor is 1.25: 10 becomes
    // 12.5 and is cut to 12, 1280 becomes 1600, so the right edge is 1612.
    const Case cases[] = {
        {L"96", {10, 10, 1290, 730}},
        {L"144", {15, 15, 1935, 1095}},
        {L"120", {12, 12, 1612, 912}},
    };
    for (const Case& c : cases) {
        // Set before Open, because the DPI is asked for while the window is being made.
        ScopedEnvironment dpi(L"TAMVORIA_STANDIN_DPI", c.dpi);
        auto window = Open();
        ASSERT_TRUE(opened_);
        RECT frame;
        ::GetWindowRect(window->GetHandle(), &frame);
        EXPECT_TRUE(::EqualRect(&frame, &c.expected))
            << pellwick_test::Utf8(c.dpi) << " DPI: " << frame.left << "," << frame.top << " " << frame.right
            << "," << frame.bottom;
    }
}

TEST_F(AppWindowTest, TheViewFollowsResizesAndTheSuggestedDpiRectangle) {
    auto window = Open();
    ASSERT_TRUE(opened_);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(window->GetHandle()) != FALSE; }));
    HWND handle = window->GetHandle();

    ::SetWindowPos(handle, nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(ShowsItsWholeClientArea(*window));

    // WM_DPICHANGED carries the new outer rectangle in lParam. The window must take it exactly,
    // here 1200 by 860 at 100,120, rather than scale its present size.
    RECT suggested{100, 120, 1300, 980};
    ::SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT frame;
    ::GetWindowRect(handle, &frame);
    EXPECT_TRUE(::EqualRect(&frame, &suggested))
        << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom;
    EXPECT_TRUE(ShowsItsWholeClientArea(*window));

    ::SetFocus(nullptr);
    ::SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    // Focus was cleared just before, so finding it on the child shows that the activation message
    // put it there.
    EXPECT_EQ(::GetFocus(), Content(*window));
}

TEST_F(AppWindowTest, AnEngineOrViewThatCannotBeMadeLeavesNoWindowShown) {
    struct Case {
        const wchar_t* failing;
        std::vector<std::string> expected;
    };
    // When the view fails the engine already exists, so its destruction must follow in the log.
    // When the engine itself fails there is nothing to destroy.
    const Case cases[] = {
        {L"engine", {"engine_create failed"}},
        {L"view", {"controller_create failed", "engine_destroy"}},
    };
    for (const Case& c : cases) {
        ::DeleteFileW((folder_.path() + L"log.txt").c_str());
        ScopedEnvironment fail(L"TAMVORIA_STANDIN_FAIL", c.failing);
        auto window = Open();
        EXPECT_FALSE(opened_);
        // Gives a delayed show time to arrive; without pumping, a window shown by a later message
        // would go unnoticed.
        pellwick_test::PumpFor(100);
        EXPECT_FALSE(::IsWindowVisible(window->GetHandle()));
        // Destroyed before the log is read, so that calls made by the destructor are in it too.
        window.reset();
        std::vector<std::string> log = Log();
        ASSERT_GE(log.size(), c.expected.size());
        // Keeps just the last lines, as many as are expected. The registrar check below therefore
        // reads the file again instead of using this shortened copy.
        log.erase(log.begin(), log.end() - static_cast<long>(c.expected.size()));
        EXPECT_EQ(log, c.expected) << pellwick_test::Utf8(c.failing);
        EXPECT_TRUE(LinesStartingWith(Log(), "registrar").empty());
    }
}

TEST_F(AppWindowTest, MessagesGoToTheEngineFirstAndFontChangesReloadItsFonts) {
    auto window = Open();
    ASSERT_TRUE(opened_);
    {
        // Makes the engine answer message 1234 with 77. The inner scope ends the setting before
        // WM_FONTCHANGE is sent.
        ScopedEnvironment answer(L"TAMVORIA_STANDIN_ANSWER", L"1234:77");
        EXPECT_EQ(::SendMessageW(window->GetHandle(), 1234, 0, 0), 77);
    }
    ::SendMessageW(window->GetHandle(), WM_FONTCHANGE, 0, 0);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(LinesStartingWith(log, "message "), std::vector<std::string>{"message 1234 answered"});
    EXPECT_EQ(log.back(), "reload_system_fonts");
}

TEST_F(AppWindowTest, DestroyingReleasesTheEngineAndQuitsOnlyWhenAsked) {
    for (const bool quitOnClose : {false, true}) {
        auto window = Open();
        ASSERT_TRUE(opened_);
        window->SetQuitOnWindowClose(quitOnClose);
        ::DestroyWindow(window->GetHandle());
        EXPECT_EQ(window->GetHandle(), nullptr);
        EXPECT_EQ(window->controller(), nullptr);
        // The controller's destruction is the last call, so no separate engine_destroy follows it.
        EXPECT_EQ(Log().back(), "controller_destroy");
        MSG quit;
        // PM_REMOVE takes the quit message off the thread's queue, where it would otherwise
        // disturb the pumping of later tests.
        const bool posted = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(posted, quitOnClose);
        if (posted) {
            EXPECT_EQ(quit.wParam, 0u);
        }
    }
}

// Asks Windows itself whether the class exists, as a check independent of the window code's own
// WindowClassRegistered.
WNDCLASSEXW ClassInfo(bool* found) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    *found = ::GetClassInfoExW(::GetModuleHandleW(nullptr), pellwick::kWindowClassName, &info);
    return info;
}

TEST_F(AppWindowTest, TheWindowClassStaysRegisteredUntilTheLastWindowObjectIsGone) {
    auto first = Open();
    ASSERT_TRUE(opened_);
    auto second = Open();
    ASSERT_TRUE(opened_);
    bool found = false;

    // Opening again replaces the native window of the same object.
    HWND earlier = second->GetHandle();
    ASSERT_TRUE(second->OpenWindow(L"Tamvoria", {10, 10}, {640, 480}));
    EXPECT_FALSE(::IsWindow(earlier));
    EXPECT_TRUE(::IsWindow(second->GetHandle()));
    ClassInfo(&found);
    EXPECT_TRUE(found);

    // The second object still lives, so the class must survive this and its window must stay
    // usable.
    first.reset();
    ClassInfo(&found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(pellwick::Win32Window::WindowClassRegistered());
    EXPECT_TRUE(::IsWindow(second->GetHandle()));

    second.reset();
    ClassInfo(&found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(pellwick::Win32Window::WindowClassRegistered());
    EXPECT_EQ(pellwick::Win32Window::LiveWindowCount(), 0);
}

} // namespace
