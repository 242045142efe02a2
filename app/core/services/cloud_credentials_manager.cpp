// Loading the account's token and key through the secret-moving rules.
#include "core/services/cloud_credentials_manager.h"

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/services/cloud_secrets.h"
#include "core/utils/future_coro.h"

namespace tamvoria {

// Holds the account token in memory and passes it to one API client made on demand, with the
// secure store as the lasting copy. backupKey() and storeApiToken() run initialize() themselves,
// whereas apiClient() uses whatever token is present when it is called. Both stores are kept by
// reference and must outlive the manager.
CloudCredentialsManager::CloudCredentialsManager(SecureStore& secrets, PreferenceStore& prefs,
                                                 CloudApiSettings apiSettings)
    : _secrets(secrets), _prefs(prefs), _apiSettings(std::move(apiSettings)) {}

CloudCredentialsManager::~CloudCredentialsManager() = default;

CloudCredentialsManager& CloudCredentialsManager::instance() {
    static CloudCredentialsManager manager(deviceSecureStore(), devicePreferences());
    return manager;
}

QFuture<void> CloudCredentialsManager::initialize() {
    if (_initialized)
        co_return;
    QFuture<std::optional<QString>> loading =
        loadSecret(_secrets, _prefs, QString::fromLatin1(cloud_keys::apiToken));
    _apiToken = co_await loading;
    _initialized = true;
}

CloudApiClient& CloudCredentialsManager::apiClient() {
    if (!_api)
        _api = std::make_unique<CloudApiClient>(_apiSettings);
    // Repeated on each call, so a client made before the token was loaded gets it on the next one.
    // An absent token is not passed on, which is why forget() clears the client itself.
    if (_apiToken)
        _api->setToken(_apiToken);
    return *_api;
}

QFuture<QString> CloudCredentialsManager::backupKey() {
    QFuture<void> initializing = initialize();
    co_await initializing;
    const QString name = QString::fromLatin1(cloud_keys::backupKey);
    QFuture<std::optional<QString>> loading = loadSecret(_secrets, _prefs, name);
    const std::optional<QString> stored = co_await loading;
    if (stored)
        co_return *stored;
    QFuture<QString> fetching = apiClient().getBackupKey();
    const QString key = co_await fetching;
    // The result is ignored: if the store refuses the key, the caller still gets it and a later
    // call fetches it again.
    QFuture<bool> storing = storeSecret(_secrets, _prefs, name, key);
    co_await storing;
    co_return key;
}

QFuture<bool> CloudCredentialsManager::storeApiToken(QString token) {
    // Loading comes first, since a later initialize() would otherwise replace the new token with
    // the stored one.
    QFuture<void> initializing = initialize();
    co_await initializing;
    _apiToken = token;
    // Called only to hand the new token to the client before the write is awaited.
    apiClient();
    QFuture<bool> storing = storeSecret(_secrets, _prefs, QString::fromLatin1(cloud_keys::apiToken), token);
    co_return co_await storing;
}

QFuture<void> CloudCredentialsManager::forget() {
    _apiToken.reset();
    _initialized = true; // nothing stored is left to load
    if (_api)
        _api->setToken(std::nullopt);
    std::exception_ptr failure;
    for (const char* key : {cloud_keys::apiToken, cloud_keys::backupKey}) {
        const QString name = QString::fromLatin1(key);
        // A preference copy left behind would be moved back into the secure store by the next
        // loadSecret().
        _prefs.remove(name);
        try {
            QFuture<void> removing = _secrets.remove(name);
            co_await removing;
        } catch (...) {
            // Kept for after the loop, so a failure on the token does not stop removal of the
            // backup key. If both fail, the second is raised.
            failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tamvoria
