// Statement counts and SQLite's own time per statement, taken through
// SQLite's profile trace on the handle's connection while sales are posted.
#include "sale_statements.h"

#include "bench_shop.h"
#include "connection/native/sqlite_connection.h"
#include "shop_generator.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tamvoria::bench {

namespace {

// Totals for one SQL text over all the traced sales; they are divided by the number of sales only
// when printed.
struct StatementFigure {
    qint64 runs = 0;
    qint64 nanoseconds = 0;
    bool writes = false;
};

struct StatementTrace {
    QHash<QByteArray, StatementFigure> byText;
    bool on = false;
};

// SQLite calls this on the thread running the statement as it finishes; for a profile event
// `detail` points to the nanoseconds it took.
int traceStatement(unsigned kind, void* context, void* statement, void* detail) {
    auto* trace = static_cast<StatementTrace*>(context);
    if (kind != SQLITE_TRACE_PROFILE || !trace->on)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    // The text keeps its placeholders, so runs with different bound values share one entry.
    // QByteArray copies it, because the statement may be finalized before the figures are printed.
    StatementFigure& figure = trace->byText[QByteArray(sqlite3_sql(stmt))];
    ++figure.runs;
    figure.nanoseconds += *static_cast<sqlite3_int64*>(detail);
    // SQLite reports COMMIT as read-only, so it is not marked as writing although it makes the
    // changes durable.
    figure.writes = sqlite3_stmt_readonly(stmt) == 0;
    return 0;
}

// Counts the calling thread only, so it has to run inside withConnection to measure the worker.
// One second and 500,000 ns give 1000.5 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int printSaleStatements(const QString& setFile, const QString& scratchFolder, int sales) {
    const QString copy = freshCopyOfSet(setFile, scratchFolder, QStringLiteral("sale-statements.db"));
    if (copy.isEmpty())
        return 2;
    // Declared outside the shop's block, as SQLite holds a bare pointer to it while the trace is
    // set.
    StatementTrace trace;
    double cpuMs = 0;
    {
        BenchShop shop(copy, shopYearEnd().addSecs(600));
        const auto products = shop.productsWithStock(100);
        const QString customer = shop.aCustomer();
        std::mt19937_64 random(7);
        shop.postQuickSale(products, customer, random); // the services' first-use work
        shop.db->withConnection([&](SqliteConnection& c) {
            sqlite3_trace_v2(c.handle(), SQLITE_TRACE_PROFILE, &traceStatement, &trace);
            return 0;
        });
        for (int i = 0; i < sales; ++i) {
            // Runs before the clock is read and the trace switched on, so the checkpoint falls in
            // neither figure.
            shop.db->checkpoint();
            const double before = shop.db->withConnection([](SqliteConnection&) { return threadCpuMs(); });
            shop.db->withConnection([&](SqliteConnection&) { return trace.on = true; });
            shop.postQuickSale(products, customer, random);
            shop.db->withConnection([&](SqliteConnection&) { return trace.on = false; });
            cpuMs += shop.db->withConnection([](SqliteConnection&) { return threadCpuMs(); }) - before;
        }
        shop.db->withConnection([&](SqliteConnection& c) {
            sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
            return 0;
        });
    }
    std::vector<std::pair<QByteArray, StatementFigure>> rows;
    for (auto it = trace.byText.cbegin(); it != trace.byText.cend(); ++it)
        rows.emplace_back(it.key(), it.value());
    // Ordered by total time, so a cheap statement run often can stand above a slow one run once.
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second.nanoseconds > b.second.nanoseconds; });
    qint64 runs = 0, writes = 0, nanoseconds = 0;
    for (const auto& [text, figure] : rows) {
        runs += figure.runs;
        writes += figure.writes ? figure.runs : 0;
        nanoseconds += figure.nanoseconds;
    }
    // 6,000,000 ns over 3 sales print as 2.00 ms. SQLite's time is elapsed time and may include
    // waiting for the disk, so it can exceed the processor time beside it.
    std::printf("%d sales of five lines: %.1f statements per sale (%.1f writing), %zu distinct;\n"
                "SQLite's time %.2f ms per sale, the worker's processor time %.2f ms\n",
                sales, double(runs) / sales, double(writes) / sales, rows.size(),
                double(nanoseconds) / 1e6 / sales, cpuMs / sales);
    std::printf("  runs/sale   ms/sale  w  statement\n");
    for (const auto& [text, figure] : rows)
        std::printf("  %8.2f  %8.3f  %s  %s\n", double(figure.runs) / sales,
                    double(figure.nanoseconds) / 1e6 / sales, figure.writes ? "w" : " ",
                    text.simplified().left(150).constData());
    // The shop's block has ended by now, so its handle is gone before the files are.
    removeDatabaseFiles(copy);
    return 0;
}

} // namespace tamvoria::bench
