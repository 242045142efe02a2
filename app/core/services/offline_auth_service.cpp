// The local account store over the preference store.
#include "core/services/offline_auth_service.h"
#include "core/bounded_json.h"

#include "core/clock.h"
#include "core/platform/preference_store.h"
#include "core/services/pin_hashing.h"
#include "core/utils/app_logger.h"

#include <nlohmann/json.hpp>

namespace tamvoria {

namespace offline_auth_detail {

// Holds one user and one tenant in memory beside their JSON copies in the preference store.
// initialize() fills memory from the store; operations that replace a record write its JSON first
// and change the member afterwards, so a write that raises leaves that member as it was.
// Operations on the session and setup check _initialized, syncTenantFromDatabase() and
// renameOwner() load the account themselves when needed, and the PIN checks go straight to the
// store.
QString key(const char* k) {
    return QString::fromLatin1(k);
}

// Text that does not parse raises here; initialize() catches that and reports it as false.
nlohmann::ordered_json parseRecord(const QString& text) {
    return parseBoundedJsonOrThrow(text.toStdString());
}

// dump() produces UTF-8 and fromStdString() reads UTF-8, as toStdString() in parseRecord() does on
// the way back, so Arabic names survive the round trip.
QString recordText(const nlohmann::ordered_json& json) {
    return QString::fromStdString(json.dump());
}

} // namespace offline_auth_detail

OfflineAuthService::OfflineAuthService(PreferenceStore& prefs, const Clock& clock,
                                       const PinHashing& pinHashing)
    : _prefs(prefs), _clock(clock), _pinHashing(pinHashing) {}

bool OfflineAuthService::initialize() {
    using namespace offline_auth_detail;
    // Set before anything is read, so a failed load still counts as initialized and later
    // operations go ahead. Callers learn of the failure from the result or lastInitError().
    _initialized = true;
    _lastInitError = nullptr;
    try {
        // An absent key is no error: the step is skipped and the member keeps its value.
        if (const auto text = _prefs.getString(key(account_keys::userData)))
            _user = ApiUser::fromJson(parseRecord(*text), _clock.now());
        if (const auto text = _prefs.getString(key(account_keys::tenantData)))
            _tenant = ApiTenant::fromJson(parseRecord(*text), _clock.now());
        // Read after both records, so when one of them raises, the flag is not taken over from the
        // store. On a first call the account then stays unauthenticated even if the stored flag is
        // true.
        _authenticated = _prefs.getBool(key(account_keys::isAuthenticated)).value_or(false);
        if (_authenticated && _user && _tenant)
            AppLogger::i(QStringLiteral("Offline auth restored: ") + _user->email + QStringLiteral(" / ") +
                         _tenant->name);
        return true;
    } catch (const std::exception& e) {
        // Keeps the exception itself, with its own type, alive after this handler ends.
        _lastInitError = std::current_exception();
        AppLogger::e(QStringLiteral("Offline auth initialization failed"), e);
        return false;
    }
}

bool OfflineAuthService::isSetupComplete() const {
    if (!_initialized)
        return false;
    // Asked of the store on each call; unlike the authenticated flag, it has no copy in memory.
    return _prefs.getBool(offline_auth_detail::key(account_keys::setupComplete)).value_or(false);
}

void OfflineAuthService::reAuthenticate() {
    if (!_initialized)
        return;
    // Changes the flag alone, in memory and in the store; the user and the tenant are not touched.
    _authenticated = true;
    _prefs.setBool(offline_auth_detail::key(account_keys::isAuthenticated), true);
    AppLogger::i(QStringLiteral("Offline auth re-authenticated"));
}

std::optional<QString> OfflineAuthService::businessType() const {
    if (!_initialized)
        return std::nullopt;
    return _prefs.getString(offline_auth_detail::key(account_keys::businessType));
}

void OfflineAuthService::setBusinessType(const QString& name) {
    if (_initialized)
        _prefs.setString(offline_auth_detail::key(account_keys::businessType), name);
}

void OfflineAuthService::completeSetup(const SetupRequest& request) {
    using namespace offline_auth_detail;
    // Raised outside the try block, so this refusal is not logged as a failed setup.
    if (!_initialized)
        throw AppException(QStringLiteral("Auth service not initialized"));
    try {
        // One reading of the clock gives both records the same creation time.
        const QDateTime now = _clock.now();
        // Built before the user, which takes its tenantId from here.
        ApiTenant tenant{.id = newId(),
                         .name = request.companyName,
                         .nameAr = std::nullopt,
                         .currencyCode = QStringLiteral("USD"),
                         .isActive = true,
                         .createdAt = now};
        ApiUser user{.id = newId(),
                     .tenantId = tenant.id,
                     .email = QString(),
                     .fullName = request.ownerName,
                     .phone = std::nullopt,
                     .role = QStringLiteral("admin"),
                     .isActive = true,
                     .isVerified = true,
                     .createdAt = now};
        // Both records are stored before either member changes: if one of these writes raises,
        // currentUser() and currentTenant() still give the earlier account.
        _prefs.setString(key(account_keys::userData), recordText(user.toJson()));
        _prefs.setString(key(account_keys::tenantData), recordText(tenant.toJson()));
        _user = std::move(user);
        _tenant = std::move(tenant);
        // Only the result of hash() is stored, which is what verifyAppPin() later hands to
        // verify().
        if (request.appPin && !request.appPin->isEmpty())
            _prefs.setString(key(account_keys::appPin), _pinHashing.hash(*request.appPin));
        if (request.businessType && !request.businessType->isEmpty())
            _prefs.setString(key(account_keys::businessType), *request.businessType);
        // Comes after the records, the PIN and the business type. If one of those writes raises on
        // a new device, isSetupComplete() stays false and the setup can be run again.
        _prefs.setBool(key(account_keys::setupComplete), true);
        _authenticated = true;
        _prefs.setBool(key(account_keys::isAuthenticated), true);
        AppLogger::i(QStringLiteral("App setup completed: ") + request.companyName);
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("App setup failed"), e);
        // A bare throw passes on the original exception with its type intact.
        throw;
    }
}

void OfflineAuthService::syncTenantFromDatabase(const QString& name, const std::optional<QString>& nameAr,
                                                const QString& currencyCode, const QString& id) {
    using namespace offline_auth_detail;
    // The stored account has to be loaded first, since the creation time, the active flag and the
    // user's fields below come from it.
    if (!_initialized)
        initialize();
    // Without an earlier tenant the new one is active, created now, with 0 in createdAtMicros.
    ApiTenant tenant{.id = id,
                     .name = name,
                     .nameAr = nameAr,
                     .currencyCode = currencyCode,
                     .isActive = _tenant ? _tenant->isActive : true,
                     .createdAt = _tenant ? _tenant->createdAt : _clock.now(),
                     .createdAtMicros = _tenant ? _tenant->createdAtMicros : 0};
    if (_user) {
        // The change is made on a copy, so _user keeps the old tenantId until the new record is
        // stored.
        ApiUser user = *_user;
        user.tenantId = id;
        _prefs.setString(key(account_keys::userData), recordText(user.toJson()));
        _user = std::move(user);
    }
    _prefs.setString(key(account_keys::tenantData), recordText(tenant.toJson()));
    _tenant = std::move(tenant);
    _prefs.setBool(key(account_keys::isAuthenticated), true);
    _authenticated = true;
}

bool OfflineAuthService::renameOwner(const QString& fullName) {
    using namespace offline_auth_detail;
    if (!_initialized)
        initialize();
    const QString name = fullName.trimmed();
    // Tested after trimming: "  Sara " is stored as "Sara", while a name of spaces alone gives
    // false.
    if (name.isEmpty() || !_user)
        return false;
    ApiUser user = *_user;
    user.fullName = name;
    _prefs.setString(key(account_keys::userData), recordText(user.toJson()));
    _user = std::move(user);
    return true;
}

void OfflineAuthService::deleteAccount() {
    using namespace offline_auth_detail;
    if (!_initialized)
        return;
    // A new account key has to be added to this list if it should go with the account.
    // _initialized stays true, so completeSetup() can follow directly.
    for (const char* k : {account_keys::setupComplete, account_keys::userData, account_keys::tenantData,
                          account_keys::isAuthenticated, account_keys::appPin})
        _prefs.remove(key(k));
    _user.reset();
    _tenant.reset();
    _authenticated = false;
}

bool OfflineAuthService::hasAppPin() const {
    const auto stored = _prefs.getString(offline_auth_detail::key(account_keys::appPin));
    return stored && !stored->isEmpty();
}

bool OfflineAuthService::verifyAppPin(const QString& pin) const {
    const auto stored = _prefs.getString(offline_auth_detail::key(account_keys::appPin));
    // The order matters: verify() is not called when the stored hash is missing or empty.
    return stored && !stored->isEmpty() && _pinHashing.verify(pin, *stored);
}

OfflineAuthService& OfflineAuthService::instance() {
    // Built on the first call, and the language makes that first construction thread-safe. The
    // account is not loaded here, so initialize() must still be called.
    static OfflineAuthService store(devicePreferences(), systemClock(), devicePinHashing());
    return store;
}

} // namespace tamvoria
