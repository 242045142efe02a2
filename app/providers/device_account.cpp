// The process-wide local account store.
#include "providers/device_account.h"

#include "core/clock.h"
#include "core/platform/preference_store.h"
#include "core/services/offline_auth_service.h"
#include "services/pin_hasher.h"

namespace tamvoria {

// Shares one account store across the process, with PIN hashing forwarded to PinHasher.
QString StoredPinHashing::hash(const QString& pin) const {
    return PinHasher::hash(pin);
}

OfflineAuthService& deviceAccountStore() {
    // Declared before the store, so it is built first and destroyed last.
    static const StoredPinHashing hashing;
    static OfflineAuthService store(devicePreferences(), systemClock(), hashing);
    return store;
}

} // namespace tamvoria
