// The donut chart's geometry.
#include "presentation/widgets/common/charts/donut_geometry.h"

#include <cmath>
#include <numbers>

namespace tamvoria {

// Turns amounts into consecutive arcs and finds the arc under a point. Amounts 1 and 3 become 0 to
// 90 and 90 to 360 degrees, with shares 25 and 75, and donutSliceAt searches those same angles. A
// total of 0 gives empty slices, without dividing by it.
std::vector<DonutSlice> donutSlices(const std::vector<double>& amounts) {
    double total = 0.0;
    for (double a : amounts)
        total += std::max(0.0, a);
    std::vector<DonutSlice> slices;
    double angle = 0.0;
    for (double a : amounts) {
        const double share = total > 0.0 ? std::max(0.0, a) / total * 100.0 : 0.0;
        const double sweep = share * 3.6;
        slices.push_back({angle, sweep, share});
        angle += sweep;
    }
    return slices;
}

QString donutShareText(double share) {
    return QString::number(share, 'f', 0) + u'%';
}

int donutSliceAt(const std::vector<DonutSlice>& slices, const QPointF& centre, const QPointF& point,
                 const DonutRings& rings, int touched) {
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double distance = std::hypot(dx, dy);
    if (distance < rings.hole)
        return -1;
    // Screen y grows downwards, so atan2 of (dy, dx) already turns clockwise.
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180: straight up is -90 and becomes 270.
    if (angle < 0)
        angle += 360.0;
    for (int i = 0; i < int(slices.size()); ++i) {
        const DonutSlice& s = slices[size_t(i)];
        // The end is excluded, so an edge two slices share belongs to the later one.
        if (s.sweep <= 0.0 || angle < s.startAngle || angle >= s.startAngle + s.sweep)
            continue;
        // With the default rings the touched slice holds the pointer out to 90, not 80.
        const double outer = rings.hole + (i == touched ? rings.touchedRing : rings.ring);
        return distance <= outer ? i : -1;
    }
    return -1;
}

} // namespace tamvoria
