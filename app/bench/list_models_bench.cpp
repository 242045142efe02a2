// The shared list models over 50,000 products, written once per run into a
// fresh file under TMPDIR (or /dev/shm): how long until the first rows of a
// followed list are in its model, until a committed one-row change is applied
// (the sale case) and a new row placed, until a search keystroke is filtered and
// painted in a table, and until a paged list shows its first page.
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/models/paged_list.h"
#include "database/app_database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;

namespace list_models_bench {

// Times the followed, filtered and paged list models against one products table that Shop writes
// on first use. productQueries supplies the reads a followed list needs to fill itself and to take
// in later changes, and the paged benchmark borrows one of them. In the benchmarks with manual
// time, a timer starts before the work, the event loop turns until the model signals or the table
// is painted, and the elapsed seconds go to SetIterationTime. All share the same file, so what one
// writes is there for the next: lowered stock stays, while added rows are deleted again.
constexpr int kRows = 50000;
const QString kTenant = QStringLiteral("bench-tenant");

// Equality compares every field, so a change of stock alone makes two rows differ.
struct ProductRow {
    qint64 rowid = 0;
    QString name;
    QString code;
    QString barcode;
    double price = 0;
    double stock = 0;
    bool operator==(const ProductRow&) const = default;
};

// Ends inside the WHERE clause, so a tail may go on with AND or with ORDER BY. productOf reads
// these columns by position, so the two must change together.
const QString kColumns =
    QStringLiteral("SELECT rowid, name, code, barcode, unit_price, stock_quantity FROM products "
                   "WHERE tenant_id = ? AND deleted_at IS NULL");

ProductRow productOf(const ResultRow& r) {
    return {r.at(0).toInt(),  r.at(1).toText(), r.at(2).toText(),
            r.at(3).toText(), r.at(4).toReal(), r.at(5).toReal()};
}

// The tenant fills the first placeholder and extra fills those of the tail, in their order of
// appearance.
std::vector<ProductRow> selectProducts(AppDatabase& db, const QString& tail, const SqlArgs& extra = {}) {
    SqlArgs args{kTenant};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<ProductRow> out;
    db.withConnection([&](SqliteConnection& c) {
        c.selectEach(kColumns + tail, args, [&](ResultRow& r) {
            out.push_back(productOf(r));
            return true;
        });
    });
    return out;
}

// The ids go into the SQL as text ({3, 7} becomes "3,7"), which needs no quoting for integers and
// no placeholder per id. An empty list leaves IN (), which SQLite accepts and which matches no
// row.
QString rowidList(const std::vector<qint64>& ids) {
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// A company file of kRows products, written once per run.
struct Shop {
    // /dev/shm is held in memory on Linux, which keeps the disk out of the times. The folder is
    // declared before db so that the database is closed before the folder is removed.
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/list-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/list-bench-XXXXXX")};
    std::unique_ptr<AppDatabase> db = AppDatabase::forPath(dir.filePath(QStringLiteral("pellwick.db")));

    Shop() {
        // Built without QString::arg: the printf patterns hold percent signs of their own.
        const QString rows = QString::number(kRows);
        // Since 7919 shares no factor with 50000, (i * 7919) % 50000 takes each value once: the
        // names are all different and their order is not the order of insertion. For example i = 1
        // is "Product 007919" and i = 7 is "Product 005433" (55433 - 50000), with id p000007 and
        // code PRD00008.
        db->execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                rows +
                QStringLiteral(
                    " - 1) INSERT INTO products (id, tenant_id, product_type, code, name, unit_price, "
                    "barcode, stock_quantity, created_at, updated_at) "
                    "SELECT printf('p%06d', i), ?, 'product', printf('PRD%05d', i + 1), "
                    "printf('Product %06d', (i * 7919) % ") +
                rows + QStringLiteral("), 10.0 + i % 50, printf('62%011d', i), 100, 0, 0 FROM n"),
            {kTenant});
        // The name order read off one index, without visiting the rows (as a product list's would be).
        db->execute(
            QStringLiteral("CREATE INDEX bench_products_order ON products (tenant_id, deleted_at, name)"));
        // qFatal ends the whole run, because figures from a partly filled table would mean
        // nothing.
        if (db->select(QStringLiteral("SELECT COUNT(*) FROM products")).at(0).at(0).toInt() != kRows)
            qFatal("the products were not written");
        // Handles what these writes may have queued before a list starts to follow the table.
        QCoreApplication::processEvents();
    }
    static Shop& instance() {
        static Shop* const shop = tamvoria::bench::keepForTheRun(new Shop);
        return *shop;
    }
};

// The closures hold a reference to db, so it has to outlive every list built on them. readAll,
// readOrder and orderKeyOf must agree on the order, which is by name, with the rowid deciding
// between equal names.
FollowedQueries<ProductRow> productQueries(AppDatabase& db) {
    FollowedQueries<ProductRow> q;
    q.table = QStringLiteral("products");
    q.readAll = [&db] { return selectProducts(db, QStringLiteral(" ORDER BY name, rowid")); };
    // A row that was deleted or belongs to another tenant is simply missing from the answer, since
    // the conditions in kColumns still apply. The rows come in no promised order.
    q.readRows = [&db](const std::vector<qint64>& ids) {
        return selectProducts(db, QStringLiteral(" AND rowid IN (") + rowidList(ids) + u')');
    };
    // Reads rowids only, so no ProductRow is built. SQLite index entries end with the rowid, so
    // bench_products_order covers the tie-break as well.
    q.readOrder = [&db] {
        std::vector<qint64> out;
        db.withConnection([&](SqliteConnection& c) {
            c.selectEach(
                QStringLiteral("SELECT rowid FROM products WHERE tenant_id = ? AND deleted_at IS NULL "
                               "ORDER BY name, rowid"),
                {kTenant}, [&](ResultRow& r) {
                    out.push_back(r.at(0).toInt());
                    return true;
                });
        });
        return out;
    };
    q.rowidOf = [](const ProductRow& r) { return r.rowid; };
    q.orderKeyOf = [](const ProductRow& r) { return QVariant(r.name); };
    // The fields a search can match; price and stock are not among them.
    q.searchFields = [](const ProductRow& r) { return SearchIndex::Fields{r.name, r.code, r.barcode}; };
    return q;
}

// Each column answers the display role alone and gives an empty value for the others.
std::vector<KeyedListModel<ProductRow, qint64>::Column> productColumns() {
    using Row = ProductRow;
    return {{QStringLiteral("Name"),
             [](const Row& r, int role) { return role == Qt::DisplayRole ? QVariant(r.name) : QVariant(); }},
            {QStringLiteral("Code"),
             [](const Row& r, int role) { return role == Qt::DisplayRole ? QVariant(r.code) : QVariant(); }},
            {QStringLiteral("Stock"), [](const Row& r, int role) {
                 return role == Qt::DisplayRole ? QVariant(r.stock) : QVariant();
             }}};
}

// Turns the event loop until `signal` of `sender` fires.
template <class Sender, class Signal> void waitFor(Sender* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_FollowedListFirstRows(benchmark::State& state) {
    AppDatabase& db = *Shop::instance().db;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Building the list is on the clock because that is what starts the read.
        FollowedList<ProductRow> list(db, productQueries(db), productColumns());
        waitFor(&list, &FollowedListBase::loaded);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (list.model()->size() != kRows)
            state.SkipWithError("not every row was read");
    }
}

// A sale elsewhere changes one product's stock: from the write to the model's row.
void BM_FollowedListOneRowChange(benchmark::State& state) {
    AppDatabase& db = *Shop::instance().db;
    FollowedList<ProductRow> list(db, productQueries(db), productColumns());
    // Attached so that the measured update also passes through a filter, as it would behind a
    // table.
    FilteredListModel filter(list.model());
    waitFor(&list, &FollowedListBase::loaded);
    int resets = 0;
    // Connected after the first load, so that filling the model does not count as a reset.
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    int i = 0;
    for (auto _ : state) {
        // The step of 37 touches scattered products: p000000, p000037, up to p001813 in the 50th
        // round, none of them twice.
        const QString id = QStringLiteral("p%1").arg((i++ * 37) % kRows, 6, 10, QChar(u'0'));
        QElapsedTimer t;
        t.start();
        // Waiting for the write blocks this thread without turning its event loop, so the list's
        // own handling of the change is left to waitFor below.
        db.run([&db, id] {
              db.execute(
                  QStringLiteral("UPDATE products SET stock_quantity = stock_quantity - 1 WHERE id = ?"),
                  {id});
          }).waitForFinished();
        waitFor(&list, &FollowedListBase::updated);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    // One changed row should reach the views as a change to that row; a reset would cost them
    // their selection and scroll position.
    if (resets)
        state.SkipWithError("a row change reset the model");
    const auto row =
        db.select(QStringLiteral("SELECT rowid, stock_quantity FROM products WHERE id = 'p000000'"));
    // p000000 is the row the first round changed, so its stock in the model is compared with the
    // value in the file.
    if (list.model()->find(row.at(0).at(0).toInt())->stock != row.at(0).at(1).toReal())
        state.SkipWithError("the model missed a change");
}

// A product added: its row is read and the name order read again to place it.
void BM_FollowedListNewRow(benchmark::State& state) {
    AppDatabase& db = *Shop::instance().db;
    FollowedList<ProductRow> list(db, productQueries(db), productColumns());
    waitFor(&list, &FollowedListBase::loaded);
    int i = 0;
    for (auto _ : state) {
        // The id is also the end of the name: "Product 0250new0" sorts after "Product 025099" and
        // before "Product 025100", so the new row lands about halfway down, behind some 25,100
        // others.
        const QString id = QStringLiteral("new%1").arg(i++);
        QElapsedTimer t;
        t.start();
        db.run([&db, id] {
              db.execute(
                  QStringLiteral(
                      "INSERT INTO products (id, tenant_id, product_type, name, unit_price, "
                      "stock_quantity, created_at, updated_at) VALUES (?, ?, 'product', ?, 1, 1, 0, 0)"),
                  {id, kTenant, QStringLiteral("Product 0250") + id});
          }).waitForFinished();
        waitFor(&list, &FollowedListBase::updated);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    // Puts the table back to kRows rows, the number BM_FollowedListFirstRows checks for. The
    // generated ids begin with p and are not touched.
    db.execute(QStringLiteral("DELETE FROM products WHERE id LIKE 'new%'"));
    QCoreApplication::processEvents();
}

// A search keystroke: filtered over every row and the table painted.
void BM_FilterKeystrokePainted(benchmark::State& state) {
    AppDatabase& db = *Shop::instance().db;
    FollowedList<ProductRow> list(db, productQueries(db), productColumns());
    waitFor(&list, &FollowedListBase::loaded);
    FilteredListModel filter(list.model());
    QTableView view;
    view.setModel(&filter);
    view.resize(1200, 800);
    view.show();
    // The first painting of the table happens here, outside the timed loop.
    QCoreApplication::processEvents();
    // Each text differs from the one before, including on the way round, so no round repeats the
    // last search. Every generated barcode begins with 6200000, because i fills at most five of
    // the eleven padded digits.
    const QString keys[] = {QStringLiteral("prod 12"), QStringLiteral("prod 123"), QStringLiteral("prod 1"),
                            QStringLiteral("6200000")};
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        filter.setSearchText(keys[i++ % 4]);
        // Paints before returning, so the painting is part of the time.
        view.viewport()->repaint();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

// A paged list over the same rows: the count and the first 100 rows.
void BM_PagedListFirstPage(benchmark::State& state) {
    AppDatabase& db = *Shop::instance().db;
    PagedQueries<ProductRow> q;
    q.table = QStringLiteral("products");
    q.count = [&db] {
        return int(db.select(QStringLiteral(
                                 "SELECT COUNT(*) FROM products WHERE tenant_id = ? AND deleted_at IS NULL"),
                             {kTenant})
                       .at(0)
                       .at(0)
                       .toInt());
    };
    // Without a row to continue from it reads the first page; otherwise it goes on after the last
    // (name, rowid) pair, which must match the ORDER BY or rows would be skipped or repeated. The
    // unnamed int is not used.
    q.page = [&db](const std::optional<ProductRow>& after, int, int limit) {
        return after ? selectProducts(
                           db, QStringLiteral(" AND (name, rowid) > (?, ?) ORDER BY name, rowid LIMIT ?"),
                           {after->name, after->rowid, limit})
                     : selectProducts(db, QStringLiteral(" ORDER BY name, rowid LIMIT ?"), {limit});
    };
    // Taken from a temporary, which is fine because the closure refers to db and to nothing in the
    // temporary.
    q.readRows = productQueries(db).readRows;
    q.rowidOf = [](const ProductRow& r) { return r.rowid; };
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PagedList<ProductRow> list(db, q, productColumns());
        waitFor(&list, &PagedListBase::loaded);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

// The display order alone, the part of placing a new row that the list's own query costs.
void BM_ReadOrderOnly(benchmark::State& state) {
    // Runs on the library's own clock, without a manual time. The query is handed to the
    // database's worker while this thread waits, so wall time shows its cost and this thread's CPU
    // time does not.
    AppDatabase& db = *Shop::instance().db;
    auto q = productQueries(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.run([&] { return q.readOrder(); }).result());
}

} // namespace list_models_bench

using namespace list_models_bench;
// With manual time only the span given to SetIterationTime is reported, so destroying a list at
// the end of a round is not counted.
BENCHMARK(BM_FollowedListFirstRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_FollowedListOneRowChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_FollowedListNewRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_FilterKeystrokePainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PagedListFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ReadOrderOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
