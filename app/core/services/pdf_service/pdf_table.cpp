// Column widths, row heights and the placing of table rows with their grid.
#include "core/services/pdf_service/pdf_table.h"

#include <algorithm>
#include <numeric>

namespace tamvoria::pdf {

// Turns weighted columns and rows of blocks into positioned fills, cell contents and grid lines.
// columnWidths settles the widths first, and the row heights and placeSlice then work from that
// one vector, so measuring and placing agree. place draws the whole table through placeSlice,
// which can equally draw a range of rows under the header. The minimum widths are cached because
// they depend only on the spec, which no method changes after construction.
TableBlock::TableBlock(GridSpec spec) : _spec(std::move(spec)) {}

// Filled on the first call and reused afterwards. Header and body cells both count; cells beyond
// the last weight are ignored, and a column without cells keeps a minimum of 0.
const std::vector<double>& TableBlock::minimumWidths() const {
    if (!_minimumWidths) {
        std::vector<double> widest(_spec.weights.size(), 0.0);
        const auto take = [&widest](const GridRow& row) {
            for (size_t c = 0; c < std::min(row.cells.size(), widest.size()); ++c)
                if (row.cells[c])
                    widest[c] = std::max(widest[c], row.cells[c]->minimumWidth());
        };
        std::for_each(_spec.header.begin(), _spec.header.end(), take);
        std::for_each(_spec.rows.begin(), _spec.rows.end(), take);
        _minimumWidths = std::move(widest);
    }
    return *_minimumWidths;
}

std::vector<double> TableBlock::columnWidths(double width) const {
    const std::vector<double>& minimum = minimumWidths();
    const size_t n = _spec.weights.size();
    // Columns whose share is below their minimum take the minimum; the others
    // share what is left by their weights, until no share falls short.
    std::vector<bool> held(n, false);
    std::vector<double> widths(n, 0.0);
    // Example: width 300, weights 1, 1, 2 and minimums 100, 20, 30. The first pass gives 75, 75,
    // 150, so column 0 is held at 100; the second shares 200 as 66.7 and 133.3 and settles. Each
    // unsettled pass holds at least one more column and none is released, so the loop ends.
    for (;;) {
        double left = width, weights = 0.0;
        for (size_t c = 0; c < n; ++c) {
            if (held[c])
                left -= minimum[c];
            else
                weights += _spec.weights[c];
        }
        // With width 100, equal weights and minimums 60 and 70, both columns get held and left
        // becomes -30, so the result falls back to 50 and 50.
        if (left < 0.0)
            break; // the words cannot all fit: the weights alone, words break
        bool settled = true;
        for (size_t c = 0; c < n; ++c) {
            // left and weights are fixed for the pass, so a column held here changes the others'
            // shares only in the next one. The test on weights avoids dividing by zero.
            widths[c] = held[c] ? minimum[c] : weights > 0 ? left * _spec.weights[c] / weights : 0.0;
            if (!held[c] && widths[c] < minimum[c]) {
                held[c] = true;
                settled = false;
            }
        }
        if (settled)
            return widths;
    }
    const double total = std::accumulate(_spec.weights.begin(), _spec.weights.end(), 0.0);
    for (size_t c = 0; c < n; ++c)
        widths[c] = total > 0 ? width * _spec.weights[c] / total : 0.0;
    return widths;
}

// Missing cells and cells past the last column are skipped just as in placeSlice, so a row without
// any cell is 0 high.
double TableBlock::rowHeight(const GridRow& row, const std::vector<double>& widths) const {
    double tallest = 0.0;
    const size_t n = std::min(row.cells.size(), widths.size());
    for (size_t i = 0; i < n; ++i)
        if (row.cells[i])
            tallest = std::max(tallest, row.cells[i]->height(widths[i]));
    return tallest;
}

double TableBlock::headerHeight(const std::vector<double>& widths) const {
    double h = 0.0;
    for (const GridRow& row : _spec.header)
        h += rowHeight(row, widths);
    return h;
}

double TableBlock::height(double width) const {
    const std::vector<double> widths = columnWidths(width);
    double h = headerHeight(widths);
    for (const GridRow& row : _spec.rows)
        h += rowHeight(row, widths);
    return h;
}

void TableBlock::place(std::vector<PdfItem>& out, const QRectF& frame) const {
    placeSlice(out, frame.topLeft(), columnWidths(frame.width()), 0, _spec.rows.size());
}

double TableBlock::placeSlice(std::vector<PdfItem>& out, QPointF topLeft, const std::vector<double>& widths,
                              size_t first, size_t last) const {
    // The right edge comes from the widths themselves, because cells are laid from there leftwards
    // with widths[0] first.
    const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
    const double right = topLeft.x() + tableWidth;
    std::vector<const GridRow*> rows;
    for (const GridRow& row : _spec.header)
        rows.push_back(&row);
    // A last beyond the end is cut to the row count.
    for (size_t i = first; i < last && i < _spec.rows.size(); ++i)
        rows.push_back(&_spec.rows[i]);

    // Holds each row's top plus the final bottom: rows 20 and 30 high starting at y 100 give 100,
    // 120, 150, and so three horizontal lines.
    std::vector<double> rowEdges{topLeft.y()};
    for (const GridRow* row : rows) {
        const double top = rowEdges.back();
        const double h = rowHeight(*row, widths);
        // The fill goes out before the row's cells so that it lies beneath their content.
        if (row->fill)
            out.push_back(
                PdfRectItem{QRectF(topLeft.x(), top, tableWidth, h), row->fill, std::nullopt, 0.0, 0.0});
        double cellRight = right;
        for (size_t c = 0; c < widths.size(); ++c) {
            if (c < row->cells.size() && row->cells[c]) {
                // Cells sit centred between the row's edges when a neighbour is taller.
                const double cellH = row->cells[c]->height(widths[c]);
                row->cells[c]->place(
                    out, QRectF(cellRight - widths[c], top + (h - cellH) / 2.0, widths[c], cellH));
            }
            // Also runs for a missing cell, so the cells after it stay in their own columns.
            cellRight -= widths[c];
        }
        rowEdges.push_back(top + h);
    }

    // The grid last, over the fills.
    const double bottom = rowEdges.back();
    for (double y : rowEdges)
        out.push_back(
            PdfLineItem{QPointF(topLeft.x(), y), QPointF(right, y), _spec.gridColour, _spec.gridWidth});
    // One line at the right edge, then one at the left edge of each column: three columns give
    // four lines.
    double x = right;
    out.push_back(
        PdfLineItem{QPointF(x, topLeft.y()), QPointF(x, bottom), _spec.gridColour, _spec.gridWidth});
    for (double w : widths) {
        x -= w;
        out.push_back(
            PdfLineItem{QPointF(x, topLeft.y()), QPointF(x, bottom), _spec.gridColour, _spec.gridWidth});
    }
    return bottom - topLeft.y();
}

std::shared_ptr<const TableBlock> table(GridSpec spec) {
    return std::make_shared<TableBlock>(std::move(spec));
}

} // namespace tamvoria::pdf
