// PagedList: a list too long to hold whole (200,000 invoices, the audit log, a
// long account statement), read a page at a time on the database worker as
// the view scrolls (the model's canFetchMore/fetchMore). The screen gives:
//   - count(): the rows of the whole list (for a status bar);
//   - page(after, offset, limit): `limit` rows in display order after the
//     last row loaded (`after`, none for the first page; keyset paging through
//     an index) or from `offset`;
//   - readRows(rowids): those rows again, the ones still in the list.
// 1. Starting (and restarting with new queries, a filter change): the count
//    and the first page are read together; the old rows stay until they come,
//    then replace them (a reset: the view starts at the top).
// 2. Scrolling: one page at a time, appended.
// 3. Following: a write naming only loaded rows re-reads those rows in place;
//    one naming other rows (a new one may belong in the window), or rows it
//    cannot name, re-reads the loaded window from the top (as many rows as
//    were loaded, and one more per row named that was not), applied as a diff
//    by rowid (the view keeps its place); the count is read again each time.
// With fetchOnScroll off, the view never asks for pages itself: the screen
// offers more rows (a button) and calls loadMore().
//
//   PagedQueries<InvoiceRow> q;
//   q.table = "invoices";
//   q.count = [&db, tenant] { return countInvoices(db, tenant); };
//   q.page = [&db, tenant](const std::optional<InvoiceRow>& after, int, int limit) {
//       return invoicesBefore(db, tenant, after ? after->date : maxDate, after ? after->rowid : 0, limit); };
//   q.readRows = [&db, tenant](const std::vector<qint64>& ids) { return invoicesByRowid(db, tenant, ids); };
//   q.rowidOf = [](const InvoiceRow& r) { return r.rowid; };
//   auto* list = new PagedList<InvoiceRow>(db, q, columns, this);
#pragma once

#include "core/models/keyed_list_model.h"
#include "core/models/list_reads.h"
#include "database/app_database.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <memory>

namespace tamvoria {

template <class Row> struct PagedQueries {
    QString table;
    std::function<int()> count;
    std::function<std::vector<Row>(const std::optional<Row>& after, int offset, int limit)> page;
    std::function<std::vector<Row>(const std::vector<qint64>& rowids)> readRows;
    std::function<qint64(const Row&)> rowidOf;
    std::function<SearchIndex::Fields(const Row&)> searchFields = {};
    QStringList relatedTables = {}; // a change there re-reads the window
    int pageSize = 100;
    bool fetchOnScroll = true;
};

class PagedListBase : public QObject {
    Q_OBJECT
  public:
    // Rows of the whole list as last counted (-1 before the first count).
    int totalCount() const { return _total; }
    bool isLoaded() const { return _loaded; }
    bool isReading() const { return _reading; }
    // Fewer rows loaded than counted (the count may hold rows no page gives).
    bool canLoadMore() const { return canFetch(); }
    // The next page, as scrolling to the end asks for it.
    void loadMore() { request(Read::more); }
    // The error of the last read that failed; none once a read succeeds.
    const std::exception_ptr& lastError() const { return _lastError; }

  signals:
    void loaded();                // the first page of (new) queries is in
    void updated();               // a page or a change was applied
    void countChanged(int total); // the whole list's count
    void failed(const QString& message);

  protected:
    enum class Read { start, more, rows, window };
    PagedListBase(AppDatabase& db, QObject* parent);
    void follow(const QString& table, const QStringList& related);
    // Runs the read; calls finished() once its result is applied.
    // `extra`: how many rows the window may have gained (rows not loaded were named).
    virtual void startRead(Read kind, std::vector<qint64> rowids, int extra) = 0;
    virtual int loadedCount() const = 0;
    virtual bool isLoadedRow(qint64 rowid) const = 0;
    void finished(Read kind, bool ok, int total, const QString& error = {}, std::exception_ptr cause = {});
    void request(Read kind);
    bool canFetch() const { return _loaded && _total > loadedCount(); }

    QPointer<AppDatabase> _db;
    quint64 _generation = 0;

  private:
    void onRowsChanged(const DatabaseChanges& changes);
    void next();

    QStringList _followed;
    bool _startWanted = false;
    bool _moreWanted = false;
    bool _windowWanted = false;
    int _windowExtra = 0;
    QSet<qint64> _rowsWanted;
    bool _reading = false;
    Read _readingKind = Read::start;
    bool _loaded = false;
    int _total = -1;
    std::exception_ptr _lastError;
};

template <class Row> class PagedList final : public PagedListBase {
  public:
    using Model = KeyedListModel<Row, qint64>;
    using Entry = typename Model::Entry;

    PagedList(AppDatabase& db, PagedQueries<Row> queries, std::vector<typename Model::Column> columns,
              QObject* parent = nullptr)
        : PagedListBase(db, parent), _model(new Model(queries.rowidOf, std::move(columns), this)) {
        _model->setSearchFields(queries.searchFields);
        if (queries.fetchOnScroll)
            _model->setFetchMore([this] { return canFetch(); }, [this] { request(Read::more); });
        setQueries(std::move(queries));
    }

    Model* model() const { return _model; }
    // New queries (a filter changed): counted and read again from the top.
    void setQueries(PagedQueries<Row> queries) {
        _queries = std::make_shared<const PagedQueries<Row>>(std::move(queries));
        ++_generation;
        follow(_queries->table, _queries->relatedTables);
        request(Read::start);
    }

  private:
    struct Result {
        int total = 0;
        std::vector<Entry> rows;
        std::vector<qint64> absent; // rows asked again that left the list
    };

    int loadedCount() const override { return _model->size(); }
    bool isLoadedRow(qint64 rowid) const override { return _model->rowOf(rowid).has_value(); }

    void startRead(Read kind, std::vector<qint64> rowids, int extra) override {
        const quint64 generation = _generation;
        std::optional<Row> after;
        if (kind == Read::more && _model->size() > 0)
            after = _model->rowAt(_model->size() - 1);
        const int offset = kind == Read::more ? _model->size() : 0;
        // The window keeps what was loaded, and the rows it may have gained on top.
        const int limit =
            kind == Read::window ? std::max(_model->size() + extra, _queries->pageSize) : _queries->pageSize;
        QFuture<std::shared_ptr<Result>> future = _db->run(
            [q = _queries, kind, rowids = std::move(rowids), after = std::move(after), offset, limit] {
                auto result = std::make_shared<Result>();
                result->total = q->count();
                std::vector<Row> rows;
                if (kind == Read::rows)
                    rows = q->readRows(rowids);
                else
                    rows = q->page(after, offset, limit);
                QSet<qint64> present;
                for (Row& r : rows) {
                    result->rows.push_back(Model::makeEntry(q->rowidOf, q->searchFields, std::move(r)));
                    present.insert(result->rows.back().key);
                }
                for (const qint64 id : rowids)
                    if (!present.contains(id))
                        result->absent.push_back(id);
                return result;
            });
        receiveRead(
            this, future,
            [this, generation, kind](std::shared_ptr<Result> r) {
                if (generation != _generation) {
                    finished(kind, true, totalCount());
                    return;
                }
                const int total = r->total;
                apply(kind, std::move(*r));
                finished(kind, true, total);
            },
            [this, generation, kind](const QString& error, std::exception_ptr cause) {
                // A read overtaken by new queries fails for queries no longer shown.
                if (generation != _generation)
                    finished(kind, true, totalCount());
                else
                    finished(kind, false, totalCount(), error, std::move(cause));
            });
    }

    void apply(Read kind, Result r) {
        switch (kind) {
        case Read::start:
            _model->resetEntries(std::move(r.rows));
            break;
        case Read::more:
        case Read::rows:
            _model->applyChanges(nullptr, std::move(r.rows), r.absent);
            break;
        case Read::window: {
            std::vector<qint64> order;
            order.reserve(r.rows.size());
            for (const Entry& e : r.rows)
                order.push_back(e.key);
            _model->applyChanges(&order, std::move(r.rows));
            break;
        }
        }
    }

    Model* _model;
    std::shared_ptr<const PagedQueries<Row>> _queries;
};

} // namespace tamvoria
