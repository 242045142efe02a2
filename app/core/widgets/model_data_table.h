// ModelDataTable: the desktop data table (DataTableView: stripes, hover, the
// selection column) over the rows of a KeyedListModel, shown whole or through
// a FilteredListModel. Configured like AdaptiveDataTable, but it keeps no rows
// of its own: inserts, removals, moves and changed rows of the list reach the
// view as they are, so a row changed elsewhere repaints in place and the view
// keeps its scroll; a new search or filter starts the view over. The selection
// is by key (the list's key, or config.itemKey) and keeps only rows shown.
//
//   auto* list = new FollowedList<ProductRow>(db, queries, {}, this);
//   auto* filter = new FilteredListModel(list->model(), this);
//   auto* table = new ModelDataTable<ProductRow, qint64>(config, list->model(), filter, this);
#pragma once

#include "core/models/filtered_list_model.h"
#include "core/models/keyed_list_model.h"
#include "core/widgets/desktop_data_widgets.h"

#include <QPointer>

namespace tamvoria {

template <class Row, class Key = QString> class ModelDataTable final : public DataTableView {
  public:
    using List = KeyedListModel<Row, Key>;

    ModelDataTable(AdaptiveDataTableConfig<Row> config, List* rows, FilteredListModel* filter = nullptr,
                   QWidget* parent = nullptr)
        : DataTableView(adaptiveColumnLabels(config.columns), adaptiveColumnFlex(config.columns),
                        config.selectable, parent),
          _config(std::move(config)), _rows(rows), _filter(filter) {
        followRows(filter ? static_cast<QAbstractItemModel*>(filter) : rows);
    }
    ~ModelDataTable() override { releaseItems(); }

    // The row shown at `row` of the table.
    const Row& rowAt(int row) const { return _rows->rowAt(_filter ? _filter->sourceRowAt(row) : row); }
    // In the order of the rows.
    std::vector<Row> selectedItems() const {
        std::vector<Row> out;
        for (int i = 0; i < itemCount(); ++i)
            if (isRowSelected(i))
                out.push_back(rowAt(i));
        return out;
    }

  protected:
    int itemCount() const override {
        if (!_rows)
            return 0;
        return _filter ? _filter->rowCount() : _rows->size();
    }
    // A row of a window not held yet shows empty; asking for it reads it.
    AdaptiveCell cellAt(int row, int column) const override {
        const auto& builder = _config.columns[size_t(column)].cellBuilder;
        const Row* r = _rows->heldRow(_filter ? _filter->sourceRowAt(row) : row);
        return builder && r ? builder(*r) : AdaptiveCell{};
    }
    std::optional<QString> keyAt(int row) const override {
        if (_config.itemKey)
            return _config.itemKey(rowAt(row));
        const Key& key = _rows->keyAt(_filter ? _filter->sourceRowAt(row) : row);
        if constexpr (std::is_arithmetic_v<Key>)
            return QString::number(key);
        else
            return QString(key);
    }
    void rowTapped(int row) override {
        if (_config.onRowTap && isHeld(row))
            _config.onRowTap(rowAt(row));
    }
    void rowDoubleTapped(int row) override {
        if (_config.onRowDoubleTap && isHeld(row))
            _config.onRowDoubleTap(rowAt(row));
    }
    bool isHeld(int row) const { return _rows->isHeld(_filter ? _filter->sourceRowAt(row) : row); }
    void selectionReported() override {
        if (_config.onSelectionChanged)
            _config.onSelectionChanged(selectedItems());
    }

  private:
    AdaptiveDataTableConfig<Row> _config;
    QPointer<List> _rows;
    QPointer<FilteredListModel> _filter;
};

} // namespace tamvoria
