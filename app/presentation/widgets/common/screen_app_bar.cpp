// The screen's top bar.
#include "presentation/widgets/common/screen_app_bar.h"

#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace tamvoria {

namespace {

// The arrow that points back along the reading direction.
constexpr AppIcon kArrowBack = AppIcon(0xe5c4);
constexpr AppIcon kArrowForward = AppIcon(0xe5c8);
constexpr int kBarIconSize = 24;

} // namespace

ScreenAppBar::ScreenAppBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appBar"));
    // A plain QWidget subclass does not paint a style sheet's background without this.
    setAttribute(Qt::WA_StyledBackground);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(8, 6, 8, 6);
    _row->setSpacing(4);
    // An empty callback means no back button; _back is then not set here, and a small space stands
    // in its place.
    if (onBack) {
        _back = makeButton(kArrowBack, QStringLiteral("appBarBack"));
        connect(_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
        _row->addWidget(_back);
    } else {
        _row->addSpacing(8);
    }
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("appBarTitle"));
    _title->setTextFormat(Qt::PlainText);
    // At the page's start whatever the title's own script (an Arabic name in English).
    _title->setMinimumWidth(0);
    // With the width ignored, a long title is cut short instead of forcing the bar wider. The
    // stretch given below takes the free room and pushes the actions to the far end.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _row->addWidget(_title, 1);
    // Sets the title's alignment and the back arrow's direction, which makeButton does not look
    // at.
    repaintIcons();
}

void ScreenAppBar::setTitle(const QString& title) {
    _title->setText(title);
}

QIcon ScreenAppBar::barIcon(AppIcon icon, const QWidget* on) {
    const QColor color = onSurfaceColor(on);
    QIcon out;
    out.addPixmap(AppIcons::pixmap(icon, kBarIconSize, color), QIcon::Normal);
    // The disabled look is the same glyph at 38 percent opacity, drawn here so that the style does
    // not derive its own.
    out.addPixmap(AppIcons::pixmap(icon, kBarIconSize, withOpacity(color, 0.38)), QIcon::Disabled);
    return out;
}

QToolButton* ScreenAppBar::makeButton(AppIcon icon, const QString& objectName) {
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(kBarIconSize, kBarIconSize));
    b->setMinimumSize(44, 44);
    // Remembered with its glyph because the colour is baked into the pixmap: repaintIcons must
    // draw it anew when the palette changes.
    _icons.emplace_back(b, icon);
    b->setIcon(barIcon(icon, this));
    return b;
}

QToolButton* ScreenAppBar::addIconAction(AppIcon icon, const QString& tooltip, const QString& objectName,
                                         std::function<void()> onPressed) {
    QToolButton* b = makeButton(icon, objectName);
    b->setToolTip(tooltip);
    // A button with an icon alone has no text for a screen reader, so the tooltip serves as its
    // name.
    b->setAccessibleName(tooltip);
    connect(b, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    _row->addWidget(b);
    // Only widgets listed here are removed by clearActions; the back button is not among them and
    // stays.
    _added.push_back(b);
    return b;
}

void ScreenAppBar::addWidget(QWidget* widget) {
    // The bar becomes the owner, and clearActions later deletes the widget, so a caller must not
    // keep using it after that.
    widget->setParent(this);
    _row->addWidget(widget);
    _added.push_back(widget);
}

void ScreenAppBar::clearActions() {
    for (QWidget* w : _added) {
        // Forgotten before the button goes, or the next repaintIcons would reach a deleted button
        // through _icons.
        std::erase_if(_icons, [w](const auto& icon) { return icon.first == w; });
        _row->removeWidget(w);
        // Out of the bar now, so a lookup by name finds only the new actions.
        w->hide();
        w->setParent(nullptr);
        // Deletion waits for the event loop, since an action's own click handler may be what
        // rebuilds the bar.
        w->deleteLater();
    }
    _added.clear();
}

QToolButton* ScreenAppBar::addTextAction(AppIcon icon, const QString& text, const QString& objectName,
                                         std::function<void()> onPressed) {
    QToolButton* b = addIconAction(icon, QString(), objectName, std::move(onPressed));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

QToolButton* ScreenAppBar::addMenuAction(AppIcon icon, const QString& tooltip, const QString& objectName,
                                         QMenu* menu) {
    QToolButton* b = addIconAction(icon, tooltip, objectName, {});
    // The flags are passed along because setParent without them would reset them, and the menu
    // would no longer be a popup window. As the button's child it is deleted with the button.
    menu->setParent(b, menu->windowFlags());
    b->setMenu(menu);
    // A press opens the menu at once, so the action itself is added with an empty callback.
    b->setPopupMode(QToolButton::InstantPopup);
    // No drop-down arrow beside the icon: the icon says it opens a menu.
    b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    return b;
}

void ScreenAppBar::repaintIcons() {
    // While this is set, changeEvent returns early, so a change event caused by the work below
    // cannot start another repaint inside this one.
    _restyling = true;
    // AlignAbsolute stops Qt from mirroring the alignment by itself; the side is chosen here from
    // the bar's direction, right for a right-to-left page.
    _title->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                         (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    for (auto& [button, icon] : _icons) {
        // The loop holds a reference, so the turned arrow is also stored in _icons for later
        // repaints.
        if (button == _back)
            icon = layoutDirection() == Qt::RightToLeft ? kArrowForward : kArrowBack;
        button->setIcon(barIcon(icon, this));
    }
    _restyling = false;
}

void ScreenAppBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (_restyling)
        return;
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        repaintIcons();
}

} // namespace tamvoria
