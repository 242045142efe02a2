// KeyedListModel: the rows of a list held by key, for QTableView/QListView.
// Rows are added, changed, moved and removed by key with the model's own row
// signals (beginInsertRows, dataChanged, beginMoveRows, beginRemoveRows), so a
// view keeps its scroll, selection and current row; only a first load may
// reset. Each row carries its search text folded once per version of the row
// (FilteredListModel filters on it without folding anything per keystroke).
// UI thread only; the followed and paged lists feed it from the database worker.
//
//   using Model = KeyedListModel<CartLine, QString>;
//   Model model([](const CartLine& l) { return l.key; },
//               {{AppText::of(locale, "الصنف"), [](const CartLine& l, int role) {
//                    return role == Qt::DisplayRole ? QVariant(l.name) : QVariant(); }}});
//   model.upsertRow(line);      // changed in place, or added at the end
//   model.replaceRows(lines);   // the whole list, applied as a diff by key
#pragma once

#include "search_text/search_index.h"
#include "search_text/search_text.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

// What a filter and a pager need of a keyed list, whatever its row type.
class KeyedListModelBase : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The row's folded search text (empty without search fields).
    virtual const QString& searchTextAt(int row) const = 0;

    // How the view asks for more rows at the end (a paged list sets them).
    void setFetchMore(std::function<bool()> canFetch, std::function<void()> fetch);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Past this many rows moving in one change, the order changes as one layout change.
    static constexpr int kMovesSignalled = 64;

  protected:
    // For a list whose rows should stand at `targetPositions` (a permutation),
    // which rows must move: those off one longest run already in order.
    static std::vector<char> rowsToMove(const std::vector<int>& targetPositions);

  private:
    std::function<bool()> _canFetch;
    std::function<void()> _fetch;
};

template <class Row, class Key = QString> class KeyedListModel : public KeyedListModelBase {
  public:
    struct Column {
        QString title;
        std::function<QVariant(const Row& row, int role)> data;
    };
    struct Entry {
        Key key;
        Row row;
        QString folded;
    };
    using KeyOf = std::function<Key(const Row&)>;
    using SearchFields = std::function<SearchIndex::Fields(const Row&)>;
    // The row's search text already folded, for rows that keep one: lists
    // showing the same objects then share one text instead of each folding its own.
    using SearchText = std::function<QString(const Row&)>;

    KeyedListModel(KeyOf keyOf, std::vector<Column> columns, QObject* parent = nullptr)
        : KeyedListModelBase(parent), _keyOf(std::move(keyOf)), _columns(std::move(columns)) {}

    // Rows coming in through this model get their search text folded from these fields.
    void setSearchFields(SearchFields fields) { _searchFields = std::move(fields); }
    // Or taken from the row as it is; this one holds when both are set.
    void setSearchText(SearchText text) { _searchText = std::move(text); }
    Entry entryOf(Row row) const {
        return _searchText ? makeEntry(_keyOf, _searchText, std::move(row))
                           : makeEntry(_keyOf, _searchFields, std::move(row));
    }
    // The same anywhere (on the worker that read the row): key and search text made once.
    static Entry makeEntry(const KeyOf& keyOf, const SearchFields& fields, Row row) {
        Key key = keyOf(row);
        QString folded = fields ? foldSearchRecord(fields(row)) : QString();
        return {std::move(key), std::move(row), std::move(folded)};
    }
    static Entry makeEntry(const KeyOf& keyOf, const SearchText& text, Row row) {
        Key key = keyOf(row);
        QString folded = text(row);
        return {std::move(key), std::move(row), std::move(folded)};
    }
    const KeyOf& keyOf() const { return _keyOf; }

    // ---- reading ----
    // Rows are the view's rows. A list held as a window of a longer one (see
    // setWindow) has rows it does not hold: they read as empty, a default row
    // and key, and asking for their data asks for them (the wanted hook).
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : size(); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= size() || index.column() >= int(_columns.size()))
            return {};
        const Row* row = heldRow(index.row());
        const auto& column = _columns[size_t(index.column())];
        return row && column.data ? column.data(*row, role) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(_columns.size()))
            return _columns[size_t(section)].title;
        return {};
    }
    const QString& searchTextAt(int row) const override {
        static const QString none;
        return isHeld(row) ? _entries[size_t(row - _before)].folded : none;
    }

    int size() const { return _before + held() + _after; }
    const Row& rowAt(int row) const {
        static const Row none{};
        return isHeld(row) ? _entries[size_t(row - _before)].row : none;
    }
    const Key& keyAt(int row) const {
        static const Key none{};
        return isHeld(row) ? _entries[size_t(row - _before)].key : none;
    }
    std::optional<int> rowOf(const Key& key) const {
        const auto it = _index.constFind(key);
        return it == _index.cend() ? std::nullopt : std::optional<int>(*it + _before);
    }
    const Row* find(const Key& key) const {
        const auto it = _index.constFind(key);
        return it == _index.cend() ? nullptr : &_entries[size_t(*it)].row;
    }
    // The rows held, in order (all of them unless the list is a window).
    const std::vector<Entry>& entries() const { return _entries; }

    // ---- a window of a longer list ----
    bool isHeld(int row) const { return row >= _before && row < _before + held(); }
    // The row when it is held; none, and it is asked for, when it is not.
    const Row* heldRow(int row) const {
        if (isHeld(row))
            return &_entries[size_t(row - _before)].row;
        if (_wanted && row >= 0 && row < size())
            _wanted(row);
        return nullptr;
    }
    int heldFirst() const { return _before; }
    int heldCount() const { return held(); }
    // Called with a row the view asked for that is not held.
    void setWanted(std::function<void(int row)> wanted) { _wanted = std::move(wanted); }
    // The list is `total` rows, of which `rows` are held from `first` on. Rows
    // come or go at the end as the total changes; held rows that changed, by
    // key or content, and rows that came in or left the window, repaint. With
    // `reset`: a new list, the view starts over.
    void setWindow(int total, int first, std::vector<Entry> rows, bool reset = false) {
        total = std::max(total, 0);
        first = std::clamp(first, 0, total);
        if (first + int(rows.size()) > total)
            rows.resize(size_t(total - first));
        if (reset) {
            beginResetModel();
            placeWindow(total, first, std::move(rows));
            endResetModel();
            return;
        }
        const int oldTotal = size();
        const int oldFirst = _before;
        std::vector<Entry> old = std::move(_entries);
        if (total > oldTotal)
            beginInsertRows({}, oldTotal, total - 1);
        else if (total < oldTotal)
            beginRemoveRows({}, total, oldTotal - 1);
        placeWindow(total, first, std::move(rows));
        if (total > oldTotal)
            endInsertRows();
        else if (total < oldTotal)
            endRemoveRows();
        // Repaint what differs among the rows both lists have.
        const int from = std::min(oldFirst, first);
        const int to = std::min(std::min(oldTotal, total), std::max(oldFirst + int(old.size()), first + held()));
        const auto differs = [&](int row) {
            const bool wasHeld = row >= oldFirst && row < oldFirst + int(old.size());
            if (wasHeld != isHeld(row))
                return true;
            if (!wasHeld)
                return false;
            const Entry& a = old[size_t(row - oldFirst)];
            const Entry& b = _entries[size_t(row - first)];
            if (a.key != b.key || a.folded != b.folded)
                return true;
            if constexpr (std::equality_comparable<Row>)
                return !(a.row == b.row);
            return true;
        };
        for (int row = from; row < to;) {
            if (!differs(row)) {
                ++row;
                continue;
            }
            int last = row;
            while (last + 1 < to && differs(last + 1))
                ++last;
            emit dataChanged(index(row, 0), index(last, columnCount() - 1));
            row = last + 1;
        }
    }

    // ---- writing ----
    // The list is `rows` from now on, with a reset: for a first load or a new filter only.
    void resetRows(std::vector<Row> rows) {
        std::vector<Entry> entries;
        entries.reserve(rows.size());
        for (Row& r : rows)
            entries.push_back(entryOf(std::move(r)));
        resetEntries(std::move(entries));
    }
    // The same with the rows' keys and search texts already made (on a worker).
    void resetEntries(std::vector<Entry> entries) {
        beginResetModel();
        const int total = int(entries.size());
        placeWindow(total, 0, std::move(entries));
        endResetModel();
    }
    // The list becomes `rows` in their order, by key, without a reset.
    void replaceRows(std::vector<Row> rows) {
        std::vector<Key> order;
        std::vector<Entry> entries;
        order.reserve(rows.size());
        entries.reserve(rows.size());
        for (Row& r : rows) {
            entries.push_back(entryOf(std::move(r)));
            order.push_back(entries.back().key);
        }
        applyChanges(&order, std::move(entries));
    }
    // Changed in place when its key is there, else added at `position` (the end by default).
    void upsertRow(Row row, std::optional<int> position = std::nullopt) {
        Entry entry = entryOf(std::move(row));
        if (rowOf(entry.key) || !position || *position >= held()) {
            std::vector<Entry> one;
            one.push_back(std::move(entry));
            applyChanges(nullptr, std::move(one));
            return;
        }
        const int at = std::max(0, *position);
        beginInsertRows({}, at, at);
        _entries.insert(_entries.begin() + at, std::move(entry));
        endInsertRows();
        reindexFrom(at);
    }
    bool removeKey(const Key& key) {
        if (!rowOf(key))
            return false;
        applyChanges(nullptr, {}, {key});
        return true;
    }

    // The general change. With `order` (every key of the list, in display
    // order) rows not in it leave, rows move to their place and the keys new
    // to the list are inserted from `rows`; without it, `removed` keys leave and
    // rows of new keys are added at the end. Rows of keys already there replace
    // them (dataChanged, skipped when equal).
    void applyChanges(const std::vector<Key>* order, std::vector<Entry> rows,
                      const std::vector<Key>& removed = {}) {
        Q_ASSERT(_before == 0 && _after == 0); // a window changes through setWindow
        QHash<Key, qsizetype> incoming;
        incoming.reserve(qsizetype(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            incoming.insert(rows[i].key, qsizetype(i));
        std::vector<char> used(rows.size(), 0);
        if (order) {
            const QSet<Key> wanted(order->begin(), order->end());
            removeWhere([&](const Entry& e) { return !wanted.contains(e.key); });
            reorderTo(*order);
            insertMissing(*order, rows, incoming, used);
        } else if (!removed.empty()) {
            const QSet<Key> gone(removed.begin(), removed.end());
            removeWhere([&](const Entry& e) { return gone.contains(e.key); });
        }
        updateOrAppend(rows, used, order == nullptr);
    }

  private:
    int held() const { return int(_entries.size()); }
    void placeWindow(int total, int first, std::vector<Entry> rows) {
        _entries = std::move(rows);
        _before = first;
        _after = total - first - held();
        _index.clear();
        reindexFrom(0);
    }
    void reindexFrom(int first) {
        for (int i = std::max(0, first); i < held(); ++i)
            _index.insert(_entries[size_t(i)].key, i);
    }

    template <class Pred> void removeWhere(Pred gone) {
        int lowest = held();
        for (int end = held() - 1; end >= 0;) {
            if (!gone(_entries[size_t(end)])) {
                --end;
                continue;
            }
            int first = end;
            while (first > 0 && gone(_entries[size_t(first - 1)]))
                --first;
            beginRemoveRows({}, first, end);
            for (int i = first; i <= end; ++i)
                _index.remove(_entries[size_t(i)].key);
            _entries.erase(_entries.begin() + first, _entries.begin() + end + 1);
            endRemoveRows();
            lowest = first;
            end = first - 1;
        }
        reindexFrom(lowest);
    }

    // The list holds only keys of `order`; puts them in its order.
    void reorderTo(const std::vector<Key>& order) {
        std::vector<Key> target; // the order's keys that are in the list
        target.reserve(_entries.size());
        for (const Key& k : order)
            if (_index.contains(k))
                target.push_back(k);
        QHash<Key, int> targetPos;
        targetPos.reserve(qsizetype(target.size()));
        for (size_t t = 0; t < target.size(); ++t)
            targetPos.insert(target[t], int(t));
        std::vector<int> positions(_entries.size());
        for (size_t i = 0; i < _entries.size(); ++i)
            positions[i] = targetPos.value(_entries[i].key);
        if (std::is_sorted(positions.begin(), positions.end()))
            return;
        const std::vector<char> moving = rowsToMove(positions);
        const int moves = int(std::count(moving.begin(), moving.end(), char(1)));
        if (moves > kMovesSignalled) {
            relayout(targetPos);
            return;
        }
        QSet<Key> movers;
        for (size_t i = 0; i < moving.size(); ++i)
            if (moving[i])
                movers.insert(_entries[i].key);
        const auto rowOfKey = [&](const Key& k) {
            for (int i = 0; i < held(); ++i)
                if (_entries[size_t(i)].key == k)
                    return i;
            return -1;
        };
        // Each mover goes right after the row before it in the target order; in
        // target order, so the rows before it already stand where they belong.
        for (size_t t = 0; t < target.size(); ++t) {
            if (!movers.contains(target[t]))
                continue;
            const int from = rowOfKey(target[t]);
            const int to = t == 0 ? 0 : rowOfKey(target[t - 1]) + 1;
            if (to == from)
                continue;
            beginMoveRows({}, from, from, {}, to);
            Entry e = std::move(_entries[size_t(from)]);
            _entries.erase(_entries.begin() + from);
            _entries.insert(_entries.begin() + (to > from ? to - 1 : to), std::move(e));
            endMoveRows();
        }
        reindexFrom(0);
    }

    // Many rows moving: one layout change, the persistent indexes following their keys.
    void relayout(const QHash<Key, int>& targetPos) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<Key> keys;
        keys.reserve(size_t(before.size()));
        for (const QModelIndex& i : before)
            keys.push_back(_entries[size_t(i.row())].key);
        std::vector<Entry> sorted(_entries.size());
        for (Entry& e : _entries) {
            const int at = targetPos.value(e.key);
            sorted[size_t(at)] = std::move(e);
        }
        _entries.swap(sorted);
        reindexFrom(0);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(_index.value(keys[size_t(i)]), before[i].column());
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The list holds the order's known keys in its order; inserts the others from `rows`.
    void insertMissing(const std::vector<Key>& order, std::vector<Entry>& rows,
                       const QHash<Key, qsizetype>& incoming, std::vector<char>& used) {
        int row = 0;
        int lowest = held();
        for (size_t i = 0; i < order.size();) {
            if (row < held() && _entries[size_t(row)].key == order[i]) {
                ++row;
                ++i;
                continue;
            }
            std::vector<Entry> run;
            while (i < order.size() && !(row < held() && _entries[size_t(row)].key == order[i])) {
                const auto it = incoming.constFind(order[i]);
                if (it != incoming.cend() && !used[size_t(*it)]) {
                    used[size_t(*it)] = 1;
                    run.push_back(std::move(rows[size_t(*it)]));
                }
                ++i;
            }
            if (run.empty())
                continue;
            beginInsertRows({}, row, row + int(run.size()) - 1);
            _entries.insert(_entries.begin() + row, std::make_move_iterator(run.begin()),
                            std::make_move_iterator(run.end()));
            endInsertRows();
            lowest = std::min(lowest, row);
            row += int(run.size());
        }
        reindexFrom(lowest);
    }

    // Rows of keys not in the list are added only without an order (with one,
    // they were not meant to be shown).
    void updateOrAppend(std::vector<Entry>& rows, std::vector<char>& used, bool appendNew) {
        std::vector<int> changed;
        std::vector<Entry> added;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (used[i])
                continue;
            const auto at = rowOf(rows[i].key);
            if (!at) {
                if (appendNew)
                    added.push_back(std::move(rows[i]));
                continue;
            }
            Entry& current = _entries[size_t(*at)];
            if constexpr (std::equality_comparable<Row>) {
                if (current.row == rows[i].row && current.folded == rows[i].folded)
                    continue;
            }
            current = std::move(rows[i]);
            changed.push_back(*at);
        }
        std::sort(changed.begin(), changed.end());
        for (size_t i = 0; i < changed.size();) {
            size_t j = i;
            while (j + 1 < changed.size() && changed[j + 1] == changed[j] + 1)
                ++j;
            emit dataChanged(index(changed[i], 0), index(changed[j], columnCount() - 1));
            i = j + 1;
        }
        if (added.empty())
            return;
        const int first = held();
        beginInsertRows({}, first, first + int(added.size()) - 1);
        for (Entry& e : added)
            _entries.push_back(std::move(e));
        endInsertRows();
        reindexFrom(first);
    }

    KeyOf _keyOf;
    std::vector<Column> _columns;
    SearchFields _searchFields;
    SearchText _searchText;
    std::vector<Entry> _entries;
    QHash<Key, int> _index; // key -> place in _entries
    // Rows of a window not held, before and after those held.
    int _before = 0;
    int _after = 0;
    std::function<void(int row)> _wanted;
};

} // namespace tamvoria
