// pos::CartLineList: the lines of the counter's cart, one painted row per line
// over a keyed list of the cart's lines (no widget per line). A row shows the
// product's letter, the line's name, its price, quantity and unit, its total,
// and its controls: minus, the quantity, plus (greyed while one more would
// pass the stock), the price button and a delete button. On the desktop the
// delete button stands in for a swipe, and holding the button down or the
// context menu for a long press: both open the line's options. Reached by Tab,
// the arrows choose a line and its controls are keys: + (or =) and -, Delete,
// and Enter, Space, the menu key or Shift+F10 for its options.
#pragma once

#include "core/models/keyed_list_model.h"
#include "providers/pos/pos_cart_state.h"

#include <QListView>
#include <QLocale>
#include <QTimer>

#include <functional>

namespace tamvoria::pos {

class CartLineList final : public QListView {
    Q_OBJECT
  public:
    // Rows are optional only because a keyed list needs a default row.
    using Model = KeyedListModel<std::optional<PosCartItem>, QString>;
    enum class Control { minus, plus, price, remove };

    struct Look {
        QString currency; // the company's, empty until it is known: no figure then
        QLocale locale;
        std::function<QString(const QString& unit)> unitLabel;
    };

    explicit CartLineList(QWidget* parent = nullptr);

    Model* lines() const { return _lines; }
    int lineCount() const { return _lines->size(); }
    const PosCartItem& lineAt(int row) const { return *_lines->rowAt(row); }
    void setLines(const std::vector<PosCartItem>& items);
    void setLook(Look look);
    const Look& look() const { return _look; }

    // The control's rectangle in the viewport (mirrored in right to left).
    QRect controlRect(int row, Control control) const;

    static constexpr int kRowHeight = 72;
    static constexpr int kLongPressMs = 500;

  signals:
    void controlPressed(const QString& key, tamvoria::pos::CartLineList::Control control);
    void optionsRequested(const QString& key);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::optional<Control> controlAt(int row, const QPoint& point) const;

    Model* _lines = nullptr;
    Look _look;
    QTimer _longPress;
    int _pressedRow = -1;
    QPoint _pressPoint;
};

// The name a line shows: the product's display name, and the barcode unit in brackets.
QString cartLineName(const PosCartItem& line);
// The line's own discount as it counts, and the line's total after it.
double cartLineTotal(const PosCartItem& line);

} // namespace tamvoria::pos
