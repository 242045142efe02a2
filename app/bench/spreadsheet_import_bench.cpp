// Importing a shop's product list: 20,000 rows with code, barcode, prices and
// stock, from CSV and from xlsx, into a fresh company file on disk, with the
// audit log, the opening stock movements and their journal entries, as the
// product does it. The figure to meet: under 30 s for the 20,000 rows.
// Run by hand: ./app/bench/quorvane_spreadsheet_bench
#include "core/services/spreadsheet_import_service.h"
#include "core/services/xlsx_workbook_writer.h"
#include "database/app_database.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/stock_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tamvoria;

// Times a bulk product import end to end. Each benchmark passes a writer function to
// importProducts, which writes one input file up front and then, for each iteration, imports it
// into a new Company held in its own temporary directory. Both writers take their rows from
// productRow, so the CSV and xlsx runs import the same products and differ only in file format.
// The row count is read once at start-up and is both the number of rows written and the number
// that must be created; a variable that is set but not an integer reads as 0.
const int kRows = qEnvironmentVariableIsSet("TAMVORIA_BENCH_IMPORT_ROWS")
                      ? qEnvironmentVariableIntValue("TAMVORIA_BENCH_IMPORT_ROWS")
                      : 20000;

// The order is shared with productRow, and writeXlsx relies on it too: columns from unit_price
// (index 5) onwards may become number cells, those before it stay text.
const QStringList kHeaders = {"name",       "name_ar",    "code",           "barcode", "category",
                              "unit_price", "cost_price", "stock_quantity", "unit",    "reorder_level"};

// Everything derives from i, so runs are repeatable, and name, code and barcode are unique per
// row. For i = 7: SKU-000007, barcode 6200000000007 (62 plus eleven digits), Category 7, price 17,
// cost 13, stock 8, unit piece, reorder level 7. Stock is at least 1, so no row lacks an opening
// quantity.
QStringList productRow(int i) {
    return {QStringLiteral("Product %1").arg(i),
            QStringLiteral("صنف رقم %1").arg(i),
            QStringLiteral("SKU-%1").arg(i, 6, 10, QChar(u'0')),
            QStringLiteral("62%1").arg(i, 11, 10, QChar(u'0')),
            QStringLiteral("Category %1").arg(i % 40),
            QString::number(10 + i % 500),
            QString::number(6 + i % 300),
            QString::number(1 + i % 200),
            i % 3 == 0 ? QStringLiteral("علبة") : QStringLiteral("piece"),
            QString::number(i % 20)};
}

// Fields are joined without quoting, which holds only while no header or value contains a comma,
// quote or line break.
QString writeCsv(const QTemporaryDir& dir) {
    QString text = kHeaders.join(u',') + QStringLiteral("\r\n");
    for (int i = 0; i < kRows; ++i)
        text += productRow(i).join(u',') + QStringLiteral("\r\n");
    const QString path = dir.filePath(QStringLiteral("products.csv"));
    // The file is closed when this object goes out of scope on return, so the importer finds the
    // complete content on disk.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

// Row 0 holds the headers, so product i lands in sheet row i + 1.
QString writeXlsx(const QTemporaryDir& dir) {
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("Products"));
    for (int c = 0; c < kHeaders.size(); ++c)
        sheet.text(0, c, kHeaders[c]);
    for (int i = 0; i < kRows; ++i) {
        const QStringList row = productRow(i);
        for (int c = 0; c < row.size(); ++c) {
            bool number = false;
            // A barcode such as 6200000000007 also parses as a number, so parsing alone does not
            // decide the cell type; the column test keeps it as text. The unit column lies past
            // index 5 but fails to parse and stays text as well.
            const double value = row[c].toDouble(&number);
            if (number && c >= 5)
                sheet.number(i + 1, c, value);
            else
                sheet.text(i + 1, c, row[c]);
        }
    }
    const QString path = dir.filePath(QStringLiteral("products.xlsx"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(book.finish());
    return path;
}

// A fresh company file with the services the import writes through.
struct Company {
    // Members are built in this order and destroyed in reverse. The directory comes first so that
    // it is removed only after the database in it is closed, and the services come after the
    // database and clock they are built on.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tamvoria-import-bench-XXXXXX")};
    std::unique_ptr<AppDatabase> db = AppDatabase::forPath(dir.filePath(QStringLiteral("pellwick.db")));
    SystemClock clock;
    AuditService audit{*db, clock};
    ProductRepository products{*db, clock, &audit};
    InventoryRepository inventory{*db, clock};
    AccountRepository accounts{*db, clock};
    TransactionRepository transactions{*db, clock};
    ContactRepository contacts{*db, clock, &audit};
    StockService stock{*db, clock, inventory, products, accounts, transactions, &audit};
    SpreadsheetImportService service{{.database = *db,
                                      .clock = clock,
                                      .stockService = &stock,
                                      .inventoryRepository = &inventory,
                                      .defaultCurrency = QStringLiteral("SDG"),
                                      .accountRepository = accounts,
                                      .contactRepository = contacts,
                                      .productRepository = products,
                                      .transactionRepository = transactions}};
};

void importProducts(benchmark::State& state, QString (*write)(const QTemporaryDir&)) {
    QTemporaryDir files;
    // Written once, before the loop, so producing the file is never part of the measured time.
    const QString path = write(files);
    for (auto _ : state) {
        state.PauseTiming();
        auto company = std::make_unique<Company>();
        company->db->getSetting(QStringLiteral("warm-up")); // opens the file and builds the schema
        state.ResumeTiming();
        // As the screen runs it: on the database's worker.
        const auto result = company->db
                                ->run([&] {
                                    // Capturing by reference is sound because result() blocks this
                                    // thread until the worker has finished.
                                    return company->service.importFile(
                                        path, SpreadsheetImportTarget::products(), QStringLiteral("t1"));
                                })
                                .result();
        // A partial import would look faster than a full one, so a differing count marks the run
        // as failed.
        if (result.created != kRows)
            state.SkipWithError("not every row was created");
        // Closing the database and deleting its directory are kept off the clock.
        state.PauseTiming();
        company.reset();
        state.ResumeTiming();
    }
    // The rate multiplies kRows by the iterations and divides by the elapsed time: 20,000 rows in
    // 25 s gives 800 per second.
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportProductsWithStockCsv(benchmark::State& state) {
    importProducts(state, &writeCsv);
}
void BM_ImportProductsWithStockXlsx(benchmark::State& state) {
    importProducts(state, &writeXlsx);
}

} // namespace

// Real time is used because the import runs on the database's worker, whose work this thread's CPU
// time would not show.
BENCHMARK(BM_ImportProductsWithStockCsv)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImportProductsWithStockXlsx)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
