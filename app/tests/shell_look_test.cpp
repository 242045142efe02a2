// The main shell as painted: a shell built in the light theme and switched to
// the dark one (as the window does when the stored theme arrives after the
// first frame) paints every text, line and icon readably, sampled from the
// picture; Tab walks the sidebar and every control it reaches shows the focus
// ring, in both themes; and the log-out arrow points out of the reading
// direction's end in Arabic and in English.
#include "core/theme/app_theme.h"
#include "core/theme/focus_ring.h"
#include "core/theme/theme_colors.h"
#include "core/theme/themed_icons.h"
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/shell/main_shell.h"
#include "window_test_support.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTest>

#include <map>
#include <set>

namespace tamvoria::test {
namespace shell_look_tests {

// The part of a picture a widget covers.
QImage pictureOf(const QImage& window, QWidget* root, QWidget* w) {
    const QRect r(w->mapTo(root, QPoint()), w->size());
    return window.copy(r);
}

// The colour most of the picture has: the background.
QColor backgroundOf(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    return QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                               return a.second < b.second;
                           })->first);
}

// The pixel that stands out most from the background: the ink of a text or an icon.
double inkContrast(const QImage& image, const QColor& background) {
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrastRatio(QColor::fromRgb(image.pixel(x, y)), background));
    return best;
}

class ShellLookTest : public WindowTest {
  protected:
    MainShell& openShell(AppThemePreference theme) {
        const LocalProfile owner =
            addProfile(QStringLiteral("منى"), QStringLiteral("1111"), QStringLiteral("owner"));
        setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        open(QLocale(QLocale::Arabic), theme);
        EXPECT_TRUE(waitForView(GuardView::routed));
        window->resize(1280, 720);
        settle();
        window->shell().workspace().openTab(QStringLiteral("/invoices"));
        window->shell().workspace().activate(QStringLiteral("main"));
        settle();
        return window->shell();
    }
    QImage picture() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The part of the window where `w` can be seen: the window cut by the view
    // of every scroll area it lies in, in the window's coordinates.
    QRect inSight(QWidget* w) const {
        QRect sight = window->rect();
        for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                sight &= QRect(p->mapTo(window.get(), QPoint()), p->size());
        return sight;
    }
    // The ink of the widget against its own background.
    double readability(const QImage& shot, const char* name) const {
        QWidget* w = find<QWidget>(name);
        EXPECT_NE(w, nullptr) << name;
        if (!w)
            return 0;
        const QImage part = pictureOf(shot, window.get(), w);
        return inkContrast(part, backgroundOf(part));
    }
};

TEST_F(ShellLookTest, ADarkShellBuiltInTheLightThemePaintsEverythingReadably) {
    openShell(AppThemePreference::light);
    c().read(appAppearanceProvider).setThemePreference(AppThemePreference::dark).waitForFinished();
    settle();
    ASSERT_TRUE(AppTheme::current().dark);
    const QImage shot = picture();
    shoot(QStringLiteral("shell_dark_after_switch_ar"));
    const ThemeColors& c = AppTheme::current().colors;

    const std::pair<const char*, double> readable[] = {
        {"shellProductName", 4.5},
        {"shellSearchHint", 4.5},
        {"shellNavLabel0", 4.5},
        {"shellNavLabel1", 4.5},
        {"shellProfileName", 4.5},
        {"shellProfileRole", 4.5},
        {"shellLogo", 3.0},
        {"shellLogoutIcon", 3.0},
        {"workspaceNewTabButton", 3.0},
        {"workspaceSplitButton", 3.0},
        {"workspaceTabTitle-main", 4.5},
        {"workspaceTabTitle-tab-1", 4.5},
    };
    for (const auto& [name, minimum] : readable)
        EXPECT_GE(readability(shot, name), minimum) << name;

    // The search box stands out from the sidebar by its edge.
    QWidget* box = find<QWidget>("shellSearchBox");
    const QPoint edge = box->mapTo(window.get(), QPoint(box->width() / 2, 0));
    const QColor sidebar = QColor::fromRgb(shot.pixel(edge - QPoint(0, 3)));
    EXPECT_GE(contrastRatio(QColor::fromRgb(shot.pixel(edge)), sidebar), 3.0);

    // Lines are the theme's dark divider: seen against the page, never a bright stroke.
    QWidget* sidebarWidget = find<QWidget>("shellSidebar");
    const int lineX = window->layoutDirection() == Qt::RightToLeft
                          ? sidebarWidget->mapTo(window.get(), QPoint()).x() - 1
                          : sidebarWidget->mapTo(window.get(), QPoint(sidebarWidget->width(), 0)).x();
    const QColor line = QColor::fromRgb(shot.pixel(lineX, 400));
    EXPECT_GE(contrastRatio(line, c.background), 3.0) << line.name().toStdString();
    EXPECT_LT(relativeLuminance(line), relativeLuminance(c.onSurface)) << line.name().toStdString();
}

TEST_F(ShellLookTest, TabReachesTheSidebarAndEveryControlShowsTheRing) {
    for (const AppThemePreference theme : {AppThemePreference::light, AppThemePreference::dark}) {
        SCOPED_TRACE(theme == AppThemePreference::dark ? "dark" : "light");
        window.reset();
        container.reset();
        MainShell& shell = openShell(theme);
        // Keys reach the active window only (a real window system has one).
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        shell.setFocus(Qt::OtherFocusReason);
        settle();
        std::set<QString> reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            QPointer<QWidget> focus = QApplication::focusWidget();
            ASSERT_NE(focus.data(), nullptr);
            if (focus.data() == &shell)
                continue;
            // The ring follows a control that the page still moves as its
            // answers come in (a busy machine answers late): it is looked at
            // once it stands where the control stands now.
            const auto placed = [&] {
                FocusRing* shown = FocusRing::shown();
                const int out = FocusRing::kGap + FocusRing::kWidth;
                return shown && shown->target() == focus.data() &&
                       shown->ringRect() == QRect(focus->mapTo(window.get(), QPoint()), focus->size())
                                                .adjusted(-out, -out, out, out);
            };
            const auto focusGone = [&] { return !focus || QApplication::focusWidget() != focus.data(); };
            waitUntil([&] { return focusGone() || placed(); });
            // A page that rebuilt the part holding the focus took the control
            // away: no ring is owed to it, the walk goes on from where the focus went.
            if (focusGone()) {
                if (!QApplication::focusWidget())
                    shell.setFocus(Qt::OtherFocusReason);
                continue;
            }
            reached.insert(focus->objectName());
            FocusRing* ring = FocusRing::shown();
            ASSERT_NE(ring, nullptr) << focus->objectName().toStdString();
            EXPECT_EQ(ring->target(), focus.data());
            EXPECT_TRUE(placed()) << focus->objectName().toStdString();
            // The ring is painted in its colour beside the control, on one side
            // at least of those in sight: it is cut where the control is
            // scrolled out of sight (as a page that grew when its answers came
            // in leaves a control it had shown).
            const QImage shot = picture();
            const QRect r(focus->mapTo(window.get(), QPoint()), focus->size());
            const QRect sight = inSight(focus);
            const QColor ringColor = AppTheme::current().colors.focusRing;
            bool seenSide = false, painted = false;
            for (const QPoint p :
                 {QPoint(r.left() - 2, r.center().y()), QPoint(r.right() + 2, r.center().y()),
                  QPoint(r.center().x(), r.top() - 2), QPoint(r.center().x(), r.bottom() + 2)}) {
                if (!sight.contains(p))
                    continue;
                seenSide = true;
                const QColor seen = QColor::fromRgb(shot.pixel(p));
                painted = painted || contrastRatio(seen, ringColor) < 1.1;
            }
            EXPECT_EQ(painted, seenSide) << focus->objectName().toStdString();
            if (focus->objectName() == QStringLiteral("shellNavItem1") && theme == AppThemePreference::dark)
                shoot(QStringLiteral("shell_dark_focus_on_sidebar_ar"));
        }
        for (const char* name : {"shellSearchBox", "shellNavItem0", "shellNavItem1", "shellNavItem6",
                                 "shellSwitchProfileButton", "workspaceTab-main", "workspaceTab-tab-1",
                                 "workspaceTabClose-tab-1", "workspaceNewTabButton", "workspaceSplitButton"})
            EXPECT_TRUE(reached.count(QString::fromLatin1(name))) << name;
        // A click moves the focus without a ring.
        QTest::mouseClick(find<QWidget>("shellNavItem2"), Qt::LeftButton);
        settle();
        EXPECT_EQ(FocusRing::shown(), nullptr);
    }
}

TEST_F(ShellLookTest, TheLogOutArrowPointsOutOfTheReadingEnd) {
    for (const auto& [locale, mirrored] :
         {std::pair{QLocale(QLocale::Arabic), true}, std::pair{QLocale(QLocale::English), false}}) {
        window.reset();
        container.reset();
        const LocalProfile owner =
            addProfile(QStringLiteral("منى"), QStringLiteral("1111"), QStringLiteral("owner"));
        setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::routed));
        auto* icon = find<QLabel>("shellLogoutIcon");
        ASSERT_NE(icon, nullptr);
        const QImage shown = icon->pixmap().toImage();
        const QImage ltr =
            directionalPixmap(AppIcon::logout, 20, iconToneColor(IconTone::muted), Qt::LeftToRight).toImage();
        EXPECT_EQ(shown, mirrored ? ltr.mirrored(true, false) : ltr) << locale.name().toStdString();
        EXPECT_NE(ltr, ltr.mirrored(true, false)); // the glyph is not symmetric
    }
}

} // namespace shell_look_tests
} // namespace tamvoria::test
