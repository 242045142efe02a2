// The turning arc.
#include "presentation/widgets/common/busy_spinner.h"

#include <QPainter>

namespace tamvoria {

// Draws a three-quarter arc and turns it with a timer that runs from the show event to the hide
// event, so a hidden spinner asks for no repaints. Each tick advances _angle, which the next paint
// reads.
BusySpinner::BusySpinner(int size, QColor color, QWidget* parent) : QWidget(parent), _color(color) {
    setObjectName(QStringLiteral("busySpinner"));
    setFixedSize(size, size);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // 45 steps of 8 degrees make a turn, about 0.72 s at 16 ms each.
        _angle = (_angle + 8) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, width() / 10.0);
    QPen pen(_color.isValid() ? _color : palette().color(QPalette::Highlight), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Inset by a full stroke so the pen's outer half stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts angles in sixteenths of a degree, anticlockwise.
    painter.drawArc(box, -_angle * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _timer.start();
}

void BusySpinner::hideEvent(QHideEvent* event) {
    _timer.stop();
    QWidget::hideEvent(event);
}

} // namespace tamvoria
