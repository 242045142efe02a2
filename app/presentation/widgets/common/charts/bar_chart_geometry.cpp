// The grouped bar chart's geometry.
#include "presentation/widgets/common/charts/bar_chart_geometry.h"

#include <algorithm>

namespace tamvoria {

// Turns groups of values into bar rectangles and maps a point back to its bar, without drawing
// anything. barChartLayout fixes the top of the scale first, because yFor divides by it, and barAt
// reads the finished layout. The top is the largest value plus a fifth (50 gives 60), or 1 when no
// value is positive, so it is never zero. Bars keep the indices of their group and series in both
// reading directions.
double barChartTop(const std::vector<BarGroup>& groups) {
    double largest = 0.0;
    for (const BarGroup& g : groups)
        for (double v : g.values)
            largest = std::max(largest, v);
    const double top = largest * 1.2;
    return top > 0.0 ? top : 1.0;
}

std::vector<double> barChartGridValues(double top) {
    return {top * 0.25, top * 0.5, top * 0.75, top};
}

double BarChartLayout::yFor(double value) const {
    // With top 60 and a plot 200 high, 45 gives a share of 0.75, so y lies 150 above the bottom.
    // Values beyond the scale stop at the plot's edge.
    const double share = std::clamp(value / top, 0.0, 1.0);
    return plot.bottom() - share * plot.height();
}

BarChartLayout barChartLayout(const std::vector<BarGroup>& groups, const QRectF& area,
                              const BarChartMetrics& m, bool rightToLeft) {
    BarChartLayout layout;
    layout.top = barChartTop(groups);
    const double left = rightToLeft ? area.left() : area.left() + m.sideReserve;
    const double width = std::max(0.0, area.width() - m.sideReserve);
    layout.plot = QRectF(left, area.top(), width, std::max(0.0, area.height() - m.bottomReserve));
    const int n = int(groups.size());
    // Leaves before the division by n, with no slots and no bars.
    if (n == 0)
        return layout;
    const double slot = width / n;
    for (int i = 0; i < n; ++i) {
        // Only the place is mirrored, not the index: of three groups, group 0 stands in the third
        // slot in right-to-left.
        const int position = rightToLeft ? n - 1 - i : i;
        const QRectF groupSlot(left + position * slot, layout.plot.top(), slot, layout.plot.height());
        layout.groupSlots.push_back(groupSlot);
        const auto& values = groups[size_t(i)].values;
        const int series = int(values.size());
        // Two bars of 10 with a gap of 4 take 24. A group without values still adds an empty list,
        // which keeps the indices aligned.
        const double groupWidth = series * m.barWidth + std::max(0, series - 1) * m.barGap;
        double x = groupSlot.center().x() - groupWidth / 2.0;
        std::vector<QRectF> bars;
        // The first series stands at the start of the group, as the groups do.
        for (int s = 0; s < series; ++s) {
            const int at = rightToLeft ? series - 1 - s : s;
            const double barX = x + at * (m.barWidth + m.barGap);
            // A negative value becomes a bar of no height on the baseline.
            const double y = layout.yFor(std::max(0.0, values[size_t(s)]));
            bars.push_back(QRectF(barX, y, m.barWidth, layout.plot.bottom() - y));
        }
        layout.bars.push_back(std::move(bars));
    }
    return layout;
}

std::optional<BarHit> barAt(const BarChartLayout& layout, const QPointF& point) {
    if (point.y() < layout.plot.top() || point.y() > layout.plot.bottom())
        return std::nullopt;
    for (int g = 0; g < int(layout.bars.size()); ++g)
        for (int s = 0; s < int(layout.bars[size_t(g)].size()); ++s) {
            const QRectF& bar = layout.bars[size_t(g)][size_t(s)];
            // Only x is compared with the bar, so the whole column above a short or empty bar
            // counts as a hit.
            if (point.x() >= bar.left() && point.x() <= bar.right())
                return BarHit{g, s};
        }
    return std::nullopt;
}

} // namespace tamvoria
