// The small layout engine of the PDF documents: blocks that know their width
// and height and place themselves as display items. Pages run right to left:
// "start" is the right edge and the first child of a row is the rightmost.
#pragma once

#include "core/services/pdf_service/pdf_display_list.h"

#include <QMarginsF>

#include <memory>
#include <optional>
#include <vector>

namespace tamvoria::pdf {

class Block {
  public:
    virtual ~Block() = default;
    // The width the block takes when it may use up to `maxWidth`; blocks that
    // fill their line return `maxWidth`.
    virtual double naturalWidth(double maxWidth) const { return maxWidth; }
    // The narrowest width at which no word of the block breaks (a date, an
    // amount, a code); 0 when the block has no such limit.
    virtual double minimumWidth() const { return 0.0; }
    virtual double height(double width) const = 0;
    // Places the block in `frame`, whose height is height(frame.width()).
    virtual void place(std::vector<PdfItem>& out, const QRectF& frame) const = 0;
    // Space that is dropped when a page break puts it at the top of a page.
    virtual bool collapsesAtPageTop() const { return false; }
};
using BlockPtr = std::shared_ptr<const Block>;

// Start is the right edge of a right-to-left page.
enum class Align { Start, Center, End, Stretch };

PdfTextAlign textAlign(Align align);

// A paragraph that wraps to the width it is given; aligned inside it.
BlockPtr text(const QString& text, const PdfTextStyle& style, Align align = Align::Start);
// Empty vertical space.
BlockPtr gap(double height);
// A strip `height` high with a line of `thickness` along its top edge.
BlockPtr rule(const QColor& colour, double thickness, double height);

struct ColumnChild {
    BlockPtr block;
    Align align = Align::Stretch; // other values: the child at its natural width
};
BlockPtr column(std::vector<ColumnChild> children, double spacing = 0.0);

struct RowChild {
    BlockPtr block;
    double flex = 0.0; // 0: the child's natural width; else a share of the width left
};
enum class RowJustify { Start, SpaceBetween };
// Children from the right edge leftwards, centred vertically.
BlockPtr row(std::vector<RowChild> children, double spacing = 0.0, RowJustify justify = RowJustify::Start);

struct BoxStyle {
    std::optional<QColor> fill;
    std::optional<QColor> border;
    double borderWidth = 1.0;
    double radius = 0.0;
    QMarginsF padding;
    std::optional<double> width;  // fixed outer width; else as wide as it is given
    bool shrinkToContent = false; // natural width from the child instead of the full width
};
BlockPtr box(BlockPtr child, const BoxStyle& style);

// A picture fitted into `size`, its proportions kept and centred.
BlockPtr picture(const QImage& image, const QSizeF& size);

} // namespace tamvoria::pdf
