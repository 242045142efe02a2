// PagedList: a list too long to hold whole (200,000 invoices, the audit log, a
// long account statement), read a page at a time as the view scrolls (the
// model's canFetchMore/fetchMore), on the handle's reading connection beside
// its worker (AppDatabase::runRead). The screen gives:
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
// Windowed (a list the user may scroll through all of), the model has a row
// for every row of the list, so the scroll bar and Ctrl+End reach the real
// end, but holds only a few pages around the rows the view asked for last:
// the rows asked that are not held are read (the next page by key after the
// rows held, the page before by key, else from their offset), and pages far
// from them are let go. A write naming held rows re-reads those; any other
// re-reads the rows held, from the same place, and counts again: never more
// than the window, however far the list was scrolled.
// Windowed and grown by pages (countThrough: a log read back as far as the
// user asks, never counted whole), the model's rows are those down to the
// last row a page reached: loadMore() adds the next page after that row, held
// or not, and a change counts the rows through it again; the rows held are a
// window of those as above.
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

#include "core/models/held_changes.h"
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
    // Held as a window: the model has every row of the list (count() must be
    // the list's own count) and holds at most `pagesKept` pages around where
    // the view looks; page(none, offset, limit) reads from any place.
    bool windowed = false;
    int pagesKept = 4;
    // A windowed list's own count when count() counts something else (the
    // invoices before any filter, for the status bar); none: count().
    std::function<int()> listCount = {};
    // The `limit` rows just before `before` in display order (none: the last
    // rows of the list), in display order: scrolling back up and a jump to
    // the end read them off the index instead of counting past the rows before.
    std::function<std::vector<Row>(const std::optional<Row>& before, int limit)> pageBefore = {};
    // A windowed list grown by loadMore(): the rows from the top down to and
    // including `last`, the last row a page reached (the model's length).
    std::function<int(const Row& last)> countThrough = {};
};

class PagedListBase : public QObject {
    Q_OBJECT
  public:
    // Rows of the whole list as last counted (-1 before the first count).
    int totalCount() const { return _total; }
    bool isLoaded() const { return _loaded; }
    // A read runs, or rows the view asked for are about to be read.
    bool isReading() const { return _reading || _aroundScheduled; }
    // Fewer rows loaded than counted (the count may hold rows no page gives).
    bool canLoadMore() const { return canFetch(); }
    // The next page, as scrolling to the end asks for it.
    void loadMore() { request(Read::more); }
    // The error of the last read that failed; none once a read succeeds.
    const std::exception_ptr& lastError() const { return _lastError; }
    // Held while its screen is not shown: the writes meanwhile are kept, not
    // read; released, what they changed is read at once, as one write.
    void setHeld(bool held);

  signals:
    void loaded();                // the first page of (new) queries is in
    void updated();               // a page or a change was applied
    void countChanged(int total); // the whole list's count
    void failed(const QString& message);

  protected:
    enum class Read { start, more, rows, window, around };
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
    // A windowed list: the view asked for `row`, not held; rows asked together
    // are read together, rows asked far from those are asked instead of them.
    void want(int row, int span);
    virtual bool holds(int low, int high) const = 0;

    QPointer<AppDatabase> _db;
    quint64 _generation = 0;
    // The rows a windowed read reads around (first, last).
    std::pair<int, int> _around{-1, -1};

  private:
    void onRowsChanged(const DatabaseChanges& changes);
    void next();

    QStringList _followed;
    bool _startWanted = false;
    bool _moreWanted = false;
    bool _windowWanted = false;
    int _windowExtra = 0;
    QSet<qint64> _rowsWanted;
    std::pair<int, int> _aroundWanted{-1, -1};
    bool _aroundScheduled = false;
    bool _reading = false;
    Read _readingKind = Read::start;
    bool _loaded = false;
    int _total = -1;
    std::exception_ptr _lastError;
    HeldChanges _held;
};

template <class Row> class PagedList final : public PagedListBase {
  public:
    using Model = KeyedListModel<Row, qint64>;
    using Entry = typename Model::Entry;

    PagedList(AppDatabase& db, PagedQueries<Row> queries, std::vector<typename Model::Column> columns,
              QObject* parent = nullptr)
        : PagedListBase(db, parent), _model(new Model(queries.rowidOf, std::move(columns), this)) {
        _model->setSearchFields(queries.searchFields);
        if (queries.fetchOnScroll && !queries.windowed)
            _model->setFetchMore([this] { return canFetch(); }, [this] { request(Read::more); });
        if (queries.windowed)
            _model->setWanted([this](int row) { want(row, keptRows() - _queries->pageSize); });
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
    // The rows a windowed list holds at most.
    int keptRows() const { return std::max(1, _queries->pagesKept) * _queries->pageSize; }

  private:
    // Where a read's rows go in a window.
    enum class At { offset, after, before, last, rows };
    struct Ask {
        At at = At::offset;
        std::optional<Row> key; // the row the rows come after or before
        int offset = 0;         // the first row read (offset, after) or the row they end before
        int limit = 0;
        bool counted = true;
        // A list grown by pages: its length is counted through `end`, or
        // (`extends`) ends with the rows read.
        std::optional<Row> end = {};
        bool extends = false;
    };
    struct Result {
        int total = 0;
        int listTotal = 0; // the rows of a windowed list
        std::vector<Entry> rows;
        std::vector<qint64> absent; // rows asked again that left the list
    };

    int loadedCount() const override { return _model->size(); }
    bool isLoadedRow(qint64 rowid) const override { return _model->rowOf(rowid).has_value(); }
    bool holds(int low, int high) const override {
        const int first = _model->heldFirst();
        const int end = std::min(first + _model->heldCount(), _model->size());
        return std::max(low, 0) >= first && std::min(high, _model->size() - 1) < end;
    }

    Ask askFor(Read kind, int extra) const {
        const int page = _queries->pageSize;
        if (!_queries->windowed) {
            Ask ask{.at = At::offset, .limit = page};
            if (kind == Read::rows)
                ask.at = At::rows;
            if (kind == Read::more) {
                ask.offset = _model->size();
                if (_model->size() > 0) {
                    ask.at = At::after;
                    ask.key = _model->rowAt(_model->size() - 1);
                }
            }
            // The window keeps what was loaded, and the rows it may have gained on top.
            if (kind == Read::window)
                ask.limit = std::max(_model->size() + extra, page);
            return ask;
        }
        const int total = _model->size();
        const int first = _model->heldFirst();
        const int held = _model->heldCount();
        switch (kind) {
        case Read::start:
            return {.at = At::offset, .limit = page, .extends = true};
        case Read::more:
            // Reading further back changes no count: the total stays as the
            // last read that counted it had it (a change of the table reads the
            // window again, counted). Counting a log of a million rows for
            // every page was most of the page's time.
            if (grows())
                return {.at = _end ? At::after : At::offset,
                        .key = _end,
                        .offset = total,
                        .limit = page,
                        .counted = false,
                        .extends = true};
            return {.at = At::offset, .limit = page};
        case Read::rows:
            return {.at = At::rows};
        case Read::window:
            // The rows held again, from the same place (rows new to the list take their places).
            return {.at = At::offset,
                    .offset = first,
                    .limit = std::clamp(held + extra, page, keptRows()),
                    .end = _end,
                    .extends = !_end};
        case Read::around:
            break;
        }
        const auto [low, high] = _around;
        const int end = first + held;
        if (held > 0 && low >= end && low < end + page)
            return {.at = At::after,
                    .key = _model->rowAt(end - 1),
                    .offset = end,
                    .limit = std::max(page, high - end + 1),
                    .counted = false};
        if (held > 0 && high < first && high >= first - page && _queries->pageBefore)
            return {.at = At::before,
                    .key = _model->rowAt(first),
                    .offset = first,
                    .limit = std::max(page, first - low),
                    .counted = false};
        // Far from the rows held: the rows asked with a page around them.
        const int span = high - low + 1;
        const int limit = std::min(keptRows(), span + page);
        const int offset = std::clamp(low - (limit - span) / 2, 0, std::max(0, total - limit));
        if (_queries->pageBefore && !grows() && offset + limit >= total)
            return {.at = At::last, .offset = total, .limit = limit, .counted = false};
        return {.at = At::offset, .offset = offset, .limit = limit, .counted = false};
    }

    void startRead(Read kind, std::vector<qint64> rowids, int extra) override {
        const quint64 generation = _generation;
        Ask ask = askFor(kind, extra);
        const std::pair<int, int> around = _around;
        QFuture<std::shared_ptr<Result>> future =
            _db->runRead([q = _queries, ask, rowids = std::move(rowids)] {
                auto result = std::make_shared<Result>();
                result->total = ask.counted ? q->count() : -1;
                result->listTotal = !ask.counted ? -1 : q->listCount ? q->listCount() : result->total;
                if (q->countThrough)
                    result->listTotal = ask.end ? q->countThrough(*ask.end) : -1;
                std::vector<Row> rows;
                switch (ask.at) {
                case At::rows:
                    rows = q->readRows(rowids);
                    break;
                case At::offset:
                case At::after:
                    rows = q->page(ask.key, ask.offset, ask.limit);
                    break;
                case At::before:
                case At::last:
                    rows = q->pageBefore(ask.key, ask.limit);
                    break;
                }
                if (q->countThrough && ask.extends)
                    result->listTotal = ask.offset + int(rows.size());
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
            [this, generation, kind, ask, around](std::shared_ptr<Result> r) {
                if (generation != _generation) {
                    finished(kind, true, totalCount());
                    return;
                }
                if (r->total < 0)
                    r->total = totalCount();
                if (r->listTotal < 0)
                    r->listTotal = _model->size();
                const int total = r->total;
                if (_queries->windowed)
                    applyWindow(kind, ask, around, std::move(*r));
                else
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
        case Read::around:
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

    void applyWindow(Read kind, const Ask& ask, std::pair<int, int> around, Result r) {
        int total = r.listTotal;
        if (kind == Read::start) {
            _model->setWindow(total, 0, std::move(r.rows), true);
            keepEnd();
            return;
        }
        const int first = _model->heldFirst();
        std::vector<Entry> held = _model->entries();
        int from = first;
        switch (ask.at) {
        case At::rows: {
            // In place; a row that left the list moves every row after it: the window reads again.
            QHash<qint64, size_t> place;
            for (size_t i = 0; i < held.size(); ++i)
                place.insert(held[i].key, i);
            for (Entry& e : r.rows)
                if (const auto it = place.constFind(e.key); it != place.cend())
                    held[*it] = std::move(e);
            if (!r.absent.empty())
                request(Read::window);
            break;
        }
        case At::offset:
            held = std::move(r.rows);
            from = ask.offset;
            // Fewer rows than asked: the list ends there.
            if (int(held.size()) < ask.limit)
                total = ask.offset + int(held.size());
            break;
        case At::after:
            if (int(r.rows.size()) < ask.limit)
                total = ask.offset + int(r.rows.size());
            // The next page of a grown list, its last rows let go: the page alone.
            if (from + int(held.size()) != ask.offset) {
                held.clear();
                from = ask.offset;
            }
            held.insert(held.end(), std::make_move_iterator(r.rows.begin()),
                        std::make_move_iterator(r.rows.end()));
            break;
        case At::before: {
            const size_t n = std::min(r.rows.size(), size_t(first));
            held.insert(held.begin(), std::make_move_iterator(r.rows.end() - qsizetype(n)),
                        std::make_move_iterator(r.rows.end()));
            from = first - int(n);
            break;
        }
        case At::last:
            held = std::move(r.rows);
            from = std::max(0, total - int(held.size()));
            break;
        }
        // A grown list ends where it was counted, whatever was read past it.
        if (grows() && from + int(held.size()) > total)
            held.erase(held.begin() + std::clamp(total - from, 0, int(held.size())), held.end());
        // Past the rows kept: those farthest from the rows asked for go.
        const int kept = keptRows();
        if (int(held.size()) > kept) {
            // The next page was asked at the end: the rows kept end with it.
            const int centre = kind == Read::more  ? from + int(held.size()) - kept / 2
                               : around.first >= 0 ? (around.first + around.second) / 2
                                                   : from;
            const int keepFrom = std::clamp(centre - kept / 2, from, from + int(held.size()) - kept);
            held.erase(held.begin() + (keepFrom - from + kept), held.end());
            held.erase(held.begin(), held.begin() + (keepFrom - from));
            from = keepFrom;
        }
        _model->setWindow(std::max(total, from + int(held.size())), from, std::move(held));
        keepEnd();
    }

    bool grows() const { return bool(_queries->countThrough); }
    // A grown list's last row, kept when its page is let go: the next page comes after it.
    void keepEnd() {
        if (!grows())
            return;
        const int size = _model->size();
        if (size == 0)
            _end.reset();
        else if (_model->isHeld(size - 1))
            _end = _model->rowAt(size - 1);
    }

    Model* _model;
    std::shared_ptr<const PagedQueries<Row>> _queries;
    std::optional<Row> _end;
};

} // namespace tamvoria
