// The shell below the desktop width, where there is no sidebar: the "more"
// item of the tablet's rail and of the phone's bar opens a sheet that dims
// the page and holds the search, the cloud badge and the profile switch; each
// works from there, Escape closes it, and back on a desktop width the badge
// and the switch stand in the sidebar again, the same widgets.
#include "core/widgets/cloud_sync_badge.h"
#include "presentation/widgets/shell/adaptive_shell.h"
#include "presentation/widgets/shell/main_shell.h"
#include "window_test_support.h"

#include <QTest>

namespace tamvoria::test {
namespace shell_narrow_layouts_tests {

// The mean lightness of the picture's top third, above any sheet.
double meanLightness(const QImage& image) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height() / 3; y += 3)
        for (int x = 0; x < image.width(); x += 3, ++n)
            sum += image.pixelColor(x, y).lightness();
    return n ? sum / n : 0;
}

class ShellNarrowLayoutsTest : public WindowTest {
  protected:
    void openWithProfile() {
        const LocalProfile owner =
            addProfile(QStringLiteral("منى"), QStringLiteral("1111"), QStringLiteral("owner"));
        setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        open(QLocale(QLocale::Arabic));
        ASSERT_TRUE(waitForView(GuardView::routed));
        // Keys reach the active window only (a real window system has one).
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void resizeTo(QSize size) {
        window->resize(size);
        settle();
        window->resize(size);
        settle();
    }
    void tap(const char* name) {
        QWidget* w = find<QWidget>(name);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_TRUE(w->isVisibleTo(window.get())) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }
    bool inSheet(const char* name) const {
        QWidget* sheet = find<QWidget>("shellMoreSheet");
        QWidget* w = find<QWidget>(name);
        return sheet && w && sheet->isAncestorOf(w) && w->isVisibleTo(window.get());
    }
    AdaptiveShell& adaptive() const { return window->shell().adaptiveShell(); }
};

TEST_F(ShellNarrowLayoutsTest, TheMoreSheetHoldsTheSearchTheBadgeAndTheProfileSwitch) {
    openWithProfile();
    int searches = 0;
    window->shell().setSearchAction([&] { ++searches; });
    QPointer<QWidget> badge = window->findChild<CloudSyncBadge*>();
    QPointer<QWidget> switchButton = find<QWidget>("shellSwitchProfileButton");
    ASSERT_TRUE(badge && switchButton);

    const std::tuple<QSize, const char*, const char*> layouts[] = {
        {QSize(900, 760), "shellRailMore", "shell_tablet_more_ar"},
        {QSize(420, 820), "shellBottomMore", "shell_phone_more_profile_ar"}};
    for (const auto& [size, moreItem, scene] : layouts) {
        SCOPED_TRACE(size.width());
        resizeTo(size);
        EXPECT_FALSE(find<QWidget>("shellSidebar")->isVisibleTo(window.get()));
        const double plain = meanLightness(window->grab().toImage());
        tap(moreItem);
        ASSERT_TRUE(adaptive().moreSheetOpen());
        EXPECT_TRUE(inSheet("shellMoreSearch"));
        EXPECT_TRUE(inSheet("cloudSyncBadge"));
        EXPECT_TRUE(inSheet("shellSwitchProfileButton"));
        EXPECT_EQ(find<QWidget>("shellSwitchProfileButton"), switchButton.data()); // moved, not rebuilt
        // What is behind the sheet is dimmed.
        EXPECT_LT(meanLightness(window->grab().toImage()), plain - 20);
        shoot(QString::fromLatin1(scene));

        tap("shellMoreSearch");
        EXPECT_FALSE(adaptive().moreSheetOpen());
        tap(moreItem);
        ASSERT_TRUE(adaptive().moreSheetOpen());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(adaptive().moreSheetOpen());
    }
    EXPECT_EQ(searches, 2);

    // Back on the desktop: the same badge and switch in the sidebar.
    resizeTo(QSize(1280, 720));
    QWidget* trailing = find<QWidget>("shellTrailing");
    ASSERT_TRUE(badge && switchButton);
    EXPECT_TRUE(trailing->isAncestorOf(badge));
    EXPECT_TRUE(trailing->isAncestorOf(switchButton));
    EXPECT_TRUE(switchButton->isVisibleTo(window.get()));

    // The switch works from the phone's sheet: the picker comes.
    resizeTo(QSize(420, 820));
    tap("shellBottomMore");
    tap("shellSwitchProfileButton");
    EXPECT_TRUE(waitForView(GuardView::profilePicker));
}

} // namespace shell_narrow_layouts_tests
} // namespace tamvoria::test
