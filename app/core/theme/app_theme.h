// AppTheme: the light and the dark theme of the whole interface, each built
// from one accent colour: a palette, a style sheet and the interface font.
// Widgets take part in the theme through their class and a few names and
// properties the style sheet knows:
//   - QPushButton property "variant": "filled", "outlined", "text", "fab" or
//     "chip" (checkable choice; none: the flat elevated button);
//   - QPushButton property "tone" "danger" with a "filled" or "text" variant:
//     the error colour, for actions that remove or end something;
//   - QFrame property "card" true: a card; QFrame property "divider" true: a divider line;
//   - QLineEdit and the other inputs property "error" true: the error border;
//   - objectName "appBar" on the bar at the top of a page, "appBarTitle" on its title;
//   - QLabel property "tone": "muted", "primary", "error" or "onPrimaryContainer";
//   - QFrame property "line": "horizontal" or "vertical": a 1-pixel divider;
//   - QFrame property "navRow" true on a tappable row of a navigation list,
//     with "selected" true on the chosen one; "tabChip" true on a workspace
//     tab, with "active" or "partner" true; "searchRow" true on a tappable
//     search row; "scrim" true on a backdrop; "sheet" true on a bottom sheet
//     and "sheetHandle" on its handle; "paneLine" "active" on the line over
//     the active pane of a split view.
// The focus ring around the control that took the keyboard focus is drawn by
// FocusRing, which apply() installs.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace tamvoria {

struct ThemeColors {
    QColor primary;
    QColor onPrimary;
    QColor error;
    QColor surface;
    QColor onSurface;
    QColor background; // of pages
    QColor appBar;
    QColor inputFill;
    QColor inputBorder; // of an enabled input at rest
    QColor outline;     // of outlined buttons
    QColor card;
    QColor cardBorder; // invalid: cards have no border
    QColor divider;
    QColor scrollThumb;
    QColor scrollThumbHover;
    // Roles the screens paint with; each text role reaches 4.5:1 and each
    // line, icon and control edge 3:1 against the surfaces it stands on.
    QColor mutedText;          // secondary text and icons
    QColor primaryText;        // text and icons in the primary colour
    QColor errorText;          // error texts and error borders
    QColor primaryContainer;   // the selected entry, the active tab
    QColor onPrimaryContainer; // text and icons on it
    QColor secondaryContainer; // the split partner's tab
    QColor fieldFill;          // a tappable search row in a side bar
    QColor controlBorder;      // the edge of such a row and of inputs in the dark theme
    QColor focusRing;          // the ring around the control that has keyboard focus
    QColor scrim;              // over a page behind a sheet or a dialog (with opacity)
    // Opacities of the primary colour over a control.
    double hoverOpacity = 0;
    double focusOpacity = 0;
    double splashOpacity = 0;
    double highlightOpacity = 0;
};

struct AppThemeData {
    bool dark = false;
    ThemeColors colors;
    QPalette palette;
    QString styleSheet;
    QFont font; // the body text style
};

class AppTheme {
  public:
    static AppThemeData light(const QColor& accent);
    static AppThemeData dark(const QColor& accent);

    // Puts the theme on the whole application (Fusion style, palette, font and
    // style sheet); loads the shipped fonts first when needed.
    static void apply(const AppThemeData& theme);
    // The theme last applied (the light theme of the default accent before any).
    static const AppThemeData& current();

    // The default accent (blue).
    static QColor defaultAccent() { return QColor(0x1D, 0x4E, 0xD8); }
};

} // namespace tamvoria
