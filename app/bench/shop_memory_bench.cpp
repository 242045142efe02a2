// The program's memory on a year of a shop (the benchmark's shop set): the
// root view signed in to the shop, as the application builds it, on a new
// handle of a copy of the set; the resident size once the dashboard shows its
// figures, then with the counter opened in a tab of its own (its catalogue
// read, and the search's records read ahead whole), then with the products,
// invoices, contacts and audit log lists opened in more tabs, each list
// scrolled to its end as a user does (Ctrl+End until the last row shows, the
// audit log's "more" until it is gone), then after ten sales at the counter
// with those lists open; and the peak of the whole run. Sizes in MB (2^20 bytes) from the kernel's own count (/proc/self/status);
// the peak is reset when the run starts, so one run is one sitting of the
// program. Run one iteration a process: memory the allocator kept from an
// earlier run would stand in for the next one's.
#include "core/models/paged_list.h"
#include "core/providers/dashboard_providers.h"
#include "core/workspace/workspace_state.h"
#include "main/quorvane_app.h"
#include "presentation/screens/contacts/contacts_screen.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/screens/reports/audit_log_screen.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/auth/auth_guard.h"
#include "presentation/widgets/shell/main_shell.h"
#include "providers/pos/product_catalogue.h"
#include "providers/startup_providers.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "resident_memory.h"
#include "screen_bench_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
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

template <class W> W* shown(QWidget& root) {
    for (W* w : root.findChildren<W*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

// The table or list of rows the screen shows (the largest one shown).
QAbstractItemView* rowsView(QWidget* screen) {
    QAbstractItemView* best = nullptr;
    for (QAbstractItemView* v : screen->findChildren<QAbstractItemView*>())
        if (v->isVisible() && v->model() && (!best || v->model()->rowCount() > best->model()->rowCount()))
            best = v;
    return best;
}

// The rows of the screen `S` in front, once its tab has laid them out.
template <class S> QAbstractItemView* rowsShown(QWidget& root) {
    QAbstractItemView* view = nullptr;
    turnUntil(
        [&] {
            S* screen = shown<S>(root);
            view = screen ? rowsView(screen) : nullptr;
            return view != nullptr;
        },
        10000);
    return view;
}

// Ctrl+End on the view, again each time more rows came, until its last row
// shows its text and no more rows come; false if it never got there.
bool scrollToEnd(QAbstractItemView* view, const std::function<bool()>& reading) {
    if (!view)
        return false;
    QAbstractItemModel* m = view->model();
    const auto lastShown = [&] {
        const int last = m->rowCount() - 1;
        if (last < 0)
            return true;
        for (int column = 0; column < m->columnCount(); ++column)
            if (!m->index(last, column).data().toString().isEmpty())
                return true;
        return false;
    };
    // The keys move from the current row: the first one, as a user who tabs into the table has it.
    if (!view->currentIndex().isValid())
        view->setCurrentIndex(m->index(0, 0));
    for (int presses = 0; presses < 20000; ++presses) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(view, &press);
        turnUntil([&] { return !reading() && !m->canFetchMore({}) && lastShown(); }, 200);
        turnUntil([&] { return !reading(); }, 60000);
        if (!m->canFetchMore({}) && view->currentIndex().row() == m->rowCount() - 1 &&
            turnUntil([&] { return !reading() && lastShown(); }, 10000))
            return true;
    }
    return false;
}

QWidget* topShown(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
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

constexpr int kAuditPagesLoaded = 200;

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
        bool scrolled = true;
        workspace.openTab(QStringLiteral("/products"));
        const bool productsEnd = scrollToEnd(rowsShown<ProductsScreen>(*app), idle);
        scrolled &= productsEnd;
        state.counters["products_scrolled"] = productsEnd;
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
            // "More" a page at a time, each after the page before came, as far
            // back as a user looks (the whole log is a million rows and more).
            const auto more = [screen] {
                auto* button = screen->findChild<QPushButton*>(QStringLiteral("loadMoreButton"));
                return button && button->isVisible() ? button : nullptr;
            };
            for (int presses = 0; presses < kAuditPagesLoaded; ++presses) {
                turnUntil([&] { return !screen->isLoading(); }, 60000);
                view->scrollToBottom();
                turnUntil([&] { return more() != nullptr; }, 1000);
                if (!more())
                    break;
                more()->click();
            }
            turnUntil([&] { return !screen->isLoading(); }, 60000);
            view->scrollToBottom();
            state.counters["audit_rows"] = screen->loadedCount();
            state.counters["audit_scrolled"] = more() == nullptr;
        }
        turnUntil(idle, 1000);
        const double scrolledMb = residentMb("VmRSS:");
        const double scrolledPeakMb = residentMb("VmHWM:");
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
        state.counters["scrolled_MB"] = scrolledMb;
        state.counters["scrolled_peak_MB"] = scrolledPeakMb;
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
        if (!dashboard || !counter || !products || !invoices || !contacts || !audit)
            state.SkipWithError("a screen never finished reading");
        else if (sold != 10)
            state.SkipWithError("a sale did not complete");
    }
}
BENCHMARK(BM_ShopScreensMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
