// Painting and hovering of the donut chart.
#include "presentation/widgets/common/charts/donut_chart.h"
#include "presentation/widgets/common/charts/chart_animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tamvoria {

namespace {

// Paints the donut and tracks the slice under the mouse. setSlices turns amounts into the angles
// that painting and hit testing share. A mouse move goes through donutSliceAt to setTouched, which
// restarts the animation; its steps write _grow and ask for a repaint, so the touched slice widens
// over several frames. paintEvent works in three passes, slices, gaps, then shares, so that the
// later ones lie on top.
QRectF donutCircle(const QPointF& centre, double radius) {
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

QPointF donutPointAt(const QPointF& centre, double radius, double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(std::cos(r) * radius, std::sin(r) * radius);
}

} // namespace

DonutChart::DonutChart(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a mouse button is held.
    setMouseTracking(true);
    _animation = chartAnimation(this, kAnimationMs, [this](double step) {
        _grow = step;
        update();
    });
}

void DonutChart::setSlices(std::vector<double> amounts, std::vector<QColor> colors) {
    _slices = donutSlices(amounts);
    _colors = std::move(colors);
    _touched = -1;
    update();
}

QPointF DonutChart::centre() const {
    // The floating-point rectangle keeps half pixels: a width of 201 gives 100.5, where QRect
    // would give 100.
    return QRectF(rect()).center();
}

void DonutChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const double hole = kRings.hole;
    int drawn = 0;
    for (const DonutSlice& s : _slices)
        drawn += s.sweep > 0.0 ? 1 : 0;
    for (int i = 0; i < int(_slices.size()); ++i) {
        const DonutSlice& s = _slices[size_t(i)];
        if (s.sweep <= 0.0)
            continue;
        const double ring =
            i == _touched ? kRings.ring + (kRings.touchedRing - kRings.ring) * _grow : kRings.ring;
        const double outer = hole + ring;
        QPainterPath path;
        // Qt's arcs count counterclockwise and the slices clockwise, hence the negated angles. The
        // path follows the outer circle, joins the hole's circle at the slice's end and runs back
        // along it.
        path.arcMoveTo(donutCircle(c, outer), -s.startAngle);
        path.arcTo(donutCircle(c, outer), -s.startAngle, -s.sweep);
        path.arcTo(donutCircle(c, hole), -(s.startAngle + s.sweep), s.sweep);
        path.closeSubpath();
        p.fillPath(path, i < int(_colors.size()) ? _colors[size_t(i)] : QColor(Qt::gray));
    }
    // A lone slice fills the whole circle and must not be cut by a line at its start.
    if (drawn > 1) {
        p.setPen(QPen(_gapColor, kGap, Qt::SolidLine, Qt::FlatCap));
        const double far = hole + kRings.touchedRing + 1;
        for (const DonutSlice& s : _slices)
            if (s.sweep > 0.0)
                p.drawLine(donutPointAt(c, hole - 1, s.startAngle), donutPointAt(c, far, s.startAngle));
    }
    for (int i = 0; i < int(_slices.size()); ++i) {
        const DonutSlice& s = _slices[size_t(i)];
        if (s.sweep <= 0.0)
            continue;
        const bool touched = i == _touched;
        const double ring = touched ? kRings.touchedRing : kRings.ring;
        QFont f = font();
        f.setPixelSize(touched ? 14 : 12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The middle of the slice's ring: 60 from the centre, or 65 when touched.
        const QPointF at = donutPointAt(c, hole + ring / 2.0, s.startAngle + s.sweep / 2.0);
        p.drawText(QRectF(at.x() - 30, at.y() - 10, 60, 20), Qt::AlignCenter, donutShareText(s.share));
    }
}

void DonutChart::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    setTouched(donutSliceAt(_slices, centre(), event->position(), kRings, _touched));
}

void DonutChart::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setTouched(-1);
}

void DonutChart::setTouched(int index) {
    // Moves within one slice end here; otherwise each would restart the widening from 0.
    if (index == _touched)
        return;
    _touched = index;
    _grow = 0.0;
    _animation->stop();
    _animation->start();
    emit touchedChanged(index);
    update();
}

} // namespace tamvoria
