// CloudCredentialsManager: the credentials of the shop's own cloud account (the
// API token and the server-issued account backup key) and the one API client
// of that account. Both secrets live in the secure store only; a copy that an
// earlier installation left in the preference store is moved over on load.
#pragma once

#include "core/services/cloud_api_client.h"

#include <QFuture>

#include <memory>
#include <optional>

namespace tamvoria {

class PreferenceStore;
class SecureStore;

class CloudCredentialsManager {
  public:
    CloudCredentialsManager(SecureStore& secrets, PreferenceStore& prefs, CloudApiSettings apiSettings = {});
    ~CloudCredentialsManager();

    // The device's manager over its secure store and preferences.
    static CloudCredentialsManager& instance();

    // Loads the API token once; later calls do nothing.
    QFuture<void> initialize();
    bool isInitialized() const { return _initialized; }
    // Whether the device is linked with an account: a token is loaded. False
    // before initialize() has ended.
    bool hasApiToken() const { return _apiToken && !_apiToken->isEmpty(); }

    // The account's client, made on first use; carries the loaded token.
    CloudApiClient& apiClient();

    // The account backup key: the stored one, else fetched from the service and
    // stored. Fails with what the service call raises when neither works.
    QFuture<QString> backupKey();

    // Links the device with the shop's account: keeps the token for every later
    // request. False when the secure store refused it; the token then serves
    // this process only.
    QFuture<bool> storeApiToken(QString token);

    // Unlinks the device from the account: the token and the account backup
    // key leave memory at once, then the secure store and any preference copy.
    // Later requests carry no token. Fails when the secure store cannot remove
    // a key (the memory is cleared all the same).
    QFuture<void> forget();

  private:
    SecureStore& _secrets;
    PreferenceStore& _prefs;
    CloudApiSettings _apiSettings;
    bool _initialized = false;
    std::unique_ptr<CloudApiClient> _api;
    std::optional<QString> _apiToken;
};

} // namespace tamvoria
