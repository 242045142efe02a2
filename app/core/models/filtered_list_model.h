// FilteredListModel: the rows of a keyed list that pass a search text and an
// optional predicate, in the list's own order. A search text is folded once
// per change and tested against each row's folded text (kept by the keyed
// list per row version), so a keystroke over 50,000 rows costs one substring
// test per row and no folding. A new search or predicate rebuilds the view
// with a reset (the view goes back to the top); changes of the list's rows
// pass through as inserts, moves, removals and changed rows. UI thread only.
//
//   FilteredListModel filter(&followed.model());
//   filter.setRowFilter([&](int row) { return followed.model().rowAt(row).active; });
//   searchField->connect(..., [&](const QString& q) { filter.setSearchText(q); });
//   table->setModel(&filter);
#pragma once

#include "core/models/keyed_list_model.h"

#include <QAbstractProxyModel>
#include <QPointer>

namespace tamvoria {

class FilteredListModel final : public QAbstractProxyModel {
    Q_OBJECT
  public:
    explicit FilteredListModel(KeyedListModelBase* source, QObject* parent = nullptr);

    // Every word of the text must occur in the row's folded text (Arabic letter
    // variants, case and digits folded); blank: every row.
    void setSearchText(const QString& text);
    QString searchText() const { return _query; }
    // A row of the source passes only when this says so (none: every row).
    void setRowFilter(std::function<bool(int sourceRow)> accepts);
    // Rows that pass the search whatever their text (found for it elsewhere,
    // as a product by one of its other barcodes); the row filter still holds.
    void setSearchAlsoPasses(std::function<bool(int sourceRow)> passes);
    // The predicate's answers may have changed (a tab or a status changed).
    void refilter();

    int sourceRowAt(int row) const { return _rows[size_t(row)]; }
    // Rows of the source that pass the predicate alone (a status count taken
    // before the search).
    int passingRowFilter() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

    // Past this many rows passing or failing anew in one change of data, the view is rebuilt.
    static constexpr int kFlipsSignalled = 256;

  private:
    bool accepts(int sourceRow) const;
    void rebuildRows();
    int
    proxyInsertPoint(int sourceRow) const; // the proxy row the first passing row at or after sourceRow takes
    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onRowsRemoved(int first, int last);
    void onRowsAboutToBeMoved(int first, int last, int destination);
    void onRowsMoved(int first, int last, int destination);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();
    void resetAll();
    // Only the rows shown are looked at again: a query that only adds to the
    // one before keeps a subset of its rows.
    void narrowAll();

    QPointer<KeyedListModelBase> _list;
    QString _query;  // as typed
    QString _folded; // folded once
    std::function<bool(int)> _rowFilter;
    std::function<bool(int)> _alsoPasses;
    std::vector<char> _accepted; // per source row
    std::vector<int> _rows;      // proxy row -> source row, ascending
    std::vector<int> _proxyOf;   // source row -> proxy row or -1
    bool _removing = false;
    bool _moving = false;
    QList<QPersistentModelIndex> _layoutSources;
    QModelIndexList _layoutProxies;
};

} // namespace tamvoria
