// The filter's mapping: one flag per source row, and the proxy rows rebuilt
// from the flags after each structural change of the source (linear, cheap
// next to the view's own work).
#include "core/models/filtered_list_model.h"

namespace tamvoria {

// The constructor subscribes to the source's signals and ends with a first full build of the
// mapping. The removal and move signals are taken in pairs: the "about to" handler works out proxy
// rows while the old mapping still holds, and its partner updates the flags once the source has
// changed.
FilteredListModel::FilteredListModel(KeyedListModelBase* source, QObject* parent)
    : QAbstractProxyModel(parent), _list(source) {
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { onRowsInserted(first, last); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { onRowsAboutToBeRemoved(first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { onRowsRemoved(first, last); });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                onRowsAboutToBeMoved(first, last, destination);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                onRowsMoved(first, last, destination);
            });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                onDataChanged(topLeft, bottomRight);
            });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { onLayoutAboutToBeChanged(); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { onLayoutChanged(); });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The proxy's reset was opened when the source announced its own, so the flags are refilled
    // here directly. Going through resetAll() would open a second reset inside the first.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        _accepted.assign(size_t(_list->rowCount()), 0);
        for (int r = 0; r < _list->rowCount(); ++r)
            _accepted[size_t(r)] = accepts(r);
        rebuildRows();
        endResetModel();
    });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    resetAll();
}

// Text that folds to the same string as before updates searchText() but leaves the rows and the
// view's position alone.
void FilteredListModel::setSearchText(const QString& text) {
    if (text == _query)
        return;
    _query = text;
    const QString folded = normalizeForSearch(text);
    if (folded == _folded)
        return;
    // Every word of the shorter query lies inside a word of the longer one,
    // so a row the longer one matches the shorter matched too.
    const bool narrows = !_folded.isEmpty() && folded.startsWith(_folded) && !_alsoPasses;
    _folded = folded;
    // Narrowing never looks at hidden rows, so it is ruled out while _alsoPasses is set: that
    // predicate may accept a hidden row whatever the text says.
    if (narrows)
        narrowAll();
    else
        resetAll();
}

// The predicate is kept and called again on later source changes, so whatever it captures must
// live as long as it is installed. When its answers change by themselves, refilter() has to be
// called.
void FilteredListModel::setRowFilter(std::function<bool(int)> accepts) {
    _rowFilter = std::move(accepts);
    resetAll();
}

void FilteredListModel::setSearchAlsoPasses(std::function<bool(int)> passes) {
    _alsoPasses = std::move(passes);
    resetAll();
}

void FilteredListModel::refilter() {
    resetAll();
}

int FilteredListModel::passingRowFilter() const {
    if (!_rowFilter)
        return _list->rowCount();
    int n = 0;
    for (int r = 0; r < _list->rowCount(); ++r)
        n += _rowFilter(r) ? 1 : 0;
    return n;
}

// The row filter is asked first and can veto a row. _alsoPasses is asked last, only for a row
// whose text did not match.
bool FilteredListModel::accepts(int sourceRow) const {
    if (_rowFilter && !_rowFilter(sourceRow))
        return false;
    return _folded.isEmpty() || foldedRecordMatches(_list->searchTextAt(sourceRow), _folded) ||
           (_alsoPasses && _alsoPasses(sourceRow));
}

// Flags 1, 0, 1 give _rows {0, 2} and _proxyOf {0, -1, 1}. Walking the source upwards keeps _rows
// ascending, which the binary search in proxyInsertPoint() relies on.
void FilteredListModel::rebuildRows() {
    _rows.clear();
    _proxyOf.assign(_accepted.size(), -1);
    for (size_t r = 0; r < _accepted.size(); ++r) {
        if (_accepted[r]) {
            _proxyOf[r] = int(_rows.size());
            _rows.push_back(int(r));
        }
    }
}

// This is also the number of passing rows before sourceRow. With _rows {0, 2, 5}, source row 2
// gives 1, row 3 gives 2 and row 6 gives 3, the end.
int FilteredListModel::proxyInsertPoint(int sourceRow) const {
    return int(std::lower_bound(_rows.begin(), _rows.end(), sourceRow) - _rows.begin());
}

void FilteredListModel::resetAll() {
    beginResetModel();
    const int n = _list ? _list->rowCount() : 0;
    _accepted.assign(size_t(n), 0);
    for (int r = 0; r < n; ++r)
        _accepted[size_t(r)] = accepts(r);
    rebuildRows();
    endResetModel();
}

void FilteredListModel::narrowAll() {
    beginResetModel();
    // Only flags change inside the loop; _rows stays as it is until rebuildRows(), so walking it
    // here is valid.
    for (const int r : _rows)
        if (!accepts(r))
            _accepted[size_t(r)] = 0;
    rebuildRows();
    endResetModel();
}

void FilteredListModel::onRowsInserted(int first, int last) {
    std::vector<char> flags;
    flags.reserve(size_t(last - first + 1));
    for (int r = first; r <= last; ++r)
        flags.push_back(accepts(r));
    const int passing = int(std::count(flags.begin(), flags.end(), char(1)));
    // Taken from the old mapping, yet right for the new one, since rows before `first` keep their
    // numbers. With _rows {0, 2} and two passing rows inserted at source row 1, the point is 1,
    // the hidden step gives {0, 4} and the end result is {0, 1, 2, 4}.
    const int at = proxyInsertPoint(first);
    // The source rows are in already: the mapping first follows them, hidden,
    // so that the view reads the right rows while it is told of the new ones.
    _accepted.insert(_accepted.begin() + first, flags.size(), 0);
    rebuildRows();
    if (passing == 0)
        return;
    beginInsertRows({}, at, at + passing - 1);
    std::copy(flags.begin(), flags.end(), _accepted.begin() + first);
    rebuildRows();
    endInsertRows();
}

// The passing rows in the removed range are contiguous in the proxy. With _rows {0, 2, 5},
// removing source rows 1 to 3 gives from 1 and to 2, so proxy row 1 goes. When none pass no
// removal is opened, and _removing tells onRowsRemoved() not to close one.
void FilteredListModel::onRowsAboutToBeRemoved(int first, int last) {
    const int from = proxyInsertPoint(first);
    const int to = proxyInsertPoint(last + 1);
    _removing = to > from;
    if (_removing)
        beginRemoveRows({}, from, to - 1);
}

void FilteredListModel::onRowsRemoved(int first, int last) {
    // The flags are erased even when no removed row was shown, because the source rows after the
    // gap have new numbers.
    _accepted.erase(_accepted.begin() + first, _accepted.begin() + last + 1);
    rebuildRows();
    if (std::exchange(_removing, false))
        endRemoveRows();
}

void FilteredListModel::onRowsAboutToBeMoved(int first, int last, int destination) {
    const int from = proxyInsertPoint(first);
    const int to = proxyInsertPoint(last + 1);
    // The destination is the row the block lands before, numbered as before the move. With _rows
    // {0, 2, 5}, moving source row 2 before row 4 gives target 2, equal to `to`, so no proxy move;
    // before row 6 the target is 3 and the row moves.
    const int target = proxyInsertPoint(destination);
    // A block landing where it already stands among the passing rows changes no proxy row.
    _moving = to > from && (target < from || target > to);
    if (_moving)
        beginMoveRows({}, from, to - 1, {}, target);
}

void FilteredListModel::onRowsMoved(int first, int last, int destination) {
    const auto begin = _accepted.begin();
    // The flags are rotated just as the source rows moved. Moving row 0 before row 3 turns a b c d
    // into b c a d; moving row 2 before row 0 gives c a b d.
    if (destination > last)
        std::rotate(begin + first, begin + last + 1, begin + destination);
    else
        std::rotate(begin + destination, begin + first, begin + last + 1);
    rebuildRows();
    if (std::exchange(_moving, false))
        endMoveRows();
}

void FilteredListModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    const int first = topLeft.row(), last = bottomRight.row();
    // A range that names no rows of the source (invalid indexes) changes nothing here.
    if (first < 0 || last < first || last >= int(_accepted.size()))
        return;
    // Flips are collected before any is applied, so the flags still show the state before the
    // change while `stayed` is filled.
    std::vector<int> flips;
    std::vector<char> stayed; // passing before and after, by source row from `first`
    for (int r = first; r <= last; ++r) {
        const bool now = accepts(r);
        if (bool(_accepted[size_t(r)]) != now)
            flips.push_back(r);
        stayed.push_back(now && _accepted[size_t(r)]);
    }
    // Each signalled flip rebuilds the whole mapping, so many of them would cost far more than one
    // reset. The reset also makes the view read changed rows again, so no dataChanged is needed.
    if (int(flips.size()) > kFlipsSignalled) {
        resetAll();
        return;
    }
    for (const int r : flips) {
        if (!_accepted[size_t(r)]) {
            const int at = proxyInsertPoint(r);
            beginInsertRows({}, at, at);
            _accepted[size_t(r)] = 1;
            rebuildRows();
            endInsertRows();
        } else {
            // Current for every flip, as the mapping is rebuilt after each one; source row numbers
            // do not shift here.
            const int at = _proxyOf[size_t(r)];
            beginRemoveRows({}, at, at);
            _accepted[size_t(r)] = 0;
            rebuildRows();
            endRemoveRows();
        }
    }
    // The rows that passed before and still do changed; those just shown are new to the view.
    for (int r = first; r <= last;) {
        if (!stayed[size_t(r - first)]) {
            ++r;
            continue;
        }
        // Adjacent source rows that all pass are adjacent in the proxy too, so a run goes out as
        // one signal. Stayed flags 1, 1, 0, 1 give two signals.
        int end = r;
        while (end + 1 <= last && stayed[size_t(end + 1 - first)])
            ++end;
        emit dataChanged(index(_proxyOf[size_t(r)], topLeft.column()),
                         index(_proxyOf[size_t(end)], bottomRight.column()));
        r = end + 1;
    }
}

void FilteredListModel::onLayoutAboutToBeChanged() {
    emit layoutAboutToBeChanged();
    // Collected after the signal, so that persistent indexes made by its receivers are included.
    // Their source counterparts are held as persistent indexes, which the source updates as it
    // reorders.
    _layoutProxies = persistentIndexList();
    _layoutSources.clear();
    for (const QModelIndex& i : _layoutProxies)
        _layoutSources << QPersistentModelIndex(mapToSource(i));
}

void FilteredListModel::onLayoutChanged() {
    // Rows kept their data and moved: the flags follow from the rows again.
    _accepted.assign(size_t(_list->rowCount()), 0);
    for (int r = 0; r < _list->rowCount(); ++r)
        _accepted[size_t(r)] = accepts(r);
    rebuildRows();
    QModelIndexList after;
    for (const QPersistentModelIndex& s : std::as_const(_layoutSources))
        after << mapFromSource(s);
    // The two lists pair up by position. A row that no longer passes maps to an invalid index,
    // which invalidates the persistent index held for it.
    changePersistentIndexList(_layoutProxies, after);
    _layoutProxies.clear();
    _layoutSources.clear();
    emit layoutChanged();
}

QModelIndex FilteredListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex FilteredListModel::parent(const QModelIndex&) const {
    return {};
}

int FilteredListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

int FilteredListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !_list ? 0 : _list->columnCount();
}

QModelIndex FilteredListModel::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || proxy.row() >= int(_rows.size()) || !_list)
        return {};
    return _list->index(_rows[size_t(proxy.row())], proxy.column());
}

// A source row hidden by the filter has no proxy row and gives an invalid index, so callers must
// check the result.
QModelIndex FilteredListModel::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid() || source.row() >= int(_proxyOf.size()))
        return {};
    const int row = _proxyOf[size_t(source.row())];
    return row < 0 ? QModelIndex() : index(row, source.column());
}

} // namespace tamvoria
