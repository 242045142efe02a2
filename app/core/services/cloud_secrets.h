// The rules by which a secret moves between the secure store and an earlier
// installation's copy in the preference store, shared by the cloud credentials
// and the viewer token. A secret is never written into the preference store,
// and no secret value ever reaches a log line.
#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

namespace tamvoria {

class PreferenceStore;
class SecureStore;

// Preference and secure-store keys of the cloud service.
namespace cloud_keys {
inline constexpr char apiToken[] = "cloud_api_token";
inline constexpr char backupKey[] = "cloud_backup_key";
inline constexpr char backupPassword[] = "tamvoria_cloud_backup_password";
inline constexpr char lastSyncTime[] = "cloud_last_sync_time";
// "cloud_last_backup_time" is backup_keys::cloudLastBackupTime (backup_service.h).
} // namespace cloud_keys

// Writes the value into the secure store and drops any preference copy: true.
// When the secure store fails: a logged warning, nothing stored, false.
QFuture<bool> storeSecret(SecureStore& secrets, PreferenceStore& prefs, QString key, QString value);

// The secure value, else an earlier preference copy. A preference copy is
// moved into a working secure store; when both hold one the secure value wins
// and the copy is dropped. A failing secure store reads as none (logged).
QFuture<std::optional<QString>> loadSecret(SecureStore& secrets, PreferenceStore& prefs, QString key);

// A preference holding milliseconds since the epoch, as a local date-time;
// none when absent or of another kind.
std::optional<QDateTime> preferenceMillis(const PreferenceStore& prefs, const QString& key);

} // namespace tamvoria
