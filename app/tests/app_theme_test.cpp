// The two themes from one accent: the fixed colours, the dark primary colour
// generated with the accent's hue, the shipped fonts and their even digits,
// and switching the whole application between light and dark.
#include "app_test_support.h"
#include "check_mark_ink.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace tamvoria::test {
namespace app_theme_tests {

// The five accent colours of the appearance settings.
const QColor kAccents[] = {QColor(0x1D, 0x4E, 0xD8), QColor(0x0E, 0x74, 0x90), QColor(0x15, 0x80, 0x3D),
                           QColor(0xC2, 0x41, 0x0C), QColor(0xBE, 0x12, 0x3C)};

double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360 - d);
}

TEST(AppThemeTest, FixedColoursOfEachTheme) {
    const AppThemeData light = AppTheme::light(kAccents[0]);
    const AppThemeData dark = AppTheme::dark(kAccents[0]);
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(light.colors.primary, QColor(0x1D, 0x4E, 0xD8));
    EXPECT_EQ(light.colors.error, QColor(0xB4, 0x23, 0x18));
    EXPECT_EQ(dark.colors.error, QColor(0xB4, 0x23, 0x18));
    EXPECT_EQ(light.colors.surface, QColor(Qt::white));
    EXPECT_EQ(dark.colors.surface, QColor(0x1E, 0x1E, 0x1E));
    EXPECT_EQ(light.colors.onSurface, QColor(0x10, 0x18, 0x28));
    EXPECT_EQ(dark.colors.onSurface, QColor(0xBD, 0xBD, 0xBD));
    EXPECT_EQ(light.palette.color(QPalette::Window), QColor(0xF5, 0xF6, 0xF8));
    EXPECT_EQ(dark.palette.color(QPalette::Window), QColor(0x12, 0x12, 0x12));
    EXPECT_EQ(light.palette.color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(dark.palette.color(QPalette::Base), QColor(0x1E, 0x1E, 0x1E));
    EXPECT_EQ(light.colors.cardBorder, QColor(0xEA, 0xEC, 0xF0));
    EXPECT_FALSE(dark.colors.cardBorder.isValid());
    EXPECT_DOUBLE_EQ(light.colors.hoverOpacity, 0.08);
    EXPECT_DOUBLE_EQ(dark.colors.splashOpacity, 0.20);
    EXPECT_TRUE(light.styleSheet.contains(QStringLiteral("border-radius: 16px")));
    EXPECT_TRUE(dark.styleSheet.contains(QStringLiteral("border-radius: 12px")));
    EXPECT_TRUE(light.styleSheet.contains(QStringLiteral("border: 2px solid rgba(29, 78, 216, 255)")));
    // The icons the style sheets name are in the resources.
    for (const AppThemeData* theme : {&light, &dark}) {
        const QRegularExpression url(QStringLiteral("url\\((:[^)]+)\\)"));
        int icons = 0;
        for (const auto& m : url.globalMatch(theme->styleSheet)) {
            ++icons;
            EXPECT_TRUE(QFile::exists(m.captured(1))) << m.captured(1).toStdString();
        }
        EXPECT_GT(icons, 0);
    }
}

TEST(AppThemeTest, TheDarkPrimaryKeepsTheAccentsHueAtALightTone) {
    for (const QColor& accent : kAccents) {
        const QColor primary = AppTheme::dark(accent).colors.primary;
        EXPECT_NE(primary, accent);
        EXPECT_NEAR(labLightness(primary), 80, 1.0) << accent.name().toStdString();
        EXPECT_LT(hueDistance(labHue(primary), labHue(accent)), 3.0) << accent.name().toStdString();
        // Colourful, not washed out to grey; text on it is dark and of the same hue.
        EXPECT_GT(labChroma(primary), 20) << accent.name().toStdString();
        const QColor on = AppTheme::dark(accent).colors.onPrimary;
        EXPECT_NEAR(labLightness(on), 20, 1.0);
    }
}

TEST(AppThemeTest, ColourArithmetic) {
    // Round trip of an in-gamut colour through CIELAB.
    const QColor accent(0x1D, 0x4E, 0xD8);
    const QColor same = atLightness(accent, labLightness(accent));
    EXPECT_LE(std::abs(same.red() - accent.red()), 1);
    EXPECT_LE(std::abs(same.green() - accent.green()), 1);
    EXPECT_LE(std::abs(same.blue() - accent.blue()), 1);
    EXPECT_EQ(withOpacity(accent, 0.5).alpha(), 128);
    EXPECT_EQ(withOpacity(accent, 2).alpha(), 255);
    // A chroma sRGB cannot show at that lightness is reduced, not clipped per channel.
    const QColor vivid = labColor(95, 120, labHue(accent));
    EXPECT_NEAR(labLightness(vivid), 95, 0.5);
    EXPECT_LT(hueDistance(labHue(vivid), labHue(accent)), 3.0);
}

TEST(AppThemeTest, TheShippedFontsLoadAndEveryStyleHasEvenDigits) {
    ASSERT_TRUE(AppFonts::ensureLoaded());
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(AppFonts::primaryFamily()));
    EXPECT_TRUE(families.contains(AppFonts::fallbackFamily()));
    for (int i = 0; i < textStyleCount; ++i) {
        const QFont font = AppFonts::font(static_cast<TextStyle>(i));
        EXPECT_EQ(font.families(), AppFonts::families());
        EXPECT_EQ(QFontInfo(font).family(), AppFonts::primaryFamily()) << i;
        const QFontMetricsF m(font);
        const qreal zero = m.horizontalAdvance(QLatin1Char('0'));
        for (char d = '1'; d <= '9'; ++d)
            EXPECT_DOUBLE_EQ(m.horizontalAdvance(QLatin1Char(d)), zero) << "style " << i << " digit " << d;
    }
    EXPECT_EQ(AppFonts::font(TextStyle::bodyMedium).pixelSize(), 14);
    EXPECT_EQ(AppFonts::font(TextStyle::titleMedium).weight(), QFont::Medium);
    EXPECT_EQ(AppFonts::font(TextStyle::displayLarge).pixelSize(), 57);
}

// A check is drawn wider than tall, where the glyph stood, in either
// direction and on a wrapped line.
TEST(AppThemeTest, ACheckMarkInATextIsDrawnAsACheck) {
    AppTheme::apply(AppTheme::light(kAccents[0]));
    const struct {
        const char* text;
        Qt::LayoutDirection direction;
        int width;
        bool wrap;
    } cases[] = {
        {"The balance is even ✓", Qt::LeftToRight, 700, false},
        {"الميزان متوازن ✓", Qt::RightToLeft, 700, false},
        {"Your data is safe today ✓", Qt::LeftToRight, 300, true},
    };
    for (const auto& c : cases) {
        QLabel label;
        label.setLayoutDirection(c.direction);
        label.setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label.setWordWrap(c.wrap);
        expectDrawnAsCheck(label, QString::fromUtf8(c.text), QSize(c.width, 160), c.wrap);
    }
}

TEST(AppThemeTest, SwitchingTheThemeChangesTheWholeApplication) {
    const QPalette before = QApplication::palette();
    const QString sheetBefore = qApp->styleSheet();
    AppTheme::apply(AppTheme::light(kAccents[1]));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xF5, 0xF6, 0xF8));
    EXPECT_EQ(QApplication::font().families().value(0), AppFonts::primaryFamily());
    QLineEdit field;
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white));
    AppTheme::apply(AppTheme::dark(kAccents[1]));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("rgba(30, 30, 30, 255)")));
    qApp->setStyleSheet(sheetBefore);
    QApplication::setPalette(before);
}

// The keyboard focus shows as the focus ring around a control: inside the
// focused button, in both themes, the fill is even, without the style's
// dotted rectangle.
TEST(AppThemeTest, AFocusedButtonIsFilledEvenlyInside) {
    const QPalette before = QApplication::palette();
    const QString sheetBefore = qApp->styleSheet();
    for (const AppThemeData& theme : {AppTheme::light(kAccents[0]), AppTheme::dark(kAccents[0])}) {
        AppTheme::apply(theme);
        for (const char* variant : {"filled", "outlined", ""}) {
            QWidget window;
            auto* before = new QPushButton(&window);
            before->setGeometry(10, 10, 160, 48);
            auto* button = new QPushButton(&window);
            if (*variant)
                button->setProperty("variant", QString::fromLatin1(variant));
            button->setGeometry(10, 70, 160, 48);
            window.resize(180, 128);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // Reached by Tab, as a keyboard user reaches it.
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
            ASSERT_TRUE(button->hasFocus());
            const QImage image = button->grab().toImage();
            // Clear of the rounded corners and the outline's border.
            const QRect inside = image.rect().adjusted(14, 4, -14, -4);
            const QRgb fill = image.pixel(inside.center());
            int uneven = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    uneven += image.pixel(x, y) != fill;
            EXPECT_EQ(uneven, 0) << (theme.dark ? "dark " : "light ") << variant;
        }
    }
    qApp->setStyleSheet(sheetBefore);
    QApplication::setPalette(before);
}

} // namespace app_theme_tests
} // namespace tamvoria::test
