// The device's local account store as the product runs it: one per process,
// over the device's preference store and the system clock, storing a setup PIN
// in the same salted form as the PINs of the local profiles.
#pragma once

#include "core/services/pin_hashing.h"

namespace tamvoria {

class OfflineAuthService;

// PinHashing over the data layer's PinHasher.
class StoredPinHashing final : public PinHashing {
  public:
    QString hash(const QString& pin) const override;
};

// Built on first use; the sign-in state reads it through offlineAuthServiceProvider.
OfflineAuthService& deviceAccountStore();

} // namespace tamvoria
