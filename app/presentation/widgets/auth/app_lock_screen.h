// AppLockScreen: the PIN that the setup wizard set, asked at start-up when the
// company has no local profiles (with profiles, each person's own PIN guards
// the way in). Wrong PINs count under the key "app" with the picker's
// lock-out; the right one unlocks the application for this run.
#pragma once

#include "providers/provider_kinds.h"

#include <QWidget>

#include <memory>

namespace tamvoria {

class PinAttemptGuard;
class PinEntryPanel;

// The application has been unlocked with its PIN in this run (the setup
// wizard that sets the PIN unlocks it too).
extern const StateProvider<bool> appUnlockedProvider;

// The key of the application PIN in the lock-out records.
inline constexpr char appPinAttemptKey[] = "app";

class AppLockScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit AppLockScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~AppLockScreen() override;

  private:
    ProviderContainer& _container;
    std::shared_ptr<PinAttemptGuard> _guard;
    PinEntryPanel* _pin = nullptr;
};

} // namespace tamvoria
