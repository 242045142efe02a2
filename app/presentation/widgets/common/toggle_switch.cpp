// The switch's drawing; the knob sits at the end of the reading direction when on.
#include "presentation/widgets/common/toggle_switch.h"

#include "core/theme/theme_colors.h"

#include <QPainter>

namespace tamvoria {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed in both directions, so layouts keep the switch at its sizeHint() of 44 by 26.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Highlight);
    const QColor text = palette().color(QPalette::WindowText);
    // At 44 by 26 the track is 42 by 20 with a radius of 10, which makes its ends half circles.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const qreal radius = track.height() / 2;
    painter.setPen(isChecked() ? Qt::NoPen : QPen(withOpacity(text, 0.5), 1.5));
    painter.setBrush(isChecked() ? primary : withOpacity(text, 0.08));
    painter.drawRoundedRect(track, radius, radius);
    // The knob's diameter: 14 when on and 10 when off for a track 20 high.
    const qreal knob = isChecked() ? track.height() - 6 : track.height() - 10;
    // On in left-to-right and off in right-to-left both give right; the other two cases give left.
    // With the track from 1 to 43, the knob's centre is then at 33 or 11.
    const bool atRight = isChecked() == (layoutDirection() == Qt::LeftToRight);
    const qreal cx = atRight ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette().color(QPalette::HighlightedText) : withOpacity(text, 0.5));
    painter.drawEllipse(QPointF(cx, track.center().y()), knob / 2, knob / 2);
    if (hasFocus()) {
        // The brush still holds the knob's colour here; without clearing it the focus ring would
        // be filled and cover the switch.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(primary, 0.4), 2));
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}

} // namespace tamvoria
