// Painting and hovering of the grouped bar chart.
#include "presentation/widgets/common/charts/grouped_bar_chart.h"
#include "presentation/widgets/common/charts/chart_animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace tamvoria {

namespace {

// Draws grouped bars that move from their old values to new ones, and a tooltip over the hovered
// bar. setGroups keeps the values on show in _from and the new ones in _target, then runs
// _progress from 0 to 1; shownGroups blends the two. currentLayout places the bars, and both
// paintEvent and the mouse handler call it, so the hit test sees the same columns that are
// painted. _hovered holds indices into _target, so it may not outlive a change of groups.
QPainterPath barPath(const QRectF& bar, double radius) {
    QPainterPath path;
    // The corner can't be larger than the bar: one 12 wide and 2 high gets a radius of 2 even when
    // 4 is asked, so the curve never drops below the bottom edge.
    const double r = std::min({radius, bar.width() / 2.0, bar.height()});
    if (bar.height() <= 0.0)
        return path;
    path.moveTo(bar.bottomLeft());
    path.lineTo(bar.left(), bar.top() + r);
    path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
    path.lineTo(bar.right() - r, bar.top());
    path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
    path.lineTo(bar.bottomRight());
    path.closeSubpath();
    return path;
}

} // namespace

GroupedBarChart::GroupedBarChart(std::vector<BarSeries> series, GroupedBarChartStyle style, QWidget* parent)
    : QWidget(parent), _series(std::move(series)), _style(std::move(style)) {
    setMouseTracking(true);
    _animation = chartAnimation(this, kAnimationMs, [this](double step) {
        _progress = step;
        update();
    });
}

void GroupedBarChart::setGroups(std::vector<BarGroup> groups) {
    // Must run before _target is replaced. A bar caught halfway from 0 to 100 is kept as 50, so a
    // new value of 80 continues from there without a jump.
    _from = shownGroups();
    _target = std::move(groups);
    _hovered.reset();
    // Groups are matched by position, not by label, so old values are of use only when the count
    // is the same.
    if (_from.size() != _target.size()) {
        // Bars that were not there grow from 0.
        _from = _target;
        for (BarGroup& g : _from)
            std::fill(g.values.begin(), g.values.end(), 0.0);
    }
    _progress = 0.0;
    _animation->stop();
    _animation->start();
    update();
}

std::vector<BarGroup> GroupedBarChart::shownGroups() const {
    if (_progress >= 1.0 || _from.size() != _target.size())
        return _target;
    // Starting from a copy of the targets lets a value with no old counterpart appear at its final
    // height at once.
    std::vector<BarGroup> shown = _target;
    for (size_t g = 0; g < shown.size(); ++g)
        for (size_t s = 0; s < shown[g].values.size() && s < _from[g].values.size(); ++s)
            shown[g].values[s] = _from[g].values[s] + (_target[g].values[s] - _from[g].values[s]) * _progress;
    return shown;
}

BarChartLayout GroupedBarChart::currentLayout() const {
    // The scale follows the data, not the frames of the animation.
    BarChartLayout layout = barChartLayout(_target, QRectF(rect()).adjusted(0, 8, 0, 0), _style.metrics,
                                           layoutDirection() == Qt::RightToLeft);
    // Only the top edge moves, so bars grow from the baseline. Negative values are held at 0.
    if (_progress < 1.0) {
        const auto shown = shownGroups();
        for (size_t g = 0; g < layout.bars.size(); ++g)
            for (size_t s = 0; s < layout.bars[g].size(); ++s)
                layout.bars[g][s].setTop(layout.yFor(std::max(0.0, shown[g].values[s])));
    }
    return layout;
}

QString GroupedBarChart::tooltipText() const {
    if (!_hovered || !_style.tooltip)
        return QString();
    // Reads the target, so the tooltip gives the final amount even while the bar is still moving.
    return _style.tooltip(_hovered->series,
                          _target[size_t(_hovered->group)].values[size_t(_hovered->series)]);
}

void GroupedBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BarChartLayout layout = currentLayout();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF& plot = layout.plot;

    QPen grid(_style.gridColor, 1);
    p.setPen(grid);
    for (double v : barChartGridValues(layout.top)) {
        // A line one pixel wide is sharp when centred on a pixel: 57.3 becomes 57.5 and fills
        // exactly one row.
        const double y = std::round(layout.yFor(v)) + 0.5;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(_style.labelColor);
    const double reserve = _style.metrics.sideReserve;
    // The labels stand on the side where the groups start, 6 pixels clear of the plot on the left
    // or 4 on the right.
    const QRectF side = rtl ? QRectF(plot.right() + 4, 0, reserve - 4, height())
                            : QRectF(plot.left() - reserve, 0, reserve - 6, height());
    std::vector<double> marks = barChartGridValues(layout.top);
    // The grid values leave 0 out, but the baseline needs a label too: a top of 120 gives 0, 30,
    // 60, 90 and 120.
    marks.insert(marks.begin(), 0.0);
    for (double v : marks) {
        const double y = layout.yFor(v);
        const QRectF box(side.left(), y - 8, side.width(), 16);
        p.drawText(box, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight),
                   _style.axisLabel ? _style.axisLabel(v) : QString::number(v));
    }
    for (size_t g = 0; g < layout.groupSlots.size(); ++g) {
        const QRectF& slot = layout.groupSlots[g];
        p.drawText(QRectF(slot.left(), plot.bottom() + 6, slot.width(), _style.metrics.bottomReserve - 6),
                   Qt::AlignHCenter | Qt::AlignTop, _target[g].label);
    }

    p.setPen(Qt::NoPen);
    // Values beyond the last series have no colour and are not painted.
    for (size_t g = 0; g < layout.bars.size(); ++g)
        for (size_t s = 0; s < layout.bars[g].size() && s < _series.size(); ++s)
            p.fillPath(barPath(layout.bars[g][s], _style.cornerRadius), _series[s].color);
    if (_hovered)
        paintTooltip(p, layout);
}

void GroupedBarChart::paintTooltip(QPainter& p, const BarChartLayout& layout) const {
    const QString text = tooltipText();
    if (text.isEmpty())
        return;
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    QTextOption option(Qt::AlignHCenter);
    // Amounts and currency marks read left to right whatever the interface language.
    option.setTextDirection(Qt::LeftToRight);
    const QFontMetricsF metrics(bold);
    double textWidth = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // The extra 20 and 12 are the margins of 10 and 6 on each side that the text is inset by
    // below.
    const QSizeF size(textWidth + 20, metrics.lineSpacing() * lines.size() + 12);
    const QRectF& bar = layout.bars[size_t(_hovered->group)][size_t(_hovered->series)];
    QRectF box(QPointF(bar.center().x() - size.width() / 2, bar.top() - size.height() - 8), size);
    // The inner max keeps clamp's upper bound from falling below 0 when the box is wider than the
    // chart; such a box starts at the left edge.
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, double(width()) - box.width())));
    // Over a tall bar the box stops at the chart's top and may cover the bar.
    box.moveTop(std::max(0.0, box.top()));
    p.setPen(Qt::NoPen);
    p.setBrush(_style.tooltipBackground);
    p.drawRoundedRect(box, 8, 8);
    p.setPen(_series[size_t(_hovered->series)].color);
    p.drawText(box.adjusted(10, 6, -10, -6), text, option);
}

void GroupedBarChart::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    setHovered(barAt(currentLayout(), event->position()));
}

void GroupedBarChart::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

void GroupedBarChart::setHovered(std::optional<BarHit> hit) {
    // Moves within the same column ask for no repaint.
    if (hit == _hovered)
        return;
    _hovered = hit;
    update();
}

} // namespace tamvoria
