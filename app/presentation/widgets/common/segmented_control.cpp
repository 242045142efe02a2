// The segments' buttons, their joined look in either reading direction, and
// the choice.
#include "presentation/widgets/common/segmented_control.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace tamvoria {

// Builds one button per segment in the order given, so _buttons[i] and _segments[i] describe the
// same segment; segment() and restyle() rely on the matching indexes.
SegmentedControl::SegmentedControl(std::vector<Segment> segments, QWidget* parent)
    : QWidget(parent), _segments(std::move(segments)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Segment& s : _segments) {
        auto* b = new QPushButton(s.label, this);
        b->setObjectName(s.objectName.isEmpty() ? QStringLiteral("segment_") + s.key : s.objectName);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
        // A click has already toggled the checkable button, so clicking the chosen segment
        // unchecks it for a moment; setSelectedKey() restyles and checks it again. The selection
        // is stored before chosen() goes out, so a slot reading selectedKey() sees the new key.
        connect(b, &QPushButton::clicked, this, [this, key = s.key] {
            setSelectedKey(key);
            emit chosen(key);
        });
        row->addWidget(b, 1);
        _buttons.push_back(b);
    }
    restyle();
}

QPushButton* SegmentedControl::segment(const QString& key) const {
    for (size_t i = 0; i < _segments.size(); ++i)
        if (_segments[i].key == key)
            return _buttons[i];
    return nullptr;
}

// A key that matches no segment is still stored and returned by selectedKey(), but leaves every
// button unchecked.
void SegmentedControl::setSelectedKey(const std::optional<QString>& key) {
    _selected = key;
    restyle();
}

void SegmentedControl::setSegmentVisible(const QString& key, bool visible) {
    // isVisibleTo(this) ignores whether the control itself is on screen, so the comparison also
    // works before it is shown. Hiding the chosen segment does not clear the choice.
    if (QPushButton* b = segment(key); b && b->isVisibleTo(this) != visible) {
        b->setVisible(visible);
        restyle();
    }
}

void SegmentedControl::setSegmentEnabled(const QString& key, bool enabled) {
    if (QPushButton* b = segment(key))
        b->setEnabled(enabled);
}

void SegmentedControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange)
        restyle();
}

void SegmentedControl::restyle() {
    std::vector<QPushButton*> shown;
    // isHidden() is true for a segment hidden on its own, not for one merely waiting for its
    // window to appear.
    for (QPushButton* b : _buttons)
        if (!b->isHidden())
            shown.push_back(b);
    // In Arabic the first segment stands at the right.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Places count only shown segments: with three segments and the last hidden, the first two get
    // left and right, or right and left in Arabic.
    for (size_t i = 0; i < shown.size(); ++i) {
        const bool first = i == 0, last = i + 1 == shown.size();
        QString place = QStringLiteral("middle");
        if (first && last)
            place = QStringLiteral("only");
        else if (first)
            place = rtl ? QStringLiteral("right") : QStringLiteral("left");
        else if (last)
            place = rtl ? QStringLiteral("left") : QStringLiteral("right");
        if (shown[i]->property("segment").toString() != place) {
            shown[i]->setProperty("segment", place);
            // Style sheet rules that select on a property are not evaluated again when it changes,
            // so the button is polished anew.
            shown[i]->style()->unpolish(shown[i]);
            shown[i]->style()->polish(shown[i]);
        }
    }
    const QColor mark = AppTheme::current().colors.primary;
    // Runs over all buttons, hidden ones too, because the index must match _segments.
    for (size_t i = 0; i < _buttons.size(); ++i) {
        const bool on = _selected && _segments[i].key == *_selected;
        _buttons[i]->setChecked(on);
        _buttons[i]->setIcon(on ? AppIcons::icon(AppIcon::check, 16, mark) : QIcon());
    }
}

} // namespace tamvoria
