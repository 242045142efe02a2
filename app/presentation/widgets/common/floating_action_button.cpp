// The floating button and how it keeps its corner.
#include "presentation/widgets/common/floating_action_button.h"

#include "core/theme/app_theme.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QEvent>

namespace tamvoria {

// Keeps a button with icon and label floating over a parent widget, in its bottom right corner, or
// bottom left when the layout runs right to left. No layout holds it: it filters the parent's
// events and works out its own position again whenever either of them changes.
FloatingActionButton::FloatingActionButton(AppIcon icon, const QString& label, QWidget* over)
    : QPushButton(label, over), _icon(icon) {
    setProperty("variant", QStringLiteral("fab"));
    setCursor(Qt::PointingHandCursor);
    restyle();
    over->installEventFilter(this);
    place();
}

void FloatingActionButton::restyle() {
    // Text and icon on the primary colour: dark on the dark theme's light primary.
    const QColor on = AppTheme::current().colors.onPrimary;
    // Setting a style sheet can send change events back to changeEvent(); the flag stops them from
    // starting another restyle.
    _restyling = true;
    setIcon(AppIcons::icon(_icon, 24, on));
    setIconSize(QSize(24, 24));
    setStyleSheet(
        QStringLiteral("QPushButton { padding: 0 20px; font-weight: 700; color: %1; }").arg(cssColor(on)));
    _restyling = false;
}

void FloatingActionButton::place() {
    QWidget* over = parentWidget();
    if (!over)
        return;
    // The size must be settled first, as both coordinates are measured back from it.
    adjustSize();
    const int x = over->layoutDirection() == Qt::RightToLeft ? kMargin : over->width() - width() - kMargin;
    move(x, over->height() - height() - kMargin);
    raise();
}

bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event) {
    // A child added later would stack above the button, so place() also runs then to raise it
    // again.
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange ||
         event->type() == QEvent::LayoutRequest || event->type() == QEvent::ChildAdded))
        place();
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (_restyling)
        return;
    // The icon and style sheet hold a fixed colour, so a new palette needs both made again.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        place();
}

void FloatingActionButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    place();
}

} // namespace tamvoria
