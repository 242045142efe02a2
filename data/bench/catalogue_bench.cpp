// The point-of-sale and stock-screen reads on a supermarket's catalogue: a
// scanned barcode (main, carton, unknown), the product list the search filters,
// and stock cards of an ordinary product and of a best seller.
#include "catalogue_bench_fixture.h"
#include "repositories/account_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/transaction_repository.h"
#include "search_text/search_index.h"
#include "search_text/search_text.h"
#include "services/stock_service.h"

#include <benchmark/benchmark.h>

#include <random>

using tamvoria::bench::BusyCatalogue;
using namespace tamvoria;

namespace {

// Times barcode lookups, the whole product list, stock cards and the counter's text search against
// one shared catalogue. The database reads go through the repositories and the stock service held
// here, wired once to the catalogue's database. The text search works in memory, on a product list
// loaded once through the same repository. Each benchmark fetches its catalogue, services or list
// before its loop, so building them stays out of the measured time.
struct CatalogueServices {
    // Declared first because members are built in declaration order: the repositories take the
    // clock, and the stock service takes the clock and the repositories.
    FixedClock clock{QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::LocalTime)};
    ProductRepository products;
    InventoryRepository inventory;
    AccountRepository accounts;
    TransactionRepository transactions;
    StockService stock;

    explicit CatalogueServices(AppDatabase& db)
        : products(db, clock), inventory(db, clock), accounts(db, clock), transactions(db, clock),
          stock(db, clock, inventory, products, accounts, transactions) {}

    static CatalogueServices& instance() {
        static CatalogueServices services(*BusyCatalogue::instance().db);
        return services;
    }
};

// `code` turns a product number into the barcode to look up. It runs inside the timed loop, so
// formatting the string is part of each measured scan.
template <class Code> void scan(benchmark::State& state, Code code, bool expectMatch) {
    auto& catalogue = BusyCatalogue::instance();
    auto& services = CatalogueServices::instance();
    // A fixed seed gives the same sequence of products on each run, so two runs can be compared.
    std::mt19937 random(42);
    // Both ends are included, hence the - 1: with 50,000 products the picks run from 0 to 49999.
    std::uniform_int_distribution<int> pick(0, BusyCatalogue::kProducts - 1);
    for (auto _ : state) {
        const auto match = services.products.findByBarcode(catalogue.tenant, code(pick(random)));
        // Checked both ways: a known barcode that finds nothing and an unknown one that finds
        // something both end as an error, not as a time.
        if (match.has_value() != expectMatch)
            state.SkipWithError("unexpected scan result");
        benchmark::DoNotOptimize(match);
    }
}

} // namespace

static void BM_ScanMainBarcode(benchmark::State& state) {
    scan(state, &BusyCatalogue::mainBarcode, true);
}
BENCHMARK(BM_ScanMainBarcode)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ScanCartonBarcode(benchmark::State& state) {
    scan(state, &BusyCatalogue::cartonBarcode, true);
}
BENCHMARK(BM_ScanCartonBarcode)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ScanUnknownBarcode(benchmark::State& state) {
    // Generated barcodes start with 62 or 63, so a 99 prefix cannot match: product 7 gives "997".
    scan(
        state, [](int i) { return QStringLiteral("99%1").arg(i); }, false);
}
BENCHMARK(BM_ScanUnknownBarcode)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ProductList(benchmark::State& state) {
    auto& catalogue = BusyCatalogue::instance();
    auto& services = CatalogueServices::instance();
    for (auto _ : state) {
        auto list = services.products.getProducts(catalogue.tenant);
        if (list.size() != static_cast<size_t>(BusyCatalogue::kProducts))
            state.SkipWithError("wrong product count");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ProductList)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_StockCardOfAnOrdinaryProductOverAYear(benchmark::State& state) {
    auto& catalogue = BusyCatalogue::instance();
    auto& services = CatalogueServices::instance();
    for (auto _ : state) {
        // With the default sizes p012345 has 20 movements, all within the year asked for.
        auto card = services.stock.getStockCard(BusyCatalogue::productId(12345), catalogue.start,
                                                catalogue.start.addYears(1));
        benchmark::DoNotOptimize(card);
    }
}
BENCHMARK(BM_StockCardOfAnOrdinaryProductOverAYear)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_StockCardOfTheBestSellerOverAMonth(benchmark::State& state) {
    auto& catalogue = BusyCatalogue::instance();
    auto& services = CatalogueServices::instance();
    // Six months in, the best seller has a movement every 620 seconds, so the month holds about
    // 4,320 lines. A smaller movement count that ends before July leaves the card empty, which the
    // check in the loop reports.
    const QDateTime from = catalogue.start.addMonths(6);
    for (auto _ : state) {
        auto card = services.stock.getStockCard(catalogue.bestSeller, from, from.addMonths(1).addMSecs(-1));
        if (card.lines.empty())
            state.SkipWithError("empty card");
        benchmark::DoNotOptimize(card);
    }
}
BENCHMARK(BM_StockCardOfTheBestSellerOverAMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The counter's product search over the list it holds: the fields it matches.
static SearchIndex::Fields searchFields(const Product& p) {
    return {p.name, p.nameAr, p.genericName, p.genericNameAr, p.code, p.barcode, p.category};
}

static const std::vector<Product>& productList() {
    // Loaded on the first call and kept, so the search benchmarks share one list and none of them
    // times the query.
    static const auto list =
        CatalogueServices::instance().products.getProducts(BusyCatalogue::instance().tenant);
    return list;
}

// Folding every record on every keystroke: the cost the index removes.
static void BM_ProductSearchFoldingEveryRecord(benchmark::State& state) {
    // The text searched for is also the first query of BM_ProductSearch, so the two times compare
    // directly.
    const auto& list = productList();
    for (auto _ : state) {
        int hits = 0;
        for (const auto& p : list)
            hits += searchMatches(QStringLiteral("صنف 0123"), searchFields(p));
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ProductSearchFoldingEveryRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once per new product list.
static void BM_ProductSearchIndexBuild(benchmark::State& state) {
    const auto& list = productList();
    for (auto _ : state) {
        // Collecting the fields is timed together with the build, since a new product list needs
        // both.
        std::vector<SearchIndex::Fields> records;
        records.reserve(list.size());
        for (const auto& p : list)
            records.push_back(searchFields(p));
        SearchIndex index(records);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_ProductSearchIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once per keystroke: an Arabic name with a number, a Latin prefix, a code, and a miss.
static void BM_ProductSearch(benchmark::State& state) {
    // Built once, outside the loop: the library calls this function again for each query and while
    // it settles the iteration count.
    static const SearchIndex index = [] {
        std::vector<SearchIndex::Fields> records;
        for (const auto& p : productList())
            records.push_back(searchFields(p));
        return SearchIndex(records);
    }();
    // The benchmark's argument picks the query, so DenseRange(0, 3) must keep covering exactly
    // these four positions. The second is a broad one: with 50,000 products, 10,000 names begin
    // with it, case aside.
    const QString queries[] = {QStringLiteral("صنف 0123"), QStringLiteral("product 04"),
                               QStringLiteral("PRD4999"), QStringLiteral("zzz")};
    const QString& query = queries[state.range(0)];
    for (auto _ : state) {
        auto hits = index.matches(query);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ProductSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
