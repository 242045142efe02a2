// A layout that places its widgets in rows, wrapping to a new row when the
// width runs out (the chips of recognised columns); it follows the layout
// direction, so rows fill from the right in Arabic.
#pragma once

#include <QLayout>

#include <vector>

namespace tamvoria {

class ChipFlowLayout final : public QLayout {
  public:
    // rowSpacing below 0: the same as spacing.
    explicit ChipFlowLayout(QWidget* parent, int spacing = 8, int rowSpacing = -1);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    // Every chip in one row: a holder with the room shows them side by side,
    // one with less gives the widest chip at least and they wrap.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places (or only measures) the items inside `rect`; returns the height used.
    int arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> _items;
    int _gap;
    int _rowGap;
};

} // namespace tamvoria
