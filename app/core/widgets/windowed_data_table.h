// WindowedDataTable: the desktop data table over a WindowedList: every row of
// the list is a row of the view (the scroll bar is whole at once), and a row
// whose block is not read yet shows empty until it comes. Rows have no key of
// their own here: the table offers no selection.
//
//   auto* list = new WindowedList<StatementRow>(db, queries, this);
//   auto* table = new WindowedDataTable<StatementRow>(config, list, this);
#pragma once

#include "core/models/windowed_list.h"
#include "core/widgets/desktop_data_widgets.h"

#include <QPointer>

namespace tamvoria {

template <class Row> class WindowedDataTable final : public DataTableView {
  public:
    WindowedDataTable(AdaptiveDataTableConfig<Row> config, WindowedList<Row>* rows, QWidget* parent = nullptr)
        : DataTableView(adaptiveColumnLabels(config.columns), adaptiveColumnFlex(config.columns), false, parent),
          _config(std::move(config)), _rows(rows) {
        followRows(rows);
    }
    ~WindowedDataTable() override { releaseItems(); }

  protected:
    int itemCount() const override { return _rows ? _rows->rowCount() : 0; }
    AdaptiveCell cellAt(int row, int column) const override {
        const Row* r = _rows ? _rows->rowAt(row) : nullptr;
        const auto& builder = _config.columns[size_t(column)].cellBuilder;
        return r && builder ? builder(*r) : AdaptiveCell{};
    }
    std::optional<QString> keyAt(int) const override { return std::nullopt; }
    void rowTapped(int row) override {
        if (const Row* r = _rows ? _rows->rowAt(row) : nullptr; r && _config.onRowTap)
            _config.onRowTap(*r);
    }
    void rowDoubleTapped(int row) override {
        if (const Row* r = _rows ? _rows->rowAt(row) : nullptr; r && _config.onRowDoubleTap)
            _config.onRowDoubleTap(*r);
    }
    void selectionReported() override {}

  private:
    AdaptiveDataTableConfig<Row> _config;
    QPointer<WindowedList<Row>> _rows;
};

} // namespace tamvoria
