// What the counter's two benchmarks share: the shop they run on, a PIN
// hasher they never use, a container signed in to the shop's company, and
// turning the event loop until something is done.
#pragma once

#include "bench_shop.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "providers/providers.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace tamvoria::pos_bench_support {

// TAMVORIA_SHOP_FILE, or the small set built once in the build folder.
inline QString shopFile() {
    const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
    return given.isEmpty() ? bench::ensureShopFile(QStringLiteral(TAMVORIA_POS_BENCH_DIR),
                                                   bench::shopSizeNamed(QStringLiteral("small")), 1)
                           : given;
}

class PinsUnused final : public PinHashing {
  public:
    QString hash(const QString& pin) const override { return pin; }
    bool verify(const QString&, const QString&) const override { return false; }
};

// A container over the shop file at `path`, signed in to the shop's company.
inline std::unique_ptr<ProviderContainer> signedInShop(const QString& path, MemoryPreferenceStore& prefs,
                                                       Clock& clock, OfflineAuthService& accounts) {
    accounts.initialize();
    accounts.completeSetup({.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("Owner")});
    accounts.syncTenantFromDatabase(QStringLiteral("Shop"), std::nullopt, QStringLiteral("SDG"),
                                    bench::kShopTenant);
    return std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        databaseFileProvider.overrideWithValue(std::optional<QString>(path)),
        viewerModeProvider.overrideWithValue(false), clockProvider.overrideWithValue(&clock),
        preferenceStoreProvider.overrideWithValue(static_cast<PreferenceStore*>(&prefs)),
        offlineAuthServiceProvider.overrideWithValue(&accounts)});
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

} // namespace tamvoria::pos_bench_support
