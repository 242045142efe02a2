// The reports on the shop set: one page of fifty audit rows with the
// company's count, for each filter the screen offers (none, an entity type, an
// action, both, a month), at the top and after a row deep in the filter's rows
// (the screen pages on from the last row it holds); and each statement for a
// new date on a handle that already keeps the ledger's totals.
#include "bench_shop.h"
#include "database/app_database.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "products_bench_shop.h"
#include "services/audit_service.h"
#include "shop_generator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// One handle on the copy for the whole run, as the application holds one;
// opened (and its indexes made) before anything is timed.
AppDatabase& reportsHandle() {
    static AppDatabase* const db = [] {
        auto opened = AppDatabase::forPath(productsBenchScratchFile());
        opened->run([&opened] { return AuditService(*opened, systemClock()).getLogCount(kShopTenant); })
            .waitForFinished();
        return tamvoria::bench::keepForTheRun(opened.release());
    }();
    return *db;
}

// The first day of the year from midnight, as the screen asks for a period.
QDateTime yearStartDay() {
    return QDateTime(shopYearStart().date(), QTime(0, 0));
}

struct AuditCase {
    std::optional<QString> entityType;
    std::optional<QString> action;
    bool month = false;
};

const AuditCase kAuditCases[] = {
    {},
    {QStringLiteral("contact"), std::nullopt},           // 2,000 rows among 1.6 million
    {std::nullopt, QStringLiteral("payment")},           // a fifth of the rows
    {QStringLiteral("debt"), QStringLiteral("payment")}, // both
    {QStringLiteral("invoice"), std::nullopt, true},     // a month of invoices
};

AuditLogFilter auditFilter(const AuditCase& c) {
    AuditLogFilter f;
    f.tenantId = kShopTenant;
    f.entityType = c.entityType;
    f.action = c.action;
    if (c.month) {
        f.from = QDateTime(QDate(2025, 6, 1), QTime(0, 0));
        f.to = QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59, 999));
    }
    return f;
}

} // namespace

// state.range(0): the filter; range(1): 0 the first page, 1 the page after the
// row 20,000 into the filter's rows (or its last row when it has fewer).
static void BM_AuditLogPage(benchmark::State& state) {
    AppDatabase& db = reportsHandle();
    AuditService audit(db, systemClock());
    AuditLogFilter filter = auditFilter(kAuditCases[state.range(0)]);
    if (state.range(1)) {
        AuditLogFilter probe = filter;
        probe.limit = 1;
        probe.offset = 20000;
        auto deep = db.run([&] { return audit.getLogs(probe); }).result();
        if (deep.empty()) {
            probe.offset = 0;
            probe.limit = 100000;
            deep = db.run([&] { return audit.getLogs(probe); }).result();
            if (deep.size() > 1)
                deep.erase(deep.begin(), deep.end() - 51); // fifty rows still to come
        }
        if (!deep.empty())
            filter.before = std::pair(deep.front().createdAt, deep.front().id);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        const auto page =
            db.run([&] { return std::pair(audit.getLogs(filter), audit.getLogCount(kShopTenant)); }).result();
        rows = qint64(page.first.size());
        benchmark::DoNotOptimize(page.second);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_AuditLogPage)
    ->ArgNames({"filter", "deep"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// state.range(0): 0 trial balance, 1 income statement (1 January to the day),
// 2 balance sheet; each iteration a different day of the year, after one
// statement has made the handle keep its totals.
static void BM_StatementForANewDate(benchmark::State& state) {
    AppDatabase& db = reportsHandle();
    LocalAccountingEngine engine(db);
    db.run([&] { engine.getTrialBalance(kShopTenant, shopYearEnd()); }).waitForFinished();
    int step = 0;
    for (auto _ : state) {
        const QDateTime day(yearStartDay().date().addDays(17 * (step++ % 20) + 3), QTime(23, 59, 59));
        const bool ok =
            db.run([&] {
                  switch (state.range(0)) {
                  case 0:
                      return engine.getTrialBalance(kShopTenant, day).isBalanced;
                  case 1:
                      return !engine.getIncomeStatement(kShopTenant, yearStartDay(), day).revenues.empty();
                  default:
                      return engine.getBalanceSheet(kShopTenant, day).isBalanced();
                  }
              }).result();
        if (!ok)
            state.SkipWithError("the statement came out empty or unbalanced");
    }
}
BENCHMARK(BM_StatementForANewDate)
    ->ArgName("report")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
