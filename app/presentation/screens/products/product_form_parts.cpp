// The type card and the labelled dropdown of the product form.
#include "presentation/screens/products/product_form_parts.h"

#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tamvoria {

// Builds the card from plain labels and leaves all input to the card itself. onTap may be empty;
// both event handlers check it before calling.
ProductTypeCard::ProductTypeCard(AppIcon icon, const QString& title, const QString& description,
                                 const QColor& color, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), _icon(icon), _color(color), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the card be reached by Tab as well as by a click, which keyPressEvent()
    // needs to receive anything.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    // The style sheet in setSelected() selects by this property. The labels inside do not carry
    // it, so they get no border of their own.
    setProperty("typeCard", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    _iconLabel = new QLabel(this);
    _iconLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_iconLabel);
    _title = styledLabel(title, TextStyle::titleSmall, this);
    _title->setAlignment(Qt::AlignCenter);
    layout->addWidget(_title);
    auto* line = styledLabel(description, TextStyle::bodySmall, this, mutedTextColor(this));
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(line);
    // Mouse events pass through the labels to the card, making its whole area one target. The loop
    // covers only children that exist by now, so a label added later must come before it.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the card its first look, icon included; it needs _iconLabel and _title to exist.
    setSelected(false);
}

// Changes only this card's flag and look. It neither calls _onTap nor clears the other card, so
// the owner has to update both.
void ProductTypeCard::setSelected(bool selected) {
    _selected = selected;
    const QColor grey = mutedTextColor(this);
    const QColor accent = selected ? _color : grey;
    _iconLabel->setPixmap(AppIcons::pixmap(_icon, 32, accent));
    setTextColor(_title, selected ? _color : onSurfaceColor(this));
    const QColor fill = withOpacity(_color, 0.10);
    const QColor border = selected ? _color : withOpacity(grey, 0.35);
    // The inner rgba() is completed before it is passed as %6, so its own %1 to %4 do not mix with
    // the outer ones.
    setStyleSheet(
        QStringLiteral("*[typeCard=\"true\"] { border: %1px solid rgba(%2, %3, %4, %5); border-radius: 12px;"
                       " background: %6; }")
            .arg(selected ? 2 : 1)
            .arg(border.red())
            .arg(border.green())
            .arg(border.blue())
            .arg(border.alpha())
            .arg(selected ? QStringLiteral("rgba(%1, %2, %3, %4)")
                                .arg(fill.red())
                                .arg(fill.green())
                                .arg(fill.blue())
                                .arg(fill.alpha())
                          : QStringLiteral("transparent")));
}

// The tap counts on release inside the card, so a press can still be called off by dragging away.
void ProductTypeCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

void ProductTypeCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        _onTap) {
        // Returning without the base class keeps the key from travelling on to the parent; other
        // keys take the normal path.
        _onTap();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Wraps the box in a new holder, and the caller must place that holder in its layout instead of
// the box. The object name has to be set beforehand: "unit" gives a label named "unitLabel".
QWidget* labelledDropdown(const QString& label, QComboBox* box, QLabel** labelOut) {
    auto* holder = new QWidget(box->parentWidget());
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = styledLabel(label, TextStyle::labelLarge, holder, QColor(),
                                box->objectName() + QStringLiteral("Label"));
    layout->addWidget(caption);
    box->setParent(holder);
    // Long names (accounts) must not widen a narrow form.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this policy the width hint follows these 8 characters plus the icon, not the longest
    // entry.
    box->setMinimumContentsLength(8);
    layout->addWidget(box);
    if (labelOut)
        *labelOut = caption;
    return holder;
}

} // namespace tamvoria
