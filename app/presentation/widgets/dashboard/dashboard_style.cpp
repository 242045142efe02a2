// The dashboard's shared colours and frames.
#include "presentation/widgets/dashboard/dashboard_style.h"

#include "core/theme/app_theme.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace tamvoria {

// Picks the dashboard's shared colours from the current theme and builds two small pieces for its
// charts, a legend square and the content of a card without data. The colours are read from the
// theme at the time of the call, so a caller that keeps one has to ask again after the theme
// changes.
bool dashboardDarkTheme() {
    return AppTheme::current().dark;
}

QColor errorContainerColor() {
    return dashboardDarkTheme() ? QColor(0x93, 0x00, 0x0A) : QColor(0xFF, 0xDA, 0xD6);
}

QColor highestSurfaceColor() {
    return dashboardDarkTheme() ? QColor(0x36, 0x34, 0x3B) : QColor(0xE6, 0xE0, 0xE9);
}

QColor cardColor() {
    return AppTheme::current().colors.card;
}

QWidget* legendSquare(const QColor& color, const QString& name, QWidget* parent) {
    auto* square = new QFrame(parent);
    square->setObjectName(name);
    square->setFixedSize(12, 12);
    // The selector names this one object, so the style does not spread to other frames.
    square->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 3px; }").arg(name, cssColor(color)));
    return square;
}

void fillEmptyChartCard(QFrame* card, AppIcon icon, const QString& text, int height) {
    card->setFixedHeight(height);
    // The cast is unchecked: the caller must have set a QVBoxLayout on the card first.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addStretch(1);
    layout->addWidget(iconLabel(icon, 40, mutedTextColor(card), card), 0, Qt::AlignHCenter);
    auto* label = styledLabel(text, TextStyle::bodyMedium, card, mutedTextColor(card));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addStretch(1);
}

} // namespace tamvoria
