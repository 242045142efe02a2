// OfflineAuthService: the device's local account, a user and a company record
// kept as JSON in the preference store, with the setup and authenticated flags.
// One per process. Nothing is read before initialize(); until then every
// operation does nothing, and completeSetup refuses.
#pragma once

#include "core/models/local_account.h"

#include <exception>
#include <optional>

namespace tamvoria {

class Clock;
class PinHashing;
class PreferenceStore;

// Named arguments of OfflineAuthService::completeSetup.
struct SetupRequest {
    QString companyName{};
    QString ownerName{};
    std::optional<QString> appPin{};       // none or empty: no PIN stored
    std::optional<QString> businessType{}; // the BusinessType's stored name; none or empty: not stored
};

class OfflineAuthService {
  public:
    OfflineAuthService(PreferenceStore& prefs, const Clock& clock, const PinHashing& pinHashing);

    // Reads the account again from the preferences; may be called again. A record
    // that is not valid JSON, or a field of the wrong type, gives false (logged,
    // kept in lastInitError); what was read before the failure stays loaded.
    bool initialize();
    const std::exception_ptr& lastInitError() const { return _lastInitError; }

    bool isInitialized() const { return _initialized; }
    bool isSetupComplete() const;
    bool isAuthenticated() const { return _authenticated; }
    const std::optional<ApiUser>& currentUser() const { return _user; }
    const std::optional<ApiTenant>& currentTenant() const { return _tenant; }

    void reAuthenticate();
    std::optional<QString> businessType() const;
    void setBusinessType(const QString& name);

    // Creates the account of a new company: tenant in "USD", owner as "admin".
    // Raises "Auth service not initialized" before initialize(), and passes on
    // any failure of the store (keys written before it stay written).
    void completeSetup(const SetupRequest& request);
    // Moves the account to a company of the database, keeping the stored
    // tenant's creation time and active flag and the user's other fields.
    void syncTenantFromDatabase(const QString& name, const std::optional<QString>& nameAr,
                                const QString& currencyCode, const QString& id);
    // Gives the account's owner a new name (trimmed); false, changing nothing,
    // for a blank name or a device without an account.
    bool renameOwner(const QString& fullName);
    // Removes the account's keys; the business type stays on the device.
    void deleteAccount();

    // Whether the setup stored a PIN that locks the application at start-up.
    // Both read the preference store only, so they may run on any thread.
    bool hasAppPin() const;
    // False when no PIN is stored.
    bool verifyAppPin(const QString& pin) const;

    // The store of this device: over its preferences, the system clock and
    // the data layer's PIN hasher. The sign-in state reads it.
    static OfflineAuthService& instance();

  private:
    PreferenceStore& _prefs;
    const Clock& _clock;
    const PinHashing& _pinHashing;
    bool _initialized = false;
    bool _authenticated = false;
    std::optional<ApiUser> _user;
    std::optional<ApiTenant> _tenant;
    std::exception_ptr _lastInitError;
};

// Preference keys of the local account.
namespace account_keys {
inline constexpr char userData[] = "offline_user_data";
inline constexpr char tenantData[] = "offline_tenant_data";
inline constexpr char isAuthenticated[] = "offline_is_authenticated";
inline constexpr char setupComplete[] = "offline_setup_complete";
inline constexpr char appPin[] = "offline_app_pin";
inline constexpr char businessType[] = "offline_business_type";
} // namespace account_keys

} // namespace tamvoria
