// The program's memory on a year of a shop (the benchmark's shop set): the
// root view signed in to the shop, as the application builds it, on a new
// handle of a copy of the set; the resident size once the dashboard shows its
// figures, then with the counter opened in a tab of its own (its catalogue
// read, and the search's records read ahead whole), then with the products,
// invoices, contacts and audit log lists opened in more tabs, each list
// scrolled to its end as a user does (Ctrl+End until the last row shows, the
// audit log's "more" until it is gone or 2,000 pages are read), then with the
// journal, a best seller's stock card, the stock counts, the warehouses, the
// chart of accounts and the cash account's statement opened and scrolled to
// their ends, then with the statement's whole ledger exported as a workbook
// from its screen, then after ten sales at the counter with all of those
// open; and the peak of the whole run. Sizes in MB (2^20 bytes) from the
// kernel's own count (/proc/self/status); the peak is reset when the run
// starts, so one run is one sitting of the program. Run one iteration a
// process: memory the allocator kept from an earlier run would stand in for
// the next one's.
#include "core/models/paged_list.h"
#include "core/providers/dashboard_providers.h"
#include "presentation/screens/accounts/accounts_screen.h"
#include "presentation/screens/accounts/transactions_screen.h"
#include "presentation/screens/contacts/contacts_screen.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/screens/reports/audit_log_screen.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/screens/stock/stock_counts_screen.h"
#include "presentation/screens/stock/warehouse_screens.h"
#include "presentation/widgets/auth/auth_guard.h"
#include "presentation/widgets/inventory/stock_card_view.h"
#include "providers/pos/product_catalogue.h"
#include "providers/startup_providers.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "program_window_bench.h"
#include "resident_memory.h"
#include "screen_bench_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// The search's records are read ahead whole (started once the window showed).
bool searchRecordsRead(ProviderContainer& c) {
    if (c.read(searchReadAheadProvider).status() != AsyncStatus::data)
        return false;
    AppDatabase& db = c.read(databaseProvider);
    return db.withConnection([&](SqliteConnection&) {
        const GlobalSearchRecords& records = db.searchRecords();
        return records.ready || (records.build && records.build->isDone());
    });
}

// The screen `S` opened at `route` in a tab, once everything it asked the
// database for has come; false if it never showed.
template <class S> bool openSettled(QuorvaneApp& app, ProviderContainer& c, const QString& route) {
    app.shell().workspace().openTab(route);
    return turnUntil([&] { return shown<S>(app) != nullptr; }, 60000) && settled(c.read(databaseProvider));
}

// A sale at the counter as the cashier makes it: five products in the cart,
// the pay button, the completion, and "new sale" in the success dialog.
bool sellAtTheCounter(ProviderContainer& c, QWidget& root, int round) {
    auto* pos = shown<PosScreen>(root);
    if (!pos)
        return false;
    ProductCatalogue& catalogue = c.read(productCatalogueProvider);
    const auto* model = catalogue.model();
    int added = 0;
    for (int row = round * 7; row < model->size() && added < 5; ++row) {
        const std::shared_ptr<const Product> product = model->rowAt(row).sharedProduct();
        if (product && product->stockQuantity > 10) {
            pos->addToCart(product);
            ++added;
        }
    }
    auto* pay = pos->findChild<QPushButton*>(QStringLiteral("summaryPayButton"));
    if (!added || !pay)
        return false;
    pay->click();
    QPushButton* complete = nullptr;
    turnUntil(
        [&] {
            QWidget* sheet = topShown(QStringLiteral("checkoutSheet"));
            complete = sheet ? sheet->findChild<QPushButton*>(QStringLiteral("completeSaleButton")) : nullptr;
            return complete && complete->isEnabled();
        },
        30000);
    if (!complete)
        return false;
    complete->click();
    if (!turnUntil([] { return topShown(QStringLiteral("saleSuccessDialog")) != nullptr; }, 120000))
        return false;
    topShown(QStringLiteral("saleSuccessDialog"))->findChild<QPushButton*>(QStringLiteral("newSaleButton"))->click();
    return true;
}

// Pages of the audit log a run reads at the most: 2,000 pages of 50 by
// default, the 100,000 rows a long list is measured at. The large set's whole
// log is some 32,000 pages, read in about four minutes, and the view keeps 8
// bytes a row read (TAMVORIA_AUDIT_PAGES sets another count; 0 reads to the
// first row).
int auditPagesAtMost() {
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("TAMVORIA_AUDIT_PAGES", &ok);
    if (!ok)
        return 2000;
    return named <= 0 ? 100000 : named;
}

// The audit log read back a page of "more" at a time, each after the page
// before came, as a user who reads it all goes, up to auditPagesAtMost()
// pages; false if the button was still there at the end.
bool readWholeAuditLog(AuditLogScreen& screen, QAbstractItemView& view) {
    const auto more = [&screen] {
        auto* button = screen.findChild<QPushButton*>(QStringLiteral("loadMoreButton"));
        return button && button->isVisible() ? button : nullptr;
    };
    for (int presses = 0, most = auditPagesAtMost(); presses < most; ++presses) {
        turnUntil([&] { return !screen.isLoading(); }, 60000);
        view.scrollToBottom();
        turnUntil([&] { return more() != nullptr || screen.loadedCount() >= screen.total(); }, 1000);
        if (!more())
            break;
        more()->click();
    }
    turnUntil([&] { return !screen.isLoading(); }, 60000);
    view.scrollToBottom();
    return more() == nullptr;
}

QString bestSellerId(ProviderContainer& c) {
    // The generator's product 1 is one of its best sellers: the longest stock card.
    return c.read(databaseProvider)
        .select(QStringLiteral("SELECT id FROM products WHERE tenant_id = ? AND code = 'PRD00001'"), {kShopTenant})
        .at(0)
        .at(0)
        .toText();
}

} // namespace

static void BM_ShopScreensMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ShopCopy& copy = shopCopyNamed(QStringLiteral("memory-bench-copy.db"));
        state.ResumeTiming();
        resetPeakResident();
        const double start = residentMb("VmRSS:");
        ShopContainer shop(copy.path);
        ProviderContainer& c = *shop.container;
        auto app = std::make_unique<QuorvaneApp>(c);
        app->resize(1440, 900);
        app->show();
        const bool dashboard = turnUntil(
            [&] {
                auto* screen = shown<DashboardScreen>(*app);
                if (!screen)
                    return false;
                const DashboardNotifier& n = screen->notifier();
                return n.loadsStarted() >= 1 && !n.state().isLoading && n.state().stats &&
                       c.read(todaySummaryProvider).status() == AsyncStatus::data;
            },
            180000);
        const double dashboardMb = residentMb("VmRSS:");
        WorkspaceNotifier& workspace = app->shell().workspace();
        workspace.openTab(QStringLiteral("/pos"));
        const bool counter = turnUntil(
            [&] {
                return shown<PosScreen>(*app) && c.read(productCatalogueProvider).isLoaded() &&
                       searchRecordsRead(c);
            },
            180000);
        const double counterMb = residentMb("VmRSS:");
        workspace.openTab(QStringLiteral("/products"));
        const bool products = turnUntil(
            [&] {
                auto* screen = shown<ProductsScreen>(*app);
                return screen && screen->isLoaded();
            },
            180000);
        const double productsMb = residentMb("VmRSS:");
        workspace.openTab(QStringLiteral("/invoices"));
        const bool invoices = turnUntil(
            [&] {
                auto* screen = shown<InvoicesScreen>(*app);
                return screen && screen->list() && screen->list()->isLoaded() && !screen->list()->isReading();
            },
            180000);
        const double invoicesMb = residentMb("VmRSS:");
        workspace.openTab(QStringLiteral("/contacts"));
        const bool contacts = turnUntil(
            [&] {
                auto* screen = shown<ContactsScreen>(*app);
                return screen && !screen->statusCountText().startsWith(u'.');
            },
            180000);
        workspace.openTab(QStringLiteral("/settings/audit-log"));
        const bool audit = turnUntil(
            [&] {
                auto* screen = shown<AuditLogScreen>(*app);
                return screen && !screen->isLoading() && screen->loadedCount() > 0;
            },
            180000);
        // Each list scrolled to its end, in its own tab, as a user does.
        const auto idle = [] { return false; };
        workspace.openTab(QStringLiteral("/products"));
        state.counters["products_scrolled"] = scrollToEnd(rowsShown<ProductsScreen>(*app), idle);
        const double productsEndMb = residentMb("VmRSS:");
        workspace.openTab(QStringLiteral("/invoices"));
        if (QAbstractItemView* view = rowsShown<InvoicesScreen>(*app)) {
            auto* screen = shown<InvoicesScreen>(*app);
            state.counters["invoices_scrolled"] =
                scrollToEnd(view, [screen] { return screen->list()->isReading(); });
        }
        const double invoicesEndMb = residentMb("VmRSS:");
        workspace.openTab(QStringLiteral("/contacts"));
        state.counters["contacts_scrolled"] = scrollToEnd(rowsShown<ContactsScreen>(*app), idle);
        workspace.openTab(QStringLiteral("/settings/audit-log"));
        if (QAbstractItemView* view = rowsShown<AuditLogScreen>(*app)) {
            auto* screen = shown<AuditLogScreen>(*app);
            QElapsedTimer reading;
            reading.start();
            state.counters["audit_scrolled"] = readWholeAuditLog(*screen, *view);
            state.counters["audit_rows"] = screen->loadedCount();
            state.counters["audit_total"] = screen->total();
            state.counters["audit_read_s"] = double(reading.elapsed()) / 1000.0;
        }
        const double auditEndMb = residentMb("VmRSS:");
        // The books and the stock screens a shop owner goes through.
        const bool journal = openSettled<TransactionsScreen>(*app, c, QStringLiteral("/transactions"));
        state.counters["journal_scrolled"] = journal && scrollToEnd(rowsShown<TransactionsScreen>(*app), idle);
        bool stockCard = openSettled<ProductDetailScreen>(*app, c, QStringLiteral("/products/") + bestSellerId(c));
        if (auto* detail = shown<ProductDetailScreen>(*app)) {
            turnUntil([&] { return detail->desktopStockCard() != nullptr; }, 60000);
            if (StockCardView* card = detail->desktopStockCard()) {
                if (auto* tabs = detail->findChild<QTabWidget*>())
                    tabs->setCurrentWidget(card);
                stockCard = turnUntil([&] { return card->card() != nullptr; }, 60000);
                state.counters["stock_card_lines"] = double(card->card() ? card->card()->lines.size() : 0);
            }
        }
        const bool stockCounts = openSettled<StockCountsScreen>(*app, c, QStringLiteral("/stock-counts"));
        const bool warehouses = openSettled<WarehousesScreen>(*app, c, QStringLiteral("/warehouses"));
        if (auto* screen = shown<WarehousesScreen>(*app))
            state.counters["warehouses"] = double(screen->shownWarehouses().size());
        const bool accounts = openSettled<AccountsScreen>(*app, c, QStringLiteral("/accounts"));
        state.counters["accounts_scrolled"] = accounts && scrollToEnd(rowsShown<AccountsScreen>(*app), idle);
        AccountDetailScreen* statement = openCashStatement(*app, c);
        if (statement)
            state.counters["statement_scrolled"] = scrollToEnd(
                rowsShown<AccountDetailScreen>(*app), [statement] { return statement->statement()->isReading(); });
        turnUntil(idle, 1000);
        const double scrolledMb = residentMb("VmRSS:");
        const double scrolledPeakMb = residentMb("VmHWM:");
        // The cash account's whole ledger as a workbook, from its statement screen.
        const StatementExport exported = statement ? exportStatement(*app, *statement) : StatementExport{};
        state.counters["export_ms"] = exported.ms;
        state.counters["export_file_MB"] = double(exported.fileBytes) / 1e6;
        const double exportPeakMb = residentMb("VmHWM:");
        turnUntil(idle, 1000);
        const double exportedMb = residentMb("VmRSS:");
        // Ten sales with every list open and scrolled to its end.
        workspace.openTab(QStringLiteral("/pos"));
        turnUntil([&] { return shown<PosScreen>(*app) != nullptr; }, 10000);
        int sold = 0;
        const int fullReadsBefore = c.read(productCatalogueProvider).fullReads();
        for (int round = 0; round < 10; ++round)
            sold += sellAtTheCounter(c, *app, round) ? 1 : 0;
        // Whatever the screens still had queued.
        turnUntil(idle, 3000);
        state.counters["start_MB"] = start;
        state.counters["dashboard_MB"] = dashboardMb;
        state.counters["counter_MB"] = counterMb;
        state.counters["products_MB"] = productsMb;
        state.counters["invoices_MB"] = invoicesMb;
        state.counters["products_end_MB"] = productsEndMb;
        state.counters["invoices_end_MB"] = invoicesEndMb;
        state.counters["audit_end_MB"] = auditEndMb;
        state.counters["scrolled_MB"] = scrolledMb;
        state.counters["scrolled_peak_MB"] = scrolledPeakMb;
        state.counters["export_peak_MB"] = exportPeakMb;
        state.counters["exported_MB"] = exportedMb;
        state.counters["sales_MB"] = residentMb("VmRSS:");
        state.counters["peak_MB"] = residentMb("VmHWM:");
        state.counters["sales"] = sold;
        // Each a whole catalogue read again while both lists hold theirs: what the sales should not cause.
        state.counters["catalogue_reads_in_sales"] =
            c.read(productCatalogueProvider).fullReads() - fullReadsBefore;
        state.PauseTiming();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        // After the pause: a run skipped may not pause again.
        if (!dashboard || !counter || !products || !invoices || !contacts || !audit || !journal || !stockCard ||
            !stockCounts || !warehouses || !accounts || !statement)
            state.SkipWithError("a screen never finished reading");
        else if (!exported.saved)
            state.SkipWithError("the statement's workbook was not saved");
        else if (sold != 10)
            state.SkipWithError("a sale did not complete");
    }
}
BENCHMARK(BM_ShopScreensMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
