// Where a grouped bar chart draws what: the top of its scale, its grid
// values, the rectangle of every bar and the bar under a point. Pure
// geometry, so the chart widget only paints what these functions say.
// Groups run from the start of the axis: left to right, or right to left
// for a right-to-left layout.
#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

struct BarGroup {
    QString label;
    std::vector<double> values; // one per series
};

// The largest value (from 0) times 1.2; 1 when that is not above 0.
double barChartTop(const std::vector<BarGroup>& groups);
// The grid lines at every quarter of the top, lowest first (0 excluded).
std::vector<double> barChartGridValues(double top);

struct BarChartLayout {
    QRectF plot;                           // where the bars stand, 0 at its bottom
    std::vector<QRectF> groupSlots;        // each group's share of the width
    std::vector<std::vector<QRectF>> bars; // [group][series]
    double top = 1.0;

    // The plot's y for a value.
    double yFor(double value) const;
};

struct BarChartMetrics {
    double barWidth = 12;
    double barGap = 2;         // between the bars of one group
    double sideReserve = 50;   // the value labels
    double bottomReserve = 30; // the group labels
};

BarChartLayout barChartLayout(const std::vector<BarGroup>& groups, const QRectF& area,
                              const BarChartMetrics& metrics, bool rightToLeft);

struct BarHit {
    int group = -1;
    int series = -1;
    bool operator==(const BarHit&) const = default;
};
// The bar whose column (its width, the plot's height) holds the point.
std::optional<BarHit> barAt(const BarChartLayout& layout, const QPointF& point);

} // namespace tamvoria
