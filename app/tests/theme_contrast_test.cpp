// The colour pairs of the themes, as a table: every text of the dark theme
// reaches 4.5:1 against what it stands on and every line, icon and control
// edge 3:1, for each of the five accents; the light theme's texts and focus
// ring do the same (its lines keep their fixed pale colour). And the
// contrast arithmetic itself, against known values.
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace theme_contrast_tests {

const QColor kAccents[] = {QColor(0x1D, 0x4E, 0xD8), QColor(0x0E, 0x74, 0x90), QColor(0x15, 0x80, 0x3D),
                           QColor(0xC2, 0x41, 0x0C), QColor(0xBE, 0x12, 0x3C)};

struct Pair {
    const char* what;
    QColor ThemeColors::*foreground;
    QColor ThemeColors::*background;
    double minimum;
};

constexpr double kText = 4.5;
constexpr double kLine = 3.0;

// Where each foreground is drawn in the shell and the screens.
const Pair kTextPairs[] = {
    {"text on a card", &ThemeColors::onSurface, &ThemeColors::surface, kText},
    {"text on the page", &ThemeColors::onSurface, &ThemeColors::background, kText},
    {"muted text on a card", &ThemeColors::mutedText, &ThemeColors::surface, kText},
    {"muted text on the page and the sidebar", &ThemeColors::mutedText, &ThemeColors::background, kText},
    {"search hint in the search box", &ThemeColors::mutedText, &ThemeColors::fieldFill, kText},
    {"brand and headings on the sidebar", &ThemeColors::primaryText, &ThemeColors::background, kText},
    {"primary text on a card", &ThemeColors::primaryText, &ThemeColors::surface, kText},
    {"selected entry and active tab", &ThemeColors::onPrimaryContainer, &ThemeColors::primaryContainer,
     kText},
    {"split partner's tab", &ThemeColors::onSurface, &ThemeColors::secondaryContainer, kText},
    {"filled button label", &ThemeColors::onPrimary, &ThemeColors::primary, kText},
    {"error text on a card", &ThemeColors::errorText, &ThemeColors::surface, kText},
    {"error text on the page", &ThemeColors::errorText, &ThemeColors::background, kText},
    {"focus ring on a card", &ThemeColors::focusRing, &ThemeColors::surface, kLine},
    {"focus ring on the page", &ThemeColors::focusRing, &ThemeColors::background, kLine},
};

const Pair kDarkLinePairs[] = {
    {"divider on a card", &ThemeColors::divider, &ThemeColors::surface, kLine},
    {"divider on the page", &ThemeColors::divider, &ThemeColors::background, kLine},
    {"search box edge on the sidebar", &ThemeColors::controlBorder, &ThemeColors::background, kLine},
    {"input border on its fill", &ThemeColors::inputBorder, &ThemeColors::inputFill, kLine},
    {"active pane line on the page", &ThemeColors::primary, &ThemeColors::background, kLine},
};

void expectPairs(const ThemeColors& c, const Pair* begin, const Pair* end, const std::string& theme) {
    for (const Pair* p = begin; p != end; ++p) {
        const QColor fg = c.*(p->foreground), bg = c.*(p->background);
        EXPECT_GE(contrastRatio(fg, bg), p->minimum)
            << theme << ": " << p->what << " " << fg.name().toStdString() << " on "
            << bg.name().toStdString();
    }
}

TEST(ThemeContrastTest, EveryPairOfTheDarkThemeIsReadable) {
    for (const QColor& accent : kAccents) {
        const ThemeColors c = AppTheme::dark(accent).colors;
        const std::string theme = "dark " + accent.name().toStdString();
        expectPairs(c, std::begin(kTextPairs), std::end(kTextPairs), theme);
        expectPairs(c, std::begin(kDarkLinePairs), std::end(kDarkLinePairs), theme);
        // Lines are seen, not glaring: dimmer than the text.
        EXPECT_LT(relativeLuminance(c.divider), relativeLuminance(c.onSurface)) << theme;
    }
}

TEST(ThemeContrastTest, TheLightThemesTextsAndFocusRingAreReadable) {
    for (const QColor& accent : kAccents) {
        const ThemeColors c = AppTheme::light(accent).colors;
        expectPairs(c, std::begin(kTextPairs), std::end(kTextPairs), "light " + accent.name().toStdString());
        // The accent itself stays the primary colour.
        EXPECT_EQ(c.primary, accent);
    }
}

TEST(ThemeContrastTest, ContrastArithmetic) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // Known pairs: the dark theme's text and surface, a mid grey on white.
    EXPECT_NEAR(contrastRatio(QColor(0xBD, 0xBD, 0xBD), QColor(0x1E, 0x1E, 0x1E)), 8.87, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.05);
    // A colour moved to reach a ratio keeps its hue and reaches it, no further than needed.
    const QColor red(0xB4, 0x23, 0x18), dark(0x1E, 0x1E, 0x1E);
    const QColor readable = withContrast(red, {dark}, 4.5);
    EXPECT_GE(contrastRatio(readable, dark), 4.5);
    EXPECT_LT(contrastRatio(readable, dark), 4.8);
    EXPECT_NEAR(labHue(readable), labHue(red), 3.0);
    EXPECT_EQ(withContrast(Qt::white, {dark}, 4.5), QColor(Qt::white));
}

} // namespace theme_contrast_tests
} // namespace tamvoria::test
