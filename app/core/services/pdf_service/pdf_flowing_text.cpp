// The paragraph is wrapped once by the same layout that paints text, and each
// wrapped line becomes a text of its own, so a part measures and paints
// exactly the lines the whole would have shown there.
#include "core/services/pdf_service/pdf_flowing_text.h"

#include "core/services/pdf_service/pdf_text.h"

#include <algorithm>

namespace tamvoria::pdf {

// Splits a framed paragraph into single-line texts so that a run of its lines can be laid out as a
// block of its own. Both height() and place() build the part holding every line and hand the work
// to it, so the whole and its pieces are measured and placed alike. The wrapped lines are kept for
// one width at a time.
FlowingTextBlock::FlowingTextBlock(std::vector<ColumnChild> opening, QString text, PdfTextStyle style,
                                   BoxStyle frame)
    : _opening(std::move(opening)), _text(std::move(text)), _style(std::move(style)),
      _frame(std::move(frame)) {}

const std::vector<QString>& FlowingTextBlock::lines(double width) const {
    // The width is compared exactly. Another width refills the same vector, so a reference
    // returned earlier then shows the new lines.
    if (_wrappedAt && *_wrappedAt == width)
        return _lines;
    // Same sums as the box in part(): width 500, fixed width 300 and side paddings of 10 give 280.
    // If they differed, a line could wrap again when placed.
    const double outer = _frame.width ? std::min(width, *_frame.width) : width;
    const double inner = std::max(0.0, outer - _frame.padding.left() - _frame.padding.right());
    const auto layout = layoutPdfParagraph(_text, _style, inner, textAlign(Align::Start));
    const QString wrapped = layout->text();
    _lines.clear();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        QString part = wrapped.mid(line.textStart(), line.textLength());
        // A line holding only a break ends up empty but is still added, so blank lines keep their
        // height.
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        _lines.push_back(part);
    }
    _wrappedAt = width;
    return _lines;
}

BlockPtr FlowingTextBlock::part(double width, size_t first, size_t last) const {
    const std::vector<QString>& all = lines(width);
    std::vector<ColumnChild> children;
    if (first == 0)
        children = _opening;
    for (size_t i = first; i < last && i < all.size(); ++i)
        children.push_back({text(all[i], _style)});
    return box(column(std::move(children)), _frame);
}

double FlowingTextBlock::height(double width) const {
    return part(width, 0, lines(width).size())->height(width);
}

void FlowingTextBlock::place(std::vector<PdfItem>& out, const QRectF& frame) const {
    part(frame.width(), 0, lines(frame.width()).size())->place(out, frame);
}

std::shared_ptr<const FlowingTextBlock> flowingText(std::vector<ColumnChild> opening, const QString& text,
                                                    const PdfTextStyle& style, const BoxStyle& frame) {
    return std::make_shared<FlowingTextBlock>(std::move(opening), text, style, frame);
}

} // namespace tamvoria::pdf
