// The style sheet text. Colours are written as rgba() so the interaction
// overlays keep their opacity; a style sheet cannot draw shadows, so the dark
// theme's raised cards differ from the light ones by shape and colour only.
#include "core/theme/app_style_sheet.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <cmath>
#include <tuple>

namespace tamvoria {

namespace app_style_sheet_detail {

// Builds one Qt style sheet as text from a theme's colours. buildStyleSheet() turns the recurring
// colours into strings through css(), appends the rules block by block, and takes in roleRules()
// near the end for widgets that name their role in a dynamic property. The order of the rules
// matters: when two matching selectors are equally specific, the later one wins, and an attribute
// such as [variant] weighs as much as a state such as :hover. Nothing is kept between calls, so a
// theme change needs a new text.
QString css(const QColor& c) {
    // Alpha is written as a whole number from 0 to 255 like the other channels, so opaque black
    // becomes rgba(0, 0, 0, 255).
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Rules by role: text tones, lines, navigation rows, tab chips, search rows
// and backdrops. Widgets name their role; the colours come from the theme in
// force, so a screen built before a theme change follows it.
QString roleRules(const ThemeColors& c, bool dark) {
    QString s;
    // One rule for each tone, chosen by the label's "tone" property. A label with another value,
    // or none, gets no colour from here.
    for (const auto& [tone, color] :
         {std::pair{"muted", c.mutedText}, std::pair{"primary", c.primaryText},
          std::pair{"error", c.errorText}, std::pair{"onPrimaryContainer", c.onPrimaryContainer}})
        s += QStringLiteral("QLabel[tone=\"%1\"] { color: %2; }\n").arg(QLatin1String(tone), css(color));
    // Equal minimum and maximum heights pin the line to one pixel, however much room the layout
    // offers.
    s += QStringLiteral("QFrame[line=\"horizontal\"] { background: %1; border: none; min-height: 1px;"
                        " max-height: 1px; }\n")
             .arg(css(c.divider));
    s += QStringLiteral("QFrame[line=\"vertical\"] { background: %1; border: none; min-width: 1px;"
                        " max-width: 1px; }\n")
             .arg(css(c.divider));
    const QString container = css(c.primaryContainer);
    const QString containerHover = css(withOpacity(c.primaryContainer, 0.5));
    const QString onContainer = css(c.onPrimaryContainer);
    // The selected rule is as specific as the hover rule and follows it, so a selected row keeps
    // its full colour under the mouse. The rule for labels inside a selected row is more specific
    // than the tone rules above, so toned labels change colour with the row too.
    s += QStringLiteral("QFrame[navRow=\"true\"] { background: transparent; border-radius: 10px; }\n"
                        "QFrame[navRow=\"true\"]:hover { background: %1; }\n"
                        "QFrame[navRow=\"true\"][selected=\"true\"] { background: %2; }\n"
                        "QFrame[navRow=\"true\"][selected=\"true\"] QLabel { color: %3; }\n")
             .arg(containerHover, container, onContainer);
    // Hover, partner and active weigh the same, so their order ranks them: a chip that is both
    // partner and active shows the active colour, and neither changes under the mouse.
    s += QStringLiteral("QFrame[tabChip=\"true\"] { background: transparent; border-radius: 8px; }\n"
                        "QFrame[tabChip=\"true\"]:hover { background: %1; }\n"
                        "QFrame[tabChip=\"true\"][partner=\"true\"] { background: %2; }\n"
                        "QFrame[tabChip=\"true\"][active=\"true\"] { background: %3; }\n"
                        "QFrame[tabChip=\"true\"][active=\"true\"] QLabel { color: %4; }\n")
             .arg(containerHover, css(c.secondaryContainer), container, onContainer);
    // A search row reads as a field: filled, and framed in the dark theme where the fill alone is faint.
    s += QStringLiteral(
             "QFrame[searchRow=\"true\"] { background: %1; border: 1px solid %2; border-radius: 10px; }\n"
             "QFrame[searchRow=\"true\"]:hover { background: %3; }\n")
             .arg(css(c.fieldFill), dark ? css(c.controlBorder) : css(c.fieldFill),
                  css(blendOver(c.fieldFill, c.primary, c.hoverOpacity)));
    s += QStringLiteral("QFrame[scrim=\"true\"] { background: %1; border: none; }\n").arg(css(c.scrim));
    s += QStringLiteral("QFrame[sheet=\"true\"] { background: %1; border-top-left-radius: 16px;"
                        " border-top-right-radius: 16px; }\n"
                        "QFrame[sheetHandle=\"true\"] { background: %2; border-radius: 2px; }\n")
             .arg(css(c.surface), css(c.mutedText));
    // Only the value "active" has a rule; a pane line with another value gets no colour here.
    s += QStringLiteral("QFrame[paneLine=\"active\"] { background: %1; }\n").arg(css(c.primary));
    return s;
}

} // namespace app_style_sheet_detail

// The two arguments must describe the same theme: the colours come from c, while dark picks radii,
// button sizes, the combo box arrow and the frame of search rows.
QString buildStyleSheet(const ThemeColors& c, bool dark) {
    using namespace app_style_sheet_detail;
    const QString primary = css(c.primary);
    // The four overlays are the primary colour at the theme's own opacities, one for each kind of
    // interaction. They are translucent, so they suit flat controls; filled buttons further down
    // use blended colours instead.
    const QString hover = css(withOpacity(c.primary, c.hoverOpacity));
    const QString focus = css(withOpacity(c.primary, c.focusOpacity));
    const QString splash = css(withOpacity(c.primary, c.splashOpacity));
    const QString highlight = css(withOpacity(c.primary, c.highlightOpacity));
    const QString onSurface = css(c.onSurface);
    const QString disabled = css(withOpacity(c.onSurface, 0.38));
    const QString errorText = css(c.errorText);
    // An invalid cardBorder colour is how a theme asks for cards without a border. The text goes
    // whole into the border property of the card rule.
    const QString cardBorder =
        c.cardBorder.isValid() ? QStringLiteral("1px solid ") + css(c.cardBorder) : QStringLiteral("none");
    const int cardRadius = dark ? 12 : 16;

    QString s;
    s += QStringLiteral("QWidget#appBar { background: %1; border: none; }\n").arg(css(c.appBar));
    s += QStringLiteral("QLabel#appBarTitle { color: %1; font-size: 22px; font-weight: 700; }\n")
             .arg(onSurface);

    // Inputs: filled, radius 12; a grey border while enabled, 2 px primary on focus.
    const QString inputs = QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit");
    s += inputs + QStringLiteral(" { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                 " padding: 7px 11px; selection-background-color: %4; }\n")
                      .arg(css(c.inputFill), onSurface, css(c.inputBorder), primary);
    // The thicker border is taken back from the padding, so the text doesn't move when the field
    // gains focus: 1 + 7 px becomes 2 + 6 px at the top, and 1 + 11 px becomes 2 + 10 px at the
    // side.
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus,"
                        " QDoubleSpinBox:focus, QComboBox:focus, QDateEdit:focus"
                        " { border: 2px solid %1; padding: 6px 10px; }\n")
             .arg(primary);
    // This rule weighs as much as the focus rule and comes after it, so a field in error keeps the
    // error colour while the user types in it.
    s += QStringLiteral("QLineEdit[error=\"true\"], QPlainTextEdit[error=\"true\"], QComboBox[error=\"true\"]"
                        " { border: 1px solid %1; }\n")
             .arg(errorText);
    // A styled combo box draws its own arrow box; keep it borderless inside the field.
    s += QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }\n");
    s += QStringLiteral("QComboBox::down-arrow { image: url(:/assets/icons/arrow_down_%1.png); }\n")
             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    // The popup list is a separate view and doesn't take the field's colours. %2 stands twice, so
    // a selected entry keeps the normal text colour on the tinted background.
    s += QStringLiteral("QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
                        " selection-background-color: %4; selection-color: %2; }\n")
             .arg(css(c.surface), onSurface, css(c.inputBorder), highlight);
    // Coming last, this hides the focus and error borders of a disabled field as well. The border
    // turns transparent rather than going away, so the field keeps its size.
    s += QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QSpinBox:disabled,"
                        " QDoubleSpinBox:disabled, QComboBox:disabled, QDateEdit:disabled"
                        " { border: 1px solid transparent; color: %1; }\n")
             .arg(disabled);

    // Buttons: flat, radius 12; filled ones at least 64 x 48 with a 15 px bold label.
    // text-align keeps an icon beside its text in right-to-left layouts too.
    s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                        " padding: 8px 16px; min-height: 24px; text-align: center; }\n")
             .arg(css(c.surface), primary);
    // The focus ring around the control is the one sign of the keyboard
    // focus: no dotted rectangle of the style inside the control as well.
    s += QStringLiteral("QPushButton, QToolButton, QCheckBox, QRadioButton { outline: none; }\n");
    // The states rank by order: focus covers hover, and pressed covers both. The disabled rule
    // sets only the text colour and leaves the background alone.
    s += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(hover);
    s += QStringLiteral("QPushButton:focus { background: %1; }\n").arg(focus);
    s += QStringLiteral("QPushButton:pressed { background: %1; }\n").arg(splash);
    s += QStringLiteral("QPushButton:disabled { color: %1; }\n").arg(disabled);
    s += QStringLiteral("QPushButton[variant=\"text\"] { background: transparent; }\n");
    // The transparent background of the text variant weighs as much as the general hover rule and
    // comes later, so it would hide that tint. This more specific rule brings it back.
    s += QStringLiteral("QPushButton[variant=\"text\"]:hover { background: %1; }\n").arg(hover);
    // The branches set only what differs in shape. Light buttons set no radius here and so keep
    // the 12 px of the general button rule.
    if (!dark) {
        s += QStringLiteral("QPushButton[variant=\"outlined\"] { background: transparent;"
                            " border: 1px solid %1; }\n")
                 .arg(css(c.outline));
        // Needed for the same reason as the text variant's hover rule: the outlined background
        // above covers the general tint.
        s += QStringLiteral("QPushButton[variant=\"outlined\"]:hover { background: %1; }\n").arg(hover);
        s += QStringLiteral("QPushButton[variant=\"filled\"] { min-width: 64px; min-height: 48px;"
                            " font-size: 15px; font-weight: 700; }\n");
    } else {
        s += QStringLiteral("QPushButton[variant=\"outlined\"] { background: transparent;"
                            " border: 1px solid %1; border-radius: 20px; }\n")
                 .arg(css(c.outline));
        s += QStringLiteral("QPushButton[variant=\"filled\"] { min-width: 64px; min-height: 40px;"
                            " border-radius: 20px; }\n");
    }
    // Colours and padding are shared by both themes, so they stand outside the branches. This
    // background also covers the general focus tint, so a filled button keeps its fill under the
    // keyboard focus.
    s += QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: %2; padding: 8px 24px; }\n")
             .arg(primary, css(c.onPrimary));
    // A state's background replaces the fill rather than lying over it. The translucent hover
    // colour would let the parent show through, so the overlay is blended into the primary colour
    // first.
    s += QStringLiteral("QPushButton[variant=\"filled\"]:hover { background: %1; }\n")
             .arg(css(blendOver(c.primary, c.onPrimary, c.hoverOpacity)));
    // Must follow the hover rule, because a button pressed with the mouse is hovered at the same
    // time and both rules weigh the same.
    s += QStringLiteral("QPushButton[variant=\"filled\"]:pressed { background: %1; }\n")
             .arg(css(blendOver(c.primary, c.onPrimary, c.splashOpacity)));
    s += QStringLiteral("QPushButton[variant=\"filled\"]:disabled { background: %1; color: %2; }\n")
             .arg(css(withOpacity(c.onSurface, 0.12)), disabled);
    // With no padding and no border, the 56 px minimum is the size of the whole button.
    s += QStringLiteral("QPushButton[variant=\"fab\"] { background: %1; color: %2; border-radius: 16px;"
                        " min-width: 56px; min-height: 56px; padding: 0; }\n")
             .arg(primary, css(c.onPrimary));
    // An action that removes or ends something wears the error colour.
    s +=
        QStringLiteral("QPushButton[variant=\"filled\"][tone=\"danger\"] { background: %1; color: white; }\n")
            .arg(css(c.error));
    // The danger rule above has two attributes and so weighs as much as the plain filled hover
    // rule. Coming later, it would cover that rule, and the button wouldn't react to the mouse
    // without one of its own.
    s += QStringLiteral("QPushButton[variant=\"filled\"][tone=\"danger\"]:hover { background: %1; }\n")
             .arg(css(blendOver(c.error, Qt::white, c.hoverOpacity)));
    // Repeats the colours of a disabled filled button; without it a disabled danger button would
    // keep its error fill.
    s += QStringLiteral(
             "QPushButton[variant=\"filled\"][tone=\"danger\"]:disabled { background: %1; color: %2; }\n")
             .arg(css(withOpacity(c.onSurface, 0.12)), disabled);
    s += QStringLiteral("QPushButton[variant=\"text\"][tone=\"danger\"] { color: %1; }\n").arg(css(c.error));

    // Choice chips and segments: outlined, filled with the primary tint when chosen.
    s += QStringLiteral(
             "QPushButton[variant=\"chip\"] { background: transparent; color: %1; border: 1px solid %2;"
             " border-radius: 8px; padding: 6px 12px; }\n")
             .arg(onSurface, css(c.inputBorder));
    s += QStringLiteral("QPushButton[variant=\"chip\"]:hover { background: %1; }\n").arg(hover);
    // Follows the hover rule at equal weight, so a chosen chip keeps its tint under the mouse. %2
    // gives the text and the border the same primary colour.
    s += QStringLiteral(
             "QPushButton[variant=\"chip\"]:checked { background: %1; color: %2; border: 1px solid %2; }\n")
             .arg(highlight, primary);

    // Segmented choices: joined outlined buttons, the chosen one tinted; "segment" names its place.
    s += QStringLiteral(
             "QPushButton[segment] { background: transparent; color: %1; border: 1px solid %2;"
             " border-radius: 0; padding: 6px 12px; min-height: 24px; }\n"
             "QPushButton[segment=\"middle\"], QPushButton[segment=\"right\"] { border-left: none; }\n"
             "QPushButton[segment=\"left\"], QPushButton[segment=\"only\"] {"
             " border-top-left-radius: 18px; border-bottom-left-radius: 18px; }\n"
             "QPushButton[segment=\"right\"], QPushButton[segment=\"only\"] {"
             " border-top-right-radius: 18px; border-bottom-right-radius: 18px; }\n"
             "QPushButton[segment]:hover { background: %3; }\n"
             "QPushButton[segment]:checked { background: %4; color: %5; }\n"
             "QPushButton[segment]:disabled { color: %6; }\n")
             .arg(onSurface, css(c.inputBorder), hover, highlight, primary, disabled);

    // Cards and dividers.
    s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: %2; border-radius: %3px; }\n")
             .arg(css(c.card), cardBorder)
             .arg(cardRadius);
    s += QStringLiteral("QFrame[divider=\"true\"] { background: %1; border: none; min-height: 1px;"
                        " max-height: 1px; }\n")
             .arg(css(c.divider));

    // List rows: radius 8, overlays of the primary colour.
    s += QStringLiteral("QListView::item, QTreeView::item { border-radius: 8px; padding: 6px; }\n");
    s += QStringLiteral("QListView::item:hover, QTreeView::item:hover { background: %1; }\n").arg(hover);
    // Placed after the hover rule, so a selected row stays highlighted while the mouse is over it.
    s += QStringLiteral("QListView::item:selected, QTreeView::item:selected { background: %1; color: %2; }\n")
             .arg(highlight, onSurface);

    // Scroll bars: 6 px thumb, 8 px while hovered, radius 4.
    for (const auto& [bar, length, thickness] :
         {std::tuple{QStringLiteral("vertical"), QStringLiteral("height"), QStringLiteral("width")},
          std::tuple{QStringLiteral("horizontal"), QStringLiteral("width"), QStringLiteral("height")}}) {
        // Thickness is the size across the bar: the vertical bar gets "width: 8px", the horizontal
        // one "height: 8px".
        s += QStringLiteral("QScrollBar:%1 { background: transparent; border: none; %2: 8px; margin: 0; }\n")
                 .arg(bar, thickness);
        // The margin makes the thumb thinner than its bar: 8 px less 1 px on each side leaves 6
        // px, and a radius of 3 px rounds its ends fully. The minimum length keeps the thumb large
        // enough to grab in a very long list.
        s += QStringLiteral("QScrollBar::handle:%1 { background: %2; border-radius: 3px; margin: 1px;"
                            " min-%3: 24px; }\n")
                 .arg(bar, css(c.scrollThumb), length);
        // Dropping the margin lets the thumb fill the 8 px bar, so it grows under the mouse
        // without moving the layout.
        s +=
            QStringLiteral("QScrollBar::handle:%1:hover { background: %2; border-radius: 4px; margin: 0; }\n")
                .arg(bar, css(c.scrollThumbHover));
        // Zero length removes the step buttons at both ends, which leaves the whole bar to the
        // thumb.
        s += QStringLiteral("QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { %2: 0; border: none; }\n")
                 .arg(bar, length);
        s += QStringLiteral("QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }\n")
                 .arg(bar);
    }
    // Icon buttons: flat, the primary overlay on hover and while checked.
    s += QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 8px; }\n"
                        "QToolButton:hover { background: %1; }\n"
                        "QToolButton:checked, QToolButton:pressed { background: %2; }\n")
             .arg(hover, highlight);
    // Role rules come after the card and divider rules, so a frame that is both a card and, say, a
    // navigation row takes the role's background and radius.
    s += roleRules(c, dark);
    // Text and surface colours swap places here, so a tooltip stands out from the page in either
    // theme.
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; padding: 4px 8px; }\n")
             .arg(onSurface, css(c.surface));
    return s;
}

} // namespace tamvoria
