// AdaptiveDataTable: the data table of a screen's desktop form. A virtualised
// view over a model, so a list of 100,000 rows scrolls as fast as one of ten;
// rows keep the order they are given in (no sorting), striped, with an optional
// checkbox column for selecting rows.
//
// Invariants:
//   1. the selection only holds keys of current rows: replacing the rows drops
//      the keys that are gone (and reports the smaller selection);
//   2. the select-all box is ticked exactly when there are rows and all are selected;
//   3. a single click reports its row once the double-click interval has passed
//      without a second click; a double click reports only the double click;
//   4. a row on screen whose background changes (selection, hover) fades to
//      the new colour in 200 ms;
//   5. from the keyboard, the row the arrows reach shows as a hovered one and
//      Enter reports it at once, as a single click does.
#pragma once

#include "core/theme/app_icons.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QTableView;

namespace tamvoria {

struct DesktopSurfaces;

// A small icon button at the end of a cell (a row's own quick action). Its
// press runs the action and does not tap the row.
struct AdaptiveCellButton {
    AppIcon icon;
    QColor color;
    QString tooltip;
    std::function<void()> onPressed;
};

// What a cell shows; an invalid colour keeps the text colour.
struct AdaptiveCell {
    QString text;
    // A second, smaller line under the text in the muted colour (none when empty).
    QString subtitle = {};
    QColor color;
    std::optional<AppIcon> icon;
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    bool bold = false;
    // The text drawn as a pill in `color` (a status), not as plain text.
    bool pill = false;
    // After the text, at the cell's far end, in this order.
    std::vector<AdaptiveCellButton> buttons = {};
};

template <class T> struct AdaptiveColumn {
    QString label;
    std::function<AdaptiveCell(const T&)> cellBuilder;
    int flex = 1; // the column's share of the width
};

// The part of the table that does not depend on the row type.
class DataTableView : public QWidget {
    Q_OBJECT
  public:
    ~DataTableView() override;

    QTableView* view() const { return _view; }
    bool isSelectable() const { return _selectable; }
    int selectedCount() const { return int(_selected.size()); }
    bool isRowSelected(int row) const;
    // Background of row `row`, selected or not, before any hover.
    static QColor rowBackground(bool selected, int row, const DesktopSurfaces& surfaces);

    // Whether a row's background is still fading to its new colour.
    bool isFading() const { return !_fades.isEmpty(); }
    // A hidden column gives its share of the width to the others.
    void setColumnShown(int column, bool shown);
    bool isColumnShown(int column) const { return !_hiddenColumns.contains(column); }
    // A column whose cells may be cut short (a name, with its whole text in the
    // tooltip): when the columns need more than the width, it gives up the
    // difference, down to its heading, so that the others (the figures) read whole.
    void setColumnGivesWay(int column);
    bool columnGivesWay(int column) const { return _givingWay.contains(column); }
    // Clears every check box (and reports the empty selection).
    void clearSelection();
    // Where button `button` of a data cell stands in the view's viewport
    // (empty when the cell has no such button or is not on screen).
    QRect cellButtonRect(int row, int column, int button) const;

    static constexpr int kFadeMs = 200;
    static constexpr int kCheckColumnWidth = 56;
    static constexpr int kRowHeight = 40;
    static constexpr int kCellButtonSize = 24;
    static constexpr int kCellButtonIcon = 16;
    // The model role that carries a cell's subtitle.
    static constexpr int kSubtitleRole = Qt::UserRole + 1;
    static constexpr int kPillRole = Qt::UserRole + 2; // true: the text is drawn as a pill

  protected:
    DataTableView(const QStringList& labels, std::vector<int> flex, bool selectable, QWidget* parent);

    virtual int itemCount() const = 0;
    virtual AdaptiveCell cellAt(int row, int column) const = 0;
    // The row's identity for the selection; none when rows have no stable key.
    virtual std::optional<QString> keyAt(int row) const = 0;
    virtual void rowTapped(int row) = 0;
    virtual void rowDoubleTapped(int row) = 0;
    virtual void selectionReported() = 0;

    // Swaps the rows through `swap`, then prunes the selection to them. The
    // typed table calls it from its constructor: until then the view sees no rows.
    void replaceItems(const std::function<void()>& swap);
    // The typed table's destructor: the view asks nothing of it any more.
    void releaseItems();
    // For a table whose rows live in a model of their own (a keyed or filtered
    // list): the model's row changes reach the view as they are, inserts,
    // removals, moves and changed rows, never as a reset of the table; only
    // the model's own reset resets it. The selection drops keys of rows gone.
    // Called from the typed table's constructor.
    void followRows(QAbstractItemModel* rows);
    bool selectedKey(const QString& key) const { return _selected.contains(key); }

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Model;
    class Delegate;
    friend class Model;

    int firstDataColumn() const { return _selectable ? 1 : 0; }
    // The cell's buttons laid out in `cellRect`, in the cell's order.
    static std::vector<QRect> buttonRects(const QRect& cellRect, int count, Qt::LayoutDirection direction);
    // The button under a point of the viewport, if any.
    std::optional<AdaptiveCellButton> buttonAt(const QPoint& viewportPos) const;
    void setRowSelected(int row, bool selected);
    // Row numbers held for hover, fades and a pending click lose their meaning.
    void forgetRowNumbers();
    // Keeps only the selected keys of current rows; reports a smaller selection.
    void pruneSelection();
    void toggleAll();
    void selectionChanged();
    void layoutColumns();
    // The width column `column` needs to show its heading and its cells on screen whole.
    int neededWidth(int column) const;
    int headingWidth(int column) const;
    void setHoverRow(int row);
    // The background a row goes to, and the one it shows now (mid-fade or there).
    QColor targetBackground(int row) const;
    QColor shownBackground(int row) const;
    // Before a change of background: the rows of first..last on screen fade from what they show now.
    void beginFade(int first, int last);
    void stepFades();
    void onClicked(int row, int column);
    void onDoubleClicked(int row, int column);

    QStringList _labels;
    std::vector<int> _flex;
    bool _selectable = false;
    bool _hasItems = false; // the typed table is there to answer
    QSet<QString> _selected;
    QSet<int> _hiddenColumns;
    QSet<int> _givingWay;
    QPointer<QAbstractItemModel> _followed;
    QTableView* _view = nullptr;
    Model* _model = nullptr;
    QCheckBox* _selectAll = nullptr;
    int _hoverRow = -1;
    struct Fade {
        QColor from;
        QElapsedTimer clock;
    };
    QHash<int, Fade> _fades; // by row
    QTimer _fadeTimer;
    QTimer _refit;
    QTimer _clickTimer;
    int _pendingRow = -1;
    std::optional<QString> _pendingKey;
    bool _buttonPressed = false;
    // The last input on the table was a key (or Tab into it): the current row shows as hovered.
    bool _keyboardMoves = false;
};

template <class T> QStringList adaptiveColumnLabels(const std::vector<AdaptiveColumn<T>>& columns) {
    QStringList out;
    for (const auto& c : columns)
        out << c.label;
    return out;
}
template <class T> std::vector<int> adaptiveColumnFlex(const std::vector<AdaptiveColumn<T>>& columns) {
    std::vector<int> out;
    for (const auto& c : columns)
        out.push_back(c.flex);
    return out;
}

template <class T> struct AdaptiveDataTableConfig {
    std::vector<AdaptiveColumn<T>> columns;
    std::function<void(const T&)> onRowTap;
    // Nothing happens on a double click unless the screen gives an action.
    std::function<void(const T&)> onRowDoubleTap;
    std::function<void(const std::vector<T>&)> onSelectionChanged;
    bool selectable = false;
    // Item equality for the selection (normally the row's id). Without it the
    // selection is cleared whenever the rows change.
    std::function<QString(const T&)> itemKey;
};

template <class T> class AdaptiveDataTable final : public DataTableView {
    // A layout may ask for any row's cells at any moment, also while a screen
    // replaces the rows it holds: the table keeps rows of its own, never
    // pointers into someone else's.
    static_assert(!std::is_pointer_v<T>, "AdaptiveDataTable holds copies of its rows, not pointers to them");

  public:
    explicit AdaptiveDataTable(AdaptiveDataTableConfig<T> config, std::vector<T> items = {},
                               QWidget* parent = nullptr)
        : DataTableView(adaptiveColumnLabels(config.columns), adaptiveColumnFlex(config.columns),
                        config.selectable, parent),
          _config(std::move(config)) {
        setItems(std::move(items));
    }
    ~AdaptiveDataTable() override { releaseItems(); }

    void setItems(std::vector<T> items) {
        replaceItems([&] { _items = std::move(items); });
    }
    const std::vector<T>& items() const { return _items; }
    // In the order of the rows.
    std::vector<T> selectedItems() const {
        std::vector<T> out;
        for (int i = 0; i < itemCount(); ++i)
            if (isRowSelected(i))
                out.push_back(_items[size_t(i)]);
        return out;
    }

  protected:
    int itemCount() const override { return int(_items.size()); }
    AdaptiveCell cellAt(int row, int column) const override {
        const auto& builder = _config.columns[size_t(column)].cellBuilder;
        return builder ? builder(_items[size_t(row)]) : AdaptiveCell{};
    }
    std::optional<QString> keyAt(int row) const override {
        if (!_config.itemKey)
            return std::nullopt;
        return _config.itemKey(_items[size_t(row)]);
    }
    void rowTapped(int row) override {
        if (_config.onRowTap)
            _config.onRowTap(_items[size_t(row)]);
    }
    void rowDoubleTapped(int row) override {
        if (_config.onRowDoubleTap)
            _config.onRowDoubleTap(_items[size_t(row)]);
    }
    void selectionReported() override {
        if (_config.onSelectionChanged)
            _config.onSelectionChanged(selectedItems());
    }

  private:
    AdaptiveDataTableConfig<T> _config;
    std::vector<T> _items;
};

} // namespace tamvoria
