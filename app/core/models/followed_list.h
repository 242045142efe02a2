// FollowedList: a list read from the database once and then kept current row
// by row. The screen gives the queries; the list runs them on the handle's
// reading connection (AppDatabase::runRead) and feeds the results to its KeyedListModel (keyed by rowid) on the
// UI thread:
//   1. loading: readAll() gives every row in display order; with readFirst()
//      the first screenful comes ahead of it, so a long list shows at once;
//   2. following: after each committed write that names rows of the list's
//      table, readRows() reads those rows again (those that no longer belong
//      are absent and leave the list); the display order is read again with
//      readOrder() only when a row is new or its order key changed (always,
//      without orderKeyOf);
//   3. reloading: when the handle cannot name the rows (a bulk change, another
//      connection's commit) readAll() again, applied as a diff by rowid.
// Changes that arrive while a read runs are merged and read after it. Nothing
// reads the database on the UI thread; no row change resets the model.
//
//   FollowedQueries<ProductRow> q;
//   q.table = "products";
//   q.readAll = [&db, tenant] { return readProducts(db, tenant, ""); };
//   q.readRows = [&db, tenant](const std::vector<qint64>& ids) { return readProducts(db, tenant,
//   rowidList(ids)); }; q.readOrder = [&db, tenant] { return productRowids(db, tenant); }; q.rowidOf =
//   [](const ProductRow& r) { return r.rowid; }; q.orderKeyOf = [](const ProductRow& r) { return r.name; };
//   q.searchFields = [](const ProductRow& r) { return SearchIndex::Fields{r.name, r.code, r.barcode}; };
//   auto* list = new FollowedList<ProductRow>(db, q, columns, this);
//   view->setModel(list->model());
#pragma once

#include "core/models/held_changes.h"
#include "core/models/keyed_list_model.h"
#include "core/models/list_reads.h"
#include "database/app_database.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <memory>

namespace tamvoria {

template <class Row> struct FollowedQueries {
    QString table; // the rowids the list follows are this table's
    std::function<std::vector<Row>()> readAll;
    // The first rows in display order (a screenful, read off an index), shown
    // on the first load while readAll() runs; none: the first load waits for all.
    std::function<std::vector<Row>()> readFirst = {};
    std::function<std::vector<Row>(const std::vector<qint64>& rowids)> readRows;
    std::function<std::vector<qint64>()> readOrder;
    std::function<qint64(const Row&)> rowidOf;
    // What the display order depends on; a changed row that keeps it stays in place.
    std::function<QVariant(const Row&)> orderKeyOf = {};
    std::function<SearchIndex::Fields(const Row&)> searchFields = {};
    // The row's text already folded, taken in place of folding searchFields.
    std::function<QString(const Row&)> searchText = {};
    // Other tables the rows show, and which of the list's rows a change there
    // touches (on the worker; none: all of them).
    QStringList relatedTables = {};
    std::function<std::optional<QSet<qint64>>(const QString& table, const ChangedRows& rows)> rowsOfRelated =
        {};
};

// What the reading side keeps of a row's order key to see it change: 64 bits
// instead of the key (a name in a QVariant, with the hash's room some 80 bytes
// a row). Two keys of one digest would leave a changed row in its place until
// the next whole read; at 64 bits that is not met in practice.
quint64 orderKeyDigest(const QVariant& key);

// The row-type-free half: the change subscription, merging and one read at a time.
class FollowedListBase : public QObject {
    Q_OBJECT
  public:
    bool isLoaded() const { return _loaded; }
    // Rows to show: the first ones read ahead of the rest, or all of them.
    bool hasRows() const { return _loaded || _firstRows; }
    bool isReading() const { return _reading; }
    // Reads everything again (after a failure, or on the user's refresh).
    void reload();
    // Held while its screen is not shown: the writes meanwhile are kept, not
    // read; released, what they changed is read at once, as one write.
    void setHeld(bool held);

  signals:
    void firstRows(); // the rows read ahead of the whole list are in the model; loaded() follows
    void loaded();    // every row is in the model
    void updated(); // a change was applied
    void failed(const QString& message);

  protected:
    FollowedListBase(AppDatabase& db, QObject* parent);
    void follow(const QString& table, const QStringList& related);
    // Starts the read of `changes` (everything when `full`); calls finished() once applied.
    virtual void startRead(DatabaseChanges changes, bool full) = 0;
    void finished(bool ok, const QString& error = {});
    void firstRowsIn();
    void readPendingNow();

    QPointer<AppDatabase> _db;
    quint64 _generation = 0;

  private:
    void onRowsChanged(const DatabaseChanges& changes);

    QStringList _followed;
    DatabaseChanges _pending;
    bool _pendingFull = true;
    bool _reading = false;
    bool _loaded = false;
    bool _firstRows = false;
    HeldChanges _held;
};

template <class Row> class FollowedList final : public FollowedListBase {
  public:
    using Model = KeyedListModel<Row, qint64>;
    using Entry = typename Model::Entry;

    FollowedList(AppDatabase& db, FollowedQueries<Row> queries, std::vector<typename Model::Column> columns,
                 QObject* parent = nullptr)
        : FollowedListBase(db, parent), _model(new Model(queries.rowidOf, std::move(columns), this)) {
        _model->setSearchFields(queries.searchFields);
        _model->setSearchText(queries.searchText);
        setQueries(std::move(queries));
    }

    Model* model() const { return _model; }
    // Other queries (another filter): read in full and applied as a diff.
    void setQueries(FollowedQueries<Row> queries) {
        _queries = std::make_shared<const FollowedQueries<Row>>(std::move(queries));
        _state = std::make_shared<WorkerState>();
        ++_generation;
        follow(_queries->table, _queries->relatedTables);
        reload();
    }

  private:
    // What the worker knows the model holds once every result sent is applied.
    struct WorkerState {
        QHash<qint64, quint64> orderKeys; // every row of the list: its order key's digest
    };
    struct Result {
        std::optional<std::vector<qint64>> order;
        std::vector<Entry> rows;
        std::vector<qint64> removed;
    };

    void startRead(DatabaseChanges changes, bool full) override {
        const quint64 generation = _generation;
        if (full && !isLoaded() && _queries->readFirst)
            readFirstRows(generation);
        QFuture<std::shared_ptr<Result>> future =
            _db->runRead([queries = _queries, state = _state, changes = std::move(changes), full] {
                return std::make_shared<Result>(read(*queries, *state, changes, full));
            });
        receiveRead(
            this, future,
            [this, generation](std::shared_ptr<Result> result) {
                if (generation == _generation)
                    _model->applyChanges(result->order ? &*result->order : nullptr, std::move(result->rows),
                                         result->removed);
                finished(true);
            },
            [this](const QString& error) { finished(false, error); });
    }

    // Queued ahead of the whole read; a failure is the whole read's to report.
    void readFirstRows(quint64 generation) {
        QFuture<std::shared_ptr<std::vector<Entry>>> future = _db->runRead([queries = _queries] {
            auto entries = std::make_shared<std::vector<Entry>>();
            for (Row& r : queries->readFirst())
                entries->push_back(entryOf(*queries, std::move(r)));
            return entries;
        });
        receiveRead(
            this, future,
            [this, generation](std::shared_ptr<std::vector<Entry>> rows) {
                if (generation != _generation || isLoaded())
                    return;
                std::vector<qint64> order;
                order.reserve(rows->size());
                for (const Entry& e : *rows)
                    order.push_back(e.key);
                _model->applyChanges(&order, std::move(*rows));
                firstRowsIn();
            },
            [](const QString&) {});
    }

    static quint64 orderDigest(const FollowedQueries<Row>& q, const Row& row) {
        return q.orderKeyOf ? orderKeyDigest(q.orderKeyOf(row)) : 0;
    }
    static Entry entryOf(const FollowedQueries<Row>& q, Row row) {
        return q.searchText ? Model::makeEntry(q.rowidOf, q.searchText, std::move(row))
                            : Model::makeEntry(q.rowidOf, q.searchFields, std::move(row));
    }

    // On the reading thread: the rows to add, change and remove, and the order when it may have changed.
    static Result read(const FollowedQueries<Row>& q, WorkerState& state, const DatabaseChanges& changes,
                       bool full) {
        std::optional<QSet<qint64>> ids;
        if (!full && !changes.everything) {
            ids.emplace();
            if (const auto own = changes.rowsOf(q.table)) {
                if (own->all)
                    ids.reset();
                else
                    ids->unite(own->rowids);
            }
            for (const QString& t : q.relatedTables) {
                const auto rows = changes.rowsOf(t);
                if (!ids || !rows)
                    continue;
                const auto touched = q.rowsOfRelated ? q.rowsOfRelated(t, *rows) : std::nullopt;
                if (touched)
                    ids->unite(*touched);
                else
                    ids.reset();
            }
        }
        Result result;
        if (!ids) {
            std::vector<Row> rows = q.readAll();
            result.order.emplace();
            result.order->reserve(rows.size());
            QHash<qint64, quint64> keys;
            keys.reserve(qsizetype(rows.size()));
            for (Row& r : rows) {
                Entry e = entryOf(q, std::move(r));
                result.order->push_back(e.key);
                keys.insert(e.key, orderDigest(q, e.row));
                result.rows.push_back(std::move(e));
            }
            state.orderKeys = std::move(keys);
            return result;
        }
        if (ids->isEmpty())
            return result;
        const std::vector<qint64> asked(ids->cbegin(), ids->cend());
        std::vector<Row> rows = q.readRows(asked);
        bool needOrder = !q.orderKeyOf;
        QSet<qint64> present;
        for (Row& r : rows) {
            Entry e = entryOf(q, std::move(r));
            const auto known = state.orderKeys.constFind(e.key);
            if (known == state.orderKeys.cend() || (q.orderKeyOf && *known != orderDigest(q, e.row)))
                needOrder = true;
            present.insert(e.key);
            result.rows.push_back(std::move(e));
        }
        // What the list holds once these rows are applied: the rows asked that are
        // gone leave, the rows read come in or change.
        for (const qint64 id : asked)
            if (!present.contains(id))
                state.orderKeys.remove(id);
        for (const Entry& e : result.rows)
            state.orderKeys.insert(e.key, orderDigest(q, e.row));
        if (!needOrder) {
            for (const qint64 id : asked)
                if (!present.contains(id))
                    result.removed.push_back(id);
            return result;
        }
        result.order = q.readOrder();
        if (qsizetype(result.order->size()) != state.orderKeys.size()) {
            // Rows no change named (there should be none): the order decides, the missing ones are read.
            std::vector<qint64> unread;
            QHash<qint64, quint64> keys;
            keys.reserve(qsizetype(result.order->size()));
            for (const qint64 id : *result.order) {
                const auto known = state.orderKeys.constFind(id);
                if (known == state.orderKeys.cend())
                    unread.push_back(id);
                keys.insert(id, known == state.orderKeys.cend() ? 0 : *known);
            }
            if (!unread.empty())
                for (Row& r : q.readRows(unread)) {
                    Entry e = entryOf(q, std::move(r));
                    keys.insert(e.key, orderDigest(q, e.row));
                    result.rows.push_back(std::move(e));
                }
            state.orderKeys = std::move(keys);
        }
        return result;
    }

    Model* _model;
    std::shared_ptr<const FollowedQueries<Row>> _queries;
    std::shared_ptr<WorkerState> _state;
};

} // namespace tamvoria
