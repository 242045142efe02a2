// How the counter's product grid lays out its cards at a width: the number of
// columns (as many as cards at most the maximum width need), each card's size
// from the width left after the margins and gaps, and the height of one row
// with the gap below it (what scrolling a row into view steps by).
#pragma once

namespace tamvoria::pos {

struct PosGridMetrics {
    int columns = 1;
    double cardWidth = 0.0;
    double cardHeight = 0.0;
    double rowExtent = 0.0; // a card's height plus the gap under it
};

inline constexpr double kGridPadding = 12.0; // around the grid
inline constexpr double kGridGap = 12.0;     // between cards, both ways

// Widest card: 180 in the desktop layout, 150 in the mobile one.
double maxCardWidth(bool desktop);
// Width over height of a card; taller cards as the text grows (the scale is
// held to 1.0 .. 1.3 first).
double cardAspect(bool desktop, double textScale);
PosGridMetrics posGridMetrics(double width, bool desktop, double textScale);

} // namespace tamvoria::pos
