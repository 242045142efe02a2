// Whether an index names a cell a model holds now. Views ask for indexes they
// never got from the model (Ctrl+C with no current cell asks for the invalid
// one), and an index kept across a change of rows can point past the end.
#pragma once

#include <QAbstractItemModel>

namespace tamvoria {

inline bool holdsIndex(const QAbstractItemModel& model, const QModelIndex& index) {
    return index.isValid() && index.model() == &model && index.row() < model.rowCount(index.parent()) &&
           index.column() < model.columnCount(index.parent());
}

} // namespace tamvoria
