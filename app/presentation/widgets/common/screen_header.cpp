// The screen header's parts; the back arrow follows the reading direction.
#include "presentation/widgets/common/screen_header.h"

#include "presentation/widgets/common/screen_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tamvoria {

namespace {
// A 22 pixel icon in a 40 pixel square leaves 9 pixels to press on each side; the back arrow and
// the added actions share both sizes, so they line up.
constexpr int kActionSize = 40;
constexpr int kIconSize = 22;
} // namespace

ScreenHeader::ScreenHeader(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appBar"));
    // A QWidget subclass does not paint a style sheet's background unless this is set.
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    // An empty function leaves _back null, which paintBackArrow checks for.
    if (onBack) {
        _back = new QToolButton(this);
        _back->setObjectName(QStringLiteral("screenBackButton"));
        _back->setAutoRaise(true);
        _back->setCursor(Qt::PointingHandCursor);
        _back->setFixedSize(kActionSize, kActionSize);
        _back->setIconSize(QSize(kIconSize, kIconSize));
        connect(_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
        row->addWidget(_back);
        paintBackArrow();
    } else {
        row->addSpacing(8);
    }
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("appBarTitle"));
    _title->setTextFormat(Qt::PlainText);
    _title->setMinimumWidth(0);
    // Ignored takes the text's width out of the bar's size: a long title is cut short instead of
    // widening the window, and the stretch below gives it whatever room is left.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    _actions = new QWidget(this);
    _actionRow = new QHBoxLayout(_actions);
    _actionRow->setContentsMargins(0, 0, 0, 0);
    _actionRow->setSpacing(0);
    row->addWidget(_actions);
}

void ScreenHeader::setTitle(const QString& title) {
    _title->setText(title);
    _title->setToolTip(title);
}

QString ScreenHeader::title() const {
    return _title->text();
}

QToolButton* ScreenHeader::addAction(AppIcon icon, const QString& label, const QString& objectName,
                                     std::function<void()> onPressed) {
    auto* button = new QToolButton(_actions);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(kActionSize, kActionSize);
    button->setIcon(AppIcons::icon(icon, kIconSize, onSurfaceColor(this)));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(label);
    button->setAccessibleName(label);
    // Calling an empty std::function throws, so an action without a handler is checked at the
    // press and does nothing.
    connect(button, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    _actionRow->addWidget(button);
    return button;
}

void ScreenHeader::addWidget(QWidget* widget) {
    // The header owns the widget from here on: clearActions deletes it along with the buttons, so
    // a pointer to it must not be used after that.
    widget->setParent(_actions);
    _actionRow->addWidget(widget);
}

void ScreenHeader::clearActions() {
    // takeAt hands over the layout item and answers null once the row is empty, which ends the
    // loop. Deleting the item does not delete its widget.
    while (QLayoutItem* item = _actionRow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the header at once, so a lookup by name finds only the new actions.
            w->hide();
            w->setParent(nullptr);
            // Deleted on a later turn of the event loop, because the press of one of these very
            // buttons may have led here.
            w->deleteLater();
        }
        delete item;
    }
}

void ScreenHeader::paintBackArrow() {
    if (!_back)
        return;
    // "Back" points to where reading came from: right in Arabic, left in English.
    const AppIcon arrow = layoutDirection() == Qt::RightToLeft ? AppIcon::arrowForward : AppIcon::arrowBack;
    _back->setIcon(AppIcons::icon(arrow, kIconSize, onSurfaceColor(this)));
}

void ScreenHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The direction decides which arrow is drawn and the palette its colour; both are fixed in the
    // icon, so either change needs a new one.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange)
        paintBackArrow();
}

} // namespace tamvoria
