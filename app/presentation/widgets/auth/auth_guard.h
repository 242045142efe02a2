// AuthGuard: what fills the window. Nothing routed is visible before the
// local account is signed in and, where the company has local profiles, a
// profile is chosen. Access fails closed: the routed application, which runs
// with the owner's rights while no profile is chosen, opens only once the
// look-up of the company's profiles has answered "none". The views:
//   1. loading: sign-in running, or the profile look-up not answered yet;
//   2. setup: no account on this device (the setup wizard);
//   3. error: the sign-in or the profile look-up failed, with "Try Again";
//   4. profilePicker: profiles exist and none is chosen;
//   5. appLock: no profiles, a PIN was set at setup and not yet entered;
//   6. routed: the router's page stack.
// The guard's screens (1 to 5) stand outside the router, each in a host of
// its own that is replaced, never reused, when the view changes. Once signed
// in, the guard starts the background work of the signed-in company.
#pragma once

#include "presentation/widgets/common/screen_parts.h"
#include "providers/auth_provider.h"
#include "providers/future_provider.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tamvoria {

// Whether the profile picker is needed: the signed-in company has active
// profiles. False without a company. Follows the profiles table, so creating
// or deactivating a profile decides again.
extern const StreamProvider<bool> profilePickerNeededProvider;

enum class GuardView { loading, setup, error, profilePicker, appLock, routed };

struct GuardDecision {
    GuardView view = GuardView::loading;
    QString errorText;         // of the error view
    bool lookupFailed = false; // the error is the profile look-up's, not the sign-in's

    bool operator==(const GuardDecision&) const = default;
};

// The view for the sign-in state, whether a profile is chosen, the profile
// look-up and whether the application PIN still has to be entered.
GuardDecision chooseGuardView(const AuthState& auth, bool profileActive, const AsyncValue<bool>& pickerNeeded,
                              bool appLocked);

// Holds one of the guard's screens under its key; the guard makes a new host
// for each new key, so nothing of one screen survives into the next.
class GuardScreenHost final : public QWidget {
    Q_OBJECT
  public:
    GuardScreenHost(const QString& key, QWidget* screen, QWidget* parent = nullptr);
    const QString& key() const { return _key; }
    QWidget* screen() const { return _screen; }

  private:
    QString _key;
    QWidget* _screen;
};

class AuthGuard final : public QWidget {
    Q_OBJECT
  public:
    // navigate: the application router's go, for the profile picker.
    AuthGuard(ProviderContainer& container, Navigate navigate, QWidget* parent = nullptr);
    ~AuthGuard() override;

    // The routed application; the guard takes it as its child and shows it
    // when the routed view is chosen. Replacing it lets the previous one go.
    void setRoutedContent(QWidget* content);

    GuardView view() const { return _decision.view; }
    // The guard screen on show; null in the routed view.
    QWidget* guardScreen() const;

  signals:
    void viewChanged(GuardView view);

  private:
    // profilesChanged: the profiles table answered anew, not a new look-up.
    void refresh(bool profilesChanged = false);
    void show(const GuardDecision& decision);
    QWidget* buildScreen(const GuardDecision& decision);
    void tryAgain(bool lookupFailed);

    ProviderContainer& _container;
    Navigate _navigate;
    QStackedLayout* _stack = nullptr;
    QPointer<QWidget> _routed;
    QPointer<GuardScreenHost> _host;
    GuardDecision _decision;
    bool _shown = false;
    // Profiles appeared while the routed application was in use.
    bool _pickerHeldOff = false;
    std::vector<ProviderSubscription> _subscriptions;
    std::vector<ProviderSubscription> _signedInJobs;
};

} // namespace tamvoria
