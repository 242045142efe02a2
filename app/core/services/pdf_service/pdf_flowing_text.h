// A framed paragraph that a page break may cut between its lines (an
// invoice's notes): what does not fit the rest of a page goes on at the top
// of the next, in a frame of its own, rather than the whole paragraph moving
// and leaving the page it would have started on half empty.
#pragma once

#include "core/services/pdf_service/pdf_layout.h"

namespace tamvoria::pdf {

class FlowingTextBlock final : public Block {
  public:
    FlowingTextBlock(std::vector<ColumnChild> opening, QString text, PdfTextStyle style, BoxStyle frame);

    double height(double width) const override;
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override;

    // The paragraph's lines as it wraps at `width` (the frame's outer width),
    // line breaks kept as lines of their own.
    const std::vector<QString>& lines(double width) const;
    // Lines [first, last) in the frame, after the opening when `first` is 0.
    BlockPtr part(double width, size_t first, size_t last) const;

  private:
    std::vector<ColumnChild> _opening;
    QString _text;
    PdfTextStyle _style;
    BoxStyle _frame;
    // Wrapped once per width: the paginator asks for the lines and for parts of them.
    mutable std::optional<double> _wrappedAt;
    mutable std::vector<QString> _lines;
};

// `opening` (a heading) then `text` wrapped in lines, all in a box of `frame`.
std::shared_ptr<const FlowingTextBlock> flowingText(std::vector<ColumnChild> opening, const QString& text,
                                                    const PdfTextStyle& style, const BoxStyle& frame);

} // namespace tamvoria::pdf
