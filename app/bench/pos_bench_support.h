// What the counter's two benchmarks share: the shop they run on and their
// writable copy of it, a PIN hasher they never use, a container signed in to
// the shop's company in a window of the counter's routes, turning the event
// loop until something is done or the worker is idle, and latency quantiles.
#pragma once

#include "bench_shop.h"
#include "scratch_folder.h"
#include "signed_in_shop.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/router/app_router.h"
#include "core/router/app_routes.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "presentation/screens/pos/checkout_sheet.h"
#include "presentation/screens/pos/sale_completion.h"
#include "providers/pos_provider.h"
#include "providers/providers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tamvoria::pos_bench_support {

// TAMVORIA_SHOP_FILE, or the small set built once in the build folder.
inline QString shopFile() {
    const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
    return given.isEmpty() ? bench::ensureShopFile(QStringLiteral(TAMVORIA_POS_BENCH_DIR),
                                                   bench::shopSizeNamed(QStringLiteral("small")), 1)
                           : given;
}

// Where a benchmark's writable copy named `name` goes: TAMVORIA_SCRATCH_DIR, else the build folder.
inline QString copyPathNamed(const QString& name) {
    return bench::scratchFile(QStringLiteral(TAMVORIA_POS_BENCH_DIR), name);
}

// The copy at `path` with its journal and WAL files.
inline void removeShopCopy(const QString& path) {
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// A writable copy of the shop at `path`, replacing any earlier one (with its
// journal and WAL files, which would otherwise be replayed into the copy).
inline void copyShop(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    removeShopCopy(path);
    bench::copySetToDisk(shopFile(), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

using bench::UnusedPins;

// A container over the shop file at `path`, signed in to the shop's company.
inline std::unique_ptr<ProviderContainer> signedInShop(const QString& path, MemoryPreferenceStore& prefs,
                                                       Clock& clock, OfflineAuthService& accounts) {
    return bench::signedInContainer(path, prefs, clock, accounts, bench::kShopTenant);
}

// Turns the event loop until done() (at most `limitMs`); returns the longest
// single turn in ms.
template <class Done> double turnUntil(Done done, qint64 limitMs = 60000) {
    using Steady = std::chrono::steady_clock;
    const auto ms = [](Steady::time_point from) {
        return std::chrono::duration<double, std::milli>(Steady::now() - from).count();
    };
    double longest = 0.0;
    const auto start = Steady::now();
    while (!done() && ms(start) < double(limitMs)) {
        const auto turn = Steady::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, ms(turn));
    }
    return longest;
}

// A device signed in to a shop file's company, and a window showing the
// application's routes from the counter's ("/pos"), once open() has run.
struct CounterWindow {
    MemoryPreferenceStore prefs;
    FixedClock clock{bench::shopYearEnd().addSecs(600)};
    UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    AppRouter* router = nullptr;

    // `pages` builds the router's pages over the signed-in container.
    void open(const QString& path, const std::function<PageFactory(ProviderContainer&)>& pages,
              const QSize& size) {
        signIn(path);
        show(pages, size);
    }
    void signIn(const QString& path) { container = signedInShop(path, prefs, clock, accounts); }
    // A window of the routes at "/pos" over the container signed in already (a new one each time).
    void show(const std::function<PageFactory(ProviderContainer&)>& pages, const QSize& size) {
        window = std::make_unique<QWidget>();
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/pos")};
        config.pageFactory = pages(*container);
        router = AppRouter::create(std::move(config), window.get());
        (new QVBoxLayout(window.get()))->addWidget(router->view());
        window->resize(size);
        window->show();
    }
    ~CounterWindow() {
        window.reset();
        container.reset();
    }
};

// Until every job and read queued on the handle by now, and by what their
// results start, has run; the longest turn of the UI thread meanwhile.
inline double settle(AppDatabase& db) {
    double longest = 0.0;
    for (int round = 0; round < 3; ++round) {
        longest = std::max(longest, turnUntil([] { return false; }, 20));
        QFuture<int> idle = db.run([] { return 0; });
        QFuture<int> read = db.runRead([] { return 0; });
        longest = std::max(longest, turnUntil([&] { return idle.isFinished() && read.isFinished(); }));
    }
    return longest;
}

// The top-level widget named `name` that is shown; none when there is none.
inline QWidget* visibleTopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// A fresh cart of `lines` of `products` (the round's, a minute after the last
// sale) and the checkout opened over the window.
inline pos::CheckoutSheet* openCheckout(CounterWindow& counter,
                                        const std::vector<std::shared_ptr<const Product>>& products, size_t round,
                                        int lines) {
    counter.clock.advanceSecs(60);
    PosCartNotifier& cart = counter.container->read(posCartProvider);
    cart.clearCart();
    for (int i = 0; i < lines; ++i)
        cart.addProduct(products[(round * size_t(lines) + size_t(i)) % products.size()]);
    pos::showCheckout(ScreenContext{*counter.container, *counter.router, QLocale(QLocale::Arabic)},
                      counter.window.get());
    turnUntil([] { return visibleTopLevel(QStringLiteral("checkoutSheet")) != nullptr; });
    return qobject_cast<pos::CheckoutSheet*>(visibleTopLevel(QStringLiteral("checkoutSheet")));
}

class Latencies {
  public:
    void add(double ms) { _ms.push_back(ms); }
    double at(double q) {
        std::sort(_ms.begin(), _ms.end());
        return _ms.empty() ? 0.0 : _ms[std::min(_ms.size() - 1, size_t(q * double(_ms.size())))];
    }

  private:
    std::vector<double> _ms;
};

} // namespace tamvoria::pos_bench_support
