// The dark theme's variants are the lighter Material shades, readable on its
// dark surfaces; the card fills there are the colour at a low share over the card.
#include "presentation/screens/reports/report_style.h"

#include "core/config/currencies.h"
#include "core/router/app_router.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>


namespace tamvoria {

namespace {

// Read afresh on each call, so a colour handed out before a theme change keeps the old theme's
// shade until its widget asks again.
bool darkTheme() {
    return AppTheme::current().dark;
}

// fromRgb ignores the alpha bits, which is why shades written without them, such as 0x388E3C,
// still come out opaque.
QColor pick(QRgb light, QRgb dark) {
    return QColor::fromRgb(darkTheme() ? dark : light);
}

} // namespace

namespace report_colors {

QColor gain() {
    return pick(0x388E3C, 0x81C784);
}
QColor loss() {
    return pick(0xD32F2F, 0xE57373);
}
QColor warning() {
    return pick(0xF57C00, 0xFFB74D);
}
QColor assets() {
    return pick(0x1976D2, 0x64B5F6);
}
QColor equity() {
    return pick(0x7B1FA2, 0xBA68C8);
}
QColor neutral() {
    return pick(0x9E9E9E, 0x9E9E9E);
}
// Blends each channel by hand into an opaque colour, so the result does not depend on what lies
// behind the widget. `share` runs from 0 (the card colour) to 1 (`color` itself); the alpha of
// `color` is ignored.
QColor tint(const QColor& color, double share) {
    const QColor base = AppTheme::current().colors.card;
    // The result is cut, not rounded: 129 over 30 at a share of 0.16 is 20.64 + 25.2 = 45.84,
    // which becomes 45.
    const auto mix = [&](int over, int under) { return int(over * share + under * (1.0 - share)); };
    return QColor(mix(color.red(), base.red()), mix(color.green(), base.green()),
                  mix(color.blue(), base.blue()));
}
// In the dark branch gain() already returns its dark shade, so the tint is mixed from the colour
// that the text and icons use there.
QColor gainCard() {
    return darkTheme() ? tint(gain(), 0.16) : QColor(0xE8, 0xF5, 0xE9);
}
QColor lossCard() {
    return darkTheme() ? tint(loss(), 0.16) : QColor(0xFF, 0xEB, 0xEE);
}
QColor warningCard() {
    return darkTheme() ? tint(warning(), 0.16) : QColor(0xFF, 0xF3, 0xE0);
}

} // namespace report_colors

// The style rule is tied to the object name, because a QLabel is a QFrame too and a bare QFrame
// rule would also fill and round the labels inside the card. `name` therefore has to be usable as
// a style sheet id.
QFrame* reportCard(const QString& name, const QColor& fill, QWidget* parent, int radius) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                            .arg(name, cssColor(fill))
                            .arg(radius));
    return card;
}

// The alignment below needs AlignAbsolute: without it Qt mirrors left and right in a right-to-left
// layout, and AlignRight would end up on the left.
QLabel* reportLabel(const QString& text, int pixelSize, int weight, const QColor& color, const QString& name,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Account names and other stored text are shown literally, even when they contain something
    // that looks like markup.
    label->setTextFormat(Qt::PlainText);
    // A plain-text label lines up by its own text's direction, so an English
    // account name or subtitle would stand at the far side of an Arabic page:
    // it starts where the page starts (callers may still centre it).
    label->setAlignment(
        Qt::AlignAbsolute | Qt::AlignVCenter |
        (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    if (!name.isEmpty())
        label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    // `weight` is on QFont's own scale, so callers can pass constants such as QFont::Medium.
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    if (color.isValid())
        setTextColor(label, color);
    return label;
}

QString moneyWithSymbol(const QString& currency, double amount, const QLocale& locale) {
    return moneyOnScreen(locale, currency, amount);
}

ReportAppBar::ReportAppBar(const QString& title, AppRouter* router, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appBar"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(8, 6, 8, 6);
    _row->setSpacing(4);
    // Decided once, when the bar is built; a null router simply leaves the button out.
    if (router && router->canPop()) {
        auto* back = new QToolButton(this);
        back->setObjectName(QStringLiteral("appBarBackButton"));
        back->setAutoRaise(true);
        back->setCursor(Qt::PointingHandCursor);
        back->setIcon(AppIcons::icon(AppIcons::backArrow(QGuiApplication::layoutDirection()), 24,
                                     onSurfaceColor(this)));
        back->setIconSize(QSize(24, 24));
        back->setFixedSize(44, 44);
        // The router is held as a bare pointer, so it has to outlive the bar.
        QObject::connect(back, &QToolButton::clicked, this, [router] { router->pop(); });
        _row->addWidget(back);
    }
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("appBarTitle"));
    label->setTextFormat(Qt::PlainText);
    // The stretch gives the title the spare width, which pushes the buttons that addAction appends
    // later to the far end.
    _row->addWidget(label, 1);
}

// Buttons stand in the order of the calls. The bar owns the button; the caller connects its click
// or gives it a menu.
QToolButton* ReportAppBar::addAction(AppIcon icon, const QString& toolTip, const QString& name) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    // The button has no text, so the tooltip also serves as its name for screen readers.
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(AppIcons::icon(icon, 24, onSurfaceColor(this)));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(44, 44);
    _row->addWidget(button);
    return button;
}

} // namespace tamvoria
