// Loading the account's token and key through the secret-moving rules.
#include "core/services/cloud_credentials_manager.h"

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/services/cloud_secrets.h"
#include "core/utils/future_coro.h"

namespace tamvoria {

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
    _apiToken = co_await loadSecret(_secrets, _prefs, QString::fromLatin1(cloud_keys::apiToken));
    _initialized = true;
}

CloudApiClient& CloudCredentialsManager::apiClient() {
    if (!_api)
        _api = std::make_unique<CloudApiClient>(_apiSettings);
    if (_apiToken)
        _api->setToken(_apiToken);
    return *_api;
}

QFuture<QString> CloudCredentialsManager::backupKey() {
    co_await initialize();
    const QString name = QString::fromLatin1(cloud_keys::backupKey);
    if (const auto stored = co_await loadSecret(_secrets, _prefs, name))
        co_return *stored;
    const QString key = co_await apiClient().getBackupKey();
    co_await storeSecret(_secrets, _prefs, name, key);
    co_return key;
}

QFuture<bool> CloudCredentialsManager::storeApiToken(QString token) {
    co_await initialize();
    _apiToken = token;
    apiClient();
    co_return co_await storeSecret(_secrets, _prefs, QString::fromLatin1(cloud_keys::apiToken), token);
}

} // namespace tamvoria
