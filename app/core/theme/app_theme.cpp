// The colours of the two themes and the palette built from them. The dark
// primary colour is the accent's hue and colourfulness at the light tone the
// design system gives a dark scheme's primary role; the light one is the
// accent itself.
#include "core/theme/app_theme.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_style_sheet.h"
#include "core/theme/check_mark_text.h"
#include "core/theme/empty_paste_guard.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "core/theme/focus_ring.h"
#include "core/theme/theme_colors.h"
#include "core/theme/typed_text_direction.h"
#include "core/theme/enter_on_button.h"
#include "core/theme/wheel_guard.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTextLayout>

#include <optional>

namespace tamvoria {

namespace app_theme_detail {

const QColor kError(0xB4, 0x23, 0x18);
const QColor kLightBorder(0xEA, 0xEC, 0xF0);
// Grey shades of the design system's grey swatch.
const QColor kGrey300(0xE0, 0xE0, 0xE0);
const QColor kGrey400(0xBD, 0xBD, 0xBD);
const QColor kGrey500(0x9E, 0x9E, 0x9E);
const QColor kGrey600(0x75, 0x75, 0x75);
const QColor kGrey700(0x61, 0x61, 0x61);
// Tones of a dark scheme's primary role and of the text on it.
constexpr double kDarkPrimaryTone = 80;
constexpr double kDarkOnPrimaryTone = 20;
// Neutral outline colours carry a trace of the accent's hue.
constexpr double kNeutralChroma = 8;

// All three colour groups get the same grounds and selection colours, so a window keeps its look
// when it loses the focus. Only the text roles in the second loop set a disabled control apart.
// The colours read here are ones that light() or dark() set directly, not roles that deriveRoles()
// adds.
QPalette paletteFor(const ThemeColors& c) {
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
    };
    const QColor disabledText = withOpacity(c.onSurface, 0.38);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, c.background);
        p.setColor(g, QPalette::Base, c.inputFill);
        p.setColor(g, QPalette::AlternateBase, c.background);
        p.setColor(g, QPalette::Button, c.surface);
        p.setColor(g, QPalette::ToolTipBase, c.onSurface);
        p.setColor(g, QPalette::ToolTipText, c.surface);
        p.setColor(g, QPalette::Link, c.primary);
        p.setColor(g, QPalette::Highlight, c.primary);
        p.setColor(g, QPalette::HighlightedText, c.onPrimary);
        p.setColor(g, QPalette::PlaceholderText, c.mutedText);
        p.setColor(g, QPalette::Light, c.surface);
        p.setColor(g, QPalette::Mid, c.divider);
        p.setColor(g, QPalette::Dark, c.outline);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        both(role, c.onSurface);
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    return p;
}

// The roles both themes derive the same way from their fixed colours.
void deriveRoles(ThemeColors& c, bool dark) {
    const auto grounds = {c.surface, c.background};
    c.primaryText = withContrast(c.primary, grounds, 4.5);
    c.errorText = withContrast(c.error, grounds, 4.5);
    c.primaryContainer = atLightness(c.primary, dark ? 30 : 90);
    // The container must be set first, as it is the ground this contrast is asked against. In the
    // dark theme the container has lightness 30 and its text starts from 90; in the light theme
    // they are 90 and 10.
    c.onPrimaryContainer = withContrast(atLightness(c.primary, dark ? 90 : 10), {c.primaryContainer}, 7);
    c.secondaryContainer = blendOver(c.surface, c.onSurface, dark ? 0.16 : 0.10);
    c.focusRing = withContrast(c.primary, grounds, 3);
    c.scrim = withOpacity(Qt::black, dark ? 0.6 : 0.4);
}

// Takes the colours by value and completes them before anything is built, because the style sheet
// and the returned theme get the whole set, derived roles included.
AppThemeData finish(bool dark, ThemeColors colors) {
    deriveRoles(colors, dark);
    AppThemeData t;
    t.dark = dark;
    t.colors = colors;
    t.palette = paletteFor(colors);
    t.styleSheet = buildStyleSheet(colors, dark);
    t.font = AppFonts::font(TextStyle::bodyMedium);
    return t;
}

} // namespace app_theme_detail

// Lists only the fixed colours; roles such as primaryText, focusRing and scrim stay invalid until
// finish() derives them.
AppThemeData AppTheme::light(const QColor& accent) {
    using namespace app_theme_detail;
    const double hue = labHue(accent);
    ThemeColors c;
    c.primary = accent.toRgb();
    c.onPrimary = Qt::white;
    c.error = kError;
    c.surface = Qt::white;
    c.onSurface = QColor(0x10, 0x18, 0x28);
    c.background = QColor(0xF5, 0xF6, 0xF8);
    c.appBar = Qt::white;
    c.inputFill = Qt::white;
    c.inputBorder = kGrey300;
    c.outline = labColor(50, kNeutralChroma, hue);
    c.card = Qt::white;
    c.cardBorder = kLightBorder;
    c.divider = kLightBorder;
    c.scrollThumb = kGrey400;
    c.scrollThumbHover = kGrey500;
    c.mutedText = QColor(0x5D, 0x64, 0x73);
    c.fieldFill = blendOver(c.background, c.onSurface, 0.05);
    c.controlBorder = kGrey300;
    c.hoverOpacity = 0.08;
    c.focusOpacity = 0.12;
    c.splashOpacity = 0.16;
    c.highlightOpacity = 0.12;
    return finish(false, c);
}

// The order of the assignments matters: surface, background and onSurface come before the lines
// that read them, and controlBorder copies inputBorder once that is set. cardBorder is not set, so
// it stays invalid, which stands for cards without a border.
AppThemeData AppTheme::dark(const QColor& accent) {
    using namespace app_theme_detail;
    const double hue = labHue(accent);
    ThemeColors c;
    c.primary = atLightness(accent.toRgb(), kDarkPrimaryTone);
    c.onPrimary = atLightness(accent.toRgb(), kDarkOnPrimaryTone);
    c.error = kError;
    c.surface = QColor(0x1E, 0x1E, 0x1E);
    c.onSurface = QColor(0xBD, 0xBD, 0xBD);
    c.background = QColor(0x12, 0x12, 0x12);
    c.appBar = c.surface;
    c.inputFill = c.surface;
    // Lines and control edges stand out 3:1 from the dark surfaces without glaring.
    c.inputBorder = withContrast(kGrey700, {c.surface, c.background}, 3);
    c.outline = labColor(60, kNeutralChroma, hue);
    c.card = c.surface;
    c.divider = withContrast(labColor(30, kNeutralChroma, hue), {c.surface, c.background}, 3);
    c.scrollThumb = kGrey700;
    c.scrollThumbHover = kGrey600;
    c.mutedText = kGrey500;
    c.fieldFill = blendOver(c.surface, c.onSurface, 0.06);
    c.controlBorder = c.inputBorder;
    c.hoverOpacity = 0.12;
    c.focusOpacity = 0.16;
    c.splashOpacity = 0.20;
    c.highlightOpacity = 0.16;
    return finish(true, c);
}

namespace app_theme_detail {

// The one theme that current() and apply() share. It starts empty on first use and holds nothing
// until either of them stores a theme.
std::optional<AppThemeData>& applied() {
    static std::optional<AppThemeData> theme;
    return theme;
}

// Fusion, with "✓" in a widget's text painted as the icon font's check.
class CheckMarkStyle final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        if (!holdsCheckMark(text)) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        painter->save();
        // drawTextWithCheckMarks() takes its colour from the pen, so the role's colour must be in
        // the pen before that call. Without a role the painter's own pen is used as it stands.
        if (textRole != QPalette::NoRole)
            painter->setPen(QPen(pal.brush(textRole), painter->pen().widthF()));
        drawTextWithCheckMarks(painter, rect, flags, text);
        painter->restore();
    }
};

} // namespace app_theme_detail

const AppThemeData& AppTheme::current() {
    auto& theme = app_theme_detail::applied();
    // With no theme applied yet, the default one is built once and kept. The reference returned
    // points into static storage: it stays valid through a later apply(), but then shows the new
    // theme.
    if (!theme)
        theme = light(defaultAccent());
    return *theme;
}

void AppTheme::apply(const AppThemeData& theme) {
    // Stored before the palette, font and style sheet change, so whatever asks current() during
    // those updates gets the new colours.
    app_theme_detail::applied() = theme;
    AppFonts::ensureLoaded();
    // The proxy takes ownership of the Fusion style and the application that of the proxy, so
    // nothing here deletes them. If the factory returns null, the style in use stays.
    if (!dynamic_cast<app_theme_detail::CheckMarkStyle*>(QApplication::style()))
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(new app_theme_detail::CheckMarkStyle(fusion));
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    qApp->setStyleSheet(theme.styleSheet);
    // These calls repeat with every theme change. FocusRing, EnterOnButton and EmptyPasteGuard
    // keep a static instance, so a second call adds no second filter. Qt asks the filter installed
    // last first, so a key that EmptyPasteGuard takes does not reach FocusRing or EnterOnButton.
    FocusRing::install();
    WheelGuard::install();
    EnterOnButton::install();
    TypedTextDirection::install();
    EmptyPasteGuard::install();
    NumberFieldGuard::install();
}

} // namespace tamvoria
