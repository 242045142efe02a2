// The sign-in transitions over the local account store. Progress lines go to
// the console in every build (qDebug), unlike AppLogger's entries.
#include "providers/auth_provider.h"

#include "core/services/offline_auth_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/friendly_error.h"
#include "providers/providers.h"

#include <QDebug>

namespace tamvoria {

namespace auth_provider_detail {

// Turns the outcome of each account-store operation into an AuthState and hands it to the
// watchers. Each transition replaces the whole state through publish(), and those that touch the
// account go through loading first, except deletion and renaming. In start(), completeSetup() and
// deleteAccount() a std::exception from the store ends here, as text in the state or in the
// returned result. The provider at the end runs start() before it gives the notifier out.
void progress(const QString& line) {
    qDebug().noquote() << line;
}

// The fields not named stay empty, so publishing such a state also drops the user, tenant and
// error of the one before.
AuthState only(AuthStatus status) {
    return AuthState{.status = status};
}

// The error page shows this; the cause follows in the user's words.
QString initFailureText(const std::exception_ptr& error) {
    return QStringLiteral("تعذر تحميل الحساب المحلي. ") + friendlyError(error);
}

} // namespace auth_provider_detail

AuthNotifier::AuthNotifier(OfflineAuthService& store, QObject* parent) : QObject(parent), _store(store) {}

void AuthNotifier::publish(AuthState state) {
    // Stored before the signal, because a directly connected slot reads state() while emit is
    // still running.
    _state = std::move(state);
    emit changed();
}

void AuthNotifier::start() {
    using namespace auth_provider_detail;
    publish(only(AuthStatus::loading));
    progress(QStringLiteral("AuthProvider: Initializing offline auth..."));
    try {
        // A false return is a failure without an exception; the store keeps its cause, so both
        // failure paths build their text the same way.
        if (!_store.initialize()) {
            // Never left at loading or unknown: the guard offers "Try Again".
            publish(AuthState{.status = AuthStatus::unauthenticated,
                              .error = initFailureText(_store.lastInitError())});
            return;
        }
        progress(QStringLiteral("AuthProvider: Auth initialized"));
        if (!_store.isSetupComplete()) {
            progress(QStringLiteral("AuthProvider: Setup required"));
            publish(only(AuthStatus::setupRequired));
            return;
        }
        const auto& user = _store.currentUser();
        const auto& tenant = _store.currentTenant();
        // Needs the flag and both records. Records without the flag take the next branch; a
        // missing user or tenant leads to setup even when the flag is set.
        if (_store.isAuthenticated() && user && tenant) {
            progress(QStringLiteral("AuthProvider: Authenticated user found"));
            publish(AuthState{.status = AuthStatus::authenticated, .user = user, .tenant = tenant});
        } else if (!_store.isAuthenticated() && user && tenant) {
            progress(QStringLiteral("AuthProvider: Re-authenticating after logout"));
            _store.reAuthenticate();
            publish(AuthState{.status = AuthStatus::authenticated, .user = user, .tenant = tenant});
        } else {
            progress(QStringLiteral("AuthProvider: Setup required, user data missing"));
            publish(only(AuthStatus::setupRequired));
        }
    } catch (const std::exception& e) {
        progress(QStringLiteral("AuthProvider: Init error: ") + errorText(e));
        // current_exception() hands on the caught error itself, so friendlyError can judge its
        // type and not just its text.
        publish(AuthState{.status = AuthStatus::unauthenticated,
                          .error = initFailureText(std::current_exception())});
    }
}

bool AuthNotifier::completeSetup(const SetupRequest& request) {
    publish(auth_provider_detail::only(AuthStatus::loading));
    try {
        _store.completeSetup(request);
        // Read back from the store rather than taken from the request, so the state holds what the
        // store now has.
        publish(AuthState{.status = AuthStatus::authenticated,
                          .user = _store.currentUser(),
                          .tenant = _store.currentTenant()});
        return true;
    } catch (const std::exception& e) {
        publish(AuthState{.status = AuthStatus::unauthenticated,
                          .error = QStringLiteral("Setup failed: ") + errorText(e)});
        return false;
    }
}

bool AuthNotifier::renameOwner(const QString& fullName) {
    if (!_store.renameOwner(fullName))
        return false;
    // Starts from a copy so that status and tenant survive; only the user is replaced.
    AuthState next = _state;
    next.user = _store.currentUser();
    publish(std::move(next));
    return true;
}

void AuthNotifier::logout() {
    // Makes the sign-out visible as a change: the authenticated state that follows can equal the
    // one before it.
    publish(auth_provider_detail::only(AuthStatus::loading));
    const auto& user = _store.currentUser();
    const auto& tenant = _store.currentTenant();
    // Without an account there is nobody to return to; the wizard is the way on.
    if (!user || !tenant) {
        publish(auth_provider_detail::only(AuthStatus::setupRequired));
        return;
    }
    publish(AuthState{.status = AuthStatus::authenticated, .user = user, .tenant = tenant});
}

DeleteAccountResult AuthNotifier::deleteAccount() {
    try {
        _store.deleteAccount();
    } catch (const std::exception& e) {
        // Nothing has been published at this point, so after a failure the sign-in state stands
        // and only this result tells the caller.
        return DeleteAccountResult{.success = false,
                                   .message = QStringLiteral("تعذر حذف الحساب: ") + errorText(e)};
    }
    publish(auth_provider_detail::only(AuthStatus::setupRequired));
    return DeleteAccountResult{.success = true, .message = QStringLiteral("تم حذف الحساب المحلي")};
}

const NotifierProvider<AuthNotifier> authProvider{"authProvider", [](ProviderRef& ref) {
                                                      auto notifier = std::make_unique<AuthNotifier>(
                                                          ref.watch(offlineAuthServiceProvider));
                                                      // Nobody can be connected to changed() yet, so
                                                      // watchers first find the outcome of start(), not
                                                      // its loading step.
                                                      notifier->start();
                                                      return notifier;
                                                  }};

} // namespace tamvoria
