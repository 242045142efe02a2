// How every screen benchmark opens a shop file: a device set up and signed in
// to the shop's company, as the application builds its container, with a PIN
// hasher that is never called upon.
#pragma once

#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "providers/providers.h"

#include <memory>
#include <optional>
#include <vector>

namespace tamvoria::bench {

class UnusedPins final : public PinHashing {
  public:
    QString hash(const QString& pin) const override { return pin; }
    bool verify(const QString&, const QString&) const override { return false; }
};

// A container over the file at `path`, signed in to the company `tenant` named
// `company`; `more` adds to the application's own overrides.
inline std::unique_ptr<ProviderContainer> signedInContainer(const QString& path, MemoryPreferenceStore& prefs,
                                                            Clock& clock, OfflineAuthService& accounts,
                                                            const QString& tenant,
                                                            std::vector<ProviderOverride> more = {},
                                                            const QString& company = QStringLiteral("Shop")) {
    accounts.initialize();
    accounts.completeSetup({.companyName = company, .ownerName = QStringLiteral("Owner")});
    accounts.syncTenantFromDatabase(company, std::nullopt, QStringLiteral("SDG"), tenant);
    std::vector<ProviderOverride> overrides{
        databaseFileProvider.overrideWithValue(std::optional<QString>(path)),
        viewerModeProvider.overrideWithValue(false), clockProvider.overrideWithValue(&clock),
        preferenceStoreProvider.overrideWithValue(static_cast<PreferenceStore*>(&prefs)),
        offlineAuthServiceProvider.overrideWithValue(&accounts)};
    for (ProviderOverride& o : more)
        overrides.push_back(std::move(o));
    return std::make_unique<ProviderContainer>(std::move(overrides));
}

} // namespace tamvoria::bench
