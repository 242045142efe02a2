// The geometry of a donut chart: each slice's angles and share of the total,
// the text of a share, and the slice under a point. Angles are in degrees,
// clockwise from three o'clock, as the slices are laid out in list order.
#pragma once

#include <QPointF>
#include <QString>

#include <vector>

namespace tamvoria {

struct DonutSlice {
    double startAngle = 0; // degrees clockwise from three o'clock
    double sweep = 0;
    double share = 0; // percent of the total
};

// One slice per amount, in order; amounts of 0 or less take no room.
std::vector<DonutSlice> donutSlices(const std::vector<double>& amounts);
// The share with no decimals and "%": 33.4 -> "33%".
QString donutShareText(double share);

struct DonutRings {
    double hole = 40;
    double ring = 40;        // a slice's width
    double touchedRing = 50; // the touched slice's width
};

// The slice whose ring holds the point, or -1 (the hole, outside, no slice).
int donutSliceAt(const std::vector<DonutSlice>& slices, const QPointF& centre, const QPointF& point,
                 const DonutRings& rings, int touched);

} // namespace tamvoria
