// The toolbar and status strips of the desktop form. The toolbar button shows
// its tooltip itself after half a second of rest, so the delay does not depend
// on the style's own wake-up time.
#include "core/widgets/desktop_widgets.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/key_hint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace tamvoria {

namespace {

// Builds the parts that frame a desktop screen: icon buttons, separators, a toolbar strip and a
// status strip. Their tones come from DesktopSurfaces::current(), which works them out from the
// current theme at each call. Constructors store the tones of that moment in palettes, style
// sheets and icons, while the paint handlers fetch the line colour anew at each paint. The strips
// take the widgets they are given into their layouts, which makes those widgets their children.
QString desktopRgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Steps the theme's surface colour along a lightness scale that ends at 100. A light surface at
// 100 gives lowest 98.5 and highest 92, with low taken from the page background; a dark one at 12
// gives lowest 9, low 15 and highest 22.
DesktopSurfaces DesktopSurfaces::current() {
    const AppThemeData& theme = AppTheme::current();
    const ThemeColors& c = theme.colors;
    const double l = labLightness(c.surface);
    DesktopSurfaces s;
    s.surface = c.surface;
    // Light surfaces step down towards the page colour, dark ones up from it.
    s.lowest = theme.dark ? atLightness(c.surface, l - 3) : atLightness(c.surface, std::min(100.0, l) - 1.5);
    s.low = theme.dark ? atLightness(c.surface, l + 3) : c.background;
    s.highest = theme.dark ? atLightness(c.surface, l + 10) : atLightness(c.surface, l - 8);
    s.primaryContainer = atLightness(c.primary, theme.dark ? 30 : 90);
    s.outline = c.divider;
    s.muted = c.mutedText;
    return s;
}

QString toolbarTooltip(const QString& label, const QString& shortcut) {
    if (shortcut.isEmpty())
        return label;
    return label + QStringLiteral(" (") + shortcut + u')';
}

// Sets the tooltip text and the key property in one call, so the key a user reads is the one the
// shell looks up.
void showKeyHint(QWidget* control, const QString& label, const QString& shortcut) {
    control->setToolTip(toolbarTooltip(label, shortcut));
    if (!shortcut.isEmpty())
        control->setProperty(kKeyHintProperty, shortcut);
}

ToolbarButton::ToolbarButton(AppIcon icon, const QString& label, std::function<void()> onPressed,
                             const QString& shortcut, QWidget* parent)
    : QToolButton(parent) {
    const DesktopSurfaces s = DesktopSurfaces::current();
    setIcon(AppIcons::icon(icon, 20, s.muted));
    setIconSize(QSize(20, 20));
    setFixedSize(36, 36);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    showKeyHint(this, label, shortcut);
    setAccessibleName(label);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 8px; background: transparent; }"
                                 "QToolButton:hover { background: %1; }")
                      .arg(desktopRgba(withOpacity(s.primaryContainer, 0.5))));
    // Calling an empty std::function throws, so without an action nothing is connected.
    if (onPressed)
        connect(this, &QToolButton::clicked, this, [action = std::move(onPressed)] { action(); });
    _tooltipTimer.setSingleShot(true);
    _tooltipTimer.setInterval(kTooltipDelayMs);
    // Checks the pointer again when the delay ends, then shows the tip from the middle of the
    // bottom edge, (18, 36) on this 36 px button. The text is read only now, so a later
    // showKeyHint takes effect.
    connect(&_tooltipTimer, &QTimer::timeout, this, [this] {
        if (underMouse())
            QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())), toolTip(), this);
    });
}

// Starts the tooltip delay on Enter alone: moving inside the button does not restart it, and after
// a press the tip stays away until the pointer leaves and comes back. Events other than ToolTip
// still reach the base class, which needs them for hover and clicks.
bool ToolbarButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        return true; // shown by the timer instead
    case QEvent::Enter:
        _tooltipTimer.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
        _tooltipTimer.stop();
        QToolTip::hideText();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}

ToolbarSeparator::ToolbarSeparator(QWidget* parent) : QWidget(parent) {
    // One pixel of line with 8 on each side, 17 in all; paintEvent draws at x = 8 and relies on
    // these numbers.
    setFixedSize(1 + 2 * 8, 24);
}

void ToolbarSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(8, 0, 1, 24), DesktopSurfaces::current().outline);
}

DesktopToolbar::DesktopToolbar(const std::vector<QWidget*>& leading, QWidget* title,
                               const std::vector<QWidget*>& trailing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("desktopToolbar"));
    const DesktopSurfaces s = DesktopSurfaces::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("desktopToolbarStrip"));
    strip->setFixedHeight(kStripHeight);
    strip->setAutoFillBackground(true);
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, s.low);
    strip->setPalette(p);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    for (QWidget* w : leading)
        row->addWidget(w);
    row->addSpacing(16);
    // Either the title or a stretch takes the spare width; without one of them the trailing
    // widgets would not be pushed to the far end.
    if (title)
        row->addWidget(title, 1);
    else
        row->addStretch(1);
    for (QWidget* w : trailing)
        row->addWidget(w);
    column->addWidget(strip);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, s.outline);
    divider->setPalette(dp);
    column->addWidget(divider);
    // Keeps the height at the strip plus its divider, 48 + 1 = 49, however tall the parent grows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

DesktopStatusBar::DesktopStatusBar(const std::vector<QWidget*>& leading,
                                   const std::vector<QWidget*>& trailing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("desktopStatusBar"));
    const DesktopSurfaces s = DesktopSurfaces::current();
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, s.low);
    setPalette(p);
    // The selector matches the object name set above, so changing that name would strip the labels
    // of their size and colour.
    setStyleSheet(
        QStringLiteral("#desktopStatusBar QLabel { font-size: 12px; color: %1; }").arg(desktopRgba(s.muted)));
    auto* row = new QHBoxLayout(this);
    // The top pixel is left free for the line that paintEvent draws, which child widgets would
    // otherwise cover.
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(0);
    // Pads both sides of an item, so two neighbours stand 24 px apart.
    const auto add = [&](QWidget* w) {
        row->addSpacing(12);
        row->addWidget(w);
        row->addSpacing(12);
    };
    for (QWidget* w : leading)
        add(w);
    row->addStretch(1);
    for (QWidget* w : trailing)
        add(w);
}

// The label has no parent yet: it belongs to the caller until a status bar is built with it, and
// takes the small muted style only there.
QLabel* DesktopStatusBar::item(const QString& text, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

void DesktopStatusBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), DesktopSurfaces::current().outline);
}

} // namespace tamvoria
