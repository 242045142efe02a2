// The sign-in state that the authentication guard and the provider container
// watch, and AuthNotifier, which derives it from the local account store.
// States:
//   1. unknown: created, start() not yet run (or the account store is missing).
//   2. loading: a sign-in step is running; screens show the loading view.
//   3. setupRequired: no complete account on this device; the setup wizard.
//   4. authenticated: user and tenant present.
//   5. unauthenticated: a sign-in step failed; error holds the text for the
//      guard's error page, whose "Try Again" builds a new notifier.
#pragma once

#include "core/models/local_account.h"
#include "providers/provider_kinds.h"

#include <QObject>

namespace tamvoria {

class OfflineAuthService;
struct SetupRequest;

enum class AuthStatus { unknown, loading, setupRequired, authenticated, unauthenticated };

struct AuthState {
    AuthStatus status = AuthStatus::unknown;
    std::optional<ApiUser> user;
    std::optional<ApiTenant> tenant;
    std::optional<QString> error;

    bool operator==(const AuthState&) const = default;
};

struct DeleteAccountResult {
    bool success = false;
    QString message; // Arabic, shown to the user
};

class AuthNotifier : public QObject {
    Q_OBJECT

  public:
    // The state is unknown until start().
    explicit AuthNotifier(OfflineAuthService& store, QObject* parent = nullptr);

    const AuthState& state() const { return _state; }

    // Signs in from the stored account: loading, then setupRequired,
    // authenticated, or unauthenticated with the failure's text. Run once,
    // right after construction.
    void start();
    // loading, then authenticated with the new account (true) or
    // unauthenticated with "Setup failed: " and the error (false).
    bool completeSetup(const SetupRequest& request);
    // Back to the profile picker: loading, then authenticated again; nothing stored changes.
    void logout();
    DeleteAccountResult deleteAccount();
    // The owner's new name, stored and published with the same status; false
    // (nothing published) when the store refused it.
    bool renameOwner(const QString& fullName);

  signals:
    // After every published state, including a repeat of the same state.
    void changed();

  private:
    void publish(AuthState state);

    OfflineAuthService& _store;
    AuthState _state;
};

// The sign-in state of the whole run, over the device's account store; started
// when first used. The container's tenant id derives from it.
extern const NotifierProvider<AuthNotifier> authProvider;

} // namespace tamvoria
