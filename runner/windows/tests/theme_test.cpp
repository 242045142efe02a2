// The title bar's theme decision, with the app theme set through the registry
// tool as a user's settings would set it, and the window-manager call recorded.
#include "system_theme.h"
#include "test_support.h"
#include "win32_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Checks that the app theme in the registry decides the dark attribute of a window, both at
// creation and while it is open. The fixture swaps the function behind WindowAttributeSetter for a
// recorder that appends each call to a global list, and the tests compare that list with the
// registry value they wrote. The value has to be written before the window opens or the message is
// sent.
struct AttributeCall {
    HWND window;
    DWORD attribute;
    BOOL value;
    DWORD size;
};
std::vector<AttributeCall> gAttributeCalls;

// The BOOL is read out during the call, so the record does not depend on the caller's variable
// living on.
HRESULT WINAPI RecordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    gAttributeCalls.push_back({window, attribute, *static_cast<const BOOL*>(value), size});
    return S_OK;
}

constexpr wchar_t kKey[] = L"\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\"";

// Empty text deletes the value; other text goes into the add command as it is. The /f switch
// suppresses the confirmation question, on which the child would otherwise wait.
void SetAppsUseLightTheme(const std::wstring& typeAndData) {
    const std::wstring command =
        typeAndData.empty()
            ? std::wstring(L"reg.exe delete ") + kKey + L" /v AppsUseLightTheme /f"
            : std::wstring(L"reg.exe add ") + kKey + L" /v AppsUseLightTheme " + typeAndData + L" /f";
    // Deleting a value that is not there fails; that is the state wanted anyway.
    pellwick_test::RunProcess(command);
}

// Records whether the theme was already applied when the subclass's part of
// the window is created.
class RecordingWindow : public pellwick::Win32Window {
  public:
    size_t callsAtCreation = 0;

  protected:
    bool OnWindowCreated() override {
        callsAtCreation = gAttributeCalls.size();
        return true;
    }
};

class ThemeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = pellwick::WindowAttributeSetter();
        pellwick::WindowAttributeSetter() = RecordAttribute;
        gAttributeCalls.clear();
    }
    // Runs after a failed ASSERT too, so the next test gets the real setter back and starts
    // without the registry value.
    void TearDown() override {
        pellwick::WindowAttributeSetter() = saved_;
        SetAppsUseLightTheme({});
    }
    pellwick::SetWindowAttributeFunction saved_ = nullptr;
};

TEST_F(ThemeTest, TheTitleBarIsDarkExactlyWhenAppsUseTheDarkTheme) {
    struct Case {
        const char* name;
        std::wstring registry;
        std::optional<BOOL> dark;
    };
    const Case cases[] = {
        {"dark", L"/t REG_DWORD /d 0", TRUE},
        {"light", L"/t REG_DWORD /d 1", FALSE},
        {"missing", L"", std::nullopt},
        {"not a DWORD", L"/t REG_SZ /d 0", std::nullopt},
    };
    for (const Case& c : cases) {
        SetAppsUseLightTheme(c.registry);
        gAttributeCalls.clear();
        RecordingWindow window;
        ASSERT_TRUE(window.OpenWindow(L"Tamvoria", {10, 10}, {400, 300})) << c.name;
        // With no usable DWORD the window must make no call at all, which differs from a call with
        // FALSE.
        if (!c.dark) {
            EXPECT_TRUE(gAttributeCalls.empty()) << c.name;
            continue;
        }
        // Fatal on a mismatch, because the checks below index the first entry.
        ASSERT_EQ(gAttributeCalls.size(), 1u) << c.name;
        // A count of 1 inside OnWindowCreated shows that the theme was set before the hook ran; 0
        // would mean afterwards.
        EXPECT_EQ(window.callsAtCreation, 1u) << c.name;
        EXPECT_EQ(gAttributeCalls[0].window, window.GetHandle());
        EXPECT_EQ(gAttributeCalls[0].attribute, 20u);
        EXPECT_EQ(gAttributeCalls[0].size, 4u);
        EXPECT_EQ(gAttributeCalls[0].value, *c.dark) << c.name;
    }
}

TEST_F(ThemeTest, ASwitchOfTheAppThemeWhileRunningReachesTheTitleBar) {
    SetAppsUseLightTheme(L"/t REG_DWORD /d 1");
    RecordingWindow window;
    ASSERT_TRUE(window.OpenWindow(L"Tamvoria", {10, 10}, {400, 300}));
    HWND handle = window.GetHandle();
    ASSERT_EQ(gAttributeCalls.size(), 1u);

    SetAppsUseLightTheme(L"/t REG_DWORD /d 0");
    ::SendMessageW(handle, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    // SendMessageW to a window of the same thread returns after its procedure has run, so the new
    // call is already recorded without pumping.
    ASSERT_EQ(gAttributeCalls.size(), 2u);
    EXPECT_EQ(gAttributeCalls[1].value, TRUE);

    // Other setting changes leave the title bar alone.
    ::SendMessageW(handle, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    ::SendMessageW(handle, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(gAttributeCalls.size(), 2u);

    // Going back to light makes the third call distinguishable: the recorded values run FALSE,
    // TRUE, FALSE for registry data 1, 0, 1.
    SetAppsUseLightTheme(L"/t REG_DWORD /d 1");
    ::SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    ASSERT_EQ(gAttributeCalls.size(), 3u);
    EXPECT_EQ(gAttributeCalls[2].value, FALSE);
}

} // namespace
