// Money on invoices on a copy of the shop set, signed in as the screens are:
// the claims as the screen waits for them (the one query and its sums), the
// claims screen built until its rows are painted (desktop table and narrow
// cards), a settlement written and read back into the claims, a cash payment written and
// its invoice read back, and a verified transfer stored with its payment in one
// transaction. The set's sales carry no insurance, so the copy first gets some:
// every tenth open sale and every twentieth paid one is made an insured sale of
// one of six insurers, half covered, with its claim debt.
#include "database/app_database.h"
#include "pos_bench_support.h"
#include "presentation/screens/payments/insurance_claims_screen.h"
#include "presentation/screens/payments/transfer_recording.h"
#include "providers/insurance_claims_query.h"
#include "providers/invoice_providers.h"
#include "repositories/contact_repository.h"
#include "services/invoice_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;
using namespace tamvoria::pos_bench_support;

namespace {

struct PaymentsShop {
    QString path = copyPathNamed(QStringLiteral("payments-copy.db"));
    MemoryPreferenceStore prefs;
    FixedClock clock{bench::shopYearEnd().addSecs(600)};
    UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;
    AppRouter* router = nullptr;        // the claims screen's; its pages are only names
    std::vector<QString> openClaims;    // invoice ids with an open insurer part
    QHash<QString, QString> claimDebts; // invoice id -> its claim debt
    std::vector<QString> openInvoices;  // uninsured sales with something open
    int claims = 0;

    PaymentsShop() {
        QDir().mkpath(QFileInfo(path).path());
        removeShopCopy(path); // with a log a crashed run left, which would be replayed into the copy
        QFile::copy(shopFile(), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        container = signedInShop(path, prefs, clock, accounts);
        AppDatabase& db = container->read(databaseProvider);
        QElapsedTimer making;
        making.start();
        db.run([this, &db] {
              insure(db);
              // Each first opening then reads the file itself, not pages left in the log.
              db.checkpoint();
          }).waitForFinished();
        qInfo("insured sales made: %d claims, %lld ms", claims, qint64(making.elapsed()));
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/")};
        config.pageFactory = [](const ScreenRequest& r, const RouteState&, AppRouter&) -> QWidget* {
            return new QLabel(r.screen);
        };
        router = AppRouter::create(std::move(config));
        if (qEnvironmentVariableIsSet("PAYMENTS_BENCH_PLAN"))
            db.run([&db] {
                  for (const auto& r : db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + insuranceClaimsSql(),
                                                 {bench::kShopTenant}))
                      qInfo("%s", qPrintable(r.at(3).toText()));
              }).waitForFinished();
    }
    ~PaymentsShop() {
        delete router;
        container.reset();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(suffix));
    }
    static PaymentsShop& instance() {
        static PaymentsShop* const shop = tamvoria::bench::keepForTheRun(new PaymentsShop);
        return *shop;
    }

    void insure(AppDatabase& db) {
        ContactRepository contacts(db, clock);
        QStringList insurers;
        for (int i = 0; i < 6; ++i)
            insurers << contacts
                            .createContact({.tenantId = bench::kShopTenant,
                                            .name = QStringLiteral("Insurer %1").arg(i + 1),
                                            .contactType = QStringLiteral("insurer")})
                            .id;
        db.transaction([&] {
            for (int i = 0; i < insurers.size(); ++i) {
                const QString chosen = QStringLiteral(
                    "SELECT id, invoice_date, total_amount, status FROM invoices WHERE tenant_id = ? "
                    "AND invoice_type = 'sales' AND contact_id IS NOT NULL AND "
                    "((status IN ('pending', 'partial') AND rowid % 10 = 0) OR (status = 'paid' AND rowid % "
                    "20 = 0)) "
                    "AND rowid % 6 = ?");
                for (const auto& r : db.select(chosen, {bench::kShopTenant, qint64(i)})) {
                    const QString id = r.at(0).toText();
                    const bool open = r.at(3).toText() != QLatin1String("paid");
                    const double cover = std::round(r.at(2).toReal() * 50.0) / 100.0;
                    const QString debt = QUuid::createUuid().toString(QUuid::WithoutBraces);
                    claimDebts.insert(id, debt);
                    db.execute(
                        QStringLiteral(
                            "INSERT INTO debts (id, tenant_id, contact_id, debt_type, original_amount, "
                            "remaining_amount, currency, description, debt_date, status, created_at, "
                            "updated_at) VALUES (?, ?, ?, 'receivable', ?, ?, 'SDG', 'claim', ?, ?, ?, ?)"),
                        {debt, bench::kShopTenant, insurers[i], cover, open ? cover : 0.0, r.at(1),
                         open ? QStringLiteral("open") : QStringLiteral("paid"), r.at(1), r.at(1)});
                    db.execute(
                        QStringLiteral("UPDATE invoices SET insurer_contact_id = ?, insurer_debt_id = ?, "
                                       "insurance_coverage_amount = ?, insurance_coverage_percent = 50, "
                                       "claim_reference = ? WHERE id = ?"),
                        {insurers[i], debt, cover, QStringLiteral("CLM-") + id.right(6), id});
                    if (open)
                        openClaims.push_back(id);
                    ++claims;
                }
            }
        });
        for (const auto& r :
             db.select(QStringLiteral("SELECT id FROM invoices WHERE tenant_id = ? AND invoice_type = "
                                      "'sales' AND status = 'pending' AND insurer_contact_id IS NULL "
                                      "AND contact_id IS NOT NULL LIMIT 5000"),
                       {bench::kShopTenant}))
            openInvoices.push_back(r.at(0).toText());
    }
};

// Brings back into the OS cache whatever pages of the file it dropped, as on
// a shop's PC that has had the file open all day: each first opening then
// finds the file's pages in memory and only SQLite's own cache empty. mincore
// names the missing pages, so a file fully held costs a few milliseconds.
void holdInOsCache(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return;
    uchar* map = file.map(0, file.size());
    if (!map)
        return;
    const qint64 page = qint64(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> held(size_t((file.size() + page - 1) / page));
    if (mincore(map, size_t(file.size()), held.data()) == 0) {
        unsigned sum = 0;
        for (size_t i = 0; i < held.size(); ++i)
            if (!(held[i] & 1))
                sum += map[qint64(i) * page];
        benchmark::DoNotOptimize(sum);
    }
    file.unmap(map);
}

// A device signed in to the copy with nothing read yet, as when the program
// has just started: the claims screen's first opening reads its claims anew,
// on a connection whose page cache is empty, over a file the OS holds.
struct FreshSession {
    MemoryPreferenceStore prefs;
    FixedClock clock{bench::shopYearEnd().addSecs(600)};
    UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;
    explicit FreshSession(const QString& path) : container(signedInShop(path, prefs, clock, accounts)) {
        for (const char* suffix : {"", "-wal"})
            holdInOsCache(path + QString::fromLatin1(suffix));
        // The file's opening is the start-up's, not the screen's.
        container->read(databaseProvider).run([] {}).waitForFinished();
    }
};

// The spread of the iterations' own times: the mean Google Benchmark gives
// moves with the one slow iteration a busy machine throws in.
void reportSpread(benchmark::State& state, Latencies& ms) {
    state.counters["median_ms"] = ms.at(0.5);
    state.counters["min_ms"] = ms.at(0.0);
    state.counters["max_ms"] = ms.at(1.0);
}

// What the claims screen waits for before its rows show: the query and the
// sums on the worker, on a fresh session each time.
void BM_ClaimsOpen(benchmark::State& state) {
    PaymentsShop& shop = PaymentsShop::instance();
    Latencies ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<FreshSession>(shop.path);
        AppDatabase& db = session->container->read(databaseProvider);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(
            db.run([&db] { return readFollowedClaims(db, bench::kShopTenant).claims.size(); }).result());
        ms.add(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["claims"] = shop.claims;
    reportSpread(state, ms);
}

// The claims screen built until its rows are painted, on a fresh session each
// time: the table on a desktop window, the cards on a narrow one; with the
// longest the UI thread went without turning its loop.
void BM_ClaimsScreenRowsPainted(benchmark::State& state) {
    PaymentsShop& shop = PaymentsShop::instance();
    const int width = int(state.range(0));
    QWidget window;
    window.resize(width, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    double longest = 0;
    size_t rows = 0;
    Latencies ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<FreshSession>(shop.path);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        auto* screen = new InsuranceClaimsScreen(
            ScreenContext{*session->container, *shop.router, QLocale(QLocale::Arabic)}, &window);
        layout->addWidget(screen);
        screen->show();
        longest = std::max(longest, turnUntil([&] { return !screen->shownClaims().empty(); }));
        QCoreApplication::processEvents(); // the redraw queued for the turn after the rows
        window.repaint();
        ms.add(double(clock.nsecsElapsed()) / 1e6);
        rows = screen->shownClaims().size();
        state.PauseTiming();
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session.reset();
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = double(rows);
    state.counters["ui_turn_ms"] = longest;
    reportSpread(state, ms);
}

// A settlement of a little on an open claim until the claims the screen
// follows show it: the write, then the follower reading that claim again.
void BM_ClaimSettlementShown(benchmark::State& state) {
    PaymentsShop& shop = PaymentsShop::instance();
    AppDatabase& db = shop.container->read(databaseProvider);
    InvoiceService& invoices = shop.container->read(invoiceServiceProvider);
    InsuranceClaimsFollower follower(db, bench::kShopTenant);
    InsuranceClaims shown;
    QObject::connect(&follower, &InsuranceClaimsFollower::updated, &follower, [&] {
        if (auto rows = follower.takeLatest())
            shown = std::move(*rows);
    });
    turnUntil([&] { return !shown.empty(); });
    const auto remainingShown = [&](const QString& id) {
        for (const InsuranceClaimRow& r : shown)
            if (r.invoiceId == id)
                return r.insurerRemaining;
        return -1.0;
    };
    size_t i = 0;
    for (auto _ : state) {
        const QString id = shop.openClaims[i++ % shop.openClaims.size()];
        const double before = remainingShown(id);
        db.run([&] {
              invoices.recordPayment(id, QStringLiteral("bank"), bench::kShopTenant, 0.01,
                                     {.targetDebtId = shop.claimDebts.value(id)});
          }).waitForFinished();
        turnUntil([&] { return remainingShown(id) < before; });
    }
}

// A cash payment from the details, and the invoice read back as the list and
// a reopened sheet read it.
void BM_InvoicePaymentShown(benchmark::State& state) {
    PaymentsShop& shop = PaymentsShop::instance();
    AppDatabase& db = shop.container->read(databaseProvider);
    InvoiceService& invoices = shop.container->read(invoiceServiceProvider);
    InvoiceRepository& repository = shop.container->read(invoiceRepositoryProvider);
    size_t i = 0;
    for (auto _ : state) {
        const QString id = shop.openInvoices[i++ % shop.openInvoices.size()];
        benchmark::DoNotOptimize(db.run([&] {
                                       invoices.recordPayment(id, QStringLiteral("cash"), bench::kShopTenant,
                                                              0.01);
                                       return repository.getInvoiceWithLines(id).has_value();
                                   }).result());
    }
}

// A verified bank-app transfer with its payment in one transaction, and the
// invoice read back.
void BM_VerifiedTransferShown(benchmark::State& state) {
    PaymentsShop& shop = PaymentsShop::instance();
    AppDatabase& db = shop.container->read(databaseProvider);
    InvoiceService& invoices = shop.container->read(invoiceServiceProvider);
    InvoiceRepository& repository = shop.container->read(invoiceRepositoryProvider);
    BankTransactionRepository& transfers = shop.container->read(bankTransactionRepositoryProvider);
    size_t i = 0;
    for (auto _ : state) {
        const size_t n = i++;
        const QString id = shop.openInvoices[(n + 2500) % shop.openInvoices.size()];
        benchmark::DoNotOptimize(
            db.run([&] {
                  const TransferRecording r = recordVerifiedTransfer(
                      db, transfers, invoices,
                      {.amount = 0.01,
                       .referenceNumber = QStringLiteral("9%1").arg(n, 9, 10, QChar(u'0')),
                       .tenantId = bench::kShopTenant,
                       .invoiceId = id});
                  return r.stored.has_value() && repository.getInvoiceWithLines(id).has_value();
              }).result());
    }
}

} // namespace

BENCHMARK(BM_ClaimsOpen)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ClaimsScreenRowsPainted)->Arg(1280)->Arg(420)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ClaimSettlementShown)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InvoicePaymentShown)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_VerifiedTransferShown)->Unit(benchmark::kMillisecond)->Iterations(50);
