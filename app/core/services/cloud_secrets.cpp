// Moving secrets out of the preference store and into the secure store.
#include "core/services/cloud_secrets.h"

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"

#include <QDateTime>

#include <cmath>

namespace tamvoria {

namespace cloud_secrets_detail {

// The preference copy as text; a value of another kind is not a secret of ours.
std::optional<QString> preferenceCopy(const PreferenceStore& prefs, const QString& key) {
    try {
        return prefs.getString(key);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

} // namespace cloud_secrets_detail

QFuture<bool> storeSecret(SecureStore& secrets, PreferenceStore& prefs, QString key, QString value) {
    bool stored = false;
    try {
        QFuture<void> writing = secrets.write(key, value);
        co_await writing;
        stored = true;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud: secure store write failed for ") + key, e);
    }
    if (stored)
        prefs.remove(key);
    co_return stored;
}

QFuture<std::optional<QString>> loadSecret(SecureStore& secrets, PreferenceStore& prefs, QString key) {
    std::optional<QString> secure;
    try {
        QFuture<std::optional<QString>> reading = secrets.read(key);
        secure = co_await reading;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud: secure store read failed for ") + key, e);
    }
    const std::optional<QString> stored = cloud_secrets_detail::preferenceCopy(prefs, key);
    if (!stored)
        co_return secure;
    if (!secure) {
        // Moved when the secure store works; otherwise the copy stays for a later load.
        QFuture<bool> moving = storeSecret(secrets, prefs, key, *stored);
        co_await moving;
        co_return stored;
    }
    prefs.remove(key);
    co_return secure;
}

std::optional<QDateTime> preferenceMillis(const PreferenceStore& prefs, const QString& key) {
    const auto value = prefs.value(key);
    if (!value)
        return std::nullopt;
    if (kindOf(*value) == PreferenceKind::Int)
        return QDateTime::fromMSecsSinceEpoch(std::get<qint64>(*value));
    if (kindOf(*value) == PreferenceKind::Double && std::isfinite(std::get<double>(*value)) &&
        std::fabs(std::get<double>(*value)) < 9.2e18)
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::get<double>(*value)));
    return std::nullopt;
}

} // namespace tamvoria
