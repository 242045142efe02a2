// Tables of the PDF documents: columns whose widths follow weights (the first
// column is the rightmost) and hold their widest word, rows as tall as their tallest cell, an optional
// fill per row and a grid around and between all cells. A table standing in a
// document's body is split between rows across pages, its header rows
// repeated at the top of every page it runs onto.
#pragma once

#include "core/services/pdf_service/pdf_layout.h"
#include "core/services/pdf_service/pdf_theme.h"

namespace tamvoria::pdf {

struct GridRow {
    std::vector<BlockPtr> cells; // missing cells stay empty
    std::optional<QColor> fill;
};

struct GridSpec {
    std::vector<double> weights;
    std::vector<GridRow> header;
    std::vector<GridRow> rows;
    double gridWidth = 1.0;
    QColor gridColour = pdf_colours::kGrid;
};

class TableBlock final : public Block {
  public:
    explicit TableBlock(GridSpec spec);

    double height(double width) const override;
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override;

    const GridSpec& grid() const { return _spec; }
    // Right to left: widths[0] is the rightmost column. Shares follow the
    // weights, but a column is never narrower than its widest word (a date
    // or an amount on one line) while the columns' words fit the width.
    std::vector<double> columnWidths(double width) const;
    double rowHeight(const GridRow& row, const std::vector<double>& widths) const;
    double headerHeight(const std::vector<double>& widths) const;
    // Places the header rows and then body rows [first, last) from `topLeft`;
    // returns the height used.
    double placeSlice(std::vector<PdfItem>& out, QPointF topLeft, const std::vector<double>& widths,
                      size_t first, size_t last) const;

  private:
    const std::vector<double>& minimumWidths() const;

    GridSpec _spec;
    mutable std::optional<std::vector<double>> _minimumWidths;
};

std::shared_ptr<const TableBlock> table(GridSpec spec);

} // namespace tamvoria::pdf
