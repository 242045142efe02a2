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
//   5. a table over a model of its rows (ModelDataTable) passes the model's
//      row inserts, moves, removals and changes through as they are, so the
//      view keeps its scroll and checked rows; only the model's own reset resets.
#pragma once

#include "core/theme/app_icons.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QTableView;

namespace tamvoria {

struct DesktopSurfaces;

// What a cell shows; an invalid colour keeps the text colour.
struct AdaptiveCell {
    QString text;
    // A second, smaller line under the text in the muted colour (none when empty).
    QString subtitle = {};
    QColor color;
    std::optional<AppIcon> icon;
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    bool bold = false;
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
    // Clears every check box (and reports the empty selection).
    void clearSelection();

    static constexpr int kFadeMs = 200;
    static constexpr int kCheckColumnWidth = 56;
    static constexpr int kRowHeight = 40;
    // The model role that carries a cell's subtitle.
    static constexpr int kSubtitleRole = Qt::UserRole + 1;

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
    // The rows are `rows`'s from now on, followed change by change (invariant 5).
    void followRows(QAbstractItemModel* rows);
    bool selectedKey(const QString& key) const { return _selected.contains(key); }

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Model;
    class Delegate;
    friend class Model;

    int firstDataColumn() const { return _selectable ? 1 : 0; }
    void setRowSelected(int row, bool selected);
    void toggleAll();
    void selectionChanged();
    void layoutColumns();
    void setHoverRow(int row);
    // The background a row goes to, and the one it shows now (mid-fade or there).
    QColor targetBackground(int row) const;
    QColor shownBackground(int row) const;
    // Before a change of background: the rows of first..last on screen fade from what they show now.
    void beginFade(int first, int last);
    void stepFades();
    void onClicked(int row, int column);
    void onDoubleClicked(int row, int column);
    // After rows came, went or moved: row-indexed state is dropped, the selection pruned.
    void rowsRearranged();

    QStringList _labels;
    std::vector<int> _flex;
    bool _selectable = false;
    bool _hasItems = false; // the typed table is there to answer
    QSet<QString> _selected;
    QSet<int> _hiddenColumns;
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
    QTimer _clickTimer;
    int _pendingRow = -1;
    std::optional<QString> _pendingKey;
};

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

namespace adaptive_table_detail {
template <class T> QStringList labelsOf(const std::vector<AdaptiveColumn<T>>& columns) {
    QStringList out;
    for (const auto& c : columns)
        out << c.label;
    return out;
}
template <class T> std::vector<int> flexOf(const std::vector<AdaptiveColumn<T>>& columns) {
    std::vector<int> out;
    for (const auto& c : columns)
        out.push_back(c.flex);
    return out;
}
} // namespace adaptive_table_detail

template <class T> class AdaptiveDataTable final : public DataTableView {
  public:
    explicit AdaptiveDataTable(AdaptiveDataTableConfig<T> config, std::vector<T> items = {},
                               QWidget* parent = nullptr)
        : DataTableView(adaptive_table_detail::labelsOf(config.columns),
                        adaptive_table_detail::flexOf(config.columns), config.selectable, parent),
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

// A table over a model that holds its rows (a list kept current row by row):
// rowAt gives the row behind a model row, and the model's changes show as they
// come, without a reset.
template <class T> class ModelDataTable final : public DataTableView {
  public:
    ModelDataTable(AdaptiveDataTableConfig<T> config, QAbstractItemModel* rows,
                   std::function<const T&(int row)> rowAt, QWidget* parent = nullptr)
        : DataTableView(adaptive_table_detail::labelsOf(config.columns),
                        adaptive_table_detail::flexOf(config.columns), config.selectable, parent),
          _config(std::move(config)), _rows(rows), _rowAt(std::move(rowAt)) {
        followRows(rows);
    }
    ~ModelDataTable() override { releaseItems(); }

    std::vector<T> selectedItems() const {
        std::vector<T> out;
        for (int i = 0; i < itemCount(); ++i)
            if (isRowSelected(i))
                out.push_back(_rowAt(i));
        return out;
    }

  protected:
    int itemCount() const override { return _rows ? _rows->rowCount() : 0; }
    AdaptiveCell cellAt(int row, int column) const override {
        const auto& builder = _config.columns[size_t(column)].cellBuilder;
        return builder ? builder(_rowAt(row)) : AdaptiveCell{};
    }
    std::optional<QString> keyAt(int row) const override {
        if (!_config.itemKey)
            return std::nullopt;
        return _config.itemKey(_rowAt(row));
    }
    void rowTapped(int row) override {
        if (_config.onRowTap)
            _config.onRowTap(_rowAt(row));
    }
    void rowDoubleTapped(int row) override {
        if (_config.onRowDoubleTap)
            _config.onRowDoubleTap(_rowAt(row));
    }
    void selectionReported() override {
        if (_config.onSelectionChanged)
            _config.onSelectionChanged(selectedItems());
    }

  private:
    AdaptiveDataTableConfig<T> _config;
    QPointer<QAbstractItemModel> _rows;
    std::function<const T&(int row)> _rowAt;
};

} // namespace tamvoria
