// A screen open while the theme changes takes the new colours: no widget keeps
// a style sheet drawn with a colour of the theme it was built in.
#include "core/theme/app_theme.h"
#include "core/theme/themed_icons.h"
#include "presentation/widgets/common/screen_parts.h"
#include "walked_routes.h"
#include "window_test_support.h"

namespace tamvoria::test {
namespace theme_follow_tests {

class ThemeFollowTest : public WindowTest {
  protected:
    // Widgets (shown in the window) whose style sheet names a colour the
    // light theme has and the dark one has not.
    QStringList lightColoursLeft() const {
        const ThemeColors light = AppTheme::light(AppTheme::defaultAccent()).colors;
        const ThemeColors dark = AppTheme::dark(AppTheme::defaultAccent()).colors;
        QStringList marks;
        for (const auto& [l, d] :
             {std::pair{light.inputFill, dark.inputFill}, std::pair{light.surface, dark.surface},
              std::pair{light.card, dark.card}, std::pair{light.background, dark.background},
              std::pair{light.onSurface, dark.onSurface}})
            // White and black stand on coloured cards in both themes on purpose.
            if (l != d && l != QColor(Qt::white) && l != QColor(Qt::black))
                marks << cssColor(l) << l.name(QColor::HexRgb);
        QStringList left;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get()) || w->styleSheet().isEmpty())
                continue;
            for (const QString& mark : marks)
                if (w->styleSheet().contains(mark, Qt::CaseInsensitive)) {
                    left << w->objectName() + QStringLiteral(" (") + w->metaObject()->className() + u')';
                    break;
                }
        }
        return left;
    }
};

TEST_F(ThemeFollowTest, OpenScreensTakeTheDarkTheme) {
    open(QLocale(QLocale::English), AppThemePreference::light);
    ASSERT_TRUE(waitForView(GuardView::routed));
    auto& appearance = c().read(appAppearanceProvider);
    for (const QString& route : walkedRoutes()) {
        window->router().go(route);
        settle();
        appearance.setThemePreference(AppThemePreference::dark).waitForFinished();
        settle();
        EXPECT_EQ(lightColoursLeft(), QStringList()) << route.toStdString();
        appearance.setThemePreference(AppThemePreference::light).waitForFinished();
        settle();
    }
}

// The floating buttons of the narrow lists stand on the primary colour, light
// in the dark theme: their label and icon are drawn dark there, never white.
TEST_F(ThemeFollowTest, FloatingButtonsDrawTheirLabelInTheColourOnThePrimary) {
    open(QLocale(QLocale::English), AppThemePreference::dark);
    ASSERT_TRUE(waitForView(GuardView::routed));
    window->resize(420, 860);
    settle();
    const int primaryLightness = AppTheme::current().colors.primary.lightness();
    int seen = 0;
    for (const QString& route : walkedRoutes()) {
        window->router().go(route);
        settle();
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(window.get()) || b->property("variant").toString() != QStringLiteral("fab"))
                continue;
            ++seen;
            const QImage image = b->grab().toImage();
            int lightest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
            EXPECT_LE(lightest, primaryLightness + 6) << route.toStdString() << " " << b->objectName().toStdString();
        }
    }
    EXPECT_GE(seen, 5);
}

// Icons drawn in the text colour follow the theme too: the payment chips of
// the employee form are not left dark on a dark page.
TEST_F(ThemeFollowTest, ChipIconsTakeTheNewTextColour) {
    open(QLocale(QLocale::English), AppThemePreference::light);
    ASSERT_TRUE(waitForView(GuardView::routed));
    window->router().go(QStringLiteral("/employees/new"));
    settle();
    auto* cash = find<QPushButton>("chip_cash");
    ASSERT_NE(cash, nullptr);
    auto drawn = [&] { return cash->icon().pixmap(18).toImage(); };
    auto inTone = [] {
        return AppIcons::icon(AppIcon::payments, 18, iconToneColor(IconTone::onSurface)).pixmap(18).toImage();
    };
    EXPECT_EQ(drawn(), inTone());
    c().read(appAppearanceProvider).setThemePreference(AppThemePreference::dark).waitForFinished();
    settle();
    EXPECT_EQ(drawn(), inTone());
    EXPECT_NE(inTone(), AppIcons::icon(AppIcon::payments, 18,
                                       AppTheme::light(AppTheme::defaultAccent()).colors.onSurface)
                            .pixmap(18)
                            .toImage());
}

} // namespace theme_follow_tests
} // namespace tamvoria::test
