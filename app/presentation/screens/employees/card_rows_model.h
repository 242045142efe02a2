// CardRowsModel: the rows of a card list (employees, payroll runs) for a
// QListView drawn by CardListDelegate. A new list with the same keys in the
// same order changes only the rows that differ; any other list is laid out
// anew. Each row answers the card roles through the screen's function.
#pragma once

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace tamvoria {

template <class Row> class CardRowsModel final : public QAbstractListModel {
  public:
    using KeyOf = std::function<QString(const Row&)>;
    using DataOf = std::function<QVariant(const Row&, int role)>;

    CardRowsModel(KeyOf keyOf, DataOf dataOf, QObject* parent = nullptr)
        : QAbstractListModel(parent), _keyOf(std::move(keyOf)), _dataOf(std::move(dataOf)) {}

    void setRows(std::vector<Row> rows) {
        bool sameKeys = rows.size() == _rows.size();
        for (size_t i = 0; sameKeys && i < rows.size(); ++i)
            sameKeys = _keyOf(rows[i]) == _keyOf(_rows[i]);
        if (!sameKeys) {
            beginResetModel();
            _rows = std::move(rows);
            endResetModel();
            return;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == _rows[i])
                continue;
            _rows[i] = std::move(rows[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    // Every row draws again (a new currency, a new language).
    void refreshAll() {
        if (!_rows.empty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1));
    }

    const std::vector<Row>& rows() const { return _rows; }
    const Row& rowAt(int row) const { return _rows[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        return _dataOf(_rows[size_t(index.row())], role);
    }

  private:
    KeyOf _keyOf;
    DataOf _dataOf;
    std::vector<Row> _rows;
};

} // namespace tamvoria
