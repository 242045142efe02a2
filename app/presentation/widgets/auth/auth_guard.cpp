// The guard's choice of view and the hosts of its screens.
#include "presentation/widgets/auth/auth_guard.h"

#include "core/services/offline_auth_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/utils/friendly_error.h"
#include "database/app_database.h"
#include "presentation/screens/profile_picker_screen.h"
#include "presentation/screens/setup/setup_wizard_screen.h"
#include "presentation/widgets/auth/app_lock_screen.h"
#include "presentation/widgets/auth/guard_screens.h"
#include "presentation/widgets/settings/cloud_restore.h"
#include "presentation/widgets/viewer/viewer_widgets.h"
#include "providers/cloud_providers.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/profile_service.h"
#include "tables/local_profiles.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace tamvoria {

namespace auth_guard_detail {

// Work the guard starts once signed in, without waiting for it: each job runs
// once per company and reports its own failures. (The daily backup waits for
// the main window: the shell starts it.)
std::vector<ProviderSubscription> startSignedInJobs(ProviderContainer& container) {
    // Decides whether the user gets a guard screen or the routed content. AuthGuard listens to the
    // sign-in, the active profile, the profile look-up and the unlock flag; a change in one of
    // them leads to refresh, which reads them all anew, lets chooseGuardView pick and passes the
    // result to show. The one departure from that choice is the profile picker, which refresh can
    // hold off while someone is at work.
    std::vector<ProviderSubscription> jobs;
    jobs.push_back(container.listen(inventoryLedgerBootstrapProvider, [](const auto&) {}));
    return jobs;
}

// What the setup wizard offers beside a fresh start: the user's newest cloud
// backup, restored without a second question, and pairing as a viewer.
SetupCloudServices wizardCloudServices(ProviderContainer& container) {
    ProviderContainer* c = &container;
    return SetupCloudServices{
        .findBackup =
            [c] {
                return c->read(cloudServiceProvider)
                    .fetchBackups()
                    .then([](const std::vector<CloudBackupInfo>& list) -> std::optional<FoundCloudBackup> {
                        if (list.empty())
                            return std::nullopt;
                        // The first entry is taken as the newest, which rests on the order of the
                        // list. The whole record travels in the variant, and restore unpacks it as
                        // the same type.
                        return FoundCloudBackup{QVariant::fromValue(list.front()),
                                                list.front().dateFormatted()};
                    });
            },
        .restore =
            [c](QWidget* dialogParent, const FoundCloudBackup& found) {
                restoreFromCloud(
                    dialogParent, *c,
                    CloudRestoreRequest{.backup = found.backup.value<CloudBackupInfo>(), .confirm = false});
            },
        .startViewerPairing = [c](QWidget* dialogParent) { startViewerPairing(dialogParent, *c); },
    };
}

QString lookupFailureText(const std::exception_ptr& error) {
    return QStringLiteral("تعذر التحقق من الملفات الشخصية للشركة. ") + friendlyError(error);
}

} // namespace auth_guard_detail

const StreamProvider<bool> profilePickerNeededProvider{
    "profilePickerNeededProvider", [](ProviderRef& ref, StreamSink<bool>& sink) {
        const std::optional<QString> tenantId = ref.watch(currentTenantIdProvider);
        if (!tenantId) {
            sink.add(false);
            return;
        }
        ProfileService& profiles = ref.watch(profileServiceProvider);
        AppDatabase& db = ref.watch(databaseProvider);
        sink.listen(watchOnDatabase<bool>(ref, db, {LocalProfile::schema().tableName},
                                          [&profiles, id = *tenantId] { return profiles.hasProfiles(id); }));
    }};

// The order of the tests is the rule. Sign-in comes first, then a chosen profile passes whatever
// the look-up and the lock say, and the application lock is reached only when the look-up answers
// false. For example, signed in with no profile, look-up false and locked gives appLock; with
// look-up true it gives profilePicker.
GuardDecision chooseGuardView(const AuthState& auth, bool profileActive, const AsyncValue<bool>& pickerNeeded,
                              bool appLocked) {
    switch (auth.status) {
    case AuthStatus::unknown:
    case AuthStatus::loading:
        return {GuardView::loading};
    case AuthStatus::setupRequired:
        return {GuardView::setup};
    case AuthStatus::unauthenticated:
        return {GuardView::error, auth.error.value_or(QString())};
    case AuthStatus::authenticated:
        break;
    }
    // A chosen profile went through its PIN; its role rules the routes.
    if (profileActive)
        return {GuardView::routed};
    // Tested before the value, so a failed look-up shows its error even if an older value is still
    // there. The true at the end makes trying again repeat the look-up instead of the sign-in.
    if (pickerNeeded.hasError())
        return {GuardView::error, auth_guard_detail::lookupFailureText(pickerNeeded.error()), true};
    // Waits instead of guessing: the routed content must not appear before it is known that no
    // picker is needed.
    if (!pickerNeeded.hasValue())
        return {GuardView::loading};
    if (pickerNeeded.value())
        return {GuardView::profilePicker};
    return {appLocked ? GuardView::appLock : GuardView::routed};
}

GuardScreenHost::GuardScreenHost(const QString& key, QWidget* screen, QWidget* parent)
    : QWidget(parent), _key(key), _screen(screen) {
    setObjectName(QStringLiteral("guardScreenHost"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
}

AuthGuard::AuthGuard(ProviderContainer& container, Navigate navigate, QWidget* parent)
    : QWidget(parent), _container(container), _navigate(std::move(navigate)) {
    setObjectName(QStringLiteral("authGuard"));
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto onChange = [this](const auto&) { refresh(); };
    // The picker held off for profiles made during the work comes back at the
    // next sign-in, switch of profile, or look-up asked anew (a new company or file).
    auto releasing = [this](const auto&) {
        _pickerHeldOff = false;
        refresh();
    };
    _subscriptions.push_back(container.listen(authProvider, releasing));
    _subscriptions.push_back(container.listen(activeProfileProvider, releasing));
    _subscriptions.push_back(
        container.listen(profilePickerNeededProvider, [this](const AsyncValue<bool>& lookUp) {
            // A look-up starting afresh releases the hold. Only a finished one counts as a change
            // of profiles, which refresh uses to tell a new profile from other causes.
            if (lookUp.isLoading())
                _pickerHeldOff = false;
            refresh(!lookUp.isLoading());
        }));
    _subscriptions.push_back(container.listen(appUnlockedProvider, onChange));
    refresh();
}

AuthGuard::~AuthGuard() = default;

void AuthGuard::setRoutedContent(QWidget* content) {
    if (_routed == content)
        return;
    if (_routed) {
        // Taking a widget out of the stack does not delete it, so the old content is hidden and
        // deleted here; the guard owns what it is given.
        _stack->removeWidget(_routed);
        _routed->hide();
        _routed->deleteLater();
    }
    _routed = content;
    if (content) {
        _stack->addWidget(content);
        // Brought to the front only if the guard has already let the user through; otherwise it
        // waits in the stack until show selects it.
        if (_decision.view == GuardView::routed && _shown)
            _stack->setCurrentWidget(content);
    }
}

QWidget* AuthGuard::guardScreen() const {
    return _decision.view == GuardView::routed || !_host ? nullptr : _host->screen();
}

void AuthGuard::refresh(bool profilesChanged) {
    const AuthState& auth = _container.read(authProvider).state();
    // The kept subscriptions double as the started mark, so later refreshes do not start the jobs
    // again.
    if (auth.status == AuthStatus::authenticated && _signedInJobs.empty())
        _signedInJobs = auth_guard_detail::startSignedInJobs(_container);
    const bool profileActive = _container.read(activeProfileProvider).has_value();
    const bool appLocked =
        !_container.read(appUnlockedProvider) && _container.read(offlineAuthServiceProvider).hasAppPin();
    GuardDecision decision =
        chooseGuardView(auth, profileActive, _container.read(profilePickerNeededProvider), appLocked);
    // The first profiles are made by someone already at work (in the
    // settings): the picker does not throw them out at once.
    if (decision.view == GuardView::profilePicker &&
        (_pickerHeldOff || (profilesChanged && _shown && _decision.view == GuardView::routed))) {
        // Say the user adds the first profile in the settings: the look-up ends true while the
        // routed view is shown, so the hold is set and the view stays. Later refreshes keep it
        // through the flag, until one of the listeners in the constructor clears it. At start-up
        // nothing routed is shown yet, so the picker appears.
        _pickerHeldOff = true;
        decision = {GuardView::routed};
    }
    show(decision);
}

QWidget* AuthGuard::buildScreen(const GuardDecision& decision) {
    switch (decision.view) {
    case GuardView::loading:
        return new LoadingScreen();
    case GuardView::setup:
        return new SetupWizardScreen(_container, auth_guard_detail::wizardCloudServices(_container));
    case GuardView::error:
        return new GuardErrorPage(decision.errorText,
                                  [this, failed = decision.lookupFailed] { tryAgain(failed); });
    case GuardView::profilePicker:
        return new ProfilePickerScreen(_container, _navigate);
    case GuardView::appLock:
        return new AppLockScreen(_container);
    case GuardView::routed:
        break;
    }
    return nullptr;
}

void AuthGuard::show(const GuardDecision& decision) {
    const bool changed = !_shown || !(decision == _decision);
    _decision = decision;
    _shown = true;
    // An equal decision keeps the present screen, so a repeated refresh does not wipe what is
    // being typed there.
    if (!changed)
        return;
    if (_host) {
        _stack->removeWidget(_host);
        _host->hide();
        // Deleted later, not at once: the change may come from a signal of this very screen, as
        // when an accepted PIN leads here.
        _host->deleteLater();
        _host = nullptr;
    }
    if (decision.view == GuardView::routed) {
        if (_routed)
            _stack->setCurrentWidget(_routed);
    } else {
        // Indexed by the enumerator's number, so the names must keep the order of GuardView.
        // routed has no name here and is kept out by the branch above.
        static const char* const keys[] = {"loading", "setup", "error", "profile-picker", "app-lock"};
        _host =
            new GuardScreenHost(QString::fromLatin1(keys[int(decision.view)]), buildScreen(decision), this);
        _stack->addWidget(_host);
        _stack->setCurrentWidget(_host);
    }
    emit viewChanged(decision.view);
}

// Only invalidates; the view changes when the listeners hear of it and call refresh.
void AuthGuard::tryAgain(bool lookupFailed) {
    // A new look-up, or a new sign-in from the stored account.
    if (lookupFailed)
        _container.invalidate(profilePickerNeededProvider);
    else
        _container.invalidate(authProvider);
}

} // namespace tamvoria
