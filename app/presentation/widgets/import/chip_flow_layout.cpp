// Row-by-row placement of the chips; right-to-left rows are mirrored within
// the layout's rectangle.
#include "presentation/widgets/import/chip_flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tamvoria {

ChipFlowLayout::ChipFlowLayout(QWidget* parent, int spacing, int rowSpacing)
    : QLayout(parent), _gap(spacing), _rowGap(rowSpacing < 0 ? spacing : rowSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, but the widgets inside them belong to their parent and are not
// deleted here.
ChipFlowLayout::~ChipFlowLayout() {
    for (QLayoutItem* item : _items)
        delete item;
}

void ChipFlowLayout::addItem(QLayoutItem* item) {
    _items.push_back(item);
}

QLayoutItem* ChipFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? _items[static_cast<size_t>(index)] : nullptr;
}

// Ownership of the item passes to the caller, who must delete it.
QLayoutItem* ChipFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = _items[static_cast<size_t>(index)];
    _items.erase(_items.begin() + index);
    return item;
}

// Widest and tallest are taken separately: 40x20 and 60x18 give 60x20.
QSize ChipFlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize ChipFlowLayout::sizeHint() const {
    QSize size(0, 0);
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        size.rwidth() += (size.width() > 0 ? _gap : 0) + hint.width();
        size.setHeight(std::max(size.height(), hint.height()));
    }
    return size.expandedTo(minimumSize());
}

void ChipFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Measuring and placing share this loop, so the promised height matches the rows drawn. With width
// 100, both gaps 8 and chips 50, 40 and 30 wide, all 20 high, the third wraps to y 28 and the
// result is 48.
int ChipFlowLayout::arrange(const QRect& rect, bool place) const {
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QLayoutItem* item : _items) {
        const QSize hint = item->sizeHint();
        // x > 0 keeps a chip wider than the row from leaving an empty row before it.
        if (x > 0 && x + hint.width() > rect.width()) {
            x = 0;
            y += rowHeight + _rowGap;
            rowHeight = 0;
        }
        if (place) {
            // QRect::right() is the last pixel inside, hence the + 1: in a rectangle from 0, 100
            // wide, a first chip of 50 starts at 50.
            const int left = rtl ? rect.right() + 1 - x - hint.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, rect.y() + y), hint));
        }
        x += hint.width() + _gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight;
}

} // namespace tamvoria
