// The dashboard and the global search on a busy company: 100,000 posted
// entries (ledger_bench_fixture.h) plus 20,000 contacts, 20,000 products with
// a barcode each and 100,000 invoices. The dashboard reads one grouped total
// per window; a shift reads only the entries recorded since it opened; the search stops a kind at its sixth
// match, and a query that matches nothing shows the cost of reading every candidate.
#include "core/clock.h"
#include "ledger_bench_fixture.h"
#include "services/dashboard_service.h"
#include "services/global_search.h"
#include "services/shift_service.h"

#include <benchmark/benchmark.h>

using namespace tamvoria;
using tamvoria::bench::BusyLedger;

namespace {

constexpr int kContacts = 20000;
constexpr int kProducts = 20000;
constexpr int kInvoices = 100000;

// Adds the catalogue and the parties to the busy ledger once per run.
AppDatabase& searchableCompany() {
    static AppDatabase& db = []() -> AppDatabase& {
        auto& ledger = BusyLedger::instance();
        AppDatabase& d = *ledger.db;
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::LocalTime);
        static const char16_t* const names[] = {u"محمد", u"أحمد", u"فاطمة", u"عائشة", u"إبراهيم", u"خديجة"};
        d.transaction([&] {
            for (int i = 0; i < kContacts; ++i)
                d.execute(QStringLiteral(
                              "INSERT INTO contacts (id, tenant_id, name, name_ar, contact_type, code, "
                              "mobile, created_at, updated_at) VALUES (?, ?, ?, ?, 'customer', ?, ?, ?, ?)"),
                          {QStringLiteral("c-%1").arg(i), ledger.tenant, QStringLiteral("Customer %1").arg(i),
                           QString::fromUtf16(names[i % 6]) + QStringLiteral(" %1").arg(i),
                           QStringLiteral("C-%1").arg(i, 5, 10, QChar(u'0')),
                           QStringLiteral("09%1").arg(i, 8, 10, QChar(u'0')), start, start});
            for (int i = 0; i < kProducts; ++i) {
                d.execute(QStringLiteral(
                              "INSERT INTO products (id, tenant_id, product_type, code, name, unit_price, "
                              "stock_quantity, created_at, updated_at) "
                              "VALUES (?, ?, 'product', ?, ?, ?, ?, ?, ?)"),
                          {QStringLiteral("p-%1").arg(i), ledger.tenant, QStringLiteral("P-%1").arg(i),
                           QStringLiteral("Product %1").arg(i), 5.0 + i % 50, double(i % 30), start, start});
                d.execute(QStringLiteral("INSERT INTO product_barcodes (id, tenant_id, product_id, barcode, "
                                         "created_at) VALUES (?, ?, ?, ?, ?)"),
                          {QStringLiteral("b-%1").arg(i), ledger.tenant, QStringLiteral("p-%1").arg(i),
                           QStringLiteral("628%1").arg(i, 10, 10, QChar(u'0')), start});
            }
            for (int i = 0; i < kInvoices; ++i) {
                const QDateTime when = start.addSecs(qint64(i) * 600);
                d.execute(
                    QStringLiteral("INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, "
                                   "invoice_type, invoice_date, total_amount, created_at, updated_at) "
                                   "VALUES (?, ?, ?, ?, 'sales', ?, ?, ?, ?)"),
                    {QStringLiteral("i-%1").arg(i), ledger.tenant, QStringLiteral("c-%1").arg(i % kContacts),
                     QStringLiteral("INV-%1").arg(i, 6, 10, QChar(u'0')), when, 10.0 + i % 997, when, when});
            }
        });
        return d;
    }();
    return db;
}

} // namespace

static void BM_DashboardOfBusyCompany(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    FixedClock clock(QDateTime(QDate(2024, 6, 15), QTime(10, 0), Qt::LocalTime));
    DashboardService dashboard(*ledger.db, clock);
    for (auto _ : state) {
        auto stats = dashboard.getDashboardStats(ledger.tenant);
        auto chart = dashboard.getMonthlyChartData(ledger.tenant);
        auto breakdown = dashboard.getExpenseBreakdown(ledger.tenant);
        auto recent = dashboard.getRecentTransactions(ledger.tenant);
        benchmark::DoNotOptimize(stats);
        benchmark::DoNotOptimize(breakdown);
        if (stats.revenue <= 0.0 || chart.size() != 6 || recent.size() != 5)
            state.SkipWithError("unexpected dashboard");
    }
}
BENCHMARK(BM_DashboardOfBusyCompany)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_GlobalSearch(benchmark::State& state, const char16_t* query, size_t expectedHits) {
    AppDatabase& db = searchableCompany();
    GlobalSearchService search(db);
    const QString tenant = BusyLedger::instance().tenant;
    const QString q = QString::fromUtf16(query);
    for (auto _ : state) {
        auto hits = search.search(tenant, q);
        if (hits.size() != expectedHits)
            state.SkipWithError("unexpected hit count");
        benchmark::DoNotOptimize(hits);
    }
}
// Many matches of every kind: each kind stops at its sixth.
BENCHMARK_CAPTURE(BM_GlobalSearch, CommonWord, u"1", 25)->Unit(benchmark::kMillisecond)->UseRealTime();
// An Arabic name typed without its hamza: contacts stop early, the rest is read in full.
BENCHMARK_CAPTURE(BM_GlobalSearch, ArabicName, u"ابراهيم 1", 6 + 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Nothing matches: every candidate of every kind is read and folded.
BENCHMARK_CAPTURE(BM_GlobalSearch, NoMatch, u"zzzz", 0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A shift opened a day before the last entry: its cash in and out come from
// the day's entries alone; the expected balance is the account's whole balance.
static void BM_ShiftSummaryOnBusyCashAccount(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    const QDateTime last = QDateTime(QDate(2023, 1, 1), QTime(8, 0), Qt::LocalTime)
                               .addSecs(qint64(BusyLedger::kEntries - 1) * 600);
    FixedClock clock(last);
    ShiftService shifts(*ledger.db, clock);
    CashShift shift;
    shift.id = QStringLiteral("bench-shift");
    shift.tenantId = ledger.tenant;
    shift.openedAt = last.addDays(-1);
    for (auto _ : state) {
        const ShiftSummary summary = shifts.summary(shift);
        if (summary.cashIn <= 0.0 || summary.expectedBalance <= summary.cashIn)
            state.SkipWithError("unexpected summary");
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_ShiftSummaryOnBusyCashAccount)->Unit(benchmark::kMillisecond)->UseRealTime();
