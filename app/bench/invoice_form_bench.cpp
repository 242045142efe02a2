// The invoice form on a generated shop year (50,000 products):
//   - a keystroke in the product picker, and in the customer field over
//     20,000 contacts, until the suggestions are painted;
//   - a keystroke in a line's quantity field of a 300-line invoice until the
//     line and the totals are painted;
//   - an existing 60-line draft from its route until its lines are painted,
//     with the catalogue already followed (as after any earlier form or the
//     counter) and on a fresh container (the first form after start).
// TAMVORIA_SHOP_FILE names the set (the large one for the figures); without it
// the small set is built once in the build folder. Everything is done on a
// copy in the build folder, removed at the end. Offscreen platform.
#include "bench_shop.h"
#include "scratch_folder.h"
#include "signed_in_shop.h"
#include "core/platform/memory_preference_store.h"
#include "core/router/app_routes.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/widgets/common/autocomplete_field.h"
#include "providers/invoices/invoice_product_search.h"
#include "providers/providers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;

namespace invoice_form_bench {

// Measures how long the invoice form's widgets take to answer a typed character or a pushed route.
// Shop makes one writable copy of the shop file and puts a draft in it; each Session opens that
// copy in a container with a window and router of its own. The benchmarks send key events or push
// a location, turn the event loop by hand through turnUntil, and add one wall-clock reading per
// iteration to Latencies, which ends up as counters beside the library's own time. Shop::get() has
// to run before the draft's route can be built, since it fills draftId.
QString shopFile() {
    const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
    return given.isEmpty() ? bench::ensureShopFile(QStringLiteral(TAMVORIA_INVOICE_BENCH_DIR),
                                                   bench::shopSizeNamed(QStringLiteral("small")), 1)
                           : given;
}


// Checks done between rounds of event handling on the calling thread, and returns on success or at
// the limit without telling which. With a condition that is never true it serves as a plain wait:
// turnUntil([] { return false; }, 50) handles events for about 50 ms. AllEvents does not sleep on
// an empty queue, so a condition that comes true is noticed within one round.
template <class Done> void turnUntil(Done done, qint64 limitMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Keeps every sample, because the library's own time is an average and hides the slow keystrokes
// that the high ranks show.
class Latencies {
  public:
    void add(double ms) { _ms.push_back(ms); }
    // q is a fraction of the sorted samples, and the index is capped at the last one. With 400
    // samples, 0.5 reads index 200, 0.99 reads 396, and 1.0 would read 400 but is capped to 399,
    // the maximum. With 8 samples 0.99 gives 7.92, cut to 7, so p99 and max are then the same
    // figure. Without samples the answer is 0.
    double at(double q) {
        std::sort(_ms.begin(), _ms.end());
        return _ms.empty() ? 0.0 : _ms[std::min(_ms.size() - 1, size_t(q * double(_ms.size())))];
    }
    void report(benchmark::State& state) {
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = at(1.0);
    }

  private:
    std::vector<double> _ms;
};

// One copy of the shop for the whole run, with a 60-line draft in it.
struct Shop {
    QString path = bench::scratchFile(QStringLiteral(TAMVORIA_INVOICE_BENCH_DIR), QStringLiteral("invoice-form-copy.db"));
    QString draftId;

    Shop() {
        // QFile::copy neither creates folders nor overwrites, so the folder is made and an earlier
        // copy removed first.
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        QFile::copy(shopFile(), path);
        // A copy takes over the source's permissions; without this a read-only shop file would
        // give a copy that the draft cannot be written to.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // This handle is local to the constructor and gone when it ends, before a Session opens
        // the same file.
        bench::BenchShop shop(path, bench::shopYearEnd().addSecs(600));
        const std::vector<Product> products = shop.productsWithStock(10);
        std::vector<InvoiceLineInput> lines;
        for (size_t i = 0; i < 60 && i < products.size(); ++i)
            lines.push_back({.productId = products[i * 7 % products.size()].id,
                             .description = products[i * 7 % products.size()].name,
                             .quantity = 2,
                             .unitPrice = products[i * 7 % products.size()].unitPrice});
        draftId = shop.service
                      .createSalesInvoice({.customerId = shop.aCustomer(),
                                           .currency = QStringLiteral("SDG"),
                                           .invoiceDate = shop.clock.now(),
                                           .lines = lines,
                                           .tenantId = bench::kShopTenant,
                                           .createAccountingEntry = false})
                      .id;
    }
    // SQLite may leave its journal, write-ahead log and shared-memory files beside the database,
    // so these go with it; the empty suffix is the database itself.
    ~Shop() {
        for (const char* tail : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(tail));
    }
    // The first call pays for the copy and the draft. Each benchmark here reaches it before its
    // timed loop, through a Session or directly, so that cost stays out of the figures.
    static Shop& get() {
        static Shop* const shop = tamvoria::bench::keepForTheRun(new Shop);
        return *shop;
    }
};

// A signed-in container over the copy and a window whose router shows the
// real invoice form.
struct Session {
    // The order of these members matters: accounts is built from prefs, clock and pins, and the
    // container from all but pins directly, so each must be declared after what it uses and is
    // destroyed before it.
    MemoryPreferenceStore prefs;
    // Stands 300 seconds after the time given to the BenchShop that wrote the draft (900 against
    // 600 past the year's end).
    FixedClock clock{bench::shopYearEnd().addSecs(900)};
    bench::UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    AppRouter* router = nullptr;

    Session() {
        container = bench::signedInContainer(Shop::get().path, prefs, clock, accounts, bench::kShopTenant);
        window = std::make_unique<QWidget>();
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/invoices")};
        // The lambda's router parameter hides the member of the same name, which is assigned only
        // once AppRouter::create has returned.
        config.pageFactory = [this](const ScreenRequest& r, const RouteState&,
                                    AppRouter& router) -> QWidget* {
            // Other screens are bare labels, so the page at /invoices under the form adds next to
            // nothing to the times.
            if (r.screen != QStringLiteral("InvoiceFormScreen"))
                return new QLabel(r.screen);
            // Without a valid invoiceId the form gets nullopt, as for a new invoice; with one it
            // opens that invoice.
            const QVariant id = r.argument(QStringLiteral("invoiceId"));
            return new InvoiceFormScreen(ScreenContext{*container, router, QLocale(QLocale::Arabic)},
                                         id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt,
                                         std::nullopt);
        };
        router = AppRouter::create(std::move(config), window.get());
        (new QVBoxLayout(window.get()))->addWidget(router->view());
        window->resize(1366, 900);
        window->show();
        // Lets the events of the first show and layout run out here instead of inside the first
        // measurement.
        turnUntil([] { return false; }, 50);
    }
    ~Session() {
        // The form's ScreenContext was built on *container, so the widgets have to go while the
        // container still exists.
        window.reset();
        container.reset();
    }
    // Turns the loop until the catalogue is in, so that later keystrokes measure searching and not
    // loading. The reference comes from the container and must not be used after this Session
    // ends.
    InvoiceProductSearch& loadedProducts() {
        InvoiceProductSearch& search = container->read(invoiceProductSearchProvider);
        turnUntil([&] { return search.isLoaded(); });
        return search;
    }
    // The form on top: a page popped earlier may still wait for its deletion.
    InvoiceFormScreen* screen() const {
        for (InvoiceFormScreen* s :
             window->findChildren<InvoiceFormScreen*>(QStringLiteral("invoiceFormScreen")))
            if (s->isVisible())
                return s;
        return nullptr;
    }
    // Null while no form is visible, or while the visible form has no such table yet; the draft
    // benchmark polls it for that reason.
    QTableView* linesTable() const {
        InvoiceFormScreen* s = screen();
        return s ? s->findChild<QTableView*>(QStringLiteral("linesTable")) : nullptr;
    }
};

// One typed character, delivered as the keyboard would.
void typeKey(QWidget* target, QChar ch) {
    // The key code is 0 and only the text carries the character, which is what a line edit
    // inserts. A key press also raises textEdited, which setText does not. sendEvent delivers at
    // once, so the text has changed by the time it returns.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(target, &release);
}

// Typing each query's last character into the field after the rest, until
// the panel has painted its suggestions.
void measureField(benchmark::State& state, AutocompleteField& field, const QStringList& queries) {
    Latencies keystroke;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The queries take turns, so 400 iterations over four of them type each 100 times. Neither
        // the list nor a query may be empty, because of the remainder here and query.back() below.
        const QString query = queries[round++ % queries.size()];
        field.lineEdit()->setFocus();
        // For "item 12" the field is set to "item 1" with the timer paused, and only the "2" is
        // typed on the clock.
        field.lineEdit()->setText(query.chopped(1));
        turnUntil([] { return false; }, 1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        typeKey(field.lineEdit(), query.back());
        // repaint paints before it returns, where update would only queue the painting and leave
        // it out of the reading.
        field.panel()->repaint();
        keystroke.add(msSince(start));
        // Overwritten each round, so the counter reports the last query typed: round 399 is index
        // 3, the fourth.
        state.counters["shown"] = double(field.optionsView()->model()->rowCount());
    }
    keystroke.report(state);
}

} // namespace invoice_form_bench

using namespace invoice_form_bench;

static void BM_ProductPickerKeystroke(benchmark::State& state) {
    Session session;
    InvoiceProductSearch& search = session.loadedProducts();
    // On the stack although it has a parent: being declared after the session, it is destroyed
    // first and takes itself off the window, which then does not delete it again. The same order
    // keeps alive the search that its callbacks refer to.
    AutocompleteField field(QLocale(QLocale::Arabic), session.window.get());
    // The keys given to title and subtitle must be ones the search still holds, since the product
    // found is dereferenced unchecked.
    field.setSource({.options = [&](const QString& t) { return search.suggestions(t); },
                     .best = [&](const QString& t) { return search.firstSuggestion(t); },
                     .title = [&](qint64 k) { return InvoiceProductSearch::titleOf(*search.product(k)); },
                     .subtitle =
                         [&](qint64 k) {
                             return InvoiceProductSearch::subtitleOf(
                                 *search.product(k), QStringLiteral("الكود"), QStringLiteral("الباركود"));
                         }});
    field.show();
    // Every product (the word all Arabic names share), a few hundred, a code, one.
    measureField(state, field,
                 {QStringLiteral("صنف"), QStringLiteral("item 12"), QStringLiteral("prd0123"),
                  QStringLiteral("item 4321")});
    state.counters["products"] = double(search.all().size());
}
BENCHMARK(BM_ProductPickerKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

static void BM_CustomerFieldKeystroke(benchmark::State& state) {
    Session session;
    std::vector<Contact> contacts;
    contacts.reserve(20000);
    // For i = 1999 this gives "Customer 1999", code CUS01999 and mobile 0910073963 (10000000 +
    // 1999 * 37 = 10073963).
    for (int i = 0; i < 20000; ++i)
        contacts.push_back({.id = QString::number(i),
                            .name = QStringLiteral("Customer %1").arg(i),
                            .nameAr = QStringLiteral("زبون %1").arg(i),
                            .contactType = QStringLiteral("customer"),
                            .code = QStringLiteral("CUS%1").arg(i, 5, 10, QChar(u'0')),
                            .mobile = QStringLiteral("09%1").arg(10000000 + i * 37)});
    const InvoiceContactChoices choices(contacts, InvoiceContactChoices::Kind::customers);
    AutocompleteField field(QLocale(QLocale::Arabic), session.window.get());
    field.setSource({.options = [&](const QString& t) { return choices.options(t); },
                     .best = [&](const QString& t) { return choices.best(t); },
                     .title = [&](qint64 k) { return InvoiceContactChoices::titleOf(choices.at(k)); },
                     .subtitle = [&](qint64 k) { return choices.at(k).name; }});
    field.show();
    // The queries run from broad to narrow. All names in Arabic hold the first word, and all
    // mobiles begin with 0910, as the largest number is 10739963. The codes beginning CUS001 are
    // the 100 from i = 100 to 199, and eleven names begin with "Customer 1999": 1999 itself and
    // 19990 to 19999.
    measureField(state, field,
                 {QStringLiteral("زبون"), QStringLiteral("cus001"), QStringLiteral("0910"),
                  QStringLiteral("customer 1999")});
}
BENCHMARK(BM_CustomerFieldKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

static void BM_QuantityKeystrokeIn300Lines(benchmark::State& state) {
    Session session;
    session.loadedProducts();
    session.router->push(QStringLiteral("/invoices/new"));
    // The form must be visible and have settled on a layout before its controller and table are
    // used.
    turnUntil([&] { return session.screen() && session.screen()->isDesktopLayout().has_value(); });
    InvoiceFormController& form = session.screen()->controller();
    for (int i = 0; i < 300; ++i) {
        if (i > 0)
            form.addBlankLine();
        form.editDescription(i, QStringLiteral("بند %1").arg(i + 1));
        form.editUnitPrice(i, QStringLiteral("12.5"));
    }
    turnUntil([] { return false; }, 50);
    QTableView* table = session.linesTable();
    // A row in the middle, so it has to be scrolled into view before its cell is made current.
    const QModelIndex cell = table->model()->index(150, InvoiceLinesModel::quantityColumn);
    table->scrollTo(cell);
    table->setFocus();
    table->setCurrentIndex(cell);
    turnUntil([] { return false; }, 50);
    // The table is focused and the cell made current first; the editor is then taken to be
    // whatever line edit holds the focus. If there is none, the benchmark reports an error instead
    // of typing elsewhere.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
        state.SkipWithError("no quantity editor");
        return;
    }
    Latencies keystroke;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied off the clock, so each timed key turns an empty quantity into one digit.
        editor->setText(QString());
        turnUntil([] { return false; }, 1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Runs through 1 to 9 and starts again (round 8 types 9, round 9 types 1), so the quantity
        // is never zero and differs from the one before.
        typeKey(editor, QChar(u'1' + round++ % 9));
        QCoreApplication::processEvents(); // the row and the totals painted
        keystroke.add(msSince(start));
    }
    keystroke.report(state);
    state.counters["lines"] = double(form.lines()->size());
}
BENCHMARK(BM_QuantityKeystrokeIn300Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// warm 1: the catalogue is followed already; warm 0: a fresh container.
static void BM_OpenSixtyLineDraft(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const QString location = QStringLiteral("/invoices/") + Shop::get().draftId + QStringLiteral("/edit");
    // Warm iterations share this one session; cold ones build their own inside the loop, with the
    // timer paused.
    std::unique_ptr<Session> kept = warm ? std::make_unique<Session>() : nullptr;
    if (kept)
        kept->loadedProducts();
    Latencies open;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Session> fresh = warm ? nullptr : std::make_unique<Session>();
        Session& s = warm ? *kept : *fresh;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s.router->push(location);
        turnUntil([&] {
            InvoiceFormScreen* screen = s.screen();
            if (!screen || screen->controller().isLoading())
                return false;
            QTableView* table = s.linesTable();
            // Sixty rows alone do not end the wait: the first row's product cell must have text
            // too, so the time includes the product names becoming available.
            return table && table->isVisible() && table->model()->rowCount() == 60 &&
                   !table->model()->index(0, InvoiceLinesModel::productColumn).data().toString().isEmpty();
        });
        QCoreApplication::processEvents(); // painted
        open.add(msSince(start));
        state.PauseTiming();
        // Goes back to the page below so that the next push opens the form anew; the short wait
        // lets the popped page's events run before the timer resumes.
        s.router->pop();
        turnUntil([] { return false; }, 5);
        state.ResumeTiming();
    }
    open.report(state);
}
BENCHMARK(BM_OpenSixtyLineDraft)
    ->ArgName("warm")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);
