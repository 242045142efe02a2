// The shared screen pieces.
#include "presentation/widgets/common/screen_parts.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace tamvoria {

// The text is shown literally, markup included. An invalid colour leaves the label with the colour
// it inherits, and an empty name sets none.
QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color,
                    const QString& objectName) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppFonts::font(style));
    // Leading by the layout, not by the text: fixed Arabic texts line up with
    // the rest of a left-to-right (English) screen too.
    const bool rtl =
        (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    // Without AlignAbsolute Qt would mirror the side once more: AlignRight in a right-to-left
    // label would end up at the left. The side is settled here, so a later change of direction or
    // parent does not move the text.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    if (color.isValid())
        setTextColor(label, color);
    return label;
}

QLabel* iconLabel(AppIcon icon, int size, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(AppIcons::pixmap(icon, size, color));
    label->setFixedSize(size, size);
    return label;
}

QLineEdit* iconField(const QString& hint, AppIcon icon, const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    // The colour is read from the parent's palette, so `parent` must not be null here, nor in
    // titleBarAction.
    field->addAction(AppIcons::icon(icon, 20, mutedTextColor(parent)), QLineEdit::LeadingPosition);
    return field;
}

QWidget* appBar(const QString& title, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("appBarTitle"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return bar;
}

// The title moves into the bar and takes all spare width, so whatever the caller adds to the
// returned row lands at the trailing end.
PageTitleBar pageTitleBar(QLabel* title, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 8, 8);
    row->addWidget(title, 1);
    return {bar, row};
}

QScrollArea* verticalScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. With the horizontal bar off, content whose minimum
    // width is larger is cut off at the side. Null content is allowed, to be set later.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (content)
        scroll->setWidget(content);
    return scroll;
}

QToolButton* titleBarAction(AppIcon icon, const QString& tooltip, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(AppIcons::icon(icon, 24, onSurfaceColor(parent)));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}

// The content gets nearly all the width until it reaches `maxWidth`; the stretches share the rest.
// At a maximum of 600 in a width of 1000, the margins leave 952 and each side gets about 176.
QWidget* centredColumn(QWidget* content, int maxWidth, QWidget* parent) {
    auto* outer = new QWidget(parent);
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(24, 24, 24, 24);
    row->addStretch(1);
    content->setMaximumWidth(maxWidth);
    row->addWidget(content, 100);
    row->addStretch(1);
    return outer;
}

AppIcon businessTypeAppIcon(BusinessType type) {
    switch (businessTypeIcon(type)) {
    case BusinessTypeIcon::shopFront:
        return AppIcon::storefront;
    case BusinessTypeIcon::pharmacy:
        return AppIcon::localPharmacy;
    case BusinessTypeIcon::shoppingCart:
        return AppIcon::shoppingCart;
    case BusinessTypeIcon::restaurant:
        return AppIcon::restaurant;
    case BusinessTypeIcon::clothesHanger:
        return AppIcon::checkroom;
    case BusinessTypeIcon::wrench:
        return AppIcon::build;
    }
    // Reached only by a value outside the cases above; having no default lets the compiler warn
    // when an enumerator is added.
    return AppIcon::storefront;
}

namespace screen_parts_detail {

// Where a widget's inherited font comes from: its nearest ancestor that set one.
const QWidget* fontSource(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->testAttribute(Qt::WA_SetFont))
            return p;
    return nullptr;
}

} // namespace screen_parts_detail

// The unscaled size is kept in properties of the widget, so scaling again starts from it and does
// not compound: a base of 14 becomes 21 at 1.5 and then 28 at 2, not 42.
void scaleWidgetText(QWidget* w, double scale) {
    static const char* const basePixels = "textScaleBasePixels";
    static const char* const basePoints = "textScaleBasePoints";
    static const char* const applied = "textScaleApplied";
    static const char* const ownFont = "textScaleOwnFont"; // set by the routed text scale
    // A widget without a font of its own inherits one that is scaled where it was set; scaling it
    // here too would cut it off from that source.
    if (!w->testAttribute(Qt::WA_SetFont))
        return;
    QFont font = w->font();
    // pixelSize() is -1 for a font given in points.
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    // The size the last scaling left. If 14 was scaled to 21 and the font now says 16, other code
    // has set it, and 16 becomes the new base.
    const QVariant given = w->property(applied);
    // The first sight of the widget, or a size its own code set since the
    // last scaling: that size is the one the scale multiplies.
    if ((!w->property(basePixels).isValid() && !w->property(basePoints).isValid()) ||
        (given.isValid() && given.toDouble() != size)) {
        // Example for the case below: the source has base 14 and stands at 21, and this font was
        // made from it at 21. Taking 14 as the base keeps it at 21 under a scale of 1.5, where 21
        // would grow to 32.
        QVariant base = pixels ? QVariant(font.pixelSize()) : QVariant();
        // A font made from the inherited one (another weight) is already at the
        // inherited, scaled size: its own size is that of its source. One given
        // before the widget came under the scaled view was not made from it,
        // even when its size happens to match.
        if (const QWidget* source = screen_parts_detail::fontSource(w);
            pixels && source && source->font().pixelSize() == font.pixelSize() &&
            source->property(basePixels).isValid() && !w->property(ownFont).toBool())
            base = source->property(basePixels);
        // Setting an invalid QVariant removes the property, so only one of the two bases remains,
        // and the choice between pixels and points below depends on that.
        w->setProperty(basePixels, base);
        w->setProperty(basePoints, pixels ? QVariant() : QVariant(font.pointSizeF()));
    }
    double scaled = 0;
    if (const QVariant px = w->property(basePixels); px.isValid()) {
        // Rounded to whole pixels, 13 at 1.25 giving 16, and never below 1, since Qt refuses a
        // pixel size of zero.
        const int to = std::max(1, int(std::lround(px.toInt() * scale)));
        font.setPixelSize(to);
        scaled = to;
    } else {
        scaled = w->property(basePoints).toDouble() * scale;
        font.setPointSizeF(scaled);
    }
    // The rounded size is stored, not the exact product: 16.25 would differ from the font's 16 at
    // the next call and pass for a size set by other code.
    w->setProperty(applied, scaled);
    // An unchanged font is not set again, which spares the widget a font change and a new layout.
    if (font != w->font())
        w->setFont(font);
}

void applyTextScale(QWidget* root, double scale) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren does not include the root itself. Widgets added later keep their size until
    // this runs again.
    widgets.prepend(root);
    for (QWidget* w : widgets)
        scaleWidgetText(w, scale);
}

QWidget* padded(QWidget* content, const QMargins& room, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(room);
    layout->addWidget(content);
    return holder;
}

QString cssColor(const QColor& c) {
    // Alpha is written as 0 to 255, as Qt style sheets take it, not as the 0 to 1 of web CSS:
    // half-transparent black gives rgba(0, 0, 0, 128).
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void setTextColor(QLabel* label, const QColor& color) {
    // This replaces the label's whole style sheet, and the fixed colour wins over the palette, so
    // a label coloured here has to be given its colour again when the theme changes.
    label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(color.alpha()));
}

QColor primaryColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Highlight);
}

QColor onSurfaceColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

QColor mutedTextColor(const QWidget* widget) {
    return widget->palette().color(QPalette::PlaceholderText);
}

QColor errorColor() {
    // Read from the current theme, because a QPalette has no role for errors.
    return AppTheme::current().colors.errorText;
}

QValidator* amountCharacters(QObject* parent) {
    // Filters characters only: Western, Arabic-Indic and Persian digits with their separators. An
    // empty text or "1..2" passes, so the reader of the field must still check the number; a minus
    // sign or a letter is refused. The expression is built once and shared, while each validator
    // belongs to its `parent`.
    static const QRegularExpression allowed(
        QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}.,\\x{066B}\\x{066C}]*"));
    return new QRegularExpressionValidator(allowed, parent);
}

} // namespace tamvoria
