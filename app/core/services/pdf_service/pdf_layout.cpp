// Texts, gaps, rules, columns, rows, boxes and pictures of the layout engine.
#include "core/services/pdf_service/pdf_layout.h"

#include "core/services/pdf_service/pdf_text.h"

#include <algorithm>
#include <numeric>

namespace tamvoria::pdf {

// Builds the blocks that make up a page and turns them into display items. A parent settles its
// children's widths, asks for their heights at those widths, and in place() repeats the same sums
// to give each child its frame, so measuring and placing have to agree on the width. Texts, rules,
// boxes and pictures append items to the output list, while columns and rows only pass frames
// down. Positions are worked out from the right edge, which is why Start maps to right-aligned
// text and End to left-aligned.
PdfTextAlign textAlign(Align align) {
    switch (align) {
    case Align::Center:
        return PdfTextAlign::Center;
    case Align::End:
        return PdfTextAlign::Left;
    case Align::Start:
    case Align::Stretch:
        break;
    }
    return PdfTextAlign::Right;
}

namespace pdf_layout_detail {

class TextBlock final : public Block {
  public:
    TextBlock(QString text, PdfTextStyle style, Align align)
        : _text(std::move(text)), _style(std::move(style)), _align(align) {}

    double naturalWidth(double maxWidth) const override {
        return std::min(maxWidth, metrics(maxWidth).naturalWidth);
    }
    double height(double width) const override { return metrics(width).height; }
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override {
        out.push_back(PdfTextItem{frame, _text, _style, textAlign(_align)});
    }
    // A point more than the word measures, so that rounding in the line
    // breaker never sends its last letter to a line of its own.
    double minimumWidth() const override {
        // Kept apart from the metrics because the longest word depends on the text and style
        // alone, not on a width.
        if (!_minimumWidth)
            _minimumWidth = longestPdfWordWidth(_text, _style) + 1.0;
        return *_minimumWidth;
    }

  private:
    // Measured once per width: a table measures each cell for its row height
    // and again when it places it.
    const PdfTextMetrics& metrics(double width) const {
        // Only the last width is remembered, so asking for another one measures again. The cache
        // is filled from const methods without a lock; a block shared between threads needs
        // outside synchronisation.
        if (!_measuredAt || *_measuredAt != width) {
            _metrics = measurePdfText(_text, _style, width);
            _measuredAt = width;
        }
        return _metrics;
    }

    QString _text;
    PdfTextStyle _style;
    Align _align;
    mutable std::optional<double> _measuredAt;
    mutable PdfTextMetrics _metrics;
    mutable std::optional<double> _minimumWidth;
};

class GapBlock final : public Block {
  public:
    explicit GapBlock(double h) : _height(h) {}
    // Zero, so that a gap never widens a column or box that shrinks to its content.
    double naturalWidth(double) const override { return 0.0; }
    double height(double) const override { return _height; }
    void place(std::vector<PdfItem>&, const QRectF&) const override {}
    bool collapsesAtPageTop() const override { return true; }

  private:
    double _height;
};

class RuleBlock final : public Block {
  public:
    RuleBlock(QColor colour, double thickness, double h)
        : _colour(colour), _thickness(thickness), _height(h) {}
    double height(double) const override { return _height; }
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override {
        // The line's centre lies half its thickness down, so its upper edge meets the top of the
        // strip: top 100 and thickness 2 give y = 101.
        const double y = frame.top() + _thickness / 2.0;
        out.push_back(PdfLineItem{QPointF(frame.left(), y), QPointF(frame.right(), y), _colour, _thickness});
    }

  private:
    QColor _colour;
    double _thickness;
    double _height;
};

class ColumnBlock final : public Block {
  public:
    ColumnBlock(std::vector<ColumnChild> children, double spacing)
        : _children(std::move(children)), _spacing(spacing) {}

    // One child that fills its line, such as a rule, makes the whole column report maxWidth.
    double naturalWidth(double maxWidth) const override {
        double widest = 0.0;
        for (const ColumnChild& c : _children)
            widest = std::max(widest, c.block->naturalWidth(maxWidth));
        return widest;
    }
    // Each child is measured at the width it will be placed at, since a text wraps differently at
    // another one. Heights 20 and 30 with spacing 5 give 55; nothing is added after the last
    // child.
    double height(double width) const override {
        double total = 0.0;
        for (const ColumnChild& c : _children)
            total += c.block->height(childWidth(c, width));
        return total + gaps();
    }
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override {
        double y = frame.top();
        for (const ColumnChild& c : _children) {
            const double w = childWidth(c, frame.width());
            const double h = c.block->height(w);
            // In a frame from 0 to 200 a child 50 wide starts at 150 for Start, 75 for Center and
            // 0 for End. A stretched child has w equal to the frame's width, so it starts at the
            // left edge.
            double x = frame.right() - w; // start
            if (c.align == Align::Center)
                x = frame.left() + (frame.width() - w) / 2.0;
            else if (c.align == Align::End)
                x = frame.left();
            c.block->place(out, QRectF(x, y, w, h));
            y += h + _spacing;
        }
    }

  private:
    double childWidth(const ColumnChild& c, double width) const {
        return c.align == Align::Stretch ? width : c.block->naturalWidth(width);
    }
    // The size is unsigned, so subtracting one from an empty list would wrap to a huge number.
    double gaps() const { return _children.empty() ? 0.0 : _spacing * double(_children.size() - 1); }

    std::vector<ColumnChild> _children;
    double _spacing;
};

class RowBlock final : public Block {
  public:
    RowBlock(std::vector<RowChild> children, double spacing, RowJustify justify)
        : _children(std::move(children)), _spacing(spacing), _justify(justify) {}

    double naturalWidth(double maxWidth) const override {
        const std::vector<double> widths = childWidths(maxWidth);
        const bool flexible =
            std::any_of(_children.begin(), _children.end(), [](auto& c) { return c.flex > 0; });
        // Such a row claims the full width, as it needs the spare space to share out among
        // flexible children or gaps.
        if (flexible || _justify == RowJustify::SpaceBetween)
            return maxWidth;
        return std::min(maxWidth, std::accumulate(widths.begin(), widths.end(), 0.0) + gaps());
    }
    double height(double width) const override {
        const std::vector<double> widths = childWidths(width);
        double tallest = 0.0;
        for (size_t i = 0; i < _children.size(); ++i)
            tallest = std::max(tallest, _children[i].block->height(widths[i]));
        return tallest;
    }
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override {
        const std::vector<double> widths = childWidths(frame.width());
        const double used = std::accumulate(widths.begin(), widths.end(), 0.0) + gaps();
        double between = _spacing;
        // The spare width is split over the gaps: a frame of 300 with widths 50, 60 and 40 and
        // spacing 10 uses 170, so each gap becomes 10 + 130 / 2 = 75. With too little room the
        // spacing stays as given instead of shrinking. A single child has no gap to divide by and
        // stays at the right edge.
        if (_justify == RowJustify::SpaceBetween && _children.size() > 1)
            between += std::max(0.0, frame.width() - used) / double(_children.size() - 1);
        double right = frame.right();
        for (size_t i = 0; i < _children.size(); ++i) {
            const double h = _children[i].block->height(widths[i]);
            const double top = frame.top() + (frame.height() - h) / 2.0;
            _children[i].block->place(out, QRectF(right - widths[i], top, widths[i], h));
            right -= widths[i] + between;
        }
    }

  private:
    double gaps() const { return _children.empty() ? 0.0 : _spacing * double(_children.size() - 1); }

    // Children without flex take their natural width from what is left, in
    // order; the flexible ones share the rest by their flex.
    std::vector<double> childWidths(double width) const {
        std::vector<double> widths(_children.size(), 0.0);
        // Spacing comes off first. Width 300, spacing 10, one fixed child of 80 and flexes of 1
        // and 2 leave 200 to share, about 66.7 and 133.3.
        double left = std::max(0.0, width - gaps());
        double flexTotal = 0.0;
        for (size_t i = 0; i < _children.size(); ++i) {
            if (_children[i].flex > 0) {
                flexTotal += _children[i].flex;
                continue;
            }
            // Order matters: when space runs short, earlier children keep their width and later
            // ones are offered only the remainder, down to 0.
            widths[i] = _children[i].block->naturalWidth(left);
            left = std::max(0.0, left - widths[i]);
        }
        // A second pass, because fixed children further along the list must be subtracted before
        // the rest is shared. flexTotal is above zero whenever the division is reached.
        for (size_t i = 0; i < _children.size(); ++i)
            if (_children[i].flex > 0)
                widths[i] = left * _children[i].flex / flexTotal;
        return widths;
    }

    std::vector<RowChild> _children;
    double _spacing;
    RowJustify _justify;
};

class BoxBlock final : public Block {
  public:
    BoxBlock(BlockPtr child, BoxStyle style) : _child(std::move(child)), _style(std::move(style)) {}

    double naturalWidth(double maxWidth) const override {
        // A fixed width takes precedence over shrinkToContent.
        if (_style.width)
            return std::min(maxWidth, *_style.width);
        if (!_style.shrinkToContent)
            return maxWidth;
        // The padding is taken off before asking the child and added back after: a child 100 wide
        // with 10 on each side gives 120.
        return std::min(maxWidth, _child->naturalWidth(innerWidth(maxWidth)) + horizontalPadding());
    }
    double height(double width) const override {
        return _child->height(innerWidth(outerWidth(width))) + _style.padding.top() + _style.padding.bottom();
    }
    double minimumWidth() const override {
        // A fixed width is reported whatever the child needs. Otherwise a child that does not
        // override minimumWidth(), such as a column, counts as 0 and only the padding remains.
        return _style.width ? *_style.width : _child->minimumWidth() + horizontalPadding();
    }
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override {
        // A box narrower than its frame sits at the right edge: width 200 in a frame from 0 to 500
        // starts at 300.
        const QRectF outer(frame.right() - outerWidth(frame.width()), frame.top(), outerWidth(frame.width()),
                           frame.height());
        if (_style.fill || _style.border) {
            // Pulled in by half the border, so that a stroke centred on the rectangle's edge stays
            // within the box. The rectangle is added before the child's items, keeping it behind
            // them when the list is painted in order.
            const double inset = _style.border ? _style.borderWidth / 2.0 : 0.0;
            out.push_back(PdfRectItem{outer.adjusted(inset, inset, -inset, -inset), _style.fill,
                                      _style.border, _style.border ? _style.borderWidth : 0.0,
                                      _style.radius});
        }
        const QRectF inner = outer.marginsRemoved(_style.padding);
        // The child gets its own measured height, so in a taller frame it stays at the top rather
        // than stretching.
        _child->place(out, QRectF(inner.left(), inner.top(), inner.width(), _child->height(inner.width())));
    }

  private:
    double horizontalPadding() const { return _style.padding.left() + _style.padding.right(); }
    double outerWidth(double width) const { return _style.width ? std::min(width, *_style.width) : width; }
    double innerWidth(double outer) const { return std::max(0.0, outer - horizontalPadding()); }

    BlockPtr _child;
    BoxStyle _style;
};

class PictureBlock final : public Block {
  public:
    PictureBlock(QImage image, QSizeF size) : _image(std::move(image)), _size(size) {}
    double naturalWidth(double maxWidth) const override { return std::min(maxWidth, _size.width()); }
    double height(double) const override { return _size.height(); }
    void place(std::vector<PdfItem>& out, const QRectF& frame) const override {
        // Fitted to the frame actually given, which may be narrower than _size. An image of 400 by
        // 200 in a frame of 100 by 100 becomes 100 by 50, with 25 free above and below; smaller
        // images are enlarged.
        QSizeF fitted = _image.size().toSizeF().scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.center().x() - fitted.width() / 2.0,
                            frame.center().y() - fitted.height() / 2.0, fitted.width(), fitted.height());
        out.push_back(PdfImageItem{target, _image});
    }

  private:
    QImage _image;
    QSizeF _size;
};

} // namespace pdf_layout_detail

BlockPtr text(const QString& text, const PdfTextStyle& style, Align align) {
    return std::make_shared<pdf_layout_detail::TextBlock>(text, style, align);
}

BlockPtr gap(double height) {
    return std::make_shared<pdf_layout_detail::GapBlock>(height);
}

BlockPtr rule(const QColor& colour, double thickness, double height) {
    return std::make_shared<pdf_layout_detail::RuleBlock>(colour, thickness, height);
}

// The blocks are called without a null check, so every child here, and in row() and box(), must
// point to a block.
BlockPtr column(std::vector<ColumnChild> children, double spacing) {
    return std::make_shared<pdf_layout_detail::ColumnBlock>(std::move(children), spacing);
}

BlockPtr row(std::vector<RowChild> children, double spacing, RowJustify justify) {
    return std::make_shared<pdf_layout_detail::RowBlock>(std::move(children), spacing, justify);
}

BlockPtr box(BlockPtr child, const BoxStyle& style) {
    return std::make_shared<pdf_layout_detail::BoxBlock>(std::move(child), style);
}

// QImage shares its pixels implicitly, so the copies held by the block and its display item do not
// duplicate them.
BlockPtr picture(const QImage& image, const QSizeF& size) {
    return std::make_shared<pdf_layout_detail::PictureBlock>(image, size);
}

} // namespace tamvoria::pdf
