// The paginator. Pass one lays the body out with header and footer heights
// measured for a one-page count; when the real count gives other heights
// (a longer page number wrapping) the body is laid out again with them.
#include "core/services/pdf_service/pdf_flow.h"

#include "core/services/pdf_service/pdf_flowing_text.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/services/pdf_service/pdf_table.h"

namespace tamvoria::pdf {

namespace pdf_flow_detail {

struct Furniture {
    double header = 0.0;
    double footer = 0.0;
    bool operator==(const Furniture&) const = default;
};

Furniture furnitureFor(const FlowSpec& spec, int pageCount) {
    const double width = spec.setup.contentWidth();
    Furniture f;
    if (spec.header)
        f.header = spec.header(1, pageCount)->height(width);
    if (spec.footer)
        f.footer = spec.footer(1, pageCount)->height(width) + spec.footerGap;
    return f;
}

class Paginator {
  public:
    Paginator(const FlowSpec& spec, Furniture furniture)
        : _spec(spec), _furniture(furniture), _left(spec.setup.margins.left()),
          _width(spec.setup.contentWidth()) {
        newPage();
    }

    std::vector<PdfPage> run() {
        for (const BlockPtr& block : _spec.body) {
            const auto t = std::dynamic_pointer_cast<const TableBlock>(block);
            _units += t ? t->grid().rows.size() : 1;
        }
        for (size_t i = 0; i < _spec.body.size(); ++i) {
            const BlockPtr& block = _spec.body[i];
            const bool last = i + 1 == _spec.body.size() && !_spec.tail;
            if (auto t = std::dynamic_pointer_cast<const TableBlock>(block)) {
                placeTable(*t);
            } else if (auto f = std::dynamic_pointer_cast<const FlowingTextBlock>(block)) {
                placeFlowing(*f, last);
                pdf_progress::step(++_unitsDone, _units);
            } else {
                placeBlock(*block, last);
                pdf_progress::step(++_unitsDone, _units);
            }
        }
        if (_spec.tail)
            placeTail(*_spec.tail);
        return std::move(_pages);
    }

  private:
    double contentTop() const { return _spec.setup.margins.top() + _furniture.header; }
    double contentBottom() const {
        return _spec.setup.size.height() - _spec.setup.margins.bottom() - _furniture.footer;
    }
    std::vector<PdfItem>& items() { return _pages.back().items; }

    void newPage() {
        _pages.push_back(PdfPage{_spec.setup.size, {}});
        _y = contentTop();
        _pageHasContent = false;
    }
    double gapBefore() const { return _pageHasContent ? _spec.spacing : 0.0; }

    double bottomFor(bool last) const {
        return contentBottom() + (last && _spec.footer ? _spec.footerGap : 0.0);
    }

    // The gap kept above the footer parts a page's content from the footer's
    // rule where the content goes on; after the document's last block nothing
    // goes on, and that block may take the gap rather than open a page of its
    // own with the footer printed once more (an invoice's notes).
    void placeBlock(const Block& block, bool last) {
        const double h = block.height(_width);
        const double bottom = bottomFor(last);
        const bool overflows = _y + gapBefore() + h > bottom;
        if (block.collapsesAtPageTop()) {
            if (!_pageHasContent && _pages.size() > 1)
                return; // space at the top of a continued page
            if (overflows) {
                newPage();
                return;
            }
        }
        if (_pageHasContent && overflows)
            newPage();
        _y += gapBefore();
        block.place(items(), QRectF(_left, _y, _width, h));
        _y += h;
        _pageHasContent = true;
    }

    // As many lines as the page holds, the rest on the next pages; a line
    // taller than a whole page is placed on a page of its own and cut by the
    // page edge.
    void placeFlowing(const FlowingTextBlock& block, bool last) {
        const size_t count = block.lines(_width).size();
        if (_y + gapBefore() + block.height(_width) <= bottomFor(last)) {
            placeBlock(block, last);
            return;
        }
        size_t first = 0;
        while (first < count) {
            // The most lines that fit (a part grows with each line it holds);
            // only the part that ends the block may take the gap above the footer.
            size_t fits = first;
            for (size_t low = first + 1, high = count; low <= high;) {
                const size_t middle = low + (high - low) / 2;
                const double bottom = middle == count ? bottomFor(last) : contentBottom();
                if (_y + gapBefore() + block.part(_width, first, middle)->height(_width) <= bottom) {
                    fits = middle;
                    low = middle + 1;
                } else {
                    high = middle - 1;
                }
            }
            if (fits == first) {
                if (_pageHasContent) {
                    newPage();
                    continue;
                }
                fits = first + 1;
            }
            const BlockPtr part = block.part(_width, first, fits);
            _y += gapBefore();
            const double h = part->height(_width);
            part->place(items(), QRectF(_left, _y, _width, h));
            _y += h;
            _pageHasContent = true;
            first = fits;
            if (first < count)
                newPage();
        }
    }

    // Whole rows only; the header rows open every slice. A row taller than a
    // whole page is placed on a page of its own and cut by the page edge.
    void placeTable(const TableBlock& table) {
        const std::vector<double> widths = table.columnWidths(_width);
        const double headerH = table.headerHeight(widths);
        const auto& rows = table.grid().rows;
        const double firstRowH = rows.empty() ? 0.0 : table.rowHeight(rows.front(), widths);
        if (_pageHasContent && _y + gapBefore() + headerH + firstRowH > contentBottom())
            newPage();
        _y += gapBefore();
        size_t first = 0;
        double sliceH = headerH;
        for (size_t i = 0; i < rows.size(); ++i) {
            pdf_progress::step(++_unitsDone, _units);
            const double h = table.rowHeight(rows[i], widths);
            if (i > first && _y + sliceH + h > contentBottom()) {
                table.placeSlice(items(), QPointF(_left, _y), widths, first, i);
                newPage();
                first = i;
                sliceH = headerH;
            }
            sliceH += h;
        }
        _y += table.placeSlice(items(), QPointF(_left, _y), widths, first, rows.size());
        _pageHasContent = true;
    }

    void placeTail(const Block& tail) {
        const double h = tail.height(_width);
        if (_pageHasContent && _y + h > contentBottom())
            newPage();
        const double top = std::max(_y, contentBottom() - h);
        tail.place(items(), QRectF(_left, top, _width, h));
    }

    const FlowSpec& _spec;
    Furniture _furniture;
    double _left;
    double _width;
    std::vector<PdfPage> _pages;
    double _y = 0.0;
    bool _pageHasContent = false;
    // Rows of tables and other blocks of the body, for the progress.
    size_t _units = 0;
    size_t _unitsDone = 0;
};

void addFurniture(const FlowSpec& spec, std::vector<PdfPage>& pages) {
    const PdfPageSetup& s = spec.setup;
    const double width = s.contentWidth();
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        if (spec.header) {
            const BlockPtr header = spec.header(i + 1, count);
            header->place(pages[i].items,
                          QRectF(s.margins.left(), s.margins.top(), width, header->height(width)));
        }
        if (spec.footer) {
            const BlockPtr footer = spec.footer(i + 1, count);
            const double h = footer->height(width);
            footer->place(pages[i].items,
                          QRectF(s.margins.left(), s.size.height() - s.margins.bottom() - h, width, h));
        }
    }
}

} // namespace pdf_flow_detail

std::vector<PdfPage> layoutFlow(const FlowSpec& spec) {
    using namespace pdf_flow_detail;
    Furniture furniture = furnitureFor(spec, 1);
    std::vector<PdfPage> pages = Paginator(spec, furniture).run();
    const Furniture counted = furnitureFor(spec, int(pages.size()));
    if (!(counted == furniture))
        pages = Paginator(spec, counted).run();
    addFurniture(spec, pages);
    return pages;
}

double stackedHeight(const std::vector<BlockPtr>& blocks, double spacing, double width) {
    double total = 0.0;
    for (const BlockPtr& b : blocks)
        total += b->height(width);
    return blocks.empty() ? 0.0 : total + spacing * double(blocks.size() - 1);
}

} // namespace tamvoria::pdf
