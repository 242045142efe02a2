// Small pieces the screens share: labels in a text style and colour, an icon
// as a label, the theme's colours read from the palette, a screen's hold on a
// provider's value for work that outlives the moment, and where a screen
// navigates to.
#pragma once

#include "core/business/business_type.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "providers/provider_kinds.h"

#include <QColor>
#include <QMargins>

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QWidget;

class QObject;
class QValidator;

namespace tamvoria {

// Goes to a location of the application's router (replacing the current one).
using Navigate = std::function<void(const QString& location)>;

// A word-wrapped plain-text label in the text style; an invalid colour keeps the palette's.
QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color = QColor(),
                    const QString& objectName = QString());
QLabel* iconLabel(AppIcon icon, int size, const QColor& color, QWidget* parent);
// A text field with a hint and an icon at its leading end.
QLineEdit* iconField(const QString& hint, AppIcon icon, const QString& objectName, QWidget* parent);
// The bar at the top of a page with its centred title ("appBar", "appBarTitle").
QWidget* appBar(const QString& title, QWidget* parent);
// The title bar of a page that lays out its own ("appBar"): `title` at the
// leading side taking the room left; the page adds its controls to `row`.
struct PageTitleBar {
    QWidget* bar;
    QHBoxLayout* row;
};
PageTitleBar pageTitleBar(QLabel* title, QWidget* parent);
// `content` (when given) scrolling up and down only: no frame, as wide as the view.
QScrollArea* verticalScroll(QWidget* content, QWidget* parent);
// An icon button of a title bar, named by its tooltip for screen readers.
QToolButton* titleBarAction(AppIcon icon, const QString& tooltip, const QString& name, QWidget* parent);
// `content` at most maxWidth wide, centred between stretches, with margins around.
QWidget* centredColumn(QWidget* content, int maxWidth, QWidget* parent = nullptr);
// The icon every screen shows beside a business type's label.
AppIcon businessTypeAppIcon(BusinessType type);
// Scales by `scale` the font a widget set for itself (its text style), from
// the size it had when first scaled, or from the size its own code set since
// (a size other than the one last scaled to); a widget that inherits its font
// is left alone: it follows its parent's.
void scaleWidgetText(QWidget* widget, double scale);
// scaleWidgetText for `root` and every widget under it, so a screen follows
// the text size whatever style its labels use.
void applyTextScale(QWidget* root, double scale);
// `content` with room around it. A label's own contents margins do not
// survive the style sheet that colours it, a holder's layout margins do.
QWidget* padded(QWidget* content, const QMargins& room, QWidget* parent);
// rgba(r, g, b, a), a colour as style sheets write it.
QString cssColor(const QColor& color);
// Text colour of a label, for palettes and style sheets alike.
void setTextColor(QLabel* label, const QColor& color);

QColor primaryColor(const QWidget* widget);
QColor onSurfaceColor(const QWidget* widget);
// Secondary text and icons: the theme's muted role, readable on its surfaces.
QColor mutedTextColor(const QWidget* widget);
// The theme's error colour for texts and icons, readable on its surfaces.
QColor errorColor();

// The provider's current value, kept alive by the pointer while a job runs
// with it, even if the container rebuilds the provider meanwhile.
template <class T>
std::shared_ptr<T> holdValue(ProviderContainer& container, const ValueProvider<T>& provider) {
    return std::static_pointer_cast<T>(container.readKey(provider.key()));
}

// What an amount field takes: digits (Arabic-Indic too), a point and grouping
// commas; a letter typed into it is not taken.
QValidator* amountCharacters(QObject* parent);

} // namespace tamvoria
